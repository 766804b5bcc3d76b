// A window's own file dialog as a test sees it: the handler that opens it
// runs, the dialog is looked at while it is up, then cancelled.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QString>
#include <QTimer>

namespace platform::testing {

struct SeenFileDialog {
  bool shown = false;
  QString title;
  QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
  bool readOnly = false;
};

// Runs `open`, which shows a modal file dialog (the window's file chooser
// left as the program has it), and cancels the dialog.
template <class Open>
SeenFileDialog seeFileDialog(Open open) {
  SeenFileDialog seen;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&seen] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      seen = {true, dialog->windowTitle(), dialog->acceptMode(), dialog->testOption(QFileDialog::ReadOnly)};
      dialog->reject();
    }
  });
  probe.start(10);
  open();
  return seen;
}

}  // namespace platform::testing
