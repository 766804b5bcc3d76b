// The printed list of several ranges as one job: pages, y and the last ligand
// run on from range to range, and the closing sections come once, at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "talvex/demodb/TestSupport.h"
#include "talvex/render/RecordPainter.h"
#include "talvex/session/OpenedDatabase.h"

namespace talvex::render {
namespace {

namespace fs = std::filesystem;

// The fixture opens the demo database once for the whole suite and builds a list of records 1 to
// 12. Every test prints from that same list.
class PrintRanges : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    demo_ = std::make_unique<testsupport::OpenedDatabase>("orvale-print-ranges", testsupport::demoData());
    // List entry n is record n, so an experiment's position and its record number are the same in
    // the expected labels.
    for (int r = 1; r <= 12; ++r) list_.entries.push_back(r);
  }
  static void TearDownTestSuite() { demo_.reset(); }

  // The texts printed for `ranges`, with the number of pages.
  struct Printed {
    // pages is what printList returns. newPages counts the calls it makes to the job's newPage
    // callback.
    int pages = 0, newPages = 0;
    std::vector<CanvasText> log;
    std::vector<std::string> texts() const {
      std::vector<std::string> t;
      for (const auto& c : log) t.push_back(c.text.toStdString());
      return t;
    }
    long count(const std::string& text) const {
      const auto t = texts();
      return std::count(t.begin(), t.end(), text);
    }
  };
  // Each call draws onto a fresh 800×1100 image. The newPage callback always succeeds, and the
  // caller's page limit decides where pages break.
  static Printed print(const std::vector<display::PrintRange>& ranges, int pageLimit) {
    Printed printed;
    QImage page(800, 1100, QImage::Format_RGB32);
    QPainter painter(&page);
    PrintJob job;
    job.painter = &painter;
    job.newPage = [&] {
      ++printed.newPages;
      return true;
    };
    job.pageLimit = pageLimit;
    job.log = &printed.log;
    printed.pages = printList(job, demo_->database, list_, ranges, headers_);
    return printed;
  }

  static inline std::unique_ptr<testsupport::OpenedDatabase> demo_;
  static inline match::ExperimentList list_;
  static inline const PrintHeaders headers_{"Selected experiments printed for Tester",
                                            " (selection = 2,4) from Orvale on Sunday, 13 December, 2026",
                                            "Software version = 5.4",
                                            {"Current specifications are :"}};
};

TEST_F(PrintRanges, OnlyTheSelectedPositionsWithOneHeaderAndOneEnd) {
  // Ranges are inclusive, so {2, 3} prints positions 2 and 3. The limit of 5000 keeps the whole
  // job on one page.
  const Printed p = print({{2, 3}, {9, 9}}, 5000);
  EXPECT_EQ(p.pages, 1);
  EXPECT_EQ(p.count("START  Selected experiments printed for Tester"), 1);
  EXPECT_EQ(p.count("Page : 1"), 1);
  EXPECT_EQ(p.count("END   Selected experiments printed for Tester"), 1);
  EXPECT_EQ(p.count("REFERENCES"), 1);
  for (int position = 1; position <= 12; ++position) {
    // The label holds the position twice, after "(experiment no." and again after four blanks.
    const std::string label = "(experiment no. " + std::to_string(position) + ")    " + std::to_string(position);
    const bool selected = position == 2 || position == 3 || position == 9;
    EXPECT_EQ(p.count(label), selected ? 1 : 0) << position;
  }
  // The END banner follows the last range's block.
  const auto t = p.texts();
  const auto nine = std::find(t.begin(), t.end(), "(experiment no. 9)    9");
  const auto end = std::find(t.begin(), t.end(), "END   Selected experiments printed for Tester");
  // Comparing the two iterators checks the order in the log. The END banner must come after
  // position 9's block.
  EXPECT_LT(nine, end);
}

TEST_F(PrintRanges, RangesThatJoinUpPrintAsOneRange) {
  // Small pages, so that the page breaks fall inside the ranges.
  const Printed one = print({{1, 12}}, 500);
  // These three ranges cover 1 to 12 without a gap, so every text, its page and its top must match
  // those of the single range.
  const Printed split = print({{1, 5}, {6, 6}, {7, 12}}, 500);
  // With a limit of 500 the job must take more than two pages, so some page breaks fall inside the
  // ranges.
  ASSERT_GT(one.pages, 2);
  EXPECT_EQ(split.pages, one.pages);
  EXPECT_EQ(split.newPages, one.newPages);
  ASSERT_EQ(split.log.size(), one.log.size());
  for (std::size_t i = 0; i < one.log.size(); ++i) {
    EXPECT_EQ(split.log[i].text, one.log[i].text) << i;
    EXPECT_EQ(split.log[i].page, one.log[i].page) << i;
    EXPECT_EQ(split.log[i].top, one.log[i].top) << i;
  }
  EXPECT_EQ(split.count("Page : 2"), 1);
  EXPECT_EQ(split.count("START  Selected experiments printed for Tester"), 1);
}

TEST_F(PrintRanges, NothingBeyondTheList) {
  // The range {11, 30} is cut at the list's twelfth entry, and {40, 40} prints nothing.
  const Printed p = print({{11, 30}, {40, 40}}, 5000);
  EXPECT_EQ(p.count("(experiment no. 11)    11"), 1);
  EXPECT_EQ(p.count("(experiment no. 12)    12"), 1);
  // The closing ')' keeps this from matching positions 11 and 12. It confirms that printing does
  // not wrap round to the start of the list.
  for (const auto& text : p.texts()) EXPECT_EQ(text.find("(experiment no. 1)"), std::string::npos);
  EXPECT_EQ(p.count("END   Selected experiments printed for Tester"), 1);
}

}  // namespace
}  // namespace talvex::render
