/*
 * Tests readPrintedText on PDFs that fixedPitchPdf builds in memory from rows of text, and on one
 * published export when it is present. Each test reads the bytes back into a PrintedText and
 * compares the lines' text, page and row with the rows it printed, and also the pitch and page
 * count. Failures are checked by their kind in the result's failure field, and each failure's
 * message must begin with the file name passed in.
 */
#include "pdftext/PrintedText.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "pdftext/FixedPitchPdf.h"

namespace {

using pdftext::PdfFailure;
using pdftext::PrintedText;
using pdftext::readPrintedText;
using pdftext::testing::fixedPitchPdf;
using pdftext::testing::PrintOptions;

// Only the text of each line, in order, so a whole read compares with the printed rows in one
// EXPECT_EQ.
std::vector<std::string> texts(const PrintedText& t) {
  std::vector<std::string> out;
  for (const auto& l : t.lines) out.push_back(l.text);
  return out;
}

// Columns come back exactly: runs of blanks, leading blanks, a degree sign,
// blank rows, and a line wrapped at the printed width.
TEST(PrintedText, WordsReturnToTheirColumns) {
  const std::vector<std::string> lines = {
      "Metal      Mtd Medium Temp Conc Cal Flags Lg K values       Reference ExptNo",
      "Cu++       gl  KNO3   25\xC2\xB0"
      "C 0.10M U  I     K1=8.15   B2=15.03  1984PEa   (123)   1",
      "                                         B(Cu(HL)2)=17.9",
      "",
      "  1990GBc  B Gorski,G Buklanov et al; Radiochim.Acta,51,59 (1990)",
      std::string(80, 'x') + " tail end"};
  PrintedText t;
  const auto result = readPrintedText(fixedPitchPdf(lines), "fixture.pdf", t);
  ASSERT_EQ(result.failure, PdfFailure::None) << result.message;
  // The last printed row is 89 characters: 80 x's, then " tail end". It must come back as two
  // lines, the 80 x's and then "tail end", without the blank between them.
  std::vector<std::string> want(lines.begin(), lines.end() - 1);
  want.push_back(std::string(80, 'x'));
  want.push_back("tail end");
  EXPECT_EQ(texts(t), want);
  EXPECT_NEAR(t.pitch, 6.0, 0.01);
  EXPECT_EQ(t.pages, 1);
}

TEST(PrintedText, PagesFollowEachOther) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 7; ++i) lines.push_back("line " + std::to_string(i));
  PrintOptions o;
  o.linesPerPage = 3;
  PrintedText t;
  ASSERT_EQ(readPrintedText(fixedPitchPdf(lines, o), "pages.pdf", t).failure, PdfFailure::None);
  ASSERT_EQ(texts(t), lines);
  EXPECT_EQ(t.pages, 3);
  EXPECT_EQ(t.lines[3].page, 2);
  EXPECT_EQ(t.lines[3].row, 1);
  EXPECT_EQ(t.lines[6].page, 3);
}

TEST(PrintedText, RefusesWhatIsNoReadablePrint) {
  PrintOptions locked;
  locked.encrypted = true;
  // "cut short" keeps the first third of a good PDF's bytes: it still starts as a PDF, so it must
  // be Damaged and not NotPdf.
  const std::string good = fixedPitchPdf({"some text"});
  const struct {
    const char* what;
    std::string bytes;
    PdfFailure failure;
  } cases[] = {
      {"plain text", "Experiment list contains 2 experiments for\n", PdfFailure::NotPdf},
      {"empty", "", PdfFailure::NotPdf},
      {"cut short", good.substr(0, good.size() / 3), PdfFailure::Damaged},
      {"garbage after the magic", "%PDF-1.4\n\x01\x02garbage", PdfFailure::Damaged},
      {"encrypted", fixedPitchPdf({"secret"}, locked), PdfFailure::Encrypted},
      {"no text", fixedPitchPdf({""}), PdfFailure::NoText},
  };
  for (const auto& c : cases) {
    PrintedText t;
    const auto r = readPrintedText(c.bytes, "bad.pdf", t);
    EXPECT_EQ(r.failure, c.failure) << c.what << ": " << r.message;
    // The rfind at position 0 only matches at the very start, so this holds the message to begin
    // with "bad.pdf: ".
    if (c.failure != PdfFailure::None) {
      EXPECT_EQ(r.message.rfind("bad.pdf: ", 0), 0u) << c.what;
    }
  }
  PrintedText t;
  // The overload that takes only a path reads the file itself; a path that cannot be opened is
  // Unreadable rather than NotPdf.
  const auto missing = readPrintedText(std::string("/nonexistent/folder/x.pdf"), t);
  EXPECT_EQ(missing.failure, PdfFailure::Unreadable);
}

// The published exports (where ../shared is present): the first lines of the
// smallest one come back as the export wrote them.
TEST(PrintedText, PublishedExportKeepsItsColumns) {
  const std::filesystem::path file =
      std::filesystem::path(ORVALE_SHARED_DIR) / "formats" / "scdb" / "exports" / "Md.pdf";
  // Without the exports folder under ORVALE_SHARED_DIR the test is skipped, not failed.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "the published exports are not here: " << file;
  PrintedText t;
  ASSERT_EQ(readPrintedText(file.string(), t).failure, PdfFailure::None);
  ASSERT_GT(t.lines.size(), 16u);
  EXPECT_EQ(t.lines[7].text, "");  // the blank line before the first ligand
  EXPECT_EQ(t.lines[9].text, "e-                     HL    Electron           (442)");
  EXPECT_EQ(t.lines[14].text,
            "Md+++      oth none   25\xC2\xB0"
            "C  0.0  U                       1967MCa   (641)   1");
}

}  // namespace
