// The ionic-strength and temperature windows, opened by the full display's
// buttons on glycine's copper experiments: the inputs taken from the
// experiment, the tables and charts, the key rules of the edits and spin
// edits, recalculation, the messages, and the help and picture panels.
#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QValueAxis>
#include <functional>

#include "MainWindowFixture.h"
#include "calc/Ionic_St.h"
#include "calc/Temperature.h"
#include "displays/FullDisplay.h"
#include "talvex/spec/Specifications.h"

namespace {

// Fixture for both correction windows. Each test starts with the full display already built over
// the glycine and copper experiment list, so it only has to pick an experiment to show and then
// press a button.
class CorrectionWindows : public MainWindow {
 protected:
  // Glycine (ligand 1) with copper(II) (metal 20): six experiments.
  void SetUp() override {
    MainWindow::SetUp();
    open(Edition::Full);
    auto& p = *program;
    ASSERT_TRUE(talvex::spec::addLigandRecord(p.query, p.database, 1, dialogs));
    ASSERT_TRUE(talvex::spec::addMetalRecord(p.query, p.database, 20));
    // Both records are added before the profile is extracted, so the experiment list the full
    // display steps through comes from glycine and copper together. The null check below stops
    // every test here if no full display exists.
    p.mainWindow()->DoExtractProfileClick();
    full = p.existingFullDisplay();
    ASSERT_TRUE(full);
  }
  // Steps the full display to the first experiment that `wanted` accepts.
  void showExperiment(const std::function<bool(const talvex::display::ExperimentRecord&)>& wanted) {
    // Positions are 1-based and run up to the list's count. The first experiment the predicate
    // accepts stays on display and the loop returns, so later matches are never reached.
    const int length = program->query.experiments.count();
    for (int n = 1; n <= length; ++n) {
      full->showPosition(n, false);
      if (wanted(full->shownExperiment())) return;
    }
    // FAIL() ends only this helper, not the calling test. A caller that goes on then works with
    // whatever experiment was shown last.
    FAIL() << "no such experiment in the list";
  }
  void showCommentedExperiment() {  // 25 °C, 0.1 M, lg K1 8.22, "DH(K1)=-25.1 kJ/mol"
    // The comment text singles out one experiment of the six: the one whose comment carries the
    // enthalpy that the temperature window reads.
    showExperiment([](const auto& e) { return e.COMM1.find("DH(K1)=-25.1") != std::string::npos; });
  }
  template <class T>
  static T* in(QWidget* w, const char* name) {
    // findChild searches all descendants by object name, so widgets inside panels are found too. A
    // missing name fails the test with that name in the message and returns null.
    T* child = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(child) << name;
    return child;
  }
  static QStringList lines(QWidget* w, const char* name) {
    // The text is split on '\n' only, so rows compare one by one, and a trailing newline would
    // count as an extra empty row.
    return in<QPlainTextEdit>(w, name)->toPlainText().split(QLatin1Char('\n'));
  }
  void click(QWidget* w, const char* name) { in<QPushButton>(w, name)->click(); }

  // Set once in SetUp. The tests press its DoIonic and DoTempDep buttons.
  TPrf_FullDisp* full = nullptr;
};

TEST_F(CorrectionWindows, IonicStrengthOpensOnTheExperimentShownAndCalculates) {
  showCommentedExperiment();
  // click() does nothing on a disabled button, so this check blames the button rather than the
  // window for a failure to open.
  EXPECT_TRUE(in<QPushButton>(full, "DoIonic")->isEnabled());
  click(full, "DoIonic");
  TIonic_StrengthFm* w = program->ionicStrengthWindow();
  ASSERT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Ionic strength corrections"));
  // No message boxes appear here, because every value taken from this experiment is a plain
  // number, unlike the "<0.01" case later, which warns on opening.
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(in<QLineEdit>(w, "Kedit")->text(), QStringLiteral("8.22"));
  EXPECT_EQ(in<QLineEdit>(w, "Tedit")->text(), QStringLiteral("25"));
  EXPECT_EQ(in<QLineEdit>(w, "Iedit")->text(), QStringLiteral("0.1"));
  EXPECT_EQ(in<QSpinBox>(w, "Ktype")->value(), 1);
  EXPECT_EQ(in<QSpinBox>(w, "Mcharge")->value(), 2);   // "Cu++"
  EXPECT_EQ(in<QSpinBox>(w, "Lcharge")->value(), -1);  // glycine is HL
  EXPECT_EQ(in<QLabel>(w, "Ligname")->text(), QStringLiteral("2-aminoethanoic acid; glycine"));
  EXPECT_EQ(in<QLabel>(w, "Metalname")->text(), QStringLiteral("Cu++"));
  // Δz² = (2 − 1)² − 4 − 1 = −4; w = 298.1 × 0.001714 × −4 = −2.0437736, f(0.1) = 0.2102531,
  // lg K0 = 8.22 + 0.4297097 = 8.6497097; f(1e-8) = 0.0001: 8.6495; f(1) = 0.2: 8.6497 − 0.4088 = 8.2410.
  EXPECT_EQ(in<QLabel>(w, "SZ2")->text(), QStringLiteral("= -4"));
  // Fifteen rows run from 0 M to 1 M. Row 8 is at the experiment's own 0.10 M, so it gives back
  // the input 8.22. Row 0 shows lg K0, and row 14 shows the 8.2410 traced above, rounded.
  const QStringList table = lines(w, "Memo3");
  ASSERT_EQ(table.size(), 15);
  EXPECT_EQ(table[0], QStringLiteral("0.00000 M          8.65"));
  EXPECT_EQ(table[8], QStringLiteral("   0.10 M          8.22"));
  EXPECT_EQ(table[14], QStringLiteral("   1.00 M          8.24"));
  EXPECT_TRUE(in<QPlainTextEdit>(w, "Memo3")->isVisible());
  auto* chart = in<QChartView>(w, "KvIChart");
  ASSERT_TRUE(chart->isVisible());
  EXPECT_EQ(chart->chart()->title(), QStringLiteral("Dependence of lg K on Ionic Strength"));
  auto* series = static_cast<QLineSeries*>(chart->chart()->series().front());
  ASSERT_EQ(series->count(), 15);
  // The first point sits at 1e-8 rather than 0 because the bottom axis is logarithmic and can't
  // plot zero. The table still labels that row 0.00000 M.
  EXPECT_FLOAT_EQ(series->at(0).x(), 1e-8f);
  EXPECT_NEAR(series->at(14).y(), 8.2410, 1e-4);
  // Axes are told apart by alignment, not by their order in attachedAxes.
  for (QAbstractAxis* axis : series->attachedAxes()) {
    if (axis->alignment() == Qt::AlignBottom) {
      EXPECT_EQ(axis->type(), QAbstractAxis::AxisTypeLogValue);
    } else {
      // Lowest 8.1032 (0.4 M), highest 8.6495: from 8 to trunc(9.6495) = 9.
      EXPECT_EQ(static_cast<QValueAxis*>(axis)->min(), 8);
      EXPECT_EQ(static_cast<QValueAxis*>(axis)->max(), 9);
    }
  }
  // The chart takes 52 % of the width and 56 % of the height.
  EXPECT_EQ(chart->parentWidget()->width(), static_cast<int>(0.52 * w->width()));
  EXPECT_EQ(chart->parentWidget()->height(), static_cast<int>(0.56 * w->height()));
}

TEST_F(CorrectionWindows, IonicStrengthEditsRecalculationAndMessages) {
  showCommentedExperiment();
  click(full, "DoIonic");
  TIonic_StrengthFm* w = program->ionicStrengthWindow();
  auto* k = in<QLineEdit>(w, "Kedit");
  auto* i = in<QLineEdit>(w, "Iedit");
  auto* type = in<QSpinBox>(w, "Ktype");
  // The edits take digits, "." and "-" (Iedit no "-"); the spin edits take no typing.
  k->clear();
  QTest::keyClicks(k, QStringLiteral("8a,.2 5"));
  EXPECT_EQ(k->text(), QStringLiteral("8.25"));
  i->clear();
  QTest::keyClicks(i, QStringLiteral("-0.1"));
  EXPECT_EQ(i->text(), QStringLiteral("0.1"));
  // A typed digit changes nothing, but the Up arrow still steps the value by one.
  QTest::keyClicks(type, QStringLiteral("7"));
  EXPECT_EQ(type->value(), 1);
  QTest::keyClick(type, Qt::Key_Up);
  EXPECT_EQ(type->value(), 2);
  type->setValue(14);  // beyond the range: the nearer bound
  EXPECT_EQ(type->value(), 13);
  // Set back to 2 before calculating, so the numbers below are for type 2.
  type->setValue(2);

  // Type 2: Δz² = (2 − 2)² − 4 − 2 = −6; w = −3.0656604; lg K0 = 8.25 + 3.0656604 × 0.2102531 = 8.8945645;
  // at 1e-8 M: 8.8945645 − 3.0656604 × 0.0001 = 8.8942579.
  click(w, "CalcI0");
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(in<QLabel>(w, "SZ2")->text(), QStringLiteral("= -6"));
  EXPECT_EQ(lines(w, "Memo3")[0], QStringLiteral("0.00000 M          8.89"));
  // Row 8 still equals the typed lg K, because the ionic strength is still 0.1.
  EXPECT_EQ(lines(w, "Memo3")[8], QStringLiteral("   0.10 M          8.25"));

  // Above 0.301 M: the Davies warning, chart and table hidden.
  i->setText(QStringLiteral("0.5"));
  click(w, "CalcI0");
  // dialogs.shown grows by one per message, so a size of 1 proves the earlier calculations showed
  // none.
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown.back(), "Davies equation cannot be used reliably above 0.1 M,\r\n certainly not above 0.3 M");
  EXPECT_FALSE(in<QChartView>(w, "KvIChart")->isVisible());
  EXPECT_FALSE(in<QPlainTextEdit>(w, "Memo3")->isVisible());
  // A missing temperature: the warning, then 25 °C.
  i->setText(QStringLiteral("0.1"));
  in<QLineEdit>(w, "Tedit")->clear();
  click(w, "CalcI0");
  EXPECT_EQ(dialogs.shown.back(), "No temperature given; 25 C assumed!");
  // The chart is back, so a missing temperature is only a warning and the run goes on at 25 °C.
  EXPECT_TRUE(in<QChartView>(w, "KvIChart")->isVisible());
  k->clear();
  in<QLineEdit>(w, "Tedit")->setText(QStringLiteral("25"));
  click(w, "CalcI0");
  // An empty lg K, by contrast, stops the calculation and leaves the chart hidden.
  EXPECT_EQ(dialogs.shown.back(), "Lg K MUST have a value!");
  EXPECT_FALSE(in<QChartView>(w, "KvIChart")->isVisible());

  // Closed and opened again: the inputs reloaded, the charges guessed again, the constant type kept.
  in<QSpinBox>(w, "Mcharge")->setValue(4);
  click(w, "ISCloseBtn");
  EXPECT_FALSE(w->isVisible());
  click(full, "DoIonic");
  EXPECT_TRUE(w->isVisible());
  // Reopening reloads lg K from the experiment, replacing the cleared edit. Mcharge returns to 2
  // from the metal name, while Ktype keeps the 2 set earlier, so the Δz² of −6 reappears.
  EXPECT_EQ(k->text(), QStringLiteral("8.22"));
  EXPECT_EQ(in<QSpinBox>(w, "Mcharge")->value(), 2);
  EXPECT_EQ(type->value(), 2);
  EXPECT_EQ(in<QLabel>(w, "SZ2")->text(), QStringLiteral("= -6"));
  EXPECT_TRUE(in<QChartView>(w, "KvIChart")->isVisible());

  // A stored ionic strength with a marker ("<0.01"): the warning as the window opens, nothing calculated.
  dialogs.shown.clear();
  showExperiment([](const auto& e) { return e.CONC.find("<0.01") != std::string::npos; });
  click(full, "DoIonic");
  // Exactly one message appears, and the marker text is copied into the edit unchanged.
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Ionic Strength MUST have a value!"});
  EXPECT_EQ(i->text(), QStringLiteral("<0.01"));
  EXPECT_FALSE(in<QChartView>(w, "KvIChart")->isVisible());
}

TEST_F(CorrectionWindows, IonicStrengthEnterMovesOnAndThePanelsShowAndHide) {
  showCommentedExperiment();
  click(full, "DoIonic");
  TIonic_StrengthFm* w = program->ionicStrengthWindow();
  // Keyboard focus is only reported inside the active window, so the window is activated and
  // waited for before any key is sent.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  auto* k = in<QLineEdit>(w, "Kedit");
  k->setFocus();
  QTest::keyClick(k, Qt::Key_Return);
  EXPECT_TRUE(in<QLineEdit>(w, "Tedit")->hasFocus());
  QTest::keyClick(in<QLineEdit>(w, "Tedit"), Qt::Key_Return);
  EXPECT_TRUE(in<QLineEdit>(w, "Iedit")->hasFocus());
  // Key_Enter moves on just as Key_Return does.
  QTest::keyClick(in<QLineEdit>(w, "Iedit"), Qt::Key_Enter);
  EXPECT_TRUE(in<QPushButton>(w, "CalcI0")->hasFocus());
  // Enter in an empty edit stays there.
  k->clear();
  k->setFocus();
  QTest::keyClick(k, Qt::Key_Return);
  EXPECT_TRUE(k->hasFocus());

  // Each row names the button that opens a panel, the panel itself, and the button that hides it
  // again. Every panel must start hidden.
  const struct {
    const char *open, *shown, *cancel;
  } panels[] = {{"IonicHelpBtn", "IonicHelp", "HelpCancelBtn"},
                {"BitBtn2", "DavisEqPanel", "BitBtn1"},
                {"BitBtn3", "DefnsPanel", "BitBtn4"}};
  for (const auto& p : panels) {
    QWidget* shown = in<QWidget>(w, p.shown);
    EXPECT_FALSE(shown->isVisible()) << p.shown;
    click(w, p.open);
    EXPECT_TRUE(shown->isVisible()) << p.shown;
    click(w, p.cancel);
    EXPECT_FALSE(shown->isVisible()) << p.shown;
  }
  // Only the start of the help text is checked.
  EXPECT_TRUE(
      in<QPlainTextEdit>(w, "IonicHelp")->toPlainText().startsWith(" Calculation of K as a function of ionic "));
}

TEST_F(CorrectionWindows, TemperatureOpensWithTheEnthalpyOfTheComment) {
  showCommentedExperiment();
  EXPECT_TRUE(in<QPushButton>(full, "DoTempDep")->isEnabled());
  click(full, "DoTempDep");
  TTemperatureFm* w = program->temperatureWindow();
  ASSERT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Temperature corrections"));
  EXPECT_TRUE(dialogs.shown.empty());
  // Filled from the experiment's stored lg K1.
  EXPECT_EQ(in<QLineEdit>(w, "LgB1Edit")->text(), QStringLiteral("8.22"));
  // The −25.1 comes from the "DH(K1)=-25.1 kJ/mol" text in the experiment's comment.
  EXPECT_EQ(in<QLineEdit>(w, "DHEdit")->text(), QStringLiteral("-25.1"));
  EXPECT_EQ(in<QLineEdit>(w, "Temp1Edit")->text(), QStringLiteral("25"));
  EXPECT_EQ(in<QLabel>(w, "LigName")->text(), QStringLiteral("2-aminoethanoic acid; glycine"));
  EXPECT_EQ(in<QLabel>(w, "MetalName")->text(), QStringLiteral("Cu++"));
  // T = 268.1 .. 328.1 K, Tref = 298.15 K; 25100 / 19.1482935 × (1/T − 1/Tref) = 0.4927838, 0.2337250,
  // 0.0007374, −0.2099258, −0.4013280 added to 8.22.
  const QStringList expected = {QStringLiteral("   -5\u00B0C      8.71"), QStringLiteral("   10\u00B0C      8.45"),
                                QStringLiteral("   25\u00B0C      8.22"), QStringLiteral("   40\u00B0C      8.01"),
                                QStringLiteral("   55\u00B0C      7.82")};
  // The whole memo must be exactly these five rows, 15 °C apart from −5 to 55.
  EXPECT_EQ(lines(w, "Memo1"), expected);
  auto* chart = in<QChartView>(w, "KvTChart");
  ASSERT_TRUE(chart->isVisible());
  EXPECT_EQ(chart->chart()->title(), QStringLiteral("Dependence of lg K on Temperature"));
  auto* series = static_cast<QLineSeries*>(chart->chart()->series().front());
  ASSERT_EQ(series->count(), 5);
  // The chart's x values sit 0.03 below the table's labels: −5.03 here and 54.97 at the top of the
  // axis.
  EXPECT_NEAR(series->at(0).x(), -5.03, 1e-9);
  EXPECT_NEAR(series->at(4).y(), 7.8187, 1e-4);
  for (QAbstractAxis* axis : series->attachedAxes()) {
    auto* values = static_cast<QValueAxis*>(axis);
    if (axis->alignment() == Qt::AlignBottom) {
      EXPECT_EQ(values->min(), -5);
      EXPECT_NEAR(values->max(), 54.97, 1e-9);
    } else {
      EXPECT_EQ(values->min(), 7);  // trunc(7.8187)
      EXPECT_EQ(values->max(), 9);  // trunc(8.7128 + 1)
    }
  }
  // Here the chart takes 70 % of the width and 65 % of the height, against 52 % and 56 % in the
  // ionic-strength window.
  EXPECT_EQ(chart->parentWidget()->width(), static_cast<int>(0.7 * w->width()));
  EXPECT_EQ(chart->parentWidget()->height(), static_cast<int>(0.65 * w->height()));

  // Without ΔH: the message, the focus on the edit, nothing shown.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  in<QLineEdit>(w, "DHEdit")->clear();
  click(w, "CalcDH");
  // Comparing the whole list proves that opening the window showed no message before this one.
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"DH must be a valid number"});
  EXPECT_TRUE(in<QLineEdit>(w, "DHEdit")->hasFocus());
  EXPECT_FALSE(chart->isVisible());
  // The table is emptied rather than left holding the previous rows.
  EXPECT_EQ(in<QPlainTextEdit>(w, "Memo1")->toPlainText(), QString());
  // Typed in again (the edit takes no blank and no comma) and Enter through to Calculate.
  QTest::keyClicks(in<QLineEdit>(w, "DHEdit"), QStringLiteral("0, "));
  EXPECT_EQ(in<QLineEdit>(w, "DHEdit")->text(), QStringLiteral("0"));
  // Return moves from DHEdit to Temp1Edit to CalcDH, the same chain as in the ionic-strength
  // window.
  QTest::keyClick(in<QLineEdit>(w, "DHEdit"), Qt::Key_Return);
  EXPECT_TRUE(in<QLineEdit>(w, "Temp1Edit")->hasFocus());
  QTest::keyClick(in<QLineEdit>(w, "Temp1Edit"), Qt::Key_Return);
  EXPECT_TRUE(in<QPushButton>(w, "CalcDH")->hasFocus());
  click(w, "CalcDH");
  EXPECT_EQ(lines(w, "Memo1")[0], QStringLiteral("   -5\u00B0C      8.22"));  // ΔH = 0: lg K everywhere
  EXPECT_TRUE(chart->isVisible());

  click(w, "DefnBtn");
  EXPECT_TRUE(in<QWidget>(w, "DefnsPanel")->isVisible());
  click(w, "HideDefnsBtn");
  EXPECT_FALSE(in<QWidget>(w, "DefnsPanel")->isVisible());
  click(w, "CloseBtn");
  EXPECT_FALSE(w->isVisible());
}

TEST_F(CorrectionWindows, TemperatureWithoutEnthalpyCalculatesNothing) {
  // Picks the first experiment whose comment has no "DH(K1)" text, so there is no enthalpy to
  // read.
  showExperiment([](const auto& e) { return e.COMM1.find("DH(K1)") == std::string::npos; });
  click(full, "DoTempDep");
  TTemperatureFm* w = program->temperatureWindow();
  ASSERT_TRUE(w->isVisible());
  // Opening without an enthalpy shows no message. "DH must be a valid number" comes only after
  // CalcDH is clicked, as above.
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(in<QLineEdit>(w, "DHEdit")->text(), QString());
  // The temperature is still taken from the experiment even though ΔH is missing.
  EXPECT_FALSE(in<QLineEdit>(w, "Temp1Edit")->text().isEmpty());
  EXPECT_FALSE(in<QChartView>(w, "KvTChart")->isVisible());
}

}  // namespace
