// The main window: the problem in its grids, the three calculation modes with
// their checks, adding and removing entries, points, and closing.
#include <QAction>
#include <QFrame>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "SpMainFixture.h"
#include "platform/testing/RunAgain.h"

namespace {

using Cells = std::vector<std::string>;

// Looks up the action by object name anywhere under the window. A missing name records a non-fatal
// failure that carries the name, and the function then returns false instead of dereferencing
// null. A renamed action therefore fails the calling check with a readable message rather than
// crashing the whole test program.
bool actionEnabled(const TSpMain& w, const char* name) {
  const QAction* a = w.findChild<QAction*>(QString::fromLatin1(name));
  EXPECT_NE(a, nullptr) << name;
  return a && a->isEnabled();
}

// Before New or Open, only the start picture, the tool buttons, the menus and the status labels
// are usable. Every input panel is hidden, and every save and show control is disabled. These are
// the same controls the later tests expect to switch on after a calculation.
TEST_F(SpMainTest, StartsWithNothingButToolsMenusPictureAndStatus) {
  EXPECT_EQ(window->windowTitle().toStdString(), "Speciation - Calculation and Display");
  EXPECT_TRUE(visible("StartImagePanel"));
  // Each name is streamed into its failure message, so a failing loop pass says which widget was
  // wrongly shown.
  for (const char* name : {"inputdata", "Edit1", "TitleLabel", "ModeRow", "pHPanel", "PanelpX", "ConcPanel",
                           "PrecisionPanel", "ShowGraphs", "Addndata"})
    EXPECT_FALSE(visible(name)) << name;
  for (const char* name : {"savedata", "SaveOutput", "ShowOutput", "ShowGr"}) EXPECT_FALSE(enabled(name)) << name;
  for (const char* name :
       {"Save1", "SaveAs1", "ShowGraphs1Item", "Percentagevalues1Item", "Actualconcs1Item", "Lgvalues1Item"})
    EXPECT_FALSE(actionEnabled(*window, name)) << name;
  EXPECT_EQ(text("Datafilelabel"), "None");
  EXPECT_EQ(text("DatainMemoryLabel"), "None");
  // 201 points is the default that the later sweeps rely on: from pH 2 to 12 that gives a step of
  // (12 - 2) / (201 - 1) = 0.05.
  EXPECT_EQ(text("DatapointsLabel"), "201");
  EXPECT_EQ(find<QLineEdit>("Edit2")->text(), QStringLiteral("7.0"));
  EXPECT_EQ(find<QLineEdit>("pHselected")->text(), QStringLiteral("7.0"));
  // No companion program is installed beside the tests.
  EXPECT_FALSE(visible("HLTitns"));
  EXPECT_FALSE(visible("MLTitns"));
  EXPECT_FALSE(visible("LessonsTut"));
  EXPECT_TRUE(visible("TempVarBtn"));
}

TEST_F(SpMainTest, TheStartPictureShowsItsHintWhole) {
  QWidget* picture = find("StartImagePanel");
  const QLabel* hint = find<QLabel>("StartHint");
  ASSERT_TRUE(picture && hint);
  // Maps the inner widget's origin into the outer widget's coordinates and asks whether a
  // rectangle of the inner widget's size, placed there, lies wholly within the outer rectangle.
  // Because of this mapping the check works through any depth of nesting, unlike geometry(), which
  // is relative to the direct parent only.
  const auto inside = [](const QWidget* outer, const QWidget* inner) {
    return outer->rect().contains(QRect(inner->mapTo(outer, QPoint(0, 0)), inner->size()));
  };
  // At the window's normal size the hint stands on one line, within the
  // picture, and the picture within the window.
  EXPECT_EQ(window->size(), QSize(700, 500));
  EXPECT_EQ(hint->text().toStdString(), "Start with New for an empty problem, or Open to load a data file");
  // If the text's advance fits the label's content width, the hint needs no wrapping at the normal
  // window size.
  EXPECT_LE(hint->fontMetrics().horizontalAdvance(hint->text()), hint->contentsRect().width());
  EXPECT_TRUE(picture->contentsRect().contains(hint->geometry()));
  EXPECT_TRUE(inside(window->centralWidget(), picture));
  // Beside the instructions the picture is narrower: the hint wraps and stays whole.
  window->ShowInstClick();
  QApplication::processEvents();
  EXPECT_TRUE(visible("InstPanel"));
  EXPECT_TRUE(visible("StartImagePanel"));
  EXPECT_TRUE(picture->contentsRect().contains(hint->geometry()));
  // A label at least as tall as heightForWidth at its current width has room for every wrapped
  // line, so no line is cut off at the bottom.
  EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
  window->HideInstClick();
  EXPECT_FALSE(visible("InstPanel"));
}

// Each input page's tab is shown whole beside the others, with no scroll
// arrows, however narrow the window is made and whatever the tabs' font, at
// 96 dots per inch and (in a second run of this test program) at 120.
TEST_F(SpMainTest, TheInputPagesTabsAreWhole) {
  open("cu.spc", kCopperGlycine);
  auto* pages = find<QTabWidget>("inputdata");
  QTabBar* bar = pages->tabBar();
  ASSERT_EQ(bar->count(), 3);
  // Two passes: the application's own font size, then a font 1.6 times as large. Each pass sets an
  // absolute size taken from the application font, so the scales do not compound from one pass to
  // the next.
  for (const double grow : {1.0, 1.6}) {
    SCOPED_TRACE(grow);
    QFont font = bar->font();
    font.setPointSizeF(QApplication::font().pointSizeF() * grow);
    bar->setFont(font);
    QApplication::processEvents();
    // The smallest size the layouts allow is the hardest case for the tabs. The events are
    // processed so that the tab bar lays itself out again before it is measured.
    window->resize(window->minimumSizeHint());
    QApplication::processEvents();
    // The tab widget must be at least as wide as the tab bar wants to be, so that no tab needs
    // eliding or scrolling.
    EXPECT_GE(pages->width(), bar->sizeHint().width());
    // QTabBar's scroll arrows are tool buttons among its children. None of them may be visible.
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
      EXPECT_FALSE(arrow->isVisible()) << "a scroll arrow over the tabs";
    for (int i = 0; i < bar->count(); ++i) {
      // Every tab rectangle must lie within the bar on both its left and its right edge.
      EXPECT_GE(bar->tabRect(i).left(), 0) << i;
      EXPECT_LE(bar->tabRect(i).right(), bar->rect().right()) << bar->tabText(i).toStdString();
    }
  }
}

// Runs the test above again at 120 dots per inch. The string must name that test exactly, as
// Suite.Test, so renaming the test means changing the string here as well.
TEST_F(SpMainTest, TheInputPagesTabsAreWholeAt120Dpi) {
  platform::testing::expectPassesAt120Dpi(QStringLiteral("SpMainTest.TheInputPagesTabsAreWhole"));
}

TEST_F(SpMainTest, NewShowsTheNewProblemInTheGrids) {
  find<QToolButton>("NewButton")->click();
  EXPECT_FALSE(visible("StartImagePanel"));
  EXPECT_TRUE(visible("inputdata"));
  EXPECT_TRUE(visible("ModeRow"));
  EXPECT_EQ(find<QLineEdit>("Edit1")->text(), QStringLiteral("Title"));
  // Two rows: the header row and the single reactant that a new problem starts with.
  EXPECT_EQ(grid("ReactGrid")->rowCount(), 2);
  EXPECT_EQ(row("ReactGrid", 0), (Cells{"", "Reactant", "mmol/l"}));
  EXPECT_EQ(row("ReactGrid", 1), (Cells{"A", "Ligand", "   1.000000"}));
  EXPECT_EQ(row("KonsGrid", 0), (Cells{"", "Lg beta", "Ligand", "hydrogen"}));
  // The default constant has symbol "a" and lg 7.0, with coefficient 1 for the ligand and 1 for
  // hydrogen. This is the lg K = 7 that the pH sweep below relies on.
  EXPECT_EQ(row("KonsGrid", 1), (Cells{"a", "7.0", "1", "1"}));
  // A default solubility row already exists even though the grid stays hidden until solubility is
  // included.
  EXPECT_EQ(row("SolubGrid", 1), (Cells{"x", "1.0", "0", "0"}));
  // One reactant besides hydrogen: no pX and no total-concentration mode.
  EXPECT_TRUE(enabled("CalcpH"));
  EXPECT_FALSE(enabled("CalcReact"));
  EXPECT_FALSE(enabled("pXBtn"));
  // isHidden reads the widget's own hide flag, whatever the state of its ancestors, so the check
  // also holds while the grid's page is not the current one.
  EXPECT_TRUE(find("SolubGrid")->isHidden());
  EXPECT_EQ(find<QPushButton>("SolubilBtn")->text(), QStringLiteral("Include solubility"));
  EXPECT_TRUE(actionEnabled(*window, "SaveAs1"));
  EXPECT_FALSE(actionEnabled(*window, "Save1"));
  EXPECT_TRUE(enabled("savedata"));
  // The header row and the symbol column are not edited.
  EXPECT_FALSE(grid("ReactGrid")->item(0, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(grid("ReactGrid")->item(1, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(grid("ReactGrid")->item(1, 1)->flags() & Qt::ItemIsEditable);
}

TEST_F(SpMainTest, PhRangeCalculatesTheDistribution) {
  window->NewButtonClick();
  find<QPushButton>("CalcpH")->click();
  EXPECT_TRUE(visible("pHPanel"));
  EXPECT_EQ(text("pHpXlabel"), "pH range from pH");
  // These are the defaults of the initial and final boxes. calculateRange(2, 11) below selects 2.0
  // and 12.0 from them.
  EXPECT_EQ(find<QComboBox>("pHibox")->currentText(), QStringLiteral("2.0"));
  EXPECT_EQ(find<QComboBox>("pHfbox")->currentText(), QStringLiteral("12.0"));
  EXPECT_EQ(find<QComboBox>("pHibox")->count(), 14);
  EXPECT_EQ(find<QComboBox>("pHfbox")->count(), 15);
  ASSERT_EQ(find<QComboBox>("SpecListpH")->count(), 1);
  EXPECT_EQ(find<QComboBox>("SpecListpH")->itemText(0), QStringLiteral("Ligand"));

  calculateRange(2, 11);  // 2.0 to 12.0
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();
  ASSERT_EQ(result().points, 201);
  EXPECT_EQ(result().mode, equivane::CalculationMode::PhRange);
  // The step comes from the range and the point count: (12.0 - 2.0) / (201 - 1) = 0.05.
  EXPECT_DOUBLE_EQ(window->session().settings.dx, 0.05);
  // Results are indexed from 1, and point 1 is the start of the range.
  EXPECT_DOUBLE_EQ(result().x[1], 2.0);
  // pH 7 is point 101; with lg K(LH) = 7 half of the ligand (1 mmol/l) is free.
  EXPECT_NEAR(result().x[101], 7.0, 1e-12);
  EXPECT_NEAR(result().free[101][1], 0.5e-3, 1e-9);
  // Index 2 is hydrogen, at 10^-7 mol/l for pH 7. species[101][1] is the protonated ligand, which
  // holds the other half of the 1 mmol/l.
  EXPECT_NEAR(result().free[101][2], 1e-7, 1e-12);
  EXPECT_NEAR(result().species[101][1], 0.5e-3, 1e-9);

  // A calculation that succeeds closes the range panel and brings up the graphs button.
  EXPECT_FALSE(visible("pHPanel"));
  EXPECT_TRUE(visible("ShowGraphs"));
  for (const char* name : {"SaveOutput", "ShowOutput", "ShowGr"}) EXPECT_TRUE(enabled(name)) << name;
  for (const char* name : {"ShowGraphs1Item", "Percentagevalues1Item", "Actualconcs1Item", "Lgvalues1Item"})
    EXPECT_TRUE(actionEnabled(*window, name)) << name;
  // With results in memory, the label shows the problem's title instead of "None". The
  // refused-sweep tests check that it returns to "None".
  EXPECT_EQ(text("DatainMemoryLabel"), "Title");
  EXPECT_EQ(window->session().referenceReactant, 1);
}

TEST_F(SpMainTest, PxRangeSweepsTheFreeLigand) {
  open("copper.spc", kCopperGlycine);
  find<QPushButton>("pXBtn")->click();
  EXPECT_TRUE(visible("PanelpX"));
  // After a copper-glycine file is opened, the pX panel offers glycine as its default reactant.
  EXPECT_EQ(find<QComboBox>("ReactantBox")->currentText(), QStringLiteral("gly"));
  find<QPushButton>("pXaccept")->click();
  EXPECT_FALSE(visible("PanelpX"));
  EXPECT_TRUE(visible("pHPanel"));
  EXPECT_EQ(text("pHpXlabel"), "pX range from pX");
  EXPECT_EQ(text("pHpXlabelTo"), "to pX");

  calculateRange(2, 11, 0);  // pX 2 to 12, percentages of Cu
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();
  ASSERT_EQ(result().points, 201);
  EXPECT_EQ(result().mode, equivane::CalculationMode::PxRange);
  // At the first point, pX 2 puts free glycine (reactant 2) at 10^-2 mol/l.
  EXPECT_NEAR(result().free[1][2], 1e-2, 1e-12);
  // Hydrogen (reactant 3) stays at 10^-7 throughout the sweep. This matches the 7.0 in Edit2 that
  // the pX panel accepted.
  EXPECT_NEAR(result().free[1][3], 1e-7, 1e-15);
  // Copper's mass balance: free Cu, CuL and CuL2 make up its 1 mmol/l.
  EXPECT_NEAR(result().free[1][1] + result().species[1][1] + result().species[1][2], 1e-3, 1e-10);
  // The copper balance is checked at the last point as well, pX 12, so it holds across the whole
  // sweep.
  EXPECT_NEAR(result().free[201][1] + result().species[201][1] + result().species[201][2], 1e-3, 1e-10);
  EXPECT_TRUE(actionEnabled(*window, "Lgvalues1Item"));

  // The same reactant to plot and to vary.
  window->pXBtnClick();
  find<QComboBox>("ReactantBox")->setCurrentIndex(0);
  window->pXacceptClick();
  calculateRange(2, 11, 0);
  EXPECT_EQ(lastShown(), "The reactant to plot must differ from that to vary!");
}

TEST_F(SpMainTest, TotalConcentrationSweepsFromNearZero) {
  open("copper.spc", kCopperGlycine);
  find<QPushButton>("CalcReact")->click();
  EXPECT_TRUE(visible("ConcPanel"));
  // The maximum total is 10 mmol/l. It becomes x[201] below and the 1e-2 mol/l of total[201][1].
  EXPECT_EQ(find<QComboBox>("Concbox")->currentText(), QStringLiteral("10"));
  EXPECT_EQ(find<QComboBox>("Concbox")->count(), 13);
  // pHselected shows the opened file's pH formatted with leading spaces. After New it read "7.0".
  EXPECT_EQ(find<QLineEdit>("pHselected")->text(), QStringLiteral("  7.0"));
  ASSERT_EQ(find<QComboBox>("SpecList")->count(), 2);
  EXPECT_EQ(find<QComboBox>("SpecList")->currentText(), QStringLiteral("Cu"));

  find<QPushButton>("pXCalcBtn")->click();
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();
  ASSERT_EQ(result().points, 201);
  EXPECT_EQ(result().mode, equivane::CalculationMode::TotalConcentration);
  // The sweep runs from 0 to 10 over 201 points: 10 / 200 = 0.05.
  EXPECT_DOUBLE_EQ(window->session().settings.dx, 0.05);
  EXPECT_DOUBLE_EQ(result().x[1], 0.0);
  // x is in mmol/l, so 10 here corresponds to 1e-2 mol/l in total[201][1] below.
  EXPECT_NEAR(result().x[201], 10.0, 1e-9);
  EXPECT_NEAR(result().total[1][1], 1e-8, 1e-14);  // the first point's total is raised to 1e-8 mol/l
  EXPECT_NEAR(result().total[201][1], 1e-2, 1e-8);
  EXPECT_NEAR(result().free[1][3], 1e-7, 1e-15);

  EXPECT_FALSE(visible("ConcPanel"));
  EXPECT_TRUE(visible("ShowGraphs"));
  EXPECT_TRUE(actionEnabled(*window, "Percentagevalues1Item"));
  EXPECT_TRUE(actionEnabled(*window, "ShowGraphs1Item"));
  // The actual and lg values keep their state (disabled: nothing was calculated before).
  EXPECT_FALSE(actionEnabled(*window, "Actualconcs1Item"));
  EXPECT_FALSE(actionEnabled(*window, "Lgvalues1Item"));
}

TEST_F(SpMainTest, BadCellsStopTheCalculationAndStayInTheGrids) {
  struct Case {
    const char* grid;
    int row, column;
    const char* text;
    const char* message;
  };
  // Each case puts one bad value into one cell of a fresh New problem. The cases cover an empty
  // number, letters, a comma as the decimal mark, a fractional coefficient where an integer is
  // required, and a total outside its allowed range.
  const Case cases[] = {
      {"ReactGrid", 1, 2, "", "'' is not a valid floating point value"},
      {"ReactGrid", 1, 2, "abc", "'abc' is not a valid floating point value"},
      {"KonsGrid", 1, 1, "7,5", "'7,5' is not a valid floating point value"},
      {"KonsGrid", 1, 1, "", "'' is not a valid floating point value"},
      {"KonsGrid", 1, 2, "1.5", "'1.5' is not a valid integer value"},
      {"ReactGrid", 1, 2, "-1", "The total of Ligand must lie between 0 and 1000000 mmol/l"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.grid) + " '" + c.text + "'");
    // New resets the grids on every pass, so a bad cell from an earlier case cannot affect the
    // next one.
    window->NewButtonClick();
    setCell(c.grid, c.row, c.column, c.text);
    window->CalcpHClick();
    calculateRange(2, 11);
    EXPECT_EQ(lastShown(), c.message);
    EXPECT_EQ(result().points, 0);
    // The refused text stays in its cell, so the user can see it and correct it.
    EXPECT_EQ(cell(c.grid, c.row, c.column), c.text);
    EXPECT_FALSE(enabled("SaveOutput"));
    // A refused calculation leaves nothing in memory: the label stays "None" and Save Output stays
    // disabled.
    EXPECT_EQ(text("DatainMemoryLabel"), "None");
  }
}

// A sweep that succeeds and is then followed by one that is refused. The refusal must clear the
// earlier results, not leave them on show.
TEST_F(SpMainTest, ARefusedSweepLeavesNothingToShow) {
  window->NewButtonClick();
  window->CalcpHClick();
  calculateRange(2, 11);
  ASSERT_EQ(result().points, 201);
  setCell("ReactGrid", 1, 2, "-1");
  window->CalcpHClick();
  calculateRange(2, 11);
  EXPECT_EQ(lastShown(), "The total of Ligand must lie between 0 and 1000000 mmol/l");
  // The point count falls from 201 to 0, and every control that shows or saves results turns off
  // again.
  EXPECT_EQ(result().points, 0);
  EXPECT_FALSE(enabled("SaveOutput"));
  EXPECT_FALSE(enabled("ShowOutput"));
  EXPECT_FALSE(visible("ShowGraphs"));
  EXPECT_FALSE(actionEnabled(*window, "Percentagevalues1Item"));
  EXPECT_EQ(text("DatainMemoryLabel"), "None");
  EXPECT_EQ(cell("ReactGrid", 1, 2), "-1");
}

TEST_F(SpMainTest, ModeAndRangeChecksGiveTheirMessages) {
  window->NewButtonClick();
  window->CalcpHClick();
  calculateRange(13, 0);  // 13.0 to 1.0
  EXPECT_EQ(lastShown(), "Final pH/pL MUST be more than initial pH");
  EXPECT_EQ(result().points, 0);

  // A new problem has only one reactant besides hydrogen, so the total-concentration mode is
  // refused and its panel stays closed.
  window->CalcReactClick();
  EXPECT_EQ(lastShown(), "only useable with 2 or more reactants in addition to hydrogen");
  EXPECT_FALSE(visible("ConcPanel"));

  open("copper.spc", kCopperGlycine);
  window->CalcReactClick();
  // 14.5 lies above the allowed 14: the message is shown and the panel stays open for another
  // attempt.
  find<QLineEdit>("pHselected")->setText(QStringLiteral("14.5"));
  window->pXCalcBtnClick();
  EXPECT_EQ(lastShown(), "pH must be between 0.1 and 14");
  EXPECT_TRUE(visible("ConcPanel"));
  // "7." with a trailing point is accepted, and the calculation then runs its 201 points.
  find<QLineEdit>("pHselected")->setText(QStringLiteral("7."));
  window->pXCalcBtnClick();
  EXPECT_EQ(result().points, 201);

  window->pXBtnClick();
  // An empty pH in the pX panel is refused with the same message that the grids give, and the
  // panel stays open.
  find<QLineEdit>("Edit2")->setText(QString());
  window->pXacceptClick();
  EXPECT_EQ(lastShown(), "'' is not a valid floating point value");
  EXPECT_TRUE(visible("PanelpX"));
}

TEST_F(SpMainTest, ReactantsAndConstantsStopAtTheirLimits) {
  window->NewButtonClick();
  // Nine additions on top of the ligand make ten reactants, which with hydrogen is the limit of
  // 11. Only the tenth click, below, is refused.
  for (int i = 0; i < 9; ++i) find<QPushButton>("AddReactant")->click();
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();
  find<QPushButton>("AddReactant")->click();
  EXPECT_EQ(lastShown(), "Maximum of 11 reactants, including hydrogen");
  // Eleven rows: the header and ten reactants.
  ASSERT_EQ(grid("ReactGrid")->rowCount(), 11);
  std::string symbols;
  for (int r = 1; r <= 10; ++r) symbols += cell("ReactGrid", r, 0);
  // The symbols skip the letter H: after G comes I.
  EXPECT_EQ(symbols, "ABCDEFGIJK");
  EXPECT_EQ(row("ReactGrid", 10), (Cells{"K", "New", "   1.000000"}));
  // 13 columns: the symbol, lg beta, ten reactants and hydrogen, that is 1 + 1 + 10 + 1.
  EXPECT_EQ(grid("KonsGrid")->textGrid().colCount, 13);
  EXPECT_EQ(cell("KonsGrid", 0, 12), "hydrogen");
  // Hydrogen kept its coefficient; the new reactants take part in nothing.
  EXPECT_EQ(row("KonsGrid", 1), (Cells{"a", "7.0", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "1"}));
  // With more than one reactant besides hydrogen, the total-concentration mode becomes available.
  EXPECT_TRUE(enabled("CalcReact"));

  // The reactant messages are cleared, so the check below sees only what the constant buttons
  // show.
  dialogs.shown.clear();
  // The 27 additions plus the starting constant reach the limit of 28, so the next click is
  // refused.
  for (int i = 0; i < 27; ++i) find<QPushButton>("AddConstant")->click();
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();
  find<QPushButton>("AddConstant")->click();
  EXPECT_EQ(lastShown(), "Maximum of 28 constants");
  // 29 rows: the header and 28 constants.
  ASSERT_EQ(grid("KonsGrid")->rowCount(), 29);
  EXPECT_EQ(cell("KonsGrid", 28, 0), "|");
  // A new constant starts with the lg text "1.00".
  EXPECT_EQ(cell("KonsGrid", 28, 1), "1.00");

  // The default solubility row plus two additions reaches the limit of 3, so the third AddSP click
  // shows the message and the grid keeps 4 rows (header + 3).
  find<QPushButton>("SolubilBtn")->click();
  find<QPushButton>("AddSP")->click();
  find<QPushButton>("AddSP")->click();
  find<QPushButton>("AddSP")->click();
  EXPECT_EQ(lastShown(), "Maximum of 3 solubility products");
  EXPECT_EQ(grid("SolubGrid")->rowCount(), 4);
}

TEST_F(SpMainTest, RemovingAsksForTheRowClicked) {
  window->NewButtonClick();
  // With a single reactant, removal is refused before any row is asked for, and the note panel
  // does not open.
  find<QPushButton>("RemoveReactant")->click();
  EXPECT_EQ(lastShown(), "You maust have at least ONE reactant in addition to H+");
  EXPECT_FALSE(visible("Panel1"));

  find<QPushButton>("AddReactant")->click();
  EXPECT_TRUE(enabled("CalcReact"));
  find<QPushButton>("RemoveReactant")->click();
  // The note panel is open, waiting for a click on the row to remove.
  EXPECT_TRUE(visible("Panel1"));
  // Row 0 is the header: the click is refused and the note closes.
  window->ReactGridMouseUp(0);
  EXPECT_EQ(lastShown(), "This is not a reactant!");
  EXPECT_FALSE(visible("Panel1"));
  // Without the note a click removes nothing and asks nothing.
  window->ReactGridMouseUp(1);
  EXPECT_TRUE(dialogs.asked.empty());

  find<QPushButton>("RemoveReactant")->click();
  // The answer is scripted before the click that asks the question. "No" keeps the reactant, so
  // the grid still has 3 rows.
  dialogs.answerNo();
  window->ReactGridMouseUp(2);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked.back(), "Remove New?");
  EXPECT_EQ(grid("ReactGrid")->rowCount(), 3);

  // A real click on the row of the new reactant.
  find<QPushButton>("RemoveReactant")->click();
  dialogs.answerYes();
  InputGrid* react = grid("ReactGrid");
  // Item views receive mouse events on their viewport, so the click is sent there, at the centre
  // of the name cell in row 2.
  QTest::mouseClick(react->viewport(), Qt::LeftButton, {}, react->visualItemRect(react->item(2, 1)).center());
  EXPECT_EQ(dialogs.asked.back(), "Remove New?");
  EXPECT_EQ(react->rowCount(), 2);
  // Removing the reactant also removes its column from the constants grid.
  EXPECT_EQ(row("KonsGrid", 0), (Cells{"", "Lg beta", "Ligand", "hydrogen"}));
  // Back to one reactant besides hydrogen, so the total-concentration and pX modes turn off again.
  EXPECT_FALSE(enabled("CalcReact"));
  EXPECT_FALSE(enabled("pXBtn"));

  find<QPushButton>("RemoveConstant")->click();
  EXPECT_EQ(lastShown(), "You must have at least ONE constant!");
  find<QPushButton>("AddConstant")->click();
  find<QPushButton>("RemoveConstant")->click();
  // Row 0 of the constants grid is the header, so this click is refused.
  window->KonsGridMouseUp(0);
  EXPECT_EQ(lastShown(), "This is not a constant!");
  find<QPushButton>("RemoveConstant")->click();
  dialogs.answerYes();
  // Removing row 1, the original lg 7.0, moves the added constant up into row 1.
  window->KonsGridMouseUp(1);
  EXPECT_EQ(dialogs.asked.back(), "Remove Lg Beta 7.0?");
  ASSERT_EQ(grid("KonsGrid")->rowCount(), 2);
  // The added constant keeps its lg text "1.00", and both of its coefficients are 0.
  EXPECT_EQ(row("KonsGrid", 1), (Cells{"a", "1.00", "0", "0"}));

  find<QPushButton>("SolubilBtn")->click();
  // With only the default row left, the remove button points the user to excluding solubility
  // instead.
  find<QPushButton>("RemoveSP")->click();
  EXPECT_EQ(lastShown(), "Click on \"Exclude solubility\" to ignore solubility products");
  find<QPushButton>("AddSP")->click();
  find<QPushButton>("RemoveSP")->click();
  dialogs.answerYes();
  // Row 2 is the added product. The question quotes its lg text.
  window->SolubGridMouseUp(2);
  EXPECT_EQ(dialogs.asked.back(), "Remove Lg SP 1.00?");
  EXPECT_EQ(grid("SolubGrid")->rowCount(), 2);
}

TEST_F(SpMainTest, SolubilityToggleShowsAndHidesTheProducts) {
  window->NewButtonClick();
  // The ligand is renamed before the toggle, so the refill below has a new name to pick up.
  setCell("ReactGrid", 1, 1, "Cu");
  window->SolubilBtnClick();
  // The toggle writes to the session's problem and also changes the button's label.
  EXPECT_TRUE(window->session().problem.solubilityIncluded);
  EXPECT_EQ(find<QPushButton>("SolubilBtn")->text(), QStringLiteral("Exclude solubility"));
  for (const char* name : {"SolubGrid", "AddSP", "RemoveSP", "SolHelp"}) EXPECT_FALSE(find(name)->isHidden()) << name;
  // The grid was refilled after reading the others: its headers know the new name.
  EXPECT_EQ(row("SolubGrid", 0), (Cells{"", "Lg SP", "Cu", "hydrogen"}));
  window->SolubilBtnClick();
  EXPECT_FALSE(window->session().problem.solubilityIncluded);
  EXPECT_EQ(find<QPushButton>("SolubilBtn")->text(), QStringLiteral("Include solubility"));
  for (const char* name : {"SolubGrid", "AddSP", "RemoveSP", "SolHelp"}) EXPECT_TRUE(find(name)->isHidden()) << name;

  // The help text is shown as one message, with \r\n line breaks.
  window->SolHelpClick();
  EXPECT_EQ(lastShown(),
            "For hydroxides use *Kso; e.g. for Cu(OH)2\r\n*Kso=Cu(OH)2(s)+2H=Cu+2H2O = Kso - 2Kw\r\nRemember that "
            "coefficients for H+ should be negative");
}

TEST_F(SpMainTest, ChangingThePageReadsTheGrids) {
  window->NewButtonClick();
  auto* pages = find<QTabWidget>("inputdata");
  setCell("ReactGrid", 1, 1, "Cu");
  // Switching to page 1 reads the reactant grid first, so the constants header already shows the
  // new name.
  pages->setCurrentIndex(1);
  EXPECT_EQ(row("KonsGrid", 0), (Cells{"", "Lg beta", "Cu", "hydrogen"}));
  pages->setCurrentIndex(0);
  setCell("ReactGrid", 1, 2, "x");
  // A bad cell on the reactant page stops the switch: the message is shown and the current page
  // returns to 0.
  pages->setCurrentIndex(1);
  EXPECT_EQ(lastShown(), "'x' is not a valid floating point value");
  EXPECT_EQ(pages->currentIndex(), 0);
}

TEST_F(SpMainTest, IdenticalConstantsWarnAndTheCalculationGoesOn) {
  window->NewButtonClick();
  window->AddConstantClick();
  // The added constant gets the same coefficients as the first one (1 ligand, 1 hydrogen) but a
  // different lg value, 8.0.
  setCell("KonsGrid", 2, 1, "8.0");
  setCell("KonsGrid", 2, 2, "1");
  setCell("KonsGrid", 2, 3, "1");
  window->CalcpHClick();
  calculateRange(2, 11);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  // Only a warning: exactly one message is shown, and the sweep still produces all 201 points.
  EXPECT_EQ(dialogs.shown[0], "2 identical constants");
  EXPECT_EQ(result().points, 201);
}

TEST_F(SpMainTest, PointsChangeWarnsOnlyAfterACalculation) {
  window->NewButtonClick();
  window->findChild<QAction*>(QStringLiteral("PrecisionMenu"))->trigger();
  EXPECT_TRUE(visible("PrecisionPanel"));
  // Datapoints0 selects 101 points. Before any calculation there is nothing to warn about, and the
  // panel closes.
  find<QRadioButton>("Datapoints0")->click();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(visible("PrecisionPanel"));
  EXPECT_EQ(text("DatapointsLabel"), "101");
  window->CalcpHClick();
  calculateRange(2, 11);
  EXPECT_EQ(result().points, 101);
  // 101 points from 2 to 12 give a step of 10 / 100 = 0.1.
  EXPECT_DOUBLE_EQ(window->session().settings.dx, 0.1);
  // A change of points after a calculation warns, because the shown results still have the old
  // count.
  window->DatapointsClick(1);
  EXPECT_EQ(lastShown(), "Remember to recalculate before displaying graphs");
  EXPECT_EQ(text("DatapointsLabel"), "201");
  // The results stay those of the last calculation until the next one.
  EXPECT_EQ(result().points, 101);
}

TEST_F(SpMainTest, TypedCharactersFollowTheRules) {
  auto* edit2 = find<QLineEdit>("Edit2");
  edit2->clear();
  // Edit2 keeps only the characters of a number: the letter, the minus and the comma are dropped,
  // leaving "7.5".
  QTest::keyClicks(edit2, "7a.5-,");
  EXPECT_EQ(edit2->text(), QStringLiteral("7.5"));

  window->NewButtonClick();
  InputGrid* react = grid("ReactGrid");
  react->setCurrentCell(1, 2);
  // A letter in a numeric cell opens no editor and leaves the cell's text unchanged.
  QTest::keyClicks(react, "a");
  EXPECT_EQ(react->indexWidget(react->currentIndex()), nullptr);
  EXPECT_EQ(cell("ReactGrid", 1, 2), "   1.000000");
  // A digit starts the editor with that digit. In "b5,.5" the b and the comma are dropped, so the
  // cell ends as "2" + "5.5" = "25.5".
  QTest::keyClicks(react, "2");
  QWidget* editor = react->indexWidget(react->currentIndex());
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "b5,.5");
  EXPECT_EQ(react->textGrid().at(1, 2), "25.5");

  react->setCurrentCell(1, 1);
  // In the name column, letters, digits and "+" are kept and the space is dropped, giving "Cu2+".
  QTest::keyClicks(react, "C");
  editor = react->indexWidget(react->currentIndex());
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "u 2+");
  EXPECT_EQ(react->textGrid().at(1, 1), "Cu2+");

  // Enter keeps what was typed and goes on to "Add Reactant".
  QApplication::setActiveWindow(window.get());
  // Return moves the focus only in the active window with the grid focused. The events are
  // processed so the focus change has happened before it is read.
  react->setFocus();
  react->setCurrentCell(1, 1);
  QTest::keyClicks(react, "N");
  editor = react->indexWidget(react->currentIndex());
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "i");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(cell("ReactGrid", 1, 1), "Ni");
  EXPECT_EQ(QApplication::focusWidget(), find("AddReactant"));
}

TEST_F(SpMainTest, ExitEndsTheProgram) {
  QSignalSpy ended(window.get(), &TSpMain::programEnded);
  // Exit emits programEnded exactly once and hides the window.
  find<QToolButton>("SpeedButton3")->click();
  EXPECT_EQ(ended.count(), 1);
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
