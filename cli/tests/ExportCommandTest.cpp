// "orvale export": the match options make the list, and what is printed is the
// text export joined with CR LF, byte for byte as the clipboard gets it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "OrvaleRunner.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;

class ExportCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    start_ = fs::temp_directory_path() / ("orvale-export-" + std::to_string(::getpid()));
    fs::remove_all(start_);
    ASSERT_EQ(orvale("makedb --tiny " + start_.string()).status, 0);
  }
  static void TearDownTestSuite() { fs::remove_all(start_); }
  static std::string db() { return "export --db " + start_.string() + " "; }
  static fs::path start_;
};
fs::path ExportCommand::start_;

// A file written by hand with LF line ends, as the clipboard text: lines joined with CR LF.
std::string clipboardText(const std::string& name) {
  std::ifstream in(std::string(ORVALE_SOURCE_DIR) + "/talvex/display/tests/expected/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::string text, line;
  while (std::getline(in, line)) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

const char* const kFixed = " --user 'Test User' --date 'Monday, 07 March, 1994 at 10:15:00'";

}  // namespace

TEST_F(ExportCommand, PrintsTheMatchedListAsTheClipboardGetsIt) {
  const Output r = orvale(db() + "--ligand 1 --metal 14" + kFixed);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, clipboardText("cli_gly_mn.txt"));
}

TEST_F(ExportCommand, RangeOfPositions) {
  const Output all = orvale(db() + "--ligand 1 --metal 14" + kFixed);
  const Output second = orvale(db() + "--ligand 1 --metal 14 --from 2 --to 2" + kFixed);
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(second.out.rfind("START Selected experiments recorded for Test User\r\n", 0), 0u) << second.out;
  EXPECT_EQ(second.out.find("(28)"), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("1948IWa    (29)   2\r\n"), std::string::npos) << second.out;
  // --to beyond the list is the list's end; --from alone runs to the end.
  const Output rest = orvale(db() + "--ligand 1 --metal 14 --from 2 --to 99" + kFixed);
  EXPECT_EQ(rest.out, second.out);
  EXPECT_EQ(orvale(db() + "--ligand 1 --metal 14 --from 2" + kFixed).out, second.out);
  EXPECT_NE(all.out, second.out);
}

TEST_F(ExportCommand, ExitStatus) {
  struct Case {
    std::string args;
    int status;
  } cases[] = {
      {"--ligand 1 --metal 37", 1},  // gly has no Lu3+ experiment
      {"--ligand 1 --metal 14 --from 3", 2}, {"--ligand 1 --metal 14 --from 2 --to 1", 2},
      {"--ligand 1 --metal 14 --from 0", 2}, {"--ligand 1 --metal 14 --to x", 2},
      {"--ligand 1 --metal 14 --bogus", 2},  {"--ligand 999", 2},
      {"--ligand 1 --metal 14 --user", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(orvale(db() + c.args).status, c.status) << c.args;
  EXPECT_EQ(orvale("export --ligand 1").status, 2) << "no --db";
}
