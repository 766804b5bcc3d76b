// The file dialogs of the windows.
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace platform {

// Makes `dialog` a dialog that opens an existing file. It is read-only, as
// the desktop's own file choosers are: an open dialog never needs to delete,
// rename or create anything, and Qt's dialog deletes a folder with all it
// holds on its Delete key.
void makeOpenDialog(QFileDialog& dialog);

// An existing file chosen in a read-only open dialog; empty when the user
// cancels.
QString chooseFileToOpen(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

}  // namespace platform
