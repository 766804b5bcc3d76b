#include "platform/FileDialogs.h"

#include <QFileDialog>

namespace platform {

void makeOpenDialog(QFileDialog& dialog) {
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::ReadOnly);
}

QString chooseFileToOpen(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
  QFileDialog dialog(parent, caption, folder, filter);
  makeOpenDialog(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace platform
