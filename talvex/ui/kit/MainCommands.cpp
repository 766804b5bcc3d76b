/*
 * Groups the menu actions and buttons of each MainCommand in a fixed array indexed by the enum's
 * value. The controls are held by QPointer, so a control deleted elsewhere turns null and is
 * skipped by connect and setEnabled. connect wires only the controls registered so far, so addItem
 * and join must come first.
 */
#include "kit/MainCommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

MainCommand browseCommand(talvex::browse::BrowseKind kind) {
  // The kind's integer value is added to BrowseExperiments; a kind whose value is 2 maps to
  // BrowseMetals. This holds only while the five browse commands stay in BrowseKind's order.
  return static_cast<MainCommand>(static_cast<int>(MainCommand::BrowseExperiments) + static_cast<int>(kind));
}

QAction* MainCommands::addItem(MainCommand command, QMenu* menu, const QString& caption, const char* objectName,
                               Initially initially) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(QString::fromLatin1(objectName));
  a->setEnabled(initially == Initially::Enabled);
  of(command).items.emplace_back(a);
  return a;
}

void MainCommands::join(MainCommand command, QAbstractButton* button) { of(command).buttons.emplace_back(button); }

// Each call adds new connections, so connecting a command twice makes its handler run twice per
// click.
void MainCommands::connect(MainCommand command, QObject* context, const std::function<void()>& handler) {
  for (const auto& a : of(command).items)
    if (a) QObject::connect(a, &QAction::triggered, context, handler);
  for (const auto& b : of(command).buttons)
    if (b) QObject::connect(b, &QAbstractButton::clicked, context, handler);
}

void MainCommands::setEnabled(MainCommand command, bool enabled, bool visible) {
  for (const auto& b : of(command).buttons) {
    if (!b) continue;
    b->setEnabled(enabled);
    // Buttons are only ever hidden here, never shown again, while menu items follow `visible` both
    // ways.
    if (!visible) b->hide();
  }
  for (const auto& a : of(command).items) {
    if (!a) continue;
    a->setEnabled(enabled);
    a->setVisible(visible);
  }
}

QAction* MainCommands::item(MainCommand command) const {
  const auto& items = controls_[static_cast<std::size_t>(command)].items;
  // Only the first registered control is returned; null when none was added or joined.
  return items.empty() ? nullptr : items.front().data();
}

QAbstractButton* MainCommands::button(MainCommand command) const {
  const auto& buttons = controls_[static_cast<std::size_t>(command)].buttons;
  return buttons.empty() ? nullptr : buttons.front().data();
}
