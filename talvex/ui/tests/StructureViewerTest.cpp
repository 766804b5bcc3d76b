// The structure viewer driven as a user would: opening a ligand, the view
// settings, rotation, copying, the molfile export, printing with the
// placement window, the maintenance check and closing; scripted dialogs on
// the offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "chemcore/SdfMol.h"
#include "platform/ScriptedDialogs.h"
#include "program/TalvexProgram.h"
#include "program/TitlePge.h"
#include "structures/LoadMol.h"
#include "structures/PrintStruc.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"

namespace fs = std::filesystem;
using chemdraw::HydrogenMode;
using talvex::db::Edition;

namespace {

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};

bool hasInk(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
  return false;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The direction of the bond from atom 1 to atom 2, in degrees.
double direction(const chemcore::Structure& s) {
  return std::atan2(s.atoms[2].Y - s.atoms[1].Y, s.atoms[2].X - s.atoms[1].X) * 180 / std::numbers::pi;
}

// The full edition of the first eight demo ligands; the eighth (GlyGly) has
// no structure.
class StructureViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    start = testsupport::freshTestFolder("orvale-viewer");
    auto data = talvex::demodb::firstLigands(testsupport::demoData(), 8);
    data.ligands[7].hasStructure = false;
    talvex::demodb::WriteOptions o;
    std::string error;
    ASSERT_TRUE(talvex::demodb::writeDatabase(data, (start / "OrvaleQuery").string(), o, error)) << error;
    TalvexProgram::Options options;
    options.edition = Edition::Full;
    options.startDir = QString::fromStdString(start.string());
    options.helpDir = QStringLiteral("help");
    options.settingsPath = QString::fromStdString((start / "norwell.ini").string());
    options.randomMolecule = false;
    program = std::make_unique<TalvexProgram>(options, dialogs);
    program->titlePage()->UseDatabaseClick();
    ASSERT_TRUE(program->database.ligands.isOpen());
  }
  void TearDown() override {
    program.reset();
    fs::remove_all(start);
  }

  TFormLoadMol& open(int record) {
    TFormLoadMol& v = *program->structureViewer();
    v.openStructureViewer(record);
    QApplication::processEvents();
    return v;
  }
  template <class T>
  T* child(const char* name) {
    return program->structureViewer()->findChild<T*>(QString::fromLatin1(name));
  }
  QString text(const char* label) { return child<QLabel>(label)->text(); }

  fs::path start;
  platform::ScriptedDialogs dialogs;
  std::unique_ptr<TalvexProgram> program;
};

}  // namespace

TEST_F(StructureViewer, ShowsTheLigandAndItsTexts) {
  TFormLoadMol& v = open(1);
  EXPECT_TRUE(v.isVisible());
  EXPECT_EQ(v.windowTitle(), QStringLiteral("Ligand Structure - click on picture to redraw, or on Close button to "
                                            "continue main program"));
  EXPECT_EQ(v.CurrentStructure().A, 5);
  EXPECT_EQ(text("FullNameLabel"), QStringLiteral("2-aminoethanoic acid"));
  EXPECT_EQ(text("Shortnamelabel"), QStringLiteral("Gly"));
  EXPECT_EQ(child<QLabel>("EFImage")->property("formulaText").toString(), QStringLiteral("C2H5NO2    HL"));
  EXPECT_EQ(text("CASLabel"), QStringLiteral("56-40-6"));
  EXPECT_EQ(text("Label6"), QStringLiteral("Class : "));
  EXPECT_EQ(text("Class_Names"), QStringLiteral("biological amino acids"));
  // 2 x 12.011 + 5 x 1.0079 + 14.0067 + 2 x 15.9994 = 75.067, as "%8.2F".
  EXPECT_EQ(text("MolWtLabel"), QStringLiteral("   75.07"));
  EXPECT_EQ(text("OldLigidLabel"), QStringLiteral("(order 1 / accession 1001)"));
  EXPECT_FALSE(child<QLabel>("AbsentLabel")->isVisible());
  EXPECT_TRUE(hasInk(v.viewImage()));
  EXPECT_TRUE(hasInk(v.thumbImage()));
  EXPECT_TRUE(child<QRadioButton>("RadioGroupHydrogen0")->isChecked());
  EXPECT_TRUE(dialogs.shown.empty());

  // Cysteine: no ";" in the name (the acid form is cut off), two classes.
  open(6);
  EXPECT_EQ(text("FullNameLabel"), QStringLiteral("(2R)-2-amino-3-sulfanylpropanoic acid"));
  EXPECT_EQ(text("Label6"), QStringLiteral("Classes : "));
  EXPECT_EQ(text("Class_Names"), QStringLiteral("biological amino acids / thiols"));
  EXPECT_EQ(child<QLabel>("EFImage")->property("formulaText").toString(), QStringLiteral("C3H7NO2S    H2L"));
}

TEST_F(StructureViewer, LigandWithoutStructure) {
  TFormLoadMol& v = open(8);
  EXPECT_TRUE(v.CurrentStructure().NoStructure);
  EXPECT_TRUE(child<QLabel>("AbsentLabel")->isVisible());
  EXPECT_EQ(text("Shortnamelabel"), QStringLiteral("GlyGly"));
  EXPECT_FALSE(hasInk(v.viewImage()));
  EXPECT_FALSE(hasInk(v.thumbImage()));
  // Rotation and keys find nothing to turn.
  v.RotRightBtnMouseDown(Qt::NoModifier);
  v.RotBtnMouseUp();
  v.FormKeyDown(Qt::Key_R, Qt::ControlModifier);
  EXPECT_FALSE(hasInk(v.viewImage()));
  // The next ligand has its structure again.
  open(1);
  EXPECT_FALSE(child<QLabel>("AbsentLabel")->isVisible());
  EXPECT_TRUE(hasInk(v.viewImage()));
}

TEST_F(StructureViewer, SettingsControls) {
  TFormLoadMol& v = open(1);
  auto& view = v.viewSettings();
  child<QRadioButton>("RadioGroupHydrogen1")->click();
  EXPECT_EQ(view.hydrogenMode, HydrogenMode::Off);
  child<QRadioButton>("RadioGroupColorAtoms1")->click();
  EXPECT_FALSE(view.colourAtoms);
  child<QAbstractButton>("CheckBoxAtomNumeration")->click();
  EXPECT_TRUE(view.atomNumbering);
  EXPECT_TRUE(child<QLabel>("NumberingNote")->isVisible());
  EXPECT_EQ(child<QLabel>("NumberingNote")->text(),
            QStringLiteral("This numbering is for atom identification only, and has NO chemical meaning"));

  // Typed values beyond the ranges become the nearest limit.
  auto* dt = child<QSpinBox>("SpinEditDT");
  dt->selectAll();
  QTest::keyClicks(dt, QStringLiteral("12"));
  QTest::keyClick(dt, Qt::Key_Return);
  EXPECT_EQ(view.DT, 9);
  EXPECT_EQ(dt->value(), 9);
  auto* sb = child<QSpinBox>("SpinEditSB");
  sb->selectAll();
  QTest::keyClicks(sb, QStringLiteral("1"));
  QTest::keyClick(sb, Qt::Key_Return);
  EXPECT_EQ(view.SB, 2);
  EXPECT_EQ(sb->value(), 2);

  // Ctrl+3: reduced labels; Ctrl+1 back.
  EXPECT_TRUE(v.FormKeyDown(Qt::Key_3, Qt::ControlModifier));
  EXPECT_EQ(view.hydrogenMode, HydrogenMode::Reduced);
  EXPECT_TRUE(v.FormKeyDown(Qt::Key_1, Qt::ControlModifier));
  EXPECT_EQ(view.hydrogenMode, HydrogenMode::Labels);
  EXPECT_TRUE(child<QRadioButton>("RadioGroupHydrogen0")->isChecked());
  EXPECT_FALSE(v.FormKeyDown(Qt::Key_R, Qt::NoModifier));

  // The font: name and size taken (sizes held to 6-22); cancelling keeps it.
  v.answers.font = [](const QFont&) { return std::optional<QFont>(QFont(QStringLiteral("DejaVu Sans"), 30)); };
  child<QAbstractButton>("BitBtnFont")->click();
  EXPECT_EQ(view.labelFontName, QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(view.labelFontSize, 22);
  v.answers.font = [](const QFont&) { return std::optional<QFont>(); };
  child<QAbstractButton>("BitBtnFont")->click();
  EXPECT_EQ(view.labelFontSize, 22);

  // "Default" restores numbering, colour and hydrogen labels, keeps spacing and font.
  child<QAbstractButton>("DefaultBitBtn")->click();
  EXPECT_FALSE(view.atomNumbering);
  EXPECT_TRUE(view.colourAtoms);
  EXPECT_EQ(view.hydrogenMode, HydrogenMode::Labels);
  EXPECT_EQ(view.DT, 9);
  EXPECT_EQ(view.labelFontSize, 22);
  EXPECT_FALSE(child<QAbstractButton>("CheckBoxAtomNumeration")->isChecked());
  EXPECT_TRUE(child<QRadioButton>("RadioGroupColorAtoms0")->isChecked());
  EXPECT_FALSE(child<QLabel>("NumberingNote")->isVisible());
}

// A held rotate button turns the structure a degree at once and then every
// 86.4 ms; only the large picture is redrawn.
TEST_F(StructureViewer, RotationWhileTheButtonIsHeld) {
  TFormLoadMol& v = open(3);
  auto* timer = v.findChild<QTimer*>(QStringLiteral("RotateTimer"));
  ASSERT_NE(timer, nullptr);
  const double before = direction(v.CurrentStructure());
  v.RotRightBtnMouseDown(Qt::NoModifier);
  EXPECT_NEAR(direction(v.CurrentStructure()), before - 1, 1e-9);  // clockwise
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 86);
  v.RotBtnMouseUp();
  EXPECT_FALSE(timer->isActive());
  v.RotLeftBtnMouseDown(Qt::ControlModifier);
  EXPECT_EQ(timer->interval(), 864);
  v.RotBtnMouseUp();
  EXPECT_NEAR(direction(v.CurrentStructure()), before, 1e-9);

  PaintCounter viewPaints(v.findChild<QWidget*>(QStringLiteral("ImageView")));
  PaintCounter thumbPaints(v.findChild<QWidget*>(QStringLiteral("ImageThumb")));
  PaintCounter labelPaints(v.findChild<QWidget*>(QStringLiteral("FullNameLabel")));
  QApplication::processEvents();
  viewPaints.count = thumbPaints.count = labelPaints.count = 0;
  // Held for one second: about 11 degrees (the 86 ms interval is checked
  // above; a busy machine may fire the timer less often, never more).
  v.RotRightBtnMouseDown(Qt::NoModifier);
  QTest::qWait(1000);
  v.RotBtnMouseUp();
  QApplication::processEvents();
  const double turned = before - direction(v.CurrentStructure());
  EXPECT_GE(turned, 2);
  EXPECT_LE(turned, 12);
  EXPECT_GE(viewPaints.count, 3);
  EXPECT_EQ(thumbPaints.count, 0);
  EXPECT_EQ(labelPaints.count, 0);

  // Ctrl+R and Ctrl+L turn by a degree.
  const double now = direction(v.CurrentStructure());
  v.FormKeyDown(Qt::Key_R, Qt::ControlModifier);
  EXPECT_NEAR(direction(v.CurrentStructure()), now - 1, 1e-9);
  v.FormKeyDown(Qt::Key_L, Qt::ControlModifier);
  EXPECT_NEAR(direction(v.CurrentStructure()), now, 1e-9);

  // "Default" reloads the stored coordinates.
  v.DefaultBitBtnClick();
  EXPECT_NEAR(direction(v.CurrentStructure()), before, 1e-9);
}

TEST_F(StructureViewer, CopyToClipboard) {
  TFormLoadMol& v = open(1);
  child<QAbstractButton>("ClipCopyBitBtn")->click();
  EXPECT_EQ(dialogs.shown.back(), "Your structure is on the ClipBoard as a graphic");
  const QImage copied = QApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), v.viewImage().size());
  EXPECT_TRUE(hasInk(copied));
}

// The ligand as other programs and databases know it: shown to be selected,
// copied as text; a ligand without a structure has none.
TEST_F(StructureViewer, IdentifiersShownAndCopied) {
  open(1);
  EXPECT_EQ(child<QLineEdit>("SmilesEdit")->text(), QStringLiteral("NCC(=O)O"));
  EXPECT_EQ(child<QLineEdit>("InchiEdit")->text(), QStringLiteral("InChI=1S/C2H5NO2/c3-1-2(4)5/h1,3H2,(H,4,5)"));
  EXPECT_EQ(child<QLineEdit>("InchiKeyEdit")->text(), QStringLiteral("DHMQDGOQFOQNFH-UHFFFAOYSA-N"));
  EXPECT_TRUE(child<QLineEdit>("SmilesEdit")->isReadOnly());
  child<QAbstractButton>("CopyIdentifiersBtn")->click();
  EXPECT_EQ(dialogs.shown.back(), "The SMILES, InChI and InChIKey of this ligand are on the ClipBoard");
  EXPECT_EQ(QApplication::clipboard()->text(),
            QStringLiteral("SMILES: NCC(=O)O\r\nInChI: InChI=1S/C2H5NO2/c3-1-2(4)5/h1,3H2,(H,4,5)\r\n"
                           "InChIKey: DHMQDGOQFOQNFH-UHFFFAOYSA-N\r\n"));
  open(8);
  EXPECT_EQ(child<QLineEdit>("InchiKeyEdit")->text(), QString());
  child<QAbstractButton>("CopyIdentifiersBtn")->click();
  EXPECT_EQ(dialogs.shown.back(), "This ligand has no identifiers: no structure");
}

TEST_F(StructureViewer, ExportAsMolFile) {
  TFormLoadMol& v = open(1);
  const fs::path file = start / "work" / "gly.mol";
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "old contents";
  v.answers.saveFile = [&] { return QString::fromStdString(file.string()); };
  child<QAbstractButton>("SaveStrucData")->click();
  EXPECT_EQ(dialogs.shown.back(), "Structure data for this ligand is on the Clipboard, and in " + file.string());
  const std::string written = readAll(file);
  EXPECT_EQ(written.rfind("C2H5NO2  Gly\r\n Orvale\r\n \r\n  5  4\r\n", 0), 0u) << written;
  EXPECT_EQ(written.substr(written.size() - 8), "M  END\r\n");
  // 4 header lines, 5 atom lines, 4 bond lines and "M  END".
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 14);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), written);
  // Written through a temporary file renamed over the old one: nothing else is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

  // The written file reads back as the same structure.
  chemcore::SdfMol mol;
  ASSERT_TRUE(chemcore::ReadSdfRecord(mol, file.string(), 1).ok);
  EXPECT_EQ(mol.CurrentStructure.A, 5);
  EXPECT_EQ(mol.CurrentStructure.B, 4);

  v.answers.saveFile = [] { return QString(); };
  child<QAbstractButton>("SaveStrucData")->click();
  EXPECT_EQ(dialogs.shown.back(), "Structure data for this ligand is on the Clipboard, but not in a file");
}

TEST_F(StructureViewer, PrintThroughThePlacementWindow) {
  TFormLoadMol& v = open(3);
  const fs::path pdf = start / "structure.pdf";
  program->printToFile = QString::fromStdString(pdf.string());
  double f = 0;
  v.answers.placement = [&](TPrint_Struc& w) {
    f = w.factor();
    w.PrintStrucImageMouseDown({20, 30});
    w.PrintStrucImageMouseMove({100, 100});
    w.PrintStrucImageMouseUp({150, 200});
    return true;
  };
  child<QAbstractButton>("BitBtnPrint")->click();
  EXPECT_GT(f, 0);
  EXPECT_EQ(dialogs.shown.back(), "Your structure has been sent to the printer");
  const std::string written = readAll(pdf);
  EXPECT_EQ(written.rfind("%PDF-", 0), 0u);

  // "Quit Printing" prints nothing.
  fs::remove(pdf);
  dialogs.shown.clear();
  v.answers.placement = [](TPrint_Struc& w) {
    w.PrintStrucImageMouseDown({20, 30});
    w.PrintStrucImageMouseUp({150, 200});
    w.QuitBitBtnClick();
    return false;
  };
  child<QAbstractButton>("BitBtnPrint")->click();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(fs::exists(pdf));
}

TEST(PrintPlacement, PageRectangleAndDraggedRectangle) {
  platform::ScriptedDialogs dialogs;
  TPrint_Struc w(dialogs);
  // A portrait page of 4800 x 6600 printer pixels: 95 % is 4560 x 6270, and
  // the taller side fills the 300 pixels.
  w.setPage(4800, 6600);
  EXPECT_DOUBLE_EQ(w.factor(), 300.0 / 6270);
  // The page: rnd(4560 * f) = 218 pixels wide, all 300 high, on grey.
  EXPECT_EQ(w.picture().pixel(217, 299), qRgb(255, 255, 255));
  EXPECT_EQ(w.picture().pixel(218, 10), qRgb(128, 128, 128));
  auto* printNow = w.findChild<QPushButton*>(QStringLiteral("PrintBitBtn"));
  EXPECT_FALSE(printNow->isEnabled());
  EXPECT_TRUE(w.cancelled());

  // Dragged from (100, 120) up and to the left to (40, 20): the corners swap.
  w.PrintStrucImageMouseDown({100, 120});
  w.PrintStrucImageMouseMove({60, 60});
  EXPECT_FALSE(printNow->isEnabled());
  w.PrintStrucImageMouseUp({40, 20});
  EXPECT_TRUE(printNow->isEnabled());
  EXPECT_FALSE(w.cancelled());
  const auto r = w.printRectangle();
  const double f = w.factor();
  EXPECT_EQ(r.left, static_cast<int>(40 / f));
  EXPECT_EQ(r.top, static_cast<int>(20 / f));
  EXPECT_EQ(r.width, static_cast<int>(60 / f));
  EXPECT_EQ(r.height, static_cast<int>(100 / f));

  // A pointer beyond the page is held to it.
  w.PrintStrucImageMouseDown({10, 10});
  w.PrintStrucImageMouseUp({290, 310});
  EXPECT_EQ(w.printRectangle().width, static_cast<int>((217 - 10) / f));
  EXPECT_EQ(w.printRectangle().height, static_cast<int>((299 - 10) / f));

  // A click without a drag is no rectangle.
  w.PrintStrucImageMouseDown({50, 50});
  w.PrintStrucImageMouseUp({50, 50});
  EXPECT_FALSE(printNow->isEnabled());
  EXPECT_TRUE(w.cancelled());

  w.HelpBitBtnClick();
  EXPECT_EQ(dialogs.shown.back(), "Help will be available here eventually (sorry !)");
  w.PrintStrucImageMouseDown({10, 10});
  w.PrintStrucImageMouseUp({60, 60});
  w.QuitBitBtnClick();
  EXPECT_TRUE(w.cancelled());
}

// The maintenance check and the old-number label answer only the owner
// named in the settings.
TEST_F(StructureViewer, MaintenanceCheckOnlyForTheOwner) {
  TFormLoadMol& v = open(2);
  QApplication::clipboard()->setText(QStringLiteral("untouched"));
  v.Label7DblClick();
  v.OldLigidLabelDblClick();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"));
  EXPECT_TRUE(child<QLabel>("OldLigidLabel")->property("textShown").toBool());

  program->state.Settings.setValue(program->state.ProgramName, "Owner", "Bristow Pipelines Ltd");
  ASSERT_TRUE(v.maintenanceAllowed());
  v.Label7DblClick();
  EXPECT_EQ(dialogs.shown.back(), "The data are now all on the Clipboard");
  const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
  EXPECT_EQ(lines.front(), QStringLiteral("Ligands with differing molecular weights :"));
  EXPECT_TRUE(lines.back().endsWith(QStringLiteral(" ligands have differing molecular weights")))
      << lines.back().toStdString();
  EXPECT_FALSE(child<QPlainTextEdit>("Str_Data_Memo")->isVisible());
  // Back on the ligand it started from.
  EXPECT_EQ(v.ligandRecord(), 2);
  EXPECT_EQ(v.CurrentStructure().A, 6);
  EXPECT_EQ(text("Shortnamelabel"), QStringLiteral("Ala"));
  v.OldLigidLabelDblClick();
  EXPECT_FALSE(child<QLabel>("OldLigidLabel")->property("textShown").toBool());
  v.OldLigidLabelDblClick();
  EXPECT_TRUE(child<QLabel>("OldLigidLabel")->property("textShown").toBool());
}

TEST_F(StructureViewer, ClosingUndoesRotationAndTellsTheDisplays) {
  TFormLoadMol& v = open(3);
  const double before = direction(v.CurrentStructure());
  v.viewSettings().atomNumbering = true;
  for (int i = 0; i < 5; ++i) v.FormKeyDown(Qt::Key_R, Qt::ControlModifier);
  QSignalSpy closed(&v, &TFormLoadMol::structureViewerClosed);
  child<QAbstractButton>("BitBtnExit")->click();
  EXPECT_FALSE(v.isVisible());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_NEAR(direction(v.CurrentStructure()), before, 1e-9);
  EXPECT_FALSE(v.viewSettings().atomNumbering);
  // Opening again, and closing the window itself, do the same.
  open(3);
  v.close();
  EXPECT_EQ(closed.count(), 2);
}
