// The file dialogs of the windows.
#pragma once

#include <QString>

class QApplication;
class QFileDialog;
class QWidget;

namespace platform {

// Makes `dialog` a dialog that opens an existing file. It is read-only, as
// the desktop's own file choosers are: an open dialog never needs to delete,
// rename or create anything, and Qt's dialog deletes a folder with all it
// holds on its Delete key.
void makeOpenDialog(QFileDialog& dialog);

// Makes each of Qt's own file dialogs of the program, each time it shows,
// as wide as its texts need at the screen's font: every place beside the
// list whole, the list's dates whole beside a name column of 30
// characters, and the longest file type. It never grows beyond the screen.
// (The desktop's own dialogs size themselves.) Once per program; again does
// nothing.
void fitFileDialogs(QApplication& app);

// An existing file chosen in a read-only open dialog; empty when the user
// cancels.
QString chooseFileToOpen(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

}  // namespace platform
