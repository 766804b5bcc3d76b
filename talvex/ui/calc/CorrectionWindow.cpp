/*
 * Holds what the correction windows share. A derived window builds its names row and chart through
 * namesRow and buildChart, sets its size with setDesignSize, and sends its line edits' key presses
 * through editKeyPress. showExperiment opens the window and then hands the record to the derived
 * FormShow. resizeEvent runs Qt's own handling before the derived FormResize, and closeEvent hides
 * the chart and calls chartClosed so the derived form's state matches what is on screen.
 */
#include "calc/CorrectionWindow.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QScreen>
#include <QValueAxis>
#include <algorithm>

#include "calc/CorrectionControls.h"
#include "platform/Controls.h"

CorrectionWindow::CorrectionWindow(const char* objectName, const QString& title) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowFlag(Qt::Window);
  setWindowTitle(title);
}

void CorrectionWindow::showExperiment(const talvex::display::ExperimentRecord& e) {
  // Centring happens only while the window is hidden, so a window the user has moved stays where
  // it is when a later experiment opens it.
  if (!isVisible()) {
    // Centred on the screen.
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  }
  show();
  raise();
  activateWindow();
  // FormShow comes last, so the derived form fills the controls of a window that is already shown.
  FormShow(e);
}

QBoxLayout* CorrectionWindow::namesRow(const char* ligandName, const char* metalName) {
  auto* names = new QHBoxLayout;
  ligName_ = new QLabel(this);
  ligName_->setObjectName(QString::fromLatin1(ligandName));
  metalName_ = new QLabel(this);
  metalName_->setObjectName(QString::fromLatin1(metalName));
  QFont bold = font();
  bold.setBold(true);
  ligName_->setFont(bold);
  metalName_->setFont(bold);
  names->addWidget(ligName_, 1);
  names->addWidget(metalName_);
  return names;
}

void CorrectionWindow::buildChart(const QString& title, QColor colour, const char* viewName, QAbstractAxis* xAxis) {
  chartBox_ = new QWidget(this);
  auto* chartLayout = new QVBoxLayout(chartBox_);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  lgK_ = corrections::plot::lgKChart(title, colour, xAxis);
  // lgK_ holds the whole chart; the series and the lg K axis are copied out so derived windows can
  // reach them directly.
  series_ = lgK_.series;
  lgKAxis_ = lgK_.lgKAxis;
  chart_ = new QChartView(lgK_.chart, chartBox_);
  chart_->setObjectName(QString::fromLatin1(viewName));
  chart_->setRenderHint(QPainter::Antialiasing);
  // The view starts hidden, and chartBox_ stays in the layout so the space stays reserved until a
  // curve is shown.
  chart_->hide();
  chartLayout->addWidget(chart_);
}

void CorrectionWindow::setDesignSize(QSize at96, QSize at120) {
  // Any factor above 1 picks the 120-dpi size; a factor of exactly 1 or less picks the 96-dpi
  // size.
  const QSize design = platform::screenFactor() > 1 ? at120 : at96;
  setMinimumSize(design);
  resize(design);
}

bool CorrectionWindow::editKeyPress(QLineEdit* edit, const QKeyEvent& key,
                                    const std::function<talvex::calc::EditKey(const std::string&, char)>& rule,
                                    std::initializer_list<QWidget*> focusOrder) {
  const std::optional<char> c = platform::ruleCharacter(key);
  // A key that gives no rule character is not filtered, so the edit handles it itself.
  if (!c) return false;
  // The rules read what the edit holds before the key.
  switch (rule(edit->text().toStdString(), *c)) {
    case talvex::calc::EditKey::Take: return false;
    case talvex::calc::EditKey::Swallow: return true;
    case talvex::calc::EditKey::Advance: {
      // If `edit` is last in focusOrder, or not in it, the focus stays put, but the key is still
      // swallowed.
      const auto at = std::find(focusOrder.begin(), focusOrder.end(), edit);
      if (at != focusOrder.end() && at + 1 != focusOrder.end()) (*(at + 1))->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  // Reached only if the rule returns something outside the three cases; the key is then dropped.
  return true;
}

void CorrectionWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void CorrectionWindow::closeEvent(QCloseEvent* event) {
  // FormClose
  chart_->hide();
  // chartClosed lets the derived form record that the chart is hidden, so its next mirror agrees.
  chartClosed();
  event->accept();
}
