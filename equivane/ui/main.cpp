// The speciation program's entry: the main window (which creates the result
// windows), the start-up checks, the hand-off, the message loop.
//
//   equivane                  takes a hand-off block from the clipboard, if it holds one
//   equivane --handoff FILE   takes the block from FILE (a desktop without a clipboard, tests)
//   equivane FILE             opens the data file FILE
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <cstdio>

#include "StartArguments.h"
#include "fmSpMain.h"
#include "platform/QtDialogs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("equivane"));

  const equivane::ui::StartRequest request = equivane::ui::parseStartArguments(app.arguments().mid(1));
  if (!request.error.isEmpty()) {
    std::fprintf(stderr, "equivane: %s\n%s\n", qPrintable(request.error), equivane::ui::kUsageText);
    return 2;
  }

  platform::QtDialogs dialogs(QStringLiteral("Equivane"));
  TSpMain window(dialogs);
  dialogs.setParent(&window);
  QObject::connect(&window, &TSpMain::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);

  // The program converts with "." whatever the desktop uses; the user is told once.
  window.checkDecimalSeparator(QLocale::system().decimalPoint());
  QLocale::setDefault(QLocale::c());

  if (!request.handoffFile.isEmpty()) {
    window.startWithHandoffFile(request.handoffFile);
  } else if (!request.dataFile.isEmpty()) {
    window.openDataFile(request.dataFile);
  } else if (const QClipboard* clipboard = QGuiApplication::clipboard()) {
    window.startWithHandoff(clipboard->text().toStdString());
  }
  window.show();
  return app.exec();
}
