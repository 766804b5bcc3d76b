// What the main window asks of the program that owns it: the display,
// comparison and print windows the program makes and keeps, the title
// window's commands, the import of exports and the exit sequence.
#pragma once

#include "kit/QueryProgram.h"

class QAction;
class QWidget;
class TPrf_FullDisp;
class TCondDisplay;
class TMyCP_Dlg;
class TCompareMets;

class MainProgram : public QueryProgram {
 public:
  using QueryProgram::QueryProgram;

  // The display windows, made when first used and kept for the run.
  virtual TPrf_FullDisp* fullDisplay() = 0;
  virtual TCondDisplay* condDisplay() = 0;
  // The same, or null when not made yet.
  virtual TPrf_FullDisp* existingFullDisplay() const = 0;
  virtual TCondDisplay* existingCondDisplay() const = 0;
  virtual TCompareMets* compareMetsWindow() = 0;
  virtual TMyCP_Dlg* printControl() = 0;

  // File › Import Exports…: the import window, modal over `parent`.
  virtual void importExports(QWidget* parent) = 0;
  // The exit sequence: the questions, then the end of the program. Returns
  // false when the user keeps the program running.
  virtual bool exitSequence() = 0;
  virtual bool ended() const = 0;

  // The title window: shown again (its molecule turning), shown, closed.
  virtual void showTitleWindow() = 0;
  virtual void openTitleWindow() = 0;
  virtual void closeTitleWindow() = 0;
  // Its "Structures" switch, which the main window's Windows menu repeats:
  // the title window's menu item (its caption and visibility) and its click.
  virtual const QAction* structuresAction() const = 0;
  virtual void switchStructures() = 0;
  // Its help commands.
  enum class Help { Contents, Overview, GettingStarted, Background, About, Versions };
  virtual void help(Help topic) = 0;
};
