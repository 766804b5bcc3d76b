// "orvale mol draw" end to end: the three file formats, the structure turned
// by an angle, a ligand without structure and bad options.
#include <gtest/gtest.h>

#ifdef ORVALE_DRAWING

#include <QImage>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "OrvaleRunner.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The box of the picture's non-white pixels.
QRect inkBox(const QImage& image) {
  // Starts as a null rectangle, which the first |= replaces. An all-white picture therefore
  // returns an empty box. The mask ignores alpha.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
  return box;
}

class MolDrawCommand : public ::testing::Test {
 protected:
  // The first three demo ligands in the full edition; the second one
  // (alanine) without a structure.
  static void SetUpTestSuite() {
    // Writes a full-edition database of three ligands; ligand 2 is stored without a structure. It
    // also writes a propane molfile of three carbons 1.5 apart on the X axis.
    start_ = fs::temp_directory_path() / ("orvale-mol-draw-" + std::to_string(::getpid()));
    fs::remove_all(start_);
    auto data = talvex::demodb::firstLigands(testsupport::demoData(), 3);
    data.ligands[1].hasStructure = false;
    talvex::demodb::WriteOptions o;
    std::string error;
    ASSERT_TRUE(talvex::demodb::writeDatabase(data, (start_ / "OrvaleQuery").string(), o, error)) << error;
    // Propane along the X axis.
    std::ofstream(start_ / "propane.mol") << "propane\n  test\n\n"
                                             "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                                             "    0.0000    0.0000    0.0000 C   0  0\n"
                                             "    1.5000    0.0000    0.0000 C   0  0\n"
                                             "    3.0000    0.0000    0.0000 C   0  0\n"
                                             "  1  2  1  0\n"
                                             "  2  3  1  0\n"
                                             "M  END\n";
  }
  static void TearDownTestSuite() { fs::remove_all(start_); }
  static std::string db() { return "mol draw --db " + start_.string() + " "; }
  static fs::path out(const char* name) { return start_ / name; }
  static fs::path start_;
};
fs::path MolDrawCommand::start_;

TEST_F(MolDrawCommand, PngOfALigand) {
  const Output r = orvale(db() + "--ligand 1 --size 320x240 --png " + out("gly.png").string());
  ASSERT_EQ(r.status, 0) << r.out;
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(out("gly.png").string())));
  EXPECT_EQ(image.size(), QSize(320, 240));
  const QRect ink = inkBox(image);
  ASSERT_FALSE(ink.isEmpty());
  // Glycine has 5 atoms: the main view fills about half the picture, centred
  // at 45 % of its width and height.
  EXPECT_NEAR(ink.center().x(), 0.45 * 320, 12);
  EXPECT_NEAR(ink.center().y(), 0.45 * 240, 12);
  // The oxygens are red (smoothed at their edges).
  bool red = false;
  // Both loops stop at the first strongly red pixel. The thresholds leave room for colour blended
  // at the edges.
  for (int y = 0; y < image.height() && !red; ++y)
    for (int x = 0; x < image.width() && !red; ++x) {
      const QRgb c = image.pixel(x, y);
      red = qRed(c) > 200 && qGreen(c) < 100 && qBlue(c) < 100;
    }
  EXPECT_TRUE(red);
}

TEST_F(MolDrawCommand, AngleTurnsTheStructure) {
  const std::string file = (start_ / "propane.mol").string();
  ASSERT_EQ(orvale("mol draw " + file + " --size 300x300 --png " + out("flat.png").string()).status, 0);
  ASSERT_EQ(orvale("mol draw " + file + " --size 300x300 --angle 90 --png " + out("upright.png").string()).status, 0);
  QImage flat, upright;
  ASSERT_TRUE(flat.load(QString::fromStdString(out("flat.png").string())));
  ASSERT_TRUE(upright.load(QString::fromStdString(out("upright.png").string())));
  const QRect a = inkBox(flat), b = inkBox(upright);
  // Propane drawn flat must be over five times wider than tall, and turned by 90 degrees over five
  // times taller than wide.
  EXPECT_GT(a.width(), 5 * a.height());
  EXPECT_GT(b.height(), 5 * b.width());
}

TEST_F(MolDrawCommand, SvgAndPdfFiles) {
  ASSERT_EQ(orvale(db() + "--ligand 3 --svg " + out("asp.svg").string()).status, 0);
  const std::string svg = readAll(out("asp.svg"));
  // rfind with position 0 returning 0 means the text starts with the prefix.
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  EXPECT_NE(svg.find(">O</text>"), std::string::npos) << "the labels are text";

  ASSERT_EQ(orvale(db() + "--ligand 3 --pdf " + out("asp.pdf").string()).status, 0);
  const std::string pdf = readAll(out("asp.pdf"));
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  // "%%EOF" must lie within the last 16 bytes.
  EXPECT_NE(pdf.find("%%EOF", pdf.size() - 16), std::string::npos);
}

TEST_F(MolDrawCommand, LigandWithoutStructure) {
  // A ligand without a structure is a runtime failure (status 1): the command prints the message
  // and writes no file.
  const Output r = orvale(db() + "--ligand 2 --png " + out("ala.png").string());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Structure data not available\n");
  EXPECT_FALSE(fs::exists(out("ala.png")));
}

TEST_F(MolDrawCommand, BadOptions) {
  const std::string png = " --png " + out("bad.png").string();
  // Each of these is a usage error with status 2, and none may create bad.png.
  for (const std::string bad :
       {db() + "--ligand 1",                          // no output
        db() + "--ligand 1 --png a.png --svg b.svg",  // two outputs
        db() + png,                                   // no ligand
        db() + "--ligand 0" + png, db() + "--ligand 99" + png, db() + "--ligand 1 --edition huge" + png,
        db() + "--ligand 1 --size 0x10" + png, db() + "--ligand 1 --size 300" + png,
        db() + "--ligand 1 --angle north" + png, db() + "--ligand 1 --colour" + png, "mol draw" + png,
        "mol draw a.mol --db " + start_.string() + " --ligand 1" + png, "mol draw a.mol --ligand 1" + png})
    EXPECT_EQ(orvale(bad).status, 2) << bad;
  EXPECT_FALSE(fs::exists(out("bad.png")));
  // A folder that does not exist cannot take the file.
  EXPECT_EQ(orvale(db() + "--ligand 1 --png " + (start_ / "no" / "such.png").string()).status, 1);
  EXPECT_EQ(orvale("mol draw " + (start_ / "missing.mol").string() + png).status, 1);
}

}  // namespace

#endif  // ORVALE_DRAWING
