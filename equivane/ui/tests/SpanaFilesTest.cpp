// Spana data files (.dat) in the speciation program: opened into the grids
// and into their diagram window (fraction, logarithmic, solubility and
// predominance diagrams, live editing of a constant, exports), refused with
// the file's line and the problem kept, saved as data files; and "Add
// Hydrolysis Species" on the problem a hand-off brought.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include "equivane/testing/SpanaSystems.h"
#include "SpMainFixture.h"
#include "results/SpanaDiagramWindow.h"

namespace {

using equivane::testing::kCopperAmmonia;

using Cells = std::vector<std::string>;

// Copper(II) hydrolysis, 1 mM copper, pH 0 to 14 (the layout of the
// published hydrolysis files).
const char* const kCopperHydrolysis =
    " 2, 3, 1, 0,   /SPANA (MEDUSA), t= 25, p= 1\r\n"
    "H+\r\n"
    "Cu 2+\r\n"
    "Cu(OH) +            , -7.64     -1  1\r\n"
    "Cu(OH)2             , -16.24    -2  1\r\n"
    "Cu(OH)4 2-          , -39.7     -4  1\r\n"
    "CuO (s)             , -7.63     -2  1\r\n"
    "Cu 2+, H+,\r\n"
    "LAV,  0 -14\r\n"
    "T,  1.0E-3\r\n"
    "Copper hydrolysis\r\n";

// The species of the grid point nearest to (x, y).
std::string speciesAt(const equivane::PredominanceResult& r, double x, double y) {
  // Linear scan keeping the first index with the smallest distance, so ties go to the earlier
  // point and an empty axis gives 0; for example, axis {0, 0.5, 1} and value 0.7 give index 1 (0.2
  // against 0.3).
  auto nearest = [](const std::vector<double>& v, double value) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < v.size(); ++i)
      if (std::fabs(v[i] - value) < std::fabs(v[best] - value)) best = i;
    return static_cast<int>(best);
  };
  // `name` takes the x index first, then the y index.
  return r.name(nearest(r.xs, x), nearest(r.ys, y));
}

class SpanaFilesTest : public SpMainTest {
 protected:
  SpanaDiagramWindow& diagram() { return window->spanaDiagram(); }
  template <typename T = QWidget>
  T* inDiagram(const char* name) {
    // Searches the diagram window's children, not the main window's.
    T* w = diagram().findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void chooseKind(const char* title) {
    QComboBox* box = inDiagram<QComboBox>("DiagramKindBox");
    const int index = box->findText(QString::fromLatin1(title));
    // An ASSERT in a void helper returns from the helper only; the test goes on but is marked
    // failed.
    ASSERT_GE(index, 0) << title;
    box->setCurrentIndex(index);
  }
  QStringList kindTitles() {
    QStringList titles;
    QComboBox* box = inDiagram<QComboBox>("DiagramKindBox");
    for (int i = 0; i < box->count(); ++i) titles << box->itemText(i);
    return titles;
  }
  std::string note() { return inDiagram<QLabel>("DiagramNote")->text().toStdString(); }
  void triggerInDiagram(const char* name) { inDiagram<QAction>(name)->trigger(); }
};

TEST_F(SpanaFilesTest, ADataFileOpensIntoTheGridsAndItsDiagramWindow) {
  open("copper.dat", kCopperHydrolysis);
  // A good file shows no message at all.
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();
  EXPECT_EQ(text("Datafilelabel"), "copper.dat");
  EXPECT_EQ(find<QLineEdit>("Edit1")->text(), QStringLiteral("Copper hydrolysis"));
  // Row 0 holds the headings; the file's total of 1.0E-3 from its T line appears as 1.000000, a
  // unit a thousand times smaller.
  EXPECT_EQ(row("ReactGrid", 1), (Cells{"A", "Cu 2+", "   1.000000"}));
  // The file lists H+ before Cu 2+, but the grid row gives Cu's coefficient (1) before hydrogen's
  // (-1).
  EXPECT_EQ(row("KonsGrid", 1), (Cells{"a", "-7.64", "1", "-1"}));
  EXPECT_EQ(row("KonsGrid", 3), (Cells{"c", "-39.7", "1", "-4"}));
  // The file's -7.63 for CuO (s) appears with its sign turned, as 7.63, in the solubility grid.
  EXPECT_EQ(row("SolubGrid", 1), (Cells{"x", "7.63", "1", "-2"}));
  // "Save" asks for a name: the data file is never written over unasked.
  EXPECT_FALSE(find<QAction>("Save1")->isEnabled());

  // Its own diagram: the fraction of copper against pH.
  ASSERT_TRUE(diagram().isVisible());
  EXPECT_EQ(diagram().windowTitle(), QStringLiteral("Spana diagram - copper.dat"));
  EXPECT_EQ(kindTitles(), (QStringList{QStringLiteral("Fraction diagram"), QStringLiteral("Logarithmic diagram"),
                                       QStringLiteral("Solubility diagram"), QStringLiteral("Calculated pH")}));
  EXPECT_EQ(inDiagram<QComboBox>("DiagramKindBox")->currentText(), QStringLiteral("Fraction diagram"));
  EXPECT_TRUE(inDiagram("SolidRuleBox")->isHidden());
  // The LAV line's pH 0 to 14 gives 51 points, a step of 14 / 50 = 0.28.
  EXPECT_EQ(diagram().sweep().x.size(), 51u);
  EXPECT_EQ(diagram().sweep().xTitle, "pH");
  EXPECT_FALSE(diagram().chart().series().isEmpty());

  // The solubility diagram marks where the solid is.
  chooseKind("Solubility diagram");
  EXPECT_EQ(diagram().kind(), equivane::DiagramKind::LgS);
  ASSERT_EQ(diagram().sweep().solidBands.size(), 1u);
  const equivane::SpanaSolidBand band = diagram().sweep().solidBands[0];
  EXPECT_EQ(band.name, "CuO (s)");
  // 1 mM copper: CuO forms from pH 5.3 on (7.63 - 2 pH = -3) and stays to pH 14.
  EXPECT_NEAR(band.from, 5.3, 0.3);
  // The solid stays to the end of the range.
  EXPECT_DOUBLE_EQ(band.to, 14.0);
  // `rfind` from position 0 matches only at the start, so this checks that the note begins with
  // the text.
  EXPECT_EQ(note().rfind("CuO (s) present from ", 0), 0u) << note();
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();
}

TEST_F(SpanaFilesTest, EditingAConstantRedrawsAtOnceAndTheFileSavesWithIt) {
  open("copper.dat", kCopperHydrolysis);
  chooseKind("Logarithmic diagram");
  // Copied, because `after` below is a reference into the same sweep after the redraw.
  const std::vector<double> before = diagram().sweep().series[1].y;  // Cu(OH) +
  QListWidget* list = inDiagram<QListWidget>("ReactionList");
  ASSERT_EQ(list->count(), 4);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Cu(OH) +   lg K = -7.64"));
  // The constant cannot be edited until a reaction is selected.
  EXPECT_FALSE(inDiagram("LgKEdit")->isEnabled());
  list->setCurrentRow(0);
  QDoubleSpinBox* edit = inDiagram<QDoubleSpinBox>("LgKEdit");
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_DOUBLE_EQ(edit->value(), -7.64);
  // The change takes effect with no further step: the next lines already see the new list text and
  // sweep.
  edit->setValue(-6.64);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Cu(OH) +   lg K = -6.64"));
  // At pH 2 (point 7 of 51) copper is nearly all free: lg [CuOH+] rises by one.
  const std::vector<double>& after = diagram().sweep().series[1].y;
  // Point 7 is pH 7 × 0.28 = 1.96; with [Cu 2+] near the total, lg [CuOH+] = lg K + lg [Cu 2+] +
  // pH, so it follows lg K one for one.
  EXPECT_NEAR(after[7] - before[7], 1.0, 0.01);

  chosenFile.clear();
  // The diagram window has a chooser of its own, separate from the main window's; this one ignores
  // the dialog kind.
  diagram().setFileChooser([this](SpanaFileDialog) { return chosenFile; });
  chosenFile = dir.filePath(QStringLiteral("edited.dat"));
  triggerInDiagram("SpanaSaveAs");
  // The edited value in its line's layout; everything else as read.
  const std::string saved = readFile(chosenFile);
  // Everything up to the next complex is compared byte for byte: the new value sits in the old
  // column padding.
  EXPECT_EQ(saved.substr(0, saved.find("Cu(OH)2 ")),
            " 2, 3, 1, 0,   /SPANA (MEDUSA), t= 25, p= 1\r\nH+\r\nCu 2+\r\nCu(OH) +            , -6.64     -1  1\r\n");
  EXPECT_NE(saved.find("Cu(OH)2             , -16.24    -2  1\r\n"), std::string::npos) << saved;
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();
}

TEST_F(SpanaFilesTest, TheDiagramExportsAsPictureAndValues) {
  open("copper.dat", kCopperHydrolysis);
  diagram().setFileChooser([this](SpanaFileDialog) { return chosenFile; });
  // One chooser answer per export; the file's extension picks the format.
  for (const char* name : {"fraction.png", "fraction.svg", "fraction.pdf"}) {
    chosenFile = dir.filePath(QString::fromLatin1(name));
    triggerInDiagram("SpanaExportGraph");
  }
  // The PNG is written at 800 × 600.
  EXPECT_EQ(QImage(dir.filePath(QStringLiteral("fraction.png"))).size(), QSize(800, 600));
  EXPECT_EQ(readFile(dir.filePath(QStringLiteral("fraction.svg"))).substr(0, 5), "<?xml");
  EXPECT_EQ(readFile(dir.filePath(QStringLiteral("fraction.pdf"))).substr(0, 5), "%PDF-");
  chosenFile = dir.filePath(QStringLiteral("fraction.csv"));
  triggerInDiagram("SpanaExportCsv");
  const std::string csv = readFile(chosenFile);
  // pH first, then every species of the file, the free component and the solid included.
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "pH,Cu 2+,Cu(OH) +,Cu(OH)2,Cu(OH)4 2-,CuO (s)");
  // 51 points and the header.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 52);

  // A picture type the window cannot write: its message.
  chosenFile = dir.filePath(QStringLiteral("fraction.bmp"));
  triggerInDiagram("SpanaExportGraph");
  // The message carries the full path and the accepted extensions.
  EXPECT_EQ(lastShown(), "Unknown picture type: " + chosenFile.toStdString() + " (use .png, .svg or .pdf)");
}

TEST_F(SpanaFilesTest, APredominanceDiagramShowsItsAreasWithTheChosenReadingOfTheSolids) {
  // The glycine problem is opened first so the grids hold something to keep.
  open("copper.spc", kCopperGlycine);
  open("ammonia.dat", kCopperAmmonia);
  // The grids cannot hold a second axis: they keep the problem they held.
  EXPECT_EQ(lastShown(), (dir.filePath(QStringLiteral("ammonia.dat")).toStdString() +
                          ": a speciation problem cannot hold the gas 'NH3 (g)'.\n"
                          "The file's diagrams are shown; the grids keep the problem they held."));
  // Grids and file label still show the first problem.
  EXPECT_EQ(find<QLineEdit>("Edit1")->text(), QStringLiteral("Cu glycine"));
  EXPECT_EQ(text("Datafilelabel"), "copper.spc");

  ASSERT_TRUE(diagram().isVisible());
  // The file asks for the predominance diagram; the sweeps go along its x axis.
  EXPECT_EQ(kindTitles(), (QStringList{QStringLiteral("Fraction diagram"), QStringLiteral("Logarithmic diagram"),
                                       QStringLiteral("Solubility diagram"), QStringLiteral("Calculated pH"),
                                       QStringLiteral("Predominance area diagram")}));
  EXPECT_EQ(inDiagram<QComboBox>("DiagramKindBox")->currentText(), QStringLiteral("Predominance area diagram"));
  // The solid rule box, hidden for the fraction diagram above, is shown for predominance.
  EXPECT_FALSE(inDiagram("SolidRuleBox")->isHidden());
  EXPECT_TRUE(inDiagram("PredominanceView")->isVisible());
  const equivane::PredominanceResult& r = diagram().predominance();
  EXPECT_EQ(r.xAxis.title, "pH");
  // x is pH and y is lg [NH3]TOT, as the CSV header below shows: free copper at low pH and little
  // ammonia.
  EXPECT_EQ(speciesAt(r, 3.0, -4.0), "Cu 2+");
  // Much ammonia at pH 10 favours the tetraammine complex.
  EXPECT_EQ(speciesAt(r, 10.0, -0.5), "Cu(NH3)4 2+");
  // Little ammonia at pH 8 leaves copper to the oxide.
  EXPECT_EQ(speciesAt(r, 8.0, -5.0), "CuO (s)");
  EXPECT_FALSE(r.boundary.empty());
  EXPECT_EQ(note(), "Predominance of Cu 2+. Solids: " +
                        std::string(equivane::predominanceRuleText(equivane::PredominanceRule::SolidsFirst)) + ".");

  QComboBox* rule = inDiagram<QComboBox>("SolidRuleBox");
  // Index 0 reads SolidsFirst, index 1 LargestShare.
  rule->setCurrentIndex(1);
  EXPECT_EQ(diagram().predominance().rule, equivane::PredominanceRule::LargestShare);
  EXPECT_EQ(note(), "Predominance of Cu 2+. Solids: " +
                        std::string(equivane::predominanceRuleText(equivane::PredominanceRule::LargestShare)) + ".");

  // Live editing: Cu(NH3)4 2+ made weak gives its area to Cu(NH3)3 2+.
  QListWidget* list = inDiagram<QListWidget>("ReactionList");
  // The fifth reaction of the list.
  ASSERT_EQ(list->item(4)->text(), QStringLiteral("Cu(NH3)4 2+   lg K = 11.75"));
  list->setCurrentRow(4);
  // Lowering lg K from 11.75 to 5.0 recalculates the areas at once.
  inDiagram<QDoubleSpinBox>("LgKEdit")->setValue(5.0);
  EXPECT_EQ(speciesAt(diagram().predominance(), 10.0, -0.5), "Cu(NH3)3 2+");

  chosenFile = dir.filePath(QStringLiteral("areas.csv"));
  diagram().setFileChooser([this](SpanaFileDialog) { return chosenFile; });
  triggerInDiagram("SpanaExportCsv");
  const std::string csv = readFile(chosenFile);
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "pH,lg [NH3]TOT,predominant");

  // ONE AREA: only the solid's area, and the note says so.
  std::string oneArea = kCopperAmmonia;
  // 15 is the length of "NH3, H+, Cu 2+,"; the replacement puts "ONE AREA, CuO (s)" before the
  // same list.
  oneArea.replace(oneArea.find("NH3, H+, Cu 2+,"), 15, "ONE AREA, CuO (s), NH3, H+, Cu 2+,");
  open("one.dat", oneArea);
  // The rule box belongs to the same diagram window and keeps its choice across opens, so it is
  // set back to SolidsFirst here.
  rule->setCurrentIndex(0);
  const equivane::PredominanceResult& one = diagram().predominance();
  EXPECT_EQ(speciesAt(one, 8.0, -5.0), "CuO (s)");
  // Outside the named solid's area a point has no species: an empty name.
  EXPECT_EQ(speciesAt(one, 3.0, -4.0), "");
  EXPECT_EQ(speciesAt(one, 10.0, -0.5), "");
  EXPECT_EQ(note(), "Predominance of Cu 2+. Solids: " +
                        std::string(equivane::predominanceRuleText(equivane::PredominanceRule::SolidsFirst)) +
                        ". Only the area of CuO (s) (ONE AREA).");
}

TEST_F(SpanaFilesTest, ABadDataFileNamesItsLineAndKeepsTheProblem) {
  open("copper.spc", kCopperGlycine);
  struct Case {
    const char* content;
    const char* message;  // after the file's name
  };
  const Case cases[] = {
      {" 2, 1, 0, 0,\nH+\nCu 2+\nCu(OH) +, x, -1, 1\n",
       ", line 4: expected lg K and 2 coefficients of 'Cu(OH) +', found 'x'"},
      {"not a data file\n",
       ", line 1: expected the numbers of components, complexes, solids and solid components (NA, NX, NF, "
       "SOLIDC), found 'not'"},
      {" 2, 1, 0, 0,\nH+\n", ": expected the name of component 2, found the end of the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    // Cleared so that the count covers this file's message only.
    dialogs.shown.clear();
    open("bad.dat", c.content);
    // Each bad file gives exactly one message.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], dir.filePath(QStringLiteral("bad.dat")).toStdString() + c.message);
    EXPECT_EQ(find<QLineEdit>("Edit1")->text(), QStringLiteral("Cu glycine"));
    // The grids still hold the glycine problem's first constant.
    EXPECT_EQ(row("KonsGrid", 1), (Cells{"a", "8.15", "1", "1", "0"}));
    EXPECT_EQ(text("Datafilelabel"), "copper.spc");
    // The refused file does not bring up the diagram window.
    EXPECT_FALSE(diagram().isVisible());
  }
}

TEST_F(SpanaFilesTest, SaveAsWritesADataFileOfTheProblem) {
  open("copper.dat", kCopperHydrolysis);
  // The grid is edited after opening, so the save must come from the grids and not from the file
  // as read.
  setCell("KonsGrid", 1, 1, "-7.5");
  chosenFile = dir.filePath(QStringLiteral("problem.dat"));
  find<QAction>("SaveAs1")->trigger();
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();
  EXPECT_EQ(text("Datafilelabel"), "problem.dat");
  // Read back: the edited constant, and the same diagram.
  open("problem.dat", readFile(chosenFile));
  EXPECT_EQ(row("KonsGrid", 1), (Cells{"a", "-7.5", "1", "-1"}));
  EXPECT_EQ(row("SolubGrid", 1), (Cells{"x", "7.63", "1", "-2"}));
  EXPECT_EQ(inDiagram<QComboBox>("DiagramKindBox")->currentText(), QStringLiteral("Fraction diagram"));
}

// The hand-off's copper problem gains copper's hydrolysis from the shared
// hydrolysis files.
TEST_F(SpanaFilesTest, HydrolysisSpeciesJoinAHandedOffProblem) {
  // The environment variable, when set, overrides the build's shared folder.
  const char* env = std::getenv("ORVALE_SHARED_DIR");
  const QDir shared(QString::fromLocal8Bit(env ? env : ORVALE_SHARED_DIR) + QStringLiteral("/formats/spana/files"));
  const QString copper = shared.filePath(QStringLiteral("Copper(II).dat"));
  // Without the shared files the test is skipped, not failed.
  if (!QFileInfo::exists(copper)) GTEST_SKIP() << "no shared Spana files at " << copper.toStdString() << ": skipped";

  ASSERT_EQ(window->startWithHandoff(kMetalBlock), equivane::HandoffResult::Loaded);
  // The heading row plus the hand-off's four constants.
  ASSERT_EQ(grid("KonsGrid")->rowCount(), 5);
  QStringList offered;
  int preselected = -1;
  // Records what is offered and accepts the preselected item.
  window->setItemChooser([&](const QString&, const QStringList& items, int current) {
    offered = items;
    preselected = current;
    return current;
  });
  chosenFile = copper;
  find<QAction>("AddHydrolysis1")->trigger();
  // The file dialog was asked for as a hydrolysis dialog.
  EXPECT_EQ(fileDialogs.back(), SpFileDialog::Hydrolysis);
  // Every metal of the folder is offered; the problem's own comes first.
  ASSERT_GE(offered.size(), 15);
  EXPECT_EQ(preselected, 0);
  EXPECT_EQ(offered[0], QStringLiteral("Cu 2+   (Copper(II).dat)"));
  EXPECT_TRUE(offered.contains(QStringLiteral("Fe 3+   (Iron(III).dat)")));
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();

  // The hand-off's constants, then the seven Cu-OH complexes with the file's
  // constants, mapped onto Cu 2+ (A) and hydrogen, and the water constant.
  ASSERT_EQ(grid("KonsGrid")->rowCount(), 13);
  EXPECT_EQ(row("KonsGrid", 0), (Cells{"", "Lg beta", "Cu 2+", "ligand", "hydrogen"}));
  // The hand-off rows gain no change but their column order: Cu 2+, ligand, hydrogen.
  EXPECT_EQ(row("KonsGrid", 4), (Cells{"d", "12.00", "0", "1", "2"}));
  const std::vector<Cells> added = {{"e", "-7.64", "1", "0", "-1"},  {"f", "-16.24", "1", "0", "-2"},
                                    {"g", "-26.65", "1", "0", "-3"}, {"h", "-39.7", "1", "0", "-4"},
                                    {"i", "-6.41", "2", "0", "-1"},  {"j", "-10.55", "2", "0", "-2"},
                                    {"k", "-21.2", "3", "0", "-4"},  {"l", "-14", "0", "0", "-1"}};
  for (std::size_t i = 0; i < added.size(); ++i) EXPECT_EQ(row("KonsGrid", static_cast<int>(5 + i)), added[i]) << i;
  // The solids, with solubility on.
  EXPECT_FALSE(find("SolubGrid")->isHidden());
  // The heading row plus two solids.
  ASSERT_EQ(grid("SolubGrid")->rowCount(), 3);
  EXPECT_EQ(row("SolubGrid", 1), (Cells{"x", "7.63", "1", "0", "-2"}));
  EXPECT_EQ(row("SolubGrid", 2), (Cells{"y", "8.68", "1", "0", "-2"}));

  // The problem calculates.
  calculateRange(0, 10);
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();
  EXPECT_EQ(result().points, 201);
}

// The real file dialog: "Use This Folder" takes the folder shown, and every
// data file in it offers its metal.
TEST_F(SpanaFilesTest, TheHydrolysisDialogTakesAFolderWhole) {
  // A new problem: a heading row and one empty row.
  window->NewButtonClick();
  const QString copper = writeFile("copper.dat", kCopperHydrolysis);
  writeFile("nickel.dat", " 2, 1, 0, 0,\nH+\nNi 2+\nNi(OH) +, -9.54, -1, 1\nNi 2+, H+,\nLAV, 0 -14\nT, 1e-3\n");
  // With no chooser, the window shows its real file dialog.
  window->setFileChooser(nullptr);
  QStringList offered;
  window->setItemChooser([&](const QString&, const QStringList& items, int) {
    offered = items;
    // -1 cancels at the choice of metal.
    return -1;
  });
  bool clicked = false;
  // A zero-time timer fires inside the modal dialog's event loop, which the trigger below starts,
  // and looks for the visible dialog by object name.
  QTimer::singleShot(0, [&] {
    QFileDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("HydrolysisDialog") && w->isVisible())
        dialog = qobject_cast<QFileDialog*>(w);
    if (!dialog) return;
    dialog->setDirectory(QFileInfo(copper).absolutePath());
    auto* useFolder = dialog->findChild<QPushButton*>(QStringLiteral("UseFolderButton"));
    if (!useFolder) {
      // Closing the dialog lets the trigger return, so the assertion below can report the missing
      // button.
      dialog->reject();
      return;
    }
    QTest::mouseClick(useFolder, Qt::LeftButton);
    clicked = true;
  });
  // Returns only after the dialog has closed.
  find<QAction>("AddHydrolysis1")->trigger();
  ASSERT_TRUE(clicked) << "no dialog with a \"Use This Folder\" button";
  EXPECT_EQ(offered.size(), 2) << offered.join(QStringLiteral("; ")).toStdString();
  EXPECT_TRUE(offered.contains(QStringLiteral("Cu 2+   (copper.dat)")));
  EXPECT_TRUE(offered.contains(QStringLiteral("Ni 2+   (nickel.dat)")));
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();
  EXPECT_EQ(grid("KonsGrid")->rowCount(), 2);  // cancelled at the metal: nothing added
}

TEST_F(SpanaFilesTest, HydrolysisOfAFileWithoutMetalIsRefusedAndCancelChangesNothing) {
  window->NewButtonClick();
  // Every metal choice is cancelled.
  window->setItemChooser([](const QString&, const QStringList&, int) { return -1; });
  chosenFile = writeFile("copper.dat", kCopperHydrolysis);
  find<QAction>("AddHydrolysis1")->trigger();
  EXPECT_EQ(grid("KonsGrid")->rowCount(), 2);  // cancelled at the metal

  // Only H+ as a component: the file has no metal for a hydroxo species.
  chosenFile = writeFile("water.dat", " 1, 1, 0, 0,\nH+\nOH -, -14, -1\n");
  find<QAction>("AddHydrolysis1")->trigger();
  // The refusal names the file's full path.
  EXPECT_EQ(lastShown(), chosenFile.toStdString() + ": the file holds no hydroxo species of a metal with H+");
  EXPECT_EQ(grid("KonsGrid")->rowCount(), 2);
}

}  // namespace
