/*
 * Shows a speciation session's results as read-only text windows and turns the session's tables
 * into text lines and CSV. ResultTextWindow holds the environment and a fixed-width, unwrapped
 * memo; each subclass supplies textLines and may supply csvText, and FormShow refills the memo
 * from textLines whenever the program shows the window. The helpers commonLayout and csv derive a
 * percent, actual or lg table from the session's solver on every call, so the text always follows
 * the solver's current result. Only windows built with withCsv get the Export menu, and both the
 * menu and exportCsv check hasResults before calling csvText.
 */
#include "results/ResultsTextWindows.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <memory>

#include "equivane/ResultCsv.h"
#include "equivane/ResultWindowText.h"
#include "platform/Controls.h"

using namespace equivane;

namespace {

// A fresh DerivedTable is filled on every call, so nothing is cached; with no results the caller
// gets an empty list rather than an empty layout. Percent and lg tables keep Fixed format, and
// only the actual table is written with Exponent.
std::vector<std::string> commonLayout(const ResultsEnvironment& env, CsvTable which) {
  if (!env.hasResults()) return {};
  const SpeciationSession& s = env.session;
  auto table = std::make_unique<DerivedTable>();
  NumberFormat format = NumberFormat::Fixed;
  switch (which) {
    // Percent and actual values are derived relative to the session's referenceReactant; the lg
    // table is derived without one.
    case CsvTable::Percent: s.solver.derivePercent(s.referenceReactant, *table); break;
    case CsvTable::Actual:
      s.solver.deriveActual(s.referenceReactant, *table);
      format = NumberFormat::Exponent;
      break;
    case CsvTable::Lg: s.solver.deriveLg(*table); break;
  }
  return writeResultText(s.problem, s.solver.result(), *table, s.referenceReactant, format);
}

// Unlike commonLayout this does not test hasResults; the Export menu action and exportCsv make
// that test before calling csvText.
std::string csv(const ResultsEnvironment& env, CsvTable which) {
  const SpeciationSession& s = env.session;
  return resultCsv(s.problem, s.settings, s.solver, which, s.referenceReactant);
}

}  // namespace

std::vector<std::string> percentResultLines(const ResultsEnvironment& env) {
  return commonLayout(env, CsvTable::Percent);
}
std::vector<std::string> actualResultLines(const ResultsEnvironment& env) {
  return commonLayout(env, CsvTable::Actual);
}
std::vector<std::string> lgResultLines(const ResultsEnvironment& env) { return commonLayout(env, CsvTable::Lg); }

// ---- the common window ----

ResultTextWindow::ResultTextWindow(ResultsEnvironment& env, const QString& name, const QString& caption,
                                   const QString& memoName, bool withCsv)
    : env_(env) {
  setObjectName(name);
  setWindowTitle(caption);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(memoName);
  memo_->setReadOnly(true);
  // No wrapping and a fixed-pitch font keep the columns of the table lines aligned at any window
  // width.
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setCentralWidget(memo_);
  QAction* exit = menuBar()->addAction(QStringLiteral("E&xit"));
  exit->setObjectName(QStringLiteral("ExitMenu"));
  connect(exit, &QAction::triggered, this, [this] { ExitMenuClick(); });
  if (withCsv) {
    QMenu* m = menuBar()->addMenu(QStringLiteral("&Export"));
    m->setObjectName(QStringLiteral("ExportMenu"));
    QAction* a = m->addAction(QStringLiteral("Table as &CSV..."));
    a->setObjectName(QStringLiteral("ExportCsv"));
    connect(a, &QAction::triggered, this, [this] {
      // Without results the menu item does nothing and no dialog opens.
      if (env_.hasResults()) env_.saveCsvAs(this, QStringLiteral("Export the table"), csvText());
    });
  }
  // FormCreate: 330 x 300, centred.
  const double f = platform::screenFactor();
  // Both sides scale with the screen factor, e.g. a factor of 1.5 gives 495 x 450 pixels.
  resize(static_cast<int>(330 * f), static_cast<int>(300 * f));
  // The top-left corner is the available area's centre minus half the window size; with no primary
  // screen the window keeps its default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// QString::split keeps empty parts, so an empty memo yields one empty string, not an empty list.
QStringList ResultTextWindow::lines() const { return memo_->toPlainText().split(QLatin1Char('\n')); }

void ResultTextWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous show events come from the window system, e.g. restoring from minimised, so the
  // memo is refilled only when the program itself shows the window.
  if (!event->spontaneous()) FormShow();
}

void ResultTextWindow::FormShow() {
  QStringList text;
  for (const std::string& line : textLines()) text << QString::fromStdString(line);
  memo_->setPlainText(text.join(QLatin1Char('\n')));
}

// Hiding keeps the window and its memo alive; the next programmatic show refills the memo.
void ResultTextWindow::ExitMenuClick() { hide(); }

QString ResultTextWindow::exportCsv(const QString& path) {
  // Otherwise the result is whatever text saveText returns for the write.
  if (!env_.hasResults()) return QStringLiteral("No calculated results");
  return QString::fromStdString(saveText(path.toStdString(), csvText()));
}

// ---- the four windows ----

TCalculData::TCalculData(ResultsEnvironment& env)
    : ResultTextWindow(env, QStringLiteral("CalculData"), QStringLiteral("Calculated Data"), QStringLiteral("Memo1"),
                       true) {}
std::vector<std::string> TCalculData::textLines() const { return percentResultLines(env_); }
std::string TCalculData::csvText() const { return csv(env_, CsvTable::Percent); }

TCalculAcData::TCalculAcData(ResultsEnvironment& env)
    : ResultTextWindow(env, QStringLiteral("CalculAcData"), QStringLiteral("Actual Concentrations"),
                       QStringLiteral("Memo1"), true) {}
// This window and the lg one show actualConcentrationText and lgConcentrationText, not
// actualResultLines or lgResultLines, which use the common layout.
std::vector<std::string> TCalculAcData::textLines() const {
  if (!env_.hasResults()) return {};
  return actualConcentrationText(env_.session.problem, env_.session.solver.result());
}
std::string TCalculAcData::csvText() const { return csv(env_, CsvTable::Actual); }

TCalculLgData::TCalculLgData(ResultsEnvironment& env)
    : ResultTextWindow(env, QStringLiteral("CalculLgData"), QStringLiteral("Calculated lg(conc) Data"),
                       QStringLiteral("Memo1"), true) {}
std::vector<std::string> TCalculLgData::textLines() const {
  if (!env_.hasResults()) return {};
  return lgConcentrationText(env_.session.problem, env_.session.solver.result());
}
std::string TCalculLgData::csvText() const { return csv(env_, CsvTable::Lg); }

TOtherData::TOtherData(ResultsEnvironment& env)
    : ResultTextWindow(env, QStringLiteral("OtherData"), QStringLiteral("Speciation - additional data"),
                       QStringLiteral("extradata"), false) {
  // 620 x 170, centred horizontally, 130 pixels below the vertical centre.
  const double f = platform::screenFactor();
  resize(static_cast<int>(620 * f), static_cast<int>(170 * f));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // For example, with a factor of 1 and an available area centred at (960, 520), the top-left
    // corner lands at (650, 565).
    move(area.center().x() - width() / 2, area.center().y() + 130 - height() / 2);
  }
}

std::vector<std::string> TOtherData::textLines() const {
  // No hasResults test here: the problem's comment lines are shown even before a calculation.
  const auto& comments = env_.session.problem.commentLines;
  return {comments.begin(), comments.end()};
}
