// What the feature windows ask of the main window: bring it up to date, show
// one of its pages, run a search the way every page runs one, its commands,
// the details page's medium. The main window implements it.
#pragma once

#include <functional>
#include <initializer_list>

#include "kit/MainCommands.h"
#include "talvex/spec/Specifications.h"

class QWidget;

// The main window's pages, in their order.
enum class MainPage { Ligands, Metals, References, Details, Browse, ExperimentList };

class MainLink {
 public:
  virtual ~MainLink() = default;

  // The main window itself (the parent of windows that belong to it).
  virtual QWidget* mainWidget() = 0;

  // Brings the list boxes, summary memos, page buttons and list commands up
  // to date with the specifications and the experiment list.
  virtual void refreshAll() = 0;
  // A new list: both displays reset and shown at its first experiment.
  virtual void showNewList() = 0;
  virtual void showPage(MainPage page) = 0;
  // A list page's highlight buttons follow its list.
  virtual void updateListButtons(talvex::spec::ListKind kind) = 0;
  // The new-user hint is hidden for good.
  virtual void endFirstUse() = 0;
  virtual bool hintsOn() const = 0;
  // While a match or search runs only the controls in `keep` act.
  virtual void setInteractive(bool interactive, std::initializer_list<QWidget*> keep = {}) = 0;
  // Runs a page's search the way every page runs it: the hourglass, only its
  // Abort button shown and live, everything given back afterwards.
  virtual void runSearch(QWidget* abort, const std::function<void()>& search) = 0;
  virtual MainCommands& commands() = 0;
  // The specification summaries of the list pages shown or hidden.
  virtual void showSummaries(bool shown) = 0;
  // The details page chooses entry `entry` of its media list, as a
  // double-click on it does.
  virtual void selectDetailsMedium(int entry) = 0;
  // The ligand page's "Search" has the focus when it may be used.
  virtual void focusLigandSearch() = 0;
};
