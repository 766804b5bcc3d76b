// The tool buttons "Run Hoffcor" and "Run Davcor": the temperature and the
// ionic-strength corrections of the package, opened on the constant selected
// in the constant grid, with their key rules and messages.
#include <QChartView>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

#include "SpMainFixture.h"
#include "correct/CorrectionWindows.h"

namespace {

QStringList noteLines(const CorrectionWindowBase& w) { return w.note().toPlainText().split(QLatin1Char('\n')); }

template <typename T = QLineEdit>
T* control(const QWidget& w, const char* name) {
  T* c = w.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// The constants page with constant `row` (1 = the first) selected.
void selectConstant(TSpMain& window, int row) {
  window.findChild<QTabWidget*>(QStringLiteral("inputdata"))->setCurrentIndex(1);
  window.findChild<QTableWidget*>(QStringLiteral("KonsGrid"))->setCurrentCell(row, 1);
}

TEST_F(SpMainTest, RunHoffcorCorrectsTheSelectedConstantForTemperature) {
  open("cu.spc", kCopperGlycine);
  selectConstant(*window, 2);  // lg beta of CuL2, 15.03
  find<QToolButton>("TempVarBtn")->click();
  HoffcorWindow& w = window->hoffcor();
  ASSERT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Temperature corrections"));
  EXPECT_TRUE(dialogs.shown.empty()) << "no word of a missing program";
  EXPECT_EQ(control(w, "LgB1Edit")->text(), QStringLiteral("15.03"));
  EXPECT_EQ(control(w, "Temp1Edit")->text(), QStringLiteral("25"));
  EXPECT_EQ(control(w, "DHEdit")->text(), QString());
  EXPECT_EQ(control<QLabel>(w, "Ligname")->text(), QStringLiteral("Cu glycine"));
  EXPECT_EQ(control<QLabel>(w, "Metalname")->text(), QStringLiteral("lg \u03B2 of AB2"));
  EXPECT_FALSE(w.chartView().isVisible()) << "nothing calculated without ΔH";

  // ΔH -50 kJ/mol: lg K from 30 °C below to 30 °C above.
  control(w, "DHEdit")->setText(QStringLiteral("-50.0"));
  control<QPushButton>(w, "CalcDH")->click();
  EXPECT_EQ(noteLines(w), (QStringList{"   -5°C     16.01", "   10°C     15.50", "   25°C     15.03",
                                       "   40°C     14.61", "   55°C     14.23"}));
  EXPECT_TRUE(w.chartView().isVisible());

  // A text that is not a number is refused with the calculation's own message.
  control(w, "LgB1Edit")->setText(QStringLiteral("1.2.3"));
  control<QPushButton>(w, "CalcDH")->click();
  EXPECT_EQ(lastShown(), "lg K must be a valid number");
  EXPECT_FALSE(w.chartView().isVisible());
  EXPECT_TRUE(w.note().toPlainText().isEmpty());
  control<QPushButton>(w, "CloseBtn")->click();
  EXPECT_FALSE(w.isVisible());
}

TEST_F(SpMainTest, RunDavcorCorrectsTheSelectedConstantForIonicStrength) {
  open("cu.spc", kCopperGlycine);
  selectConstant(*window, 2);
  find<QToolButton>("SpeedButton9")->click();
  DavcorWindow& w = window->davcor();
  ASSERT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Ionic strength corrections"));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(control(w, "Kedit")->text(), QStringLiteral("15.03"));
  EXPECT_EQ(control(w, "Tedit")->text(), QStringLiteral("25"));
  EXPECT_FALSE(w.chartView().isVisible()) << "no ionic strength yet";

  // The edits' key rules: letters are swallowed.
  QLineEdit* i = control(w, "Iedit");
  i->setFocus();
  QTest::keyClicks(i, "x-0.1");
  EXPECT_EQ(i->text(), QStringLiteral("0.1")) << "no letters, and no minus for an ionic strength";

  // beta2 of Cu2+ and two L-: Δz² = 0 - 4 - 2 = -6; carried from 0.1 M to zero and back.
  control<QSpinBox>(w, "Ktype")->setValue(2);
  control<QPushButton>(w, "CalcI0")->click();
  EXPECT_EQ(control<QLabel>(w, "SZ2")->text(), QStringLiteral("= -6"));
  const QStringList lines = noteLines(w);
  ASSERT_EQ(lines.size(), 15);
  EXPECT_EQ(lines[0], QStringLiteral("0.00000 M         15.67"));
  EXPECT_EQ(lines[8], QStringLiteral("   0.10 M         15.03"));
  EXPECT_TRUE(w.chartView().isVisible());

  // Opened again on the first constant, with the ionic strength kept, it calculates at once.
  w.close();
  selectConstant(*window, 1);
  find<QToolButton>("SpeedButton9")->click();
  EXPECT_EQ(control(w, "Kedit")->text(), QStringLiteral("8.15"));
  EXPECT_EQ(control<QLabel>(w, "Metalname")->text(), QStringLiteral("lg \u03B2 of AB"));
  EXPECT_TRUE(w.chartView().isVisible());
  EXPECT_EQ(noteLines(w).value(8), QStringLiteral("   0.10 M          8.15"));
}

TEST_F(SpMainTest, CorrectionsOpenWithoutAProblemAndSayWhatIsMissing) {
  find<QToolButton>("SpeedButton9")->click();
  DavcorWindow& davcor = window->davcor();
  ASSERT_TRUE(davcor.isVisible());
  EXPECT_TRUE(control(davcor, "Kedit")->text().isEmpty());
  control(davcor, "Iedit")->setText(QStringLiteral("0.1"));
  control<QPushButton>(davcor, "CalcI0")->click();
  EXPECT_EQ(lastShown(), "Lg K MUST have a value!");
  control(davcor, "Iedit")->setText(QStringLiteral("0.5"));
  control(davcor, "Kedit")->setText(QStringLiteral("4.0"));
  control<QPushButton>(davcor, "CalcI0")->click();
  EXPECT_EQ(lastShown(), "Davies equation cannot be used reliably above 0.1 M,\r\n certainly not above 0.3 M");
  EXPECT_FALSE(davcor.chartView().isVisible());

  find<QToolButton>("TempVarBtn")->click();
  ASSERT_TRUE(window->hoffcor().isVisible());
  control<QPushButton>(window->hoffcor(), "CalcDH")->click();
  EXPECT_EQ(lastShown(), "lg K must be a valid number");
  davcor.close();
  window->hoffcor().close();
}

}  // namespace
