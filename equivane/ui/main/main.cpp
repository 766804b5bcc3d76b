// The speciation program's entry: the main window (which creates the result
// windows), the start-up checks, the hand-off, the message loop.
//
//   equivane                  takes a hand-off block from the clipboard, if it holds one
//   equivane --handoff FILE   takes the block from FILE (a desktop without a clipboard, tests)
//   equivane FILE             opens the data file FILE
//   equivane ... --print-grids   prints the grids after the start instead of showing the window
//   equivane --check          starts, prints the help file it found, and ends (0 when it is there)
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <cstdio>
#include <string_view>

#include "main/StartArguments.h"
#include "main/fmSpMain.h"
#include "platform/Desktop.h"
#include "platform/QtDialogs.h"
#include "platform/FileDialogs.h"

int main(int argc, char** argv) {
  // Printing the grids needs no screen.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--print-grids" && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::fitFileDialogs(app);
  QApplication::setApplicationName(QStringLiteral("equivane"));

  QStringList arguments = app.arguments().mid(1);
  const bool check = arguments.removeAll(QStringLiteral("--check")) > 0;
  const equivane::ui::StartRequest request = equivane::ui::parseStartArguments(arguments);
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

  if (check) {
    const QString help = platform::helpFile(QStringLiteral("Equivane.html"), QStringLiteral(ORVALE_HELP_DIR));
    std::printf("help: %s\n", help.isEmpty() ? "(missing)" : qPrintable(help));
    return help.isEmpty() ? 1 : 0;
  }
  if (!request.handoffFile.isEmpty()) {
    window.startWithHandoffFile(request.handoffFile);
  } else if (!request.dataFile.isEmpty()) {
    window.openDataFile(request.dataFile);
  } else if (const QClipboard* clipboard = QGuiApplication::clipboard()) {
    window.startWithHandoff(clipboard->text().toStdString());
  }
  if (request.printGrids) {
    std::fputs(window.gridsText().toUtf8().constData(), stdout);
    return 0;
  }
  window.show();
  return app.exec();
}
