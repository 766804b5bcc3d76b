// The class/structure window driven as a user would, with the ligand page
// around it: a class chosen and searched for, a pre-drawn structure searched
// for on a filled list, a molfile searched for by exact and by any bond type,
// the structure editor's clipboard hand-off, the own structure library with
// its name dialog, and "&Omit Structures" / "&Show Structures"; scripted
// dialogs on the offscreen platform.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "MainWindowFixture.h"
#include "platform/testing/RunAgain.h"
#include "pages/TalvexLigands.h"
#include "platform/testing/FileDialogProbe.h"
#include "structures/LoadMol.h"
#include "structures/StrSrch.h"
#include "structures/StrucName.h"
#include "talvex/spec/ClassStructure.h"
#include "talvex/spec/Specifications.h"

namespace fs = std::filesystem;

namespace {

// Formaldehyde's C=O, as a drawing program saves it.
constexpr const char* kCarbonylMolfile =
    "carbonyl\n  drawn\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.2990    0.7500    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  2  0\nM  END\n";

// N-C-C-N without a name, as the structure editor leaves it on the clipboard.
constexpr const char* kEditorMolfile =
    "\n  molvane\n\n  4  3  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.2990    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.5981    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    3.8971    0.7500    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\nM  END\n";

bool contains(const std::vector<std::int32_t>& records, std::int32_t r) {
  return std::find(records.begin(), records.end(), r) != records.end();
}

QStringList items(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

}  // namespace

// The demo databases with the pre-drawn structures beside them.
class ClassStructureWindowTest : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    std::string error;
    ASSERT_TRUE(talvex::spec::writeTemplatesFile((start / "templates.sdf").string(), error)) << error;
  }

  // The window opened over the ligand page without waiting.
  TSrch_Struc& openWindow() {
    program->mainWindow()->showPage(MainPage::Ligands);
    TSrch_Struc* w = program->classStructureWindow();
    w->openWindow(program->mainWindow()->ligandsPanel()->page());
    return *w;
  }
  template <class T>
  T* in(TSrch_Struc& w, const char* name) const {
    return w.findChild<T*>(QString::fromLatin1(name));
  }
  void search() { child<QPushButton>("LigDoNew")->click(); }
  std::vector<std::int32_t> listed() const { return program->query.ligands.entries(); }
};

TEST_F(ClassStructureWindowTest, AClassChosenInTheWindowIsSearchedFor) {
  open(Edition::Full);
  program->mainWindow()->showPage(MainPage::Ligands);
  auto* classButton = child<QPushButton>("LigClListSee");
  ASSERT_TRUE(classButton->isEnabled());
  EXPECT_EQ(classButton->text(), QStringLiteral("Specify Class/Structure"));
  EXPECT_EQ(child<QLineEdit>("LClStrEdit")->text(), QString());

  // The button opens the window modally; inside it the class list is chosen
  // and "biological amino acids" double-clicked.
  bool acted = false;
  QTimer::singleShot(0, [&] {
    TSrch_Struc* w = program->classStructureWindow();
    acted = true;
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Specify Ligands by Search Structure or by Class"));
    EXPECT_EQ(in<QLineEdit>(*w, "LClStrEdit")->text(), QStringLiteral(" no ligand class/structure chosen"));
    EXPECT_FALSE(in<QPushButton>(*w, "ssAbortBitBtn")->isEnabled());
    in<QPushButton>(*w, "LigClassBtn")->click();
    auto* list = in<QListWidget>(*w, "LClListBox");
    ASSERT_TRUE(list->isVisible());
    EXPECT_FALSE(in<QWidget>(*w, "BondtypeGroup")->isVisible());
    ASSERT_EQ(list->count(), 33);
    EXPECT_EQ(list->item(14)->text(), QStringLiteral("N-O donors  biological amino acids"));
    const QPoint line = list->visualItemRect(list->item(14)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line);
    EXPECT_EQ(in<QLineEdit>(*w, "LClStrEdit")->text(), QStringLiteral("biological amino acids"));
    EXPECT_TRUE(in<QPushButton>(*w, "ssAbortBitBtn")->isEnabled());
    EXPECT_FALSE(in<QPushButton>(*w, "StrucSaveBitBtn")->isEnabled());
    in<QPushButton>(*w, "ssCloseBitBtn")->click();
    if (w->isVisible()) w->reject();  // never leave the test waiting
  });
  classButton->click();
  ASSERT_TRUE(acted);
  EXPECT_FALSE(program->classStructureWindow()->isVisible());

  // Back on the page: the class is shown, "Search" may be used, no picture.
  EXPECT_EQ(child<QLineEdit>("LClStrEdit")->text(), QStringLiteral("biological amino acids"));
  EXPECT_TRUE(child<QPushButton>("LigDoNew")->isEnabled());
  EXPECT_TRUE(child<QAction>("LigDoNew1")->isEnabled());
  EXPECT_TRUE(child<QPushButton>("LigSpecClr")->isEnabled());
  EXPECT_TRUE(child<QWidget>("StructPanelClass")->isHidden());

  // The class-only search: the seven amino acids of the demo ligands.
  search();
  EXPECT_EQ(listed(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(
      child<QPlainTextEdit>("LigTotal")->toPlainText().contains(QStringLiteral("class : biological amino acids")));
  EXPECT_TRUE(dialogs.unexpected.empty());

  // The menu item opens the same window; closing it with Escape changes nothing.
  acted = false;
  QTimer::singleShot(0, [&] {
    acted = program->classStructureWindow()->isVisible();
    QTest::keyClick(program->classStructureWindow(), Qt::Key_Escape);
    if (program->classStructureWindow()->isVisible()) program->classStructureWindow()->reject();
  });
  child<QAction>("LigClass1")->trigger();
  EXPECT_TRUE(acted);
  EXPECT_EQ(child<QLineEdit>("LClStrEdit")->text(), QStringLiteral("biological amino acids"));
}

TEST_F(ClassStructureWindowTest, APreDrawnStructureFiltersAFilledListAndIsMatched) {
  open(Edition::Full);
  for (int r : {1, 21, 25, 32})
    ASSERT_TRUE(talvex::spec::addLigandRecord(program->query, program->database, r, dialogs));
  program->mainWindow()->refreshAll();

  TSrch_Struc& w = openWindow();
  auto* amino = in<QToolButton>(w, "SearchButton4");
  EXPECT_EQ(amino->toolTip(), QStringLiteral("Amino acid"));
  EXPECT_FALSE(amino->icon().isNull()) << "the button shows its structure";
  EXPECT_TRUE(in<QRadioButton>(w, "BondtypeGroup1")->isChecked()) << "Any bond type";
  amino->click();
  EXPECT_TRUE(amino->isChecked());
  EXPECT_EQ(in<QLineEdit>(w, "LClStrEdit")->text(), QStringLiteral("Amino acid"));
  const StructureThumb* picture = w.structurePicture();
  EXPECT_TRUE(picture->isVisible());
  ASSERT_TRUE(picture->hasStructure());
  EXPECT_EQ(picture->structure()->A, 5);
  EXPECT_TRUE(in<QPushButton>(w, "StrucSaveBitBtn")->isEnabled());
  EXPECT_TRUE(in<QPushButton>(w, "ssAbortBitBtn")->isEnabled());

  // Pressed again: the structure is kept on No, and the button stays down.
  dialogs.answerNo();
  amino->click();
  EXPECT_EQ(dialogs.asked.back(), talvex::spec::kCancelStructureQuestion);
  EXPECT_TRUE(amino->isChecked());
  EXPECT_TRUE(picture->hasStructure());

  // Another button takes over.
  in<QToolButton>(w, "SearchButton8")->click();
  EXPECT_FALSE(amino->isChecked());
  EXPECT_TRUE(in<QToolButton>(w, "SearchButton8")->isChecked());
  EXPECT_EQ(in<QLineEdit>(w, "LClStrEdit")->text(), QStringLiteral("Imidazole"));
  amino->click();
  in<QPushButton>(w, "ssCloseBitBtn")->click();
  EXPECT_FALSE(w.isVisible());

  // The main window shows the structure beside the summary.
  EXPECT_EQ(child<QLineEdit>("LClStrEdit")->text(), QStringLiteral("Amino acid"));
  EXPECT_FALSE(child<QWidget>("StructPanelClass")->isHidden());
  auto* classImage = program->mainWindow()->findChild<StructureThumb*>(QStringLiteral("ImageClass"));
  ASSERT_TRUE(classImage && classImage->hasStructure());
  EXPECT_EQ(classImage->structure()->StructureName, "Amino acid");

  // "Search" on the filled list: keep the list, then use the structure as a
  // filter. Glycine and picolinic acid hold the amino acid; pyridine and
  // benzoic acid do not.
  dialogs.answerNo(2);
  search();
  EXPECT_EQ(dialogs.asked.back(), talvex::spec::kAddClassQuestion);
  EXPECT_EQ(listed(), (std::vector<std::int32_t>{1, 25}));
  EXPECT_TRUE(
      child<QPlainTextEdit>("LigTotal")->toPlainText().contains(QStringLiteral("struc : Amino acid (removed 2)")));

  // The class picture stays the query's while ligands are displayed and matched.
  program->mainWindow()->showPage(MainPage::ExperimentList);
  child<QPushButton>("DoExtractProfile")->click();
  EXPECT_GT(program->query.experiments.count(), 0);
  EXPECT_EQ(classImage->structure()->StructureName, "Amino acid");
  EXPECT_TRUE(dialogs.allAnswersUsed());
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(ClassStructureWindowTest, AMolfileIsSearchedForByAnyOrExactBondType) {
  open(Edition::Full);
  const fs::path molfile = start / "carbonyl.mol";
  std::ofstream(molfile) << kCarbonylMolfile;
  TSrch_Struc& w = openWindow();
  QString askedIn;
  w.answers.molfile = [&](const QString& folder) {
    askedIn = folder;
    return QString::fromStdString(molfile.string());
  };
  in<QPushButton>(w, "IsisDrawBitBtn")->click();
  EXPECT_EQ(askedIn.toStdString(), program->state.WorkPath);
  EXPECT_EQ(in<QLineEdit>(w, "LClStrEdit")->text(), QStringLiteral("carbonyl"));
  in<QPushButton>(w, "ssCloseBitBtn")->click();

  // Any bond type: every C-O bond, so also triethanolamine, phenol, catechol
  // and 18-crown-6, which have no C=O.
  search();
  const auto any = listed();
  for (int r : {20, 28, 39, 40, 55}) EXPECT_TRUE(contains(any, r)) << r;

  // Exact bond type (the window starts at "Any bond type" each time):
  // only a C=O, as in acetic acid.
  openWindow();
  EXPECT_TRUE(in<QRadioButton>(w, "BondtypeGroup1")->isChecked());
  in<QRadioButton>(w, "BondtypeGroup0")->click();
  in<QPushButton>(w, "ssCloseBitBtn")->click();
  dialogs.answerYes();  // clear the list first
  search();
  const auto exact = listed();
  EXPECT_TRUE(contains(exact, 28));
  for (int r : {20, 39, 40, 55}) EXPECT_FALSE(contains(exact, r)) << r;
  EXPECT_LT(exact.size(), any.size());

  // A file that holds no structure: the choice before it stays.
  const fs::path empty = start / "empty.mol";
  std::ofstream(empty) << "";
  w.answers.molfile = [&](const QString&) { return QString::fromStdString(empty.string()); };
  openWindow();
  dialogs.shown.clear();
  in<QPushButton>(w, "IsisDrawBitBtn")->click();
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back(), talvex::spec::kStructureNotFoundText);
  EXPECT_EQ(in<QLineEdit>(w, "LClStrEdit")->text(), QStringLiteral("carbonyl"));
  w.reject();
  EXPECT_EQ(child<QLineEdit>("LClStrEdit")->text(), QStringLiteral("carbonyl"));
}

// A molfile's C=O in the window's picture is labelled and spaced as the structure viewer draws it: the
// label font's size and the double bond's two lines drawn apart by the viewer's spacing.
TEST_F(ClassStructureWindowTest, AMolfilesStructureIsDrawnAtTheViewersLabelSizeAndSpacing) {
  open(Edition::Full);
  const fs::path molfile = start / "carbonyl.mol";
  std::ofstream(molfile) << kCarbonylMolfile;
  TSrch_Struc& w = openWindow();
  w.show();
  w.answers.molfile = [&](const QString&) { return QString::fromStdString(molfile.string()); };
  QTest::mouseClick(in<QPushButton>(w, "IsisDrawBitBtn"), Qt::LeftButton);
  ASSERT_EQ(in<QLineEdit>(w, "LClStrEdit")->text(), QStringLiteral("carbonyl"));
  auto* picture = in<StructureThumb>(w, "StrucSearchImage");
  ASSERT_TRUE(picture && picture->isVisible());
  const QImage drawn = picture->grab().toImage();
  const chemdraw::MoleculePainter& painter = picture->painter();
  // The O's red label: higher than a thumbnail's 6 points draw it.
  int top = drawn.height(), bottom = -1;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      if (const QRgb c = drawn.pixel(x, y); qRed(c) > 160 && qGreen(c) < 110 && qBlue(c) < 110)
        top = std::min(top, y), bottom = std::max(bottom, y);
  ASSERT_GE(bottom, top);
  EXPECT_GT(bottom - top + 1, QFontMetrics(QFont(QStringLiteral("TimesNewRoman"), 6)).capHeight() + 1);
  // Across the middle of the C=O, perpendicular to it: two lines 2 x rnd(DT / 2) = 4 pixels apart (1 with
  // a thumbnail's spacing).
  const auto& at = painter.positions();
  const QPointF c(at.x[1], at.y[1]), o(at.x[2], at.y[2]);
  const QPointF middle = (c + o) / 2, along = (o - c) / std::hypot(o.x() - c.x(), o.y() - c.y());
  const QPointF across(-along.y(), along.x());
  std::vector<int> dark;
  for (int t = -8; t <= 8; ++t) {
    const QPoint p = (middle + across * t).toPoint();
    if (qGray(drawn.pixel(p * drawn.devicePixelRatio())) < 128) dark.push_back(t);
  }
  ASSERT_FALSE(dark.empty());
  std::string seen;
  for (int t : dark) seen += std::to_string(t) + " ";
  EXPECT_GE(dark.back() - dark.front(), 4) << "the two lines merge: " << seen;
  EXPECT_LT(dark.size(), static_cast<std::size_t>(dark.back() - dark.front() + 1)) << "no gap: " << seen;
}

// "Is this ligand in the database?": a structure from a SMILES file, in
// another protonation than the database's, finds its ligand; it goes on the
// ligand list the main window shows.
TEST_F(ClassStructureWindowTest, FindIdenticalLigandsPutsTheLigandOnTheList) {
  open(Edition::Full);
  const fs::path smiles = start / "glycine.smi";
  std::ofstream(smiles) << "[NH3+]CC([O-])=O glycine zwitterion\n";
  TSrch_Struc& w = openWindow();
  EXPECT_FALSE(in<QPushButton>(w, "IdenticalBitBtn")->isEnabled()) << "no structure chosen yet";
  w.answers.molfile = [&](const QString&) { return QString::fromStdString(smiles.string()); };
  in<QPushButton>(w, "IsisDrawBitBtn")->click();
  EXPECT_EQ(in<QLineEdit>(w, "LClStrEdit")->text(), QStringLiteral("glycine zwitterion"));
  ASSERT_TRUE(in<QPushButton>(w, "IdenticalBitBtn")->isEnabled());
  dialogs.shown.clear();
  in<QPushButton>(w, "IdenticalBitBtn")->click();
  EXPECT_EQ(dialogs.shown,
            std::vector<std::string>{"1 ligand of the database is this compound, with the same InChIKey"});
  ASSERT_EQ(listed().size(), 1u);
  EXPECT_EQ(program->query.ligands.summaryText, "List contains 1 ligand for  identical : glycine zwitterion");
  const QStringList shown = items(child<QListWidget>("LigList"));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("glycine"))) << shown[0].toStdString();
  // A second click finds it again: the message says why the list did not grow.
  dialogs.shown.clear();
  in<QPushButton>(w, "IdenticalBitBtn")->click();
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.front(),
            "1 ligand of the database is this compound, with the same InChIKey; none added to "
            "the list (1 already in it)");
  EXPECT_EQ(listed().size(), 1u);
  w.reject();
}

// The window's open dialogs (a molfile, the library) are read-only: their
// keys can delete, rename or create nothing in the folder the user looks at.
TEST_F(ClassStructureWindowTest, TheOpenDialogsAreReadOnly) {
  open(Edition::Full);
  TSrch_Struc& w = openWindow();
  for (const char* button : {"IsisDrawBitBtn", "OwnStrucBitBtn"}) {
    SCOPED_TRACE(button);
    const platform::testing::SeenFileDialog seen =
        platform::testing::seeFileDialog([&] { in<QPushButton>(w, button)->click(); });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptOpen);
    EXPECT_TRUE(seen.readOnly);
  }
  w.reject();
}

TEST_F(ClassStructureWindowTest, TheEditorsClipboardTextBecomesTheQuery) {
  open(Edition::Full);
  TSrch_Struc& w = openWindow();

  // Without the editor nothing changes.
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", "");
  in<QPushButton>(w, "DrawEditorBitBtn")->click();
  qputenv("PATH", path);
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back(), kMolvaneMissingText);
  EXPECT_EQ(in<QLineEdit>(w, "LClStrEdit")->text(), QStringLiteral(" no ligand class/structure chosen"));

  // An editor in the located folder that leaves at once; the user then finds
  // the drawn structure on the clipboard.
  const fs::path folder = start / "editor";
  fs::create_directories(folder);
  std::ofstream(folder / "molvane") << "#!/bin/sh\nexit 0\n";
  fs::permissions(folder / "molvane", fs::perms::owner_all);
  program->molvaneDir = QString::fromStdString(folder.string());
  EXPECT_EQ(findMolvane(*program), QString::fromStdString((folder / "molvane").string()));
  QApplication::clipboard()->setText(QString::fromLatin1(kEditorMolfile));
  dialogs.shown.clear();
  in<QPushButton>(w, "DrawEditorBitBtn")->click();
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{talvex::spec::kStructureReadyText});
  EXPECT_EQ(in<QLineEdit>(w, "LClStrEdit")->text(), QStringLiteral("Molvane struc"));
  EXPECT_EQ(w.structurePicture()->structure()->A, 4);
  auto* memo = program->structureViewer()->findChild<QPlainTextEdit*>(QStringLiteral("Str_Data_Memo"));
  EXPECT_EQ(memo->toPlainText(), QString::fromLatin1(kEditorMolfile));

  in<QPushButton>(w, "ssCloseBitBtn")->click();

  // Displaying a ligand fills the structure record with glycine; the window
  // still shows the query, and closing it reads the query again.
  program->structureViewer()->openStructureViewer(1);
  program->structureViewer()->BitBtnExitClick();
  EXPECT_EQ(program->structureViewer()->sdfMol().CurrentStructure.A, 5);
  openWindow();
  EXPECT_EQ(w.structurePicture()->structure()->A, 4);
  w.reject();
  EXPECT_EQ(program->structureViewer()->sdfMol().CurrentStructure.A, 4);
  // The search finds ethylenediamine and its relatives.
  search();
  for (int r : {15, 16, 17}) EXPECT_TRUE(contains(listed(), r)) << r;
  EXPECT_FALSE(contains(listed(), 1)) << "glycine has one nitrogen";
}

// The editor is started with a hand-off file and writes its structure there
// as well: when the editor's end took the clipboard's text with it, the
// structure comes from that file; a molfile on the clipboard still comes
// first.
TEST_F(ClassStructureWindowTest, WithoutAMolfileOnTheClipboardTheEditorsHandoffFileIsRead) {
  open(Edition::Full);
  TSrch_Struc& w = openWindow();
  const fs::path folder = start / "editor";
  fs::create_directories(folder);
  std::ofstream(start / "drawn.mol") << kEditorMolfile;
  // A stand-in editor that writes the drawing to the file it is handed.
  std::ofstream(folder / "molvane") << "#!/bin/sh\n[ \"$1\" = --handoff ] && cp '" << (start / "drawn.mol").string()
                                    << "' \"$2.part\" && mv \"$2.part\" \"$2\"\n";
  fs::permissions(folder / "molvane", fs::perms::owner_all);
  program->molvaneDir = QString::fromStdString(folder.string());
  const fs::path handoff = molvaneHandoffFile().toStdString();
  // The user draws and closes the editor while "Your structure is ready" is up.
  bool written = false;
  dialogs.onInform = [&](std::string_view text) {
    if (text == talvex::spec::kStructureReadyText) written = waitForFile(handoff);
  };
  auto* memo = program->structureViewer()->findChild<QPlainTextEdit*>(QStringLiteral("Str_Data_Memo"));

  struct Case {
    const char* clipboard;
    const char* label;
    int atoms;
  } cases[] = {
      {"", "Molvane struc", 4},           // emptied with the editor's end
      {"Gly", "Molvane struc", 4},        // something else copied since
      {kCarbonylMolfile, "carbonyl", 2},  // a molfile: the clipboard's
  };
  for (const Case& c : cases) {
    QApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
    dialogs.shown.clear();
    written = false;
    in<QPushButton>(w, "DrawEditorBitBtn")->click();
    EXPECT_TRUE(written) << c.clipboard;
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{talvex::spec::kStructureReadyText}) << c.clipboard;
    EXPECT_EQ(in<QLineEdit>(w, "LClStrEdit")->text(), QString::fromLatin1(c.label)) << c.clipboard;
    ASSERT_NE(w.structurePicture()->structure(), nullptr) << c.clipboard;
    EXPECT_EQ(w.structurePicture()->structure()->A, c.atoms) << c.clipboard;
    EXPECT_EQ(memo->toPlainText(), QString::fromLatin1(c.atoms == 4 ? kEditorMolfile : c.clipboard)) << c.clipboard;
    // Read once and gone: a later start never sees this structure.
    EXPECT_FALSE(fs::exists(handoff)) << c.clipboard;
  }
  dialogs.onInform = nullptr;
}

TEST_F(ClassStructureWindowTest, TheOwnLibraryIsAddedToListedLoadedAndErased) {
  open(Edition::Full);
  const fs::path work = start / "work";
  fs::create_directories(work);
  program->state.WorkPath = work.string() + "/";
  const fs::path library = work / "StrucLibrary.sdf";
  TSrch_Struc& w = openWindow();
  std::vector<std::string> fileDialogs;
  w.answers.libraryFile = [&](bool save, const std::string& folder) {
    fileDialogs.push_back((save ? "save in " : "open in ") + folder);
    return std::optional<std::string>(library.string());
  };

  // The first addition through the name dialog itself: a blank name is
  // refused and the dialog waits; then the proposed name is taken.
  in<QToolButton>(w, "SearchButton4")->click();
  QTimer::singleShot(0, [&] {
    auto* names = qobject_cast<TStruc_Name*>(QApplication::activeModalWidget());
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->windowTitle(), QStringLiteral("Name for Library Structure"));
    auto* edit = names->findChild<QLineEdit*>(QStringLiteral("StrucNameEdit"));
    EXPECT_EQ(edit->text(), QStringLiteral("Amino acid"));
    edit->setText(QStringLiteral("   "));
    names->findChild<QPushButton*>(QStringLiteral("AddBitBtn"))->click();
    EXPECT_TRUE(names->isVisible());
    EXPECT_EQ(dialogs.shown.back(), "You must have a name for your structure !");
    edit->setText(QStringLiteral(" Amino acid "));
    names->findChild<QPushButton*>(QStringLiteral("AddBitBtn"))->click();
    if (names->isVisible()) names->reject();
  });
  in<QPushButton>(w, "StrucSaveBitBtn")->click();
  EXPECT_EQ(fileDialogs, std::vector<std::string>{"save in " + work.string() + "/"});
  EXPECT_EQ(dialogs.shown.back(), "Added Amino acid to library");
  EXPECT_TRUE(fs::exists(library));

  // Then with the name dialog answered: imidazole, and a name the library
  // already holds.
  w.answers.libraryName = [](const std::string& proposal) { return std::optional<std::string>(proposal); };
  in<QToolButton>(w, "SearchButton8")->click();
  in<QPushButton>(w, "StrucSaveBitBtn")->click();
  EXPECT_EQ(dialogs.shown.back(), "Added Imidazole to library");
  in<QPushButton>(w, "StrucSaveBitBtn")->click();
  EXPECT_EQ(dialogs.shown.back(), "Library already contains Imidazole");
  EXPECT_EQ(fileDialogs.size(), 1u) << "the library's folder is remembered";

  // Listed in place of the pre-drawn buttons; a double-click loads one.
  in<QPushButton>(w, "OwnStrucBitBtn")->click();
  auto* panel = in<QWidget>(w, "LibraryPanel");
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(in<QWidget>(w, "PreDrawnPanel")->isVisible());
  auto* list = in<QListWidget>(w, "StrucListBox");
  EXPECT_EQ(items(list), (QStringList{QStringLiteral("Amino acid"), QStringLiteral("Imidazole")}));
  const QPoint first = list->visualItemRect(list->item(0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
  EXPECT_EQ(in<QLineEdit>(w, "LClStrEdit")->text(), QStringLiteral("Amino acid"));
  EXPECT_FALSE(in<QToolButton>(w, "SearchButton8")->isChecked()) << "no pre-drawn button stays down";
  EXPECT_EQ(w.structurePicture()->structure()->A, 5);

  // Erasing: nothing highlighted, then one entry, then the last one, which
  // takes the file with it.
  list->clearSelection();
  list->setCurrentItem(nullptr);
  in<QPushButton>(w, "LibDelBitBtn")->click();
  EXPECT_EQ(dialogs.shown.back(), talvex::spec::kNothingHighlightedText);
  list->setCurrentRow(1);
  dialogs.answerYes();
  in<QPushButton>(w, "LibDelBitBtn")->click();
  EXPECT_EQ(dialogs.asked.back(), talvex::spec::kEraseQuestion);
  EXPECT_EQ(items(list), QStringList{QStringLiteral("Amino acid")});
  list->setCurrentRow(0);
  dialogs.answerYes();
  in<QPushButton>(w, "LibDelBitBtn")->click();
  EXPECT_EQ(dialogs.shown.back(), talvex::spec::kLibraryEmptyText);
  EXPECT_FALSE(fs::exists(library));
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(in<QWidget>(w, "PreDrawnPanel")->isVisible());
  EXPECT_FALSE(in<QPushButton>(w, "OwnStrucBitBtn")->isEnabled());

  // "Hide Structure Library" and "Return to Main Window" both hide the panel.
  in<QPushButton>(w, "StrucSaveBitBtn")->click();
  EXPECT_TRUE(in<QPushButton>(w, "OwnStrucBitBtn")->isEnabled());
  in<QPushButton>(w, "OwnStrucBitBtn")->click();
  EXPECT_TRUE(panel->isVisible());
  in<QPushButton>(w, "LibAbortBitBtn")->click();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(dialogs.allAnswersUsed());
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(ClassStructureWindowTest, OmitAndShowStructuresPutTheStructureAsideAndBringItBack) {
  open(Edition::Full);
  TSrch_Struc& w = openWindow();
  in<QToolButton>(w, "SearchButton4")->click();
  in<QPushButton>(w, "ssCloseBitBtn")->click();
  QAction* structures = program->titlePage()->structuresAction();
  EXPECT_EQ(structures->text(), QStringLiteral("&Omit Structures"));

  structures->trigger();
  EXPECT_FALSE(program->state.ShowStructures);
  EXPECT_EQ(child<QLineEdit>("LClStrEdit")->text(), QStringLiteral(" no ligand class/structure chosen"));
  EXPECT_TRUE(child<QWidget>("StructPanelClass")->isHidden());
  EXPECT_EQ(child<QPushButton>("LigClListSee")->text(), QStringLiteral("Specify Ligand Class"));
  EXPECT_EQ(child<QAction>("LigClass1")->text(), QStringLiteral("Specify Ligand Class"));
  // The window now offers only the classes.
  openWindow();
  EXPECT_TRUE(in<QListWidget>(w, "LClListBox")->isVisible());
  EXPECT_FALSE(in<QPushButton>(w, "LigClassBtn")->isVisible());
  EXPECT_FALSE(in<QPushButton>(w, "LigStrucBtn")->isVisible());
  w.reject();

  structures->trigger();
  EXPECT_TRUE(program->state.ShowStructures);
  EXPECT_EQ(child<QLineEdit>("LClStrEdit")->text(), QStringLiteral("Amino acid"));
  EXPECT_FALSE(child<QWidget>("StructPanelClass")->isHidden());
  EXPECT_EQ(child<QPushButton>("LigClListSee")->text(), QStringLiteral("Specify Class/Structure"));
  search();
  EXPECT_EQ(listed(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 25}));
  // The window shows it again, its button down.
  openWindow();
  EXPECT_TRUE(in<QToolButton>(w, "SearchButton4")->isChecked());
  EXPECT_TRUE(w.structurePicture()->hasStructure());
  w.reject();

  // A class chosen while structures are omitted is not replaced.
  structures->trigger();
  openWindow();
  w.LClListBoxDblClick(2);
  w.reject();
  structures->trigger();
  EXPECT_EQ(child<QLineEdit>("LClStrEdit")->text(), QStringLiteral("phenols"));
  EXPECT_TRUE(child<QWidget>("StructPanelClass")->isHidden());

  // Clearing the ligand specification clears the choice.
  dialogs.answerYes();
  child<QPushButton>("LigSpecClr")->click();
  EXPECT_EQ(child<QLineEdit>("LClStrEdit")->text(), QString());
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(ClassStructureWindowTest, WithoutTheTemplatesFileThePreDrawnButtonsAreDisabled) {
  fs::remove(start / "templates.sdf");
  open(Edition::Mini);
  TSrch_Struc& w = openWindow();
  for (int n = 1; n <= 10; ++n)
    EXPECT_FALSE(in<QToolButton>(w, ("SearchButton" + std::to_string(n)).c_str())->isEnabled());
  EXPECT_TRUE(in<QPushButton>(w, "IsisDrawBitBtn")->isEnabled());
  // The window is 510 x 445 at the screen factor, or larger where the fonts need it.
  EXPECT_GE(w.width(), 510);
  EXPECT_GE(w.height(), 445);
  EXPECT_GE(w.width(), w.minimumSizeHint().width());
  EXPECT_GE(w.height(), w.minimumSizeHint().height());
  w.reject();
}

// Every pre-drawn structure lies whole in its button's picture: the picture's outermost pixels are all white,
// no atom label cut at an edge. Also in a run at 120 dots per inch, where the labels are larger.
TEST_F(ClassStructureWindowTest, ThePreDrawnPicturesHoldTheirWholeStructures) {
  open(Edition::Full);
  TSrch_Struc& w = openWindow();
  for (int n = 1; n <= 10; ++n) {
    auto* button = in<QToolButton>(w, ("SearchButton" + std::to_string(n)).c_str());
    const QImage picture = button->icon().pixmap(button->iconSize()).toImage();
    ASSERT_FALSE(picture.isNull()) << n;
    int inked = 0;
    for (int x = 0; x < picture.width(); ++x)
      for (int y : {0, picture.height() - 1}) inked += picture.pixelColor(x, y).lightness() < 200;
    for (int y = 0; y < picture.height(); ++y)
      for (int x : {0, picture.width() - 1}) inked += picture.pixelColor(x, y).lightness() < 200;
    EXPECT_EQ(inked, 0) << button->toolTip().toStdString() << " is cut at its picture's edge";
  }
  w.reject();
}

TEST_F(ClassStructureWindowTest, ThePreDrawnPicturesHoldTheirWholeStructuresAt120Dpi) {
  platform::testing::expectPassesAt120Dpi(
      QStringLiteral("ClassStructureWindowTest.ThePreDrawnPicturesHoldTheirWholeStructures"));
}
