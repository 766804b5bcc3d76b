// The main window's commands. A command is any of a menu item, a tool bar
// button and page buttons that run one handler and are enabled together:
// creating a control joins it to its command, the window connects each
// command's handler once, and enabling a command reaches every control of it.
#pragma once

#include <QPointer>
#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "talvex/browse/BrowseView.h"

class QAbstractButton;
class QAction;
class QMenu;
class QObject;
class QString;

enum class MainCommand {
  MatchSpecifications,
  CancelListAllSpecifications,
  CancelExperimentList,
  ReloadExperimentList,
  SaveExperimentList,
  DataToDisk,
  DataToCsvFile,
  DataToClipboard,
  DataToPrinter,
  ProtonateExperimentList,
  FullDisplay,
  CondensedDisplay,
  PrinterSetup,
  CompareMetals,
  SearchLigands,
  LigandsByClass,
  ClearLigands,
  SearchMetals,
  ClearMetals,
  SearchReferences,
  ClearReferences,
  ClearDetails,
  Browse,
  BrowseExperiments,  // the five browsed tables, in the order of talvex::browse::BrowseKind
  BrowseLigands,
  BrowseMetals,
  BrowseReferences,
  BrowseAuthors,
  HelpContents,
  BackgroundHelp,
  Count
};

// The command that browses `kind`.
MainCommand browseCommand(talvex::browse::BrowseKind kind);

class MainCommands {
 public:
  enum class Initially { Enabled, Disabled };
  // A menu item of `command` named `objectName`.
  QAction* addItem(MainCommand command, QMenu* menu, const QString& caption, const char* objectName,
                   Initially initially);
  // A button joins `command`.
  void join(MainCommand command, QAbstractButton* button);
  // Every control of `command` runs `handler`.
  void connect(MainCommand command, QObject* context, const std::function<void()>& handler);
  // Every control of `command` enabled or disabled; with `visible` false its
  // menu items are hidden and its buttons too (a hidden button stays hidden).
  void setEnabled(MainCommand command, bool enabled, bool visible = true);
  // The command's (first) menu item and button.
  QAction* item(MainCommand command) const;
  QAbstractButton* button(MainCommand command) const;

 private:
  struct Controls {
    std::vector<QPointer<QAction>> items;
    std::vector<QPointer<QAbstractButton>> buttons;
  };
  Controls& of(MainCommand command) { return controls_[static_cast<std::size_t>(command)]; }
  std::array<Controls, static_cast<std::size_t>(MainCommand::Count)> controls_;
};
