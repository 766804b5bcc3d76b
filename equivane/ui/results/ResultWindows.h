// The speciation program's result windows: the four text windows and the
// four graph windows, created once with the program and shown or hidden on
// demand. They read the session's last result; every sweep (the main
// window's calculation or a constant edited in the percentage graphs)
// refreshes the windows that are open.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

class QWidget;
struct ResultsEnvironment;
namespace equivane {
struct SpeciationSession;
}
class TCalculData;
class TCalculAcData;
class TCalculLgData;
class TOtherData;
class TNewGraphs;
class TLgGraphs;
class TlgSGraph;
class TitrationCurveWindow;

class ResultWindowSet {
 public:
  // Creates the eight windows (hidden) and hooks session.calculated.
  ResultWindowSet(equivane::SpeciationSession& session, platform::Dialogs& dialogs);
  ~ResultWindowSet();
  ResultWindowSet(const ResultWindowSet&) = delete;
  ResultWindowSet& operator=(const ResultWindowSet&) = delete;

  // "Percentage values .... to Screen", "Actual concs..... to Screen", "Lg
  // values ... to Screen", "Show &Additional data", "Display &Graphs".
  void showCalculatedData();
  void showActualConcentrations();
  void showLgData();
  void showAdditionalData();
  void showPercentageGraph();
  void showLgGraph();
  void showLgSGraph();
  void showTitrationCurve();
  // "New" hides the additional-data window.
  void hideAdditionalData();
  // Hides every result window (a new problem, the end of the program).
  void hideAll();

  // Rebuilds the open windows from the session's last result; called after
  // every sweep through session.calculated, and by the main window when it
  // wants the windows brought up to date itself.
  void refresh();

  // The lines the "to Disk" items write: the percent text as the percent
  // window shows it, the actual concentrations in the exponent pattern and
  // the lg values, each in the common layout (empty before a calculation).
  std::vector<std::string> percentLines() const;
  std::vector<std::string> actualLines() const;
  std::vector<std::string> lgLines() const;

  // What the percentage graphs' "E&xit" calls: the main window shows itself.
  std::function<void()> showMainWindow;

  // The windows, for tests and the window grabber.
  TCalculData& calculData() { return *calculData_; }
  TCalculAcData& calculAcData() { return *calculAcData_; }
  TCalculLgData& calculLgData() { return *calculLgData_; }
  TOtherData& otherData() { return *otherData_; }
  TNewGraphs& newGraphs() { return *newGraphs_; }
  TLgGraphs& lgGraphs() { return *lgGraphs_; }
  TlgSGraph& lgSGraph() { return *lgSGraph_; }
  TitrationCurveWindow& titrationCurve() { return *titrationCurve_; }
  // The questions the windows ask through system dialogs (file names,
  // colours, printers): tests and tools answer them themselves.
  ResultsEnvironment& environment() { return *env_; }

 private:
  void showWindow(QWidget& window);

  std::unique_ptr<ResultsEnvironment> env_;
  std::function<void()> previousCalculated_;  // the session's listener before the windows
  std::unique_ptr<TOtherData> otherData_;
  std::unique_ptr<TCalculData> calculData_;
  std::unique_ptr<TCalculLgData> calculLgData_;
  std::unique_ptr<TCalculAcData> calculAcData_;
  std::unique_ptr<TLgGraphs> lgGraphs_;
  std::unique_ptr<TlgSGraph> lgSGraph_;
  std::unique_ptr<TitrationCurveWindow> titrationCurve_;
  std::unique_ptr<TNewGraphs> newGraphs_;
};
