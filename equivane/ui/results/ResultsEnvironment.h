// What every result window shares: the session with the last results, the
// dialogs, the questions that open a system dialog (file names, colours,
// printers; tests replace them), and the way from one result window to
// another.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <string>

#include "equivane/SpeciationSession.h"
#include "equivane/plot/ResultPlot.h"
#include "platform/Dialogs.h"

class QPrinter;
class QWidget;

enum class ResultWindow {
  CalculatedData,
  ActualConcentrations,
  LgData,
  AdditionalData,
  PercentageGraph,
  LgGraph,
  LgSGraph,
  TitrationCurve,
  MainWindow
};

struct ResultsEnvironment {
  equivane::SpeciationSession& session;
  platform::Dialogs& dialogs;

  // The name of a file to write (the file dialog); empty when cancelled.
  std::function<QString(QWidget* parent, const QString& caption, const QString& filter)> saveFileName;
  // A colour (the colour dialog); invalid when cancelled.
  std::function<QColor(QWidget* parent, const QColor& initial)> chooseColour;
  // Set: printing goes to this PDF file without asking. Otherwise the print
  // dialog, or a PDF file the user names when no printer is installed.
  QString printToFile;
  // Shows (and so refreshes) another window.
  std::function<void(ResultWindow)> show;

  // What the graphs read from the session.
  equivane::plot::GraphSource source() const {
    return {session.problem, session.settings, session.solver, session.referenceReactant};
  }
  bool hasResults() const { return session.solver.result().points > 0; }

  // Sets up `printer` as described above; false when the user cancelled.
  bool choosePrinter(QWidget* parent, QPrinter& printer);
  // Asks for a file name with the given filter and makes sure it ends with
  // `suffix` (".csv"); empty when cancelled.
  QString askFile(QWidget* parent, const QString& caption, const QString& filter, const QString& suffix);
  // Writes CSV text to a file the user names; a failure is reported.
  void saveCsvAs(QWidget* parent, const QString& caption, const std::string& text);
  // Runs the sweep again with the problem's numbers as they stand (the
  // constant editing of the percentage graphs changes numbers, not the grid
  // texts, so the values must not be read back from the texts), then lets
  // every window refresh through session.calculated. Returns "" or the
  // message that stopped the sweep.
  std::string recalculate();
};
