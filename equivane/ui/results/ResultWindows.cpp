/*
 * Creates the result windows once, all sharing one ResultsEnvironment, and routes each show
 * request to them. The environment's dialog hooks start as the Qt file and colour dialogs, and its
 * show hook maps a ResultWindow value to the matching show method, so any window can open another
 * one. The constructor chains onto session.calculated, so after each sweep refresh() refills the
 * windows that are visible. The destructor puts the earlier listener back, so the session keeps no
 * callback into a destroyed set.
 */
#include "results/ResultWindows.h"

#include <QColorDialog>
#include <QFileDialog>

#include "results/ResultsEnvironment.h"
#include "results/ResultsLgGraphs.h"
#include "results/ResultsNewGraphs.h"
#include "results/ResultsTextWindows.h"

ResultWindowSet::ResultWindowSet(equivane::SpeciationSession& session, platform::Dialogs& dialogs)
    : env_(std::make_unique<ResultsEnvironment>(ResultsEnvironment{session, dialogs, {}, {}, {}, {}})) {
  env_->saveFileName = [](QWidget* parent, const QString& caption, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
  };
  env_->chooseColour = [](QWidget* parent, const QColor& initial) {
    return QColorDialog::getColor(initial, parent, QStringLiteral("Background Colour"));
  };
  // The hook captures this, and every window gets the environment, so the windows must not outlive
  // the set.
  env_->show = [this](ResultWindow which) {
    switch (which) {
      case ResultWindow::CalculatedData: return showCalculatedData();
      case ResultWindow::ActualConcentrations: return showActualConcentrations();
      case ResultWindow::LgData: return showLgData();
      case ResultWindow::AdditionalData: return showAdditionalData();
      case ResultWindow::PercentageGraph: return showPercentageGraph();
      case ResultWindow::LgGraph: return showLgGraph();
      case ResultWindow::LgSGraph: return showLgSGraph();
      case ResultWindow::TitrationCurve: return showTitrationCurve();
      // showMainWindow is a plain public member that may never be assigned, so it is tested before
      // the call.
      case ResultWindow::MainWindow:
        if (showMainWindow) showMainWindow();
        return;
    }
  };
  // The order of the program's entry: additional data, percent text, lg
  // text, actual text, lg graphs, lg S graph, percentage graphs.
  otherData_ = std::make_unique<TOtherData>(*env_);
  calculData_ = std::make_unique<TCalculData>(*env_);
  calculLgData_ = std::make_unique<TCalculLgData>(*env_);
  calculAcData_ = std::make_unique<TCalculAcData>(*env_);
  lgGraphs_ = std::make_unique<TLgGraphs>(*env_);
  lgSGraph_ = std::make_unique<TlgSGraph>(*env_);
  titrationCurve_ = std::make_unique<TitrationCurveWindow>(*env_);
  newGraphs_ = std::make_unique<TNewGraphs>(*env_);

  // Every sweep refreshes the open windows; whoever listened before still does.
  previousCalculated_ = std::move(session.calculated);
  session.calculated = [this] {
    if (previousCalculated_) previousCalculated_();
    refresh();
  };
}

// The lambda in session.calculated captures this; restoring the earlier listener here keeps the
// session from calling into a destroyed set.
ResultWindowSet::~ResultWindowSet() { env_->session.calculated = std::move(previousCalculated_); }

// A window already open is refilled by its show* caller: showing it again
// runs no show handler.
void ResultWindowSet::showWindow(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

// An already visible window is refilled here before it is raised; a hidden one is only shown, with
// no FormShow call from this method.
void ResultWindowSet::showCalculatedData() {
  if (calculData_->isVisible()) calculData_->FormShow();
  showWindow(*calculData_);
}

void ResultWindowSet::showActualConcentrations() {
  if (calculAcData_->isVisible()) calculAcData_->FormShow();
  showWindow(*calculAcData_);
}

void ResultWindowSet::showLgData() {
  if (calculLgData_->isVisible()) calculLgData_->FormShow();
  showWindow(*calculLgData_);
}

void ResultWindowSet::showAdditionalData() {
  if (otherData_->isVisible()) otherData_->FormShow();
  showWindow(*otherData_);
}

void ResultWindowSet::showPercentageGraph() {
  if (newGraphs_->isVisible()) newGraphs_->FormShow();
  showWindow(*newGraphs_);
}

void ResultWindowSet::showLgGraph() {
  if (lgGraphs_->isVisible()) lgGraphs_->FormShow();
  showWindow(*lgGraphs_);
}

void ResultWindowSet::showLgSGraph() {
  if (lgSGraph_->isVisible()) lgSGraph_->FormShow();
  showWindow(*lgSGraph_);
}

void ResultWindowSet::showTitrationCurve() {
  if (titrationCurve_->isVisible()) titrationCurve_->FormShow();
  showWindow(*titrationCurve_);
}

// Only hides the window; its contents stay as they were until it is shown or refreshed again.
void ResultWindowSet::hideAdditionalData() { otherData_->hide(); }

// All eight windows, in the order the constructor creates them.
void ResultWindowSet::hideAll() {
  for (QWidget* w : {static_cast<QWidget*>(otherData_.get()), static_cast<QWidget*>(calculData_.get()),
                     static_cast<QWidget*>(calculLgData_.get()), static_cast<QWidget*>(calculAcData_.get()),
                     static_cast<QWidget*>(lgGraphs_.get()), static_cast<QWidget*>(lgSGraph_.get()),
                     static_cast<QWidget*>(titrationCurve_.get()), static_cast<QWidget*>(newGraphs_.get())})
    w->hide();
}

// Hidden windows are skipped, so they keep their old contents until a show call. Text windows are
// refilled through FormShow and graph windows through resultsChanged; the casts to the two bases
// mean each class listed must derive from the base it is cast to.
void ResultWindowSet::refresh() {
  for (ResultTextWindow* w :
       {static_cast<ResultTextWindow*>(calculData_.get()), static_cast<ResultTextWindow*>(calculAcData_.get()),
        static_cast<ResultTextWindow*>(calculLgData_.get())})
    if (w->isVisible()) w->FormShow();
  for (ResultGraphWindow* w :
       {static_cast<ResultGraphWindow*>(newGraphs_.get()), static_cast<ResultGraphWindow*>(lgGraphs_.get()),
        static_cast<ResultGraphWindow*>(lgSGraph_.get()), static_cast<ResultGraphWindow*>(titrationCurve_.get())})
    if (w->isVisible()) w->resultsChanged();
}

// The three text exports come from free functions on the shared environment, not from the windows,
// so they work even when no window has been opened.
std::vector<std::string> ResultWindowSet::percentLines() const { return percentResultLines(*env_); }
std::vector<std::string> ResultWindowSet::actualLines() const { return actualResultLines(*env_); }
std::vector<std::string> ResultWindowSet::lgLines() const { return lgResultLines(*env_); }
