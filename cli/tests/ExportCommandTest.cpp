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
      {"--ligand 1 --metal 37", 1},  // gly has no Lu+++ experiment
      {"--ligand 1 --metal 14 --from 3", 2}, {"--ligand 1 --metal 14 --from 2 --to 1", 2},
      {"--ligand 1 --metal 14 --from 0", 2}, {"--ligand 1 --metal 14 --to x", 2},
      {"--ligand 1 --metal 14 --bogus", 2},  {"--ligand 999", 2},
      {"--ligand 1 --metal 14 --user", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(orvale(db() + c.args).status, c.status) << c.args;
  const orvaletest::NoDefaultDatabase noDefault;
  EXPECT_EQ(orvale("export --ligand 1").status, 2) << "no --db and no default database";
}

TEST_F(ExportCommand, CsvIsReadBackByPythonsCsvModule) {
  const Output match = orvale("match --db " + start_.string() + " --ligand 1 --metal 14");
  ASSERT_EQ(match.status, 0);
  std::istringstream records(match.out);
  std::vector<std::string> experiments;
  for (std::string line; std::getline(records, line);)
    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) experiments.push_back(line);
  ASSERT_GE(experiments.size(), 2u);

  const fs::path csv = start_ / "list.csv";
  const Output table = orvale(db() + "--ligand 1 --metal 14 --csv");
  ASSERT_EQ(table.status, 0);
  std::ofstream(csv, std::ios::binary) << table.out;
  // Python's csv module reads every row with the header's columns; the
  // journal's commas stay inside their quoted field; numbers read as floats.
  const std::string script =
      "import csv,sys\n"
      "rows=list(csv.DictReader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
      "print(len(rows))\n"
      "print(' '.join(r['experiment'] for r in rows))\n"
      "r=rows[1]\n"
      "print(r['position'],r['ligand_short_name'],r['metal_ion'],float(r['log_K1'])>0,float(r['temperature_C']))\n"
      "print(all(',' in r['journal'] for r in rows))\n";
  const fs::path py = start_ / "read.py";
  std::ofstream(py) << script;
  std::FILE* pipe = ::popen(("python3 " + py.string() + " " + csv.string()).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ASSERT_EQ(::pclose(pipe), 0) << out;
  std::string joined;
  for (const auto& e : experiments) joined += (joined.empty() ? "" : " ") + e;
  EXPECT_EQ(out, std::to_string(experiments.size()) + "\n" + joined + "\n2 Gly Mn++ True 25.0\nTrue\n");
  // --from and --to choose the rows; the positions stay those of the list.
  const Output second = orvale(db() + "--ligand 1 --metal 14 --csv --from 2 --to 2");
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(second.out.substr(second.out.find("\r\n") + 2, 2), "2,");
}
