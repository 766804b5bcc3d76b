/*
 * Implements "orvale mol draw". It parses the options, loads a structure from a molfile record or
 * a database ligand, and turns its 2D coordinates by the angle. It then paints the structure with
 * MoleculePainter into an in-memory PNG, SVG or PDF and replaces the output file with it. A
 * QGuiApplication is created first when none exists, because fonts need one. The exit status is 0
 * when drawn, 1 for no structure or a file error, and 2 for bad input.
 */
#include "MolDrawCommand.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>

#include "../CliSession.h"
#include "../MolCommand.h"
#include "chemcore/MolfileFields.h"
#include "chemcore/SdfMol.h"
#include "chemdraw/MoleculePainter.h"
#include "talvex/db/LigandStructure.h"
#include "talvex/db/Tables.h"
#include "textkit/ReplacementFile.h"
#include "xbase/Table.h"

namespace orvale {

namespace {

constexpr const char* kUsage =
    "usage: orvale mol draw FILE [--record N] --png|--svg|--pdf OUT [--angle DEG] [--size WxH]\n"
    "       orvale mol draw --db DIR [--edition full|mini] --ligand N --png|--svg|--pdf OUT [--angle DEG]\n"
    "                       [--size WxH]\n"
    "   draws the structure as the structure viewer's large picture does; DEG turns it clockwise.\n"
    "   It makes a picture, so it has no --json.\n"
    "   Exit status: 0 drawn, 1 no structure (or the file cannot be read or written), 2 bad input.\n";

// Printed on stdout whenever there is no structure to draw.
constexpr const char* kNoStructure = "Structure data not available";

// Always returns 2, so callers can return its result as the bad-input status.
int usage(const char* why = nullptr) {
  if (why) std::fprintf(stderr, "orvale mol draw: %s\n", why);
  std::fputs(kUsage, stderr);
  return 2;
}

enum class Format { Png, Svg, Pdf };

// record defaults to 1, a ligand of 0 means none was given, and the size defaults to 400 x 300.
struct Options {
  std::string file;
  int record = 1;
  std::string db;
  std::optional<talvex::db::Edition> edition;
  int ligand = 0;
  std::optional<Format> format;
  std::string out;
  double angle = 0;
  int width = 400, height = 300;
};

// Besides FieldInteger's own check, the number must be 1 or more and contain no space; there is no
// upper bound here.
bool positiveInteger(const std::string& text, int& value) {
  return chemcore::FieldInteger(text, value) && value >= 1 && text.find(' ') == std::string::npos;
}

// "640x480" gives 640 by 480; each side from 1 to 10000.
bool parseSize(const std::string& text, int& w, int& h) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  return positiveInteger(text.substr(0, x), w) && positiveInteger(text.substr(x + 1), h) && w <= 10000 && h <= 10000;
}

bool parseAngle(const std::string& text, double& angle) {
  if (text.empty()) return false;
  char* end = nullptr;
  angle = std::strtod(text.c_str(), &end);
  // The whole text must be consumed and the value finite: "90" passes, while "90deg" and "inf"
  // fail.
  return end && *end == '\0' && std::isfinite(angle);
}

// Returns 0 when the options are usable, -1 after the help text, else the
// usage status.
int parse(const std::vector<std::string>& args, Options& o) {
  OptionWalker w(args);
  // The first argument is skipped as the subcommand word.
  w.next();  // "draw"
  while (w.next()) {
    const std::string& a = w.option();
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return -1;
    }
    if (a == "--png" || a == "--svg" || a == "--pdf") {
      // A second output format, or a format without a file name, is refused.
      if (o.format || !w.value(o.out)) return usage("one output file, please");
      o.format = a == "--png" ? Format::Png : a == "--svg" ? Format::Svg : Format::Pdf;
      continue;
    }
    // An option without its value is an unexpected argument.
    const bool valued =
        a == "--db" || a == "--edition" || a == "--ligand" || a == "--record" || a == "--angle" || a == "--size";
    std::string v;
    // A valued option's text is taken before the dispatch below checks it.
    if (valued && !w.value(v)) return usage(("unexpected argument " + a).c_str());
    if (a == "--db") {
      o.db = v;
    } else if (a == "--edition") {
      if (v == "full")
        o.edition = talvex::db::Edition::Full;
      else if (v == "mini")
        o.edition = talvex::db::Edition::Mini;
      else
        return usage("the edition is full or mini");
    } else if (a == "--ligand") {
      if (!positiveInteger(v, o.ligand)) return usage("the ligand is a record number from 1");
    } else if (a == "--record") {
      if (!positiveInteger(v, o.record)) return usage("the record is a number from 1");
    } else if (a == "--angle") {
      if (!parseAngle(v, o.angle)) return usage("the angle is a number of degrees");
    } else if (a == "--size") {
      if (!parseSize(v, o.width, o.height)) return usage("the size is WIDTHxHEIGHT in pixels");
    } else if (!a.empty() && a[0] != '-' && o.file.empty()) {
      o.file = a;
    } else {
      return usage(("unexpected argument " + a).c_str());
    }
  }
  if (!o.format) return usage("no output file");
  // Exactly one source is allowed: both a molfile and --db, or neither, is refused.
  if (o.file.empty() == o.db.empty()) return usage("a molfile or --db, one of them");
  if (!o.db.empty() && o.ligand == 0) return usage("--db needs --ligand");
  if (o.db.empty() && (o.ligand != 0 || o.edition)) return usage("--ligand and --edition go with --db");
  return 0;
}

// Reads the structure; returns 0, or the exit status after the message.
int load(const Options& o, chemcore::SdfMol& mol) {
  if (!o.file.empty()) {
    const chemcore::ReadResult r = readStructureArgument(mol, o.file, o.record);
    // A structure too large to search for is still drawn: only a failed read
    // has something to say.
    if (!r.ok && !r.message.empty()) std::fprintf(stderr, "%s\n", r.message.c_str());
    // A failed read with no message and no atoms counts as no structure; any other failure exits
    // 1.
    if (!r.ok && r.message.empty() && mol.CurrentStructure.A == 0) {
      std::printf("%s\n", kNoStructure);
      return 1;
    }
    return r.ok ? 0 : 1;
  }
  return loadDatabaseLigand(o.db, o.edition, o.ligand, mol);
}

// Turns the coordinates clockwise (as drawn) by an angle in degrees.
void rotate(chemcore::Structure& s, double degrees) {
  if (degrees == 0) return;
  // At 90 degrees c = 0 and n = 1, so (x, y) becomes (y, -x): the point (1, 0) moves to (0, -1).
  // Atoms are indexed from 1 and capped at kMaxAtoms.
  const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), n = std::sin(a);
  for (int i = 1; i <= s.A && i <= chemcore::kMaxAtoms; ++i) {
    auto& atom = s.atoms[static_cast<std::size_t>(i)];
    const double x = atom.X, y = atom.Y;
    atom.X = c * x + n * y;
    atom.Y = -n * x + c * y;
  }
}

// The picture on a white ground.
void paint(QPainter& painter, const chemcore::Structure& s, const QRect& rect) {
  painter.fillRect(rect, Qt::white);
  chemdraw::MoleculePainter molecule;
  molecule.MoleculeDraw(painter, s, chemdraw::PictureKind::MainView, rect);
}

// Draws the picture and writes it through a temporary file renamed over OUT.
bool write(const Options& o, const chemcore::Structure& s, std::string& error) {
  // The picture is drawn into memory, so OUT is touched only by replaceFile once drawing has
  // succeeded.
  QBuffer file;
  file.open(QIODevice::WriteOnly);
  const QRect rect(0, 0, o.width, o.height);
  bool drawn = true;
  switch (*o.format) {
    case Format::Png: {
      QImage image(o.width, o.height, QImage::Format_RGB32);
      QPainter painter(&image);
      paint(painter, s, rect);
      // The painter is ended before saving so that the image holds the finished picture.
      painter.end();
      drawn = image.save(&file, "PNG");
      break;
    }
    case Format::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&file);
      svg.setSize(rect.size());
      svg.setViewBox(rect);
      svg.setResolution(96);
      svg.setTitle(QStringLiteral("Structure"));
      QPainter painter;
      drawn = painter.begin(&svg);
      // The painter ends when it leaves scope at the end of the block, which completes the SVG in
      // the buffer before it is read.
      if (drawn) paint(painter, s, rect);
      break;
    }
    case Format::Pdf: {
      // A page of the picture's size at 96 pixels per inch, so that pixel
      // spacings and point sizes keep their screen proportions.
      QPdfWriter pdf(&file);
      pdf.setResolution(96);
      // Pixels become points at 72/96: the default 400 x 300 gives a page of 300 x 225 pt.
      pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(o.width * 72.0 / 96, o.height * 72.0 / 96), QPageSize::Point),
                                    QPageLayout::Portrait, QMarginsF()));
      pdf.setTitle(QStringLiteral("Structure"));
      QPainter painter;
      drawn = painter.begin(&pdf);
      if (drawn) paint(painter, s, rect);
      break;
    }
  }
  if (!drawn) {
    error = "the picture cannot be drawn";
    return false;
  }
  textkit::WriteError failure;
  if (!textkit::replaceFile(o.out, file.data().toStdString(), failure)) {
    error = failure.reason;
    return false;
  }
  return true;
}

}  // namespace

int runMolDraw(const std::vector<std::string>& args) {
  Options o;
  // Parse returns -1 after the help, which becomes exit 0; any positive value is the usage status.
  if (const int status = parse(args, o)) return status < 0 ? 0 : status;

  // Fonts need a GUI application; without a display the offscreen platform does.
  std::unique_ptr<QGuiApplication> app;
  // The application is created only when none exists and is destroyed when the function returns.
  if (!QCoreApplication::instance()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "orvale";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
  }

  auto mol = std::make_unique<chemcore::SdfMol>();
  if (const int status = load(o, *mol)) return status;
  chemcore::Structure& s = mol->CurrentStructure;
  // A structure flagged as missing, or one with no atoms, is reported on stdout with status 1.
  if (s.NoStructure || s.A == 0) {
    std::printf("%s\n", kNoStructure);
    return 1;
  }
  rotate(s, o.angle);
  std::string error;
  if (!write(o, s, error)) {
    std::fprintf(stderr, "%s: %s\n", o.out.c_str(), error.c_str());
    return 1;
  }
  // Confirms the output file with its atom and bond counts and the picture size.
  std::printf("%s: %d atoms, %d bonds, %d x %d\n", o.out.c_str(), s.A, s.B, o.width, o.height);
  return 0;
}

}  // namespace orvale
