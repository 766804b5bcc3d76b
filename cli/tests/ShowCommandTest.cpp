// "orvale show" end to end: the full record and a condensed page drawn to
// PNG files, and what ends it early.
#include <gtest/gtest.h>

#ifdef ORVALE_DRAWING

#include <QColor>
#include <QImage>
#include <filesystem>

#include "OrvaleRunner.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;

class ShowCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    start_ = fs::temp_directory_path() / ("orvale-show-" + std::to_string(::getpid()));
    fs::remove_all(start_);
    std::string error;
    ASSERT_TRUE(talvex::demodb::writeDatabase(testsupport::demoData(), (start_ / "OrvaleQuery").string(), {}, error))
        << error;
  }
  static void TearDownTestSuite() { fs::remove_all(start_); }
  static std::string db() { return "--db " + start_.string(); }
  static inline fs::path start_;
};

// Pixels of the display's aqua and red (a constant) in the picture.
bool holds(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
  return false;
}

TEST_F(ShowCommand, DrawsTheFullRecordAndACondensedPage) {
  const fs::path full = start_ / "full.png", page = start_ / "page.png";
  // Glycine with H+: nine experiments.
  ASSERT_EQ(orvale("show " + db() + " --ligand 1 --metal 0 --position 2 --png " + full.string()).status, 0);
  const QImage record(QString::fromStdString(full.string()));
  ASSERT_FALSE(record.isNull());
  EXPECT_GE(record.width(), 600);
  EXPECT_TRUE(holds(record, qRgb(0, 255, 255)));
  EXPECT_TRUE(holds(record, qRgb(255, 0, 0)));
  // The data picture (under the "Data" line) is as wide as the comments', so
  // that a free-energy line of three constants is never cut: aqua at its right.
  const int dataTop = 4 + 20 + 128 + 20;
  EXPECT_EQ(record.pixel(record.width() - 12, dataTop + 75) & 0xFFFFFF, qRgb(0, 255, 255) & 0xFFFFFFu);

  ASSERT_EQ(orvale("show " + db() + " --ligand 1 --metal 0 --position 1 --condensed --png " + page.string()).status, 0);
  const QImage condensed(QString::fromStdString(page.string()));
  ASSERT_FALSE(condensed.isNull());
  // Nine blocks are taller than one record.
  EXPECT_GT(condensed.height(), 2 * record.height());
}

TEST_F(ShowCommand, EndsEarlyOnBadInputAndEmptyLists) {
  const std::string png = " --png " + (start_ / "x.png").string();
  const struct {
    std::string args;
    int status;
  } cases[] = {
      {db() + " --ligand 1 --metal 0 --position 10" + png, 2},  // beyond the nine
      {db() + " --ligand 1 --metal 0" + png, 2},                // no position
      {db() + " --ligand 1 --metal 0 --position 1", 2},         // no file
      {db() + " --ligand 1 --metal 0 --position 0" + png, 2},
      {"--ligand 1 --metal 0 --position 1" + png, 2},           // no database, not even a default one
      {db() + " --ligand 25 --metal 2 --position 1" + png, 1},  // picolinate with Li+: nothing
  };
  const orvaletest::NoDefaultDatabase noDefault;
  for (const auto& c : cases) EXPECT_EQ(orvale("show " + c.args).status, c.status) << c.args;
  EXPECT_FALSE(fs::exists(start_ / "x.png"));
}

}  // namespace

#endif
