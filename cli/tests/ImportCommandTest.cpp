// "orvale import": our own export's text (as the clipboard gets it) imported
// into a new database gives the same records back; the report and its JSON
// form; bad input gives exit status 2 and leaves the target alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "OrvaleRunner.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;

// SetUp runs before every test, so each one gets a fresh tiny demo database and an empty
// "imported" folder. The bad-input test depends on that folder starting empty.
class ImportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    start_ = fs::temp_directory_path() / ("orvale-import-" + std::to_string(::getpid()));
    fs::remove_all(start_);
    ASSERT_EQ(orvale("makedb --tiny " + (start_ / "demo").string()).status, 0);
    // The target exists but is empty, so fs::is_empty can check that a refused import wrote
    // nothing.
    fs::create_directories(start_ / "imported");
  }
  void TearDown() override { fs::remove_all(start_); }
  fs::path start_;
};

// A fixed user and date make two exports comparable byte for byte.
const char* const kFixed = " --user 'Test User' --date 'Monday, 07 March, 1994 at 10:15:00'";

// The lines of an export from its first ligand to its END line.
std::string recordLines(const std::string& text) {
  const std::size_t from = text.find("*****");
  const std::size_t to = text.find("\r\nEND ");
  // If either marker is missing, the whole text is returned, so the comparison still fails and
  // shows the full output.
  return from == std::string::npos || to == std::string::npos ? text : text.substr(from, to - from);
}

TEST_F(ImportCommand, OwnExportComesBackAsTheSameRecords) {
  // Metals 0, 1 and 14 are hydrogen, deuterium and manganese(II).
  const Output exported = orvale("export --db " + (start_ / "demo").string() + " --ligand 1 --metal 0,1,14" + kFixed);
  ASSERT_EQ(exported.status, 0);
  std::ofstream(start_ / "gly.txt", std::ios::binary) << exported.out;

  const std::string import = "import " + (start_ / "gly.txt").string() + " --db " + (start_ / "imported").string();
  const Output first = orvale(import + " --structures none");
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_NE(first.out.find("gly.txt (text, full edition"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("ligands 1 new, 0 reused; metals 1 new, 2 reused"), std::string::npos) << first.out;
  EXPECT_EQ(first.out.find("unplaced"), std::string::npos) << first.out;
  // Hydrogen and deuterium are metals 0 and 1 here too; manganese(II) comes next.
  const Output again = orvale("export --db " + (start_ / "imported").string() + " --ligand 1 --metal 0,1,2" + kFixed);
  ASSERT_EQ(again.status, 0);
  EXPECT_EQ(recordLines(again.out), recordLines(exported.out));

  // The same file again: nothing new. The JSON form says so, per section.
  const Output json = orvale(import + " --structures none --json");
  ASSERT_EQ(json.status, 0);
  std::ofstream(start_ / "report.json") << json.out;
  // Python's chained == compares all three counts at once; on a mismatch the script prints the
  // whole report, so the failure shows it.
  const std::string check =
      "python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); f=d['files'][0]; s=f['sections'][0];"
      " ok = s['declared'] == s['read'] == s['already_present'] > 0 and s['imported'] == 0 and"
      " f['ligands_new'] == 0 and f['ligands_reused'] == 1 and f['metals_reused'] == 3 and f['unplaced'] == [] and"
      " d['experiments'] == s['read'] and d['structures']['tried'] is False;"
      " print('ok' if ok else d)\" " +
      (start_ / "report.json").string();
  std::FILE* pipe = ::popen(check.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  // Only the first line is read, since the script prints a single line.
  char line[4096] = {};
  ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
  ::pclose(pipe);
  EXPECT_EQ(std::string(line), "ok\n");
}

TEST_F(ImportCommand, BadInputIsRefusedAndTheTargetLeftAlone) {
  std::ofstream(start_ / "letter.txt") << "Dear colleague,\nplease find the constants attached.\n";
  const struct {
    std::string arguments;
    const char* says;
  } cases[] = {
      {"import " + (start_ / "letter.txt").string() + " --db " + (start_ / "imported").string(),
       "no experiments of a text export"},
      {"import " + (start_ / "missing.pdf").string() + " --db " + (start_ / "imported").string(),
       "no such file or folder"},
      {"import " + (start_ / "letter.txt").string(), "--db START_DIR is required"},
      {"import --db " + (start_ / "imported").string(), "no export file or folder given"},
      {"import " + (start_ / "letter.txt").string() + " --db " + (start_ / "imported").string() + " --edition half",
       "--edition is full or mini"},
  };
  for (const auto& c : cases) {
    // The executable runs through the shell with 2>&1, so the error text is captured together with
    // standard output.
    const std::string command = std::string(ORVALE_EXECUTABLE) + " " + c.arguments + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int status = ::pclose(pipe);
    // pclose returns a wait status; WEXITSTATUS extracts the exit code from it.
    EXPECT_EQ(WEXITSTATUS(status), 2) << c.arguments << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    // After each refused case the target folder must still be empty.
    EXPECT_TRUE(fs::is_empty(start_ / "imported")) << c.arguments;
  }
}

}  // namespace
