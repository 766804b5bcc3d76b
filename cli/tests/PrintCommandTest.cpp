// "orvale print" end to end: the matched list, or a selection of it, printed
// to a PDF file, and the selections and options it refuses.
#include <gtest/gtest.h>

#ifdef ORVALE_DRAWING

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "OrvaleRunner.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page objects of a PDF file written by Qt (its page tree is "/Type /Pages").
int pdfPages(const std::string& pdf) {
  static const std::regex page("/Type\\s*/Page\\b");
  return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

class PrintCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    start_ = fs::temp_directory_path() / ("orvale-print-" + std::to_string(::getpid()));
    fs::remove_all(start_);
    ASSERT_EQ(orvale("makedb --tiny " + start_.string()).status, 0);
  }
  static void TearDownTestSuite() { fs::remove_all(start_); }
  // Glycine with every metal but H+/D+: 25 experiments.
  static std::string print(const std::string& more) {
    return "print --db " + start_.string() + " --ligand 1 --any-metal --user Tester --date today " + more;
  }
  static fs::path out(const char* name) { return start_ / name; }
  static fs::path start_;
};
fs::path PrintCommand::start_;

TEST_F(PrintCommand, TheListOrASelectionToPdf) {
  ASSERT_EQ(orvale(print("--pdf " + out("all.pdf").string())).status, 0);
  const std::string all = readAll(out("all.pdf"));
  EXPECT_EQ(all.rfind("%PDF-", 0), 0u);
  EXPECT_NE(all.find("%%EOF", all.size() - 16), std::string::npos);
  // 25 experiments of about ten lines each, then the references and notes.
  EXPECT_GE(pdfPages(all), 4);

  // Two positions, the header, the references and the END banner fit on one page.
  ASSERT_EQ(orvale(print("--select ' 2, 4' --pdf " + out("two.pdf").string())).status, 0);
  EXPECT_EQ(pdfPages(readAll(out("two.pdf"))), 1);
  // An open start and a range cut at the list's end print the same as the whole list.
  ASSERT_EQ(orvale(print("--select '-10,11-99' --pdf " + out("ranges.pdf").string())).status, 0);
  EXPECT_EQ(pdfPages(readAll(out("ranges.pdf"))), pdfPages(all));
}

TEST_F(PrintCommand, ExitStatus) {
  struct Case {
    std::string args;
    int status;
  } cases[] = {
      {"--select 30-40 --pdf " + out("x.pdf").string(), 2},  // nothing of the list
      {"--select 5-1 --pdf " + out("x.pdf").string(), 2},    // end before start
      {"--select ' ' --pdf " + out("x.pdf").string(), 2},
      {"--select 1", 2},  // no --pdf
      {"--select 1 --pdf " + (start_ / "no-such-folder" / "x.pdf").string(), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(orvale(print(c.args)).status, c.status) << c.args;
  EXPECT_FALSE(fs::exists(out("x.pdf")));
  EXPECT_EQ(orvale("print --db " + start_.string() + " --ligand 1 --metal 37 --pdf " + out("x.pdf").string()).status,
            1);  // glycine has no Lu+++ experiment
  const orvaletest::NoDefaultDatabase noDefault;
  EXPECT_EQ(orvale("print --ligand 1 --pdf " + out("x.pdf").string()).status, 2) << "no --db and no default database";
}

}  // namespace

#endif  // ORVALE_DRAWING
