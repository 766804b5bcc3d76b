// The structure editor's entry: the command line (StartUp.h), the main window
// with its pickers and the template file, the message loop.
#include <QApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

#include "MainFrm.h"
#include "StartUp.h"
#include "platform/Desktop.h"
#include "platform/QtDialogs.h"
#include "platform/FileDialogs.h"

int main(int argc, char** argv) {
  // A bad command line is answered without a display.
  QStringList arguments;
  // Starts at 1 so the program's own name is left out. Words are decoded with the local 8-bit
  // encoding.
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const molvane::ui::StartRequest request = molvane::ui::parseStartArguments(arguments);
  if (!request.error.isEmpty()) {
    std::fprintf(stderr, "molvane: %s\n%s\n", qPrintable(request.error), molvane::ui::kUsageText);
    // Exit code 2 marks a bad command line, apart from the 0 and 1 that --check returns.
    return 2;
  }
  QApplication app(argc, argv);
  platform::fitFileDialogs(app);
  QApplication::setApplicationName(QString::fromLatin1(TMainForm::kProgramTitle));
  // The template path is looked up before the --check branch, so the check reports the same file
  // the window would load.
  const QString templates = molvane::ui::findTemplateFile();
  if (request.check) {
    const QString help = platform::helpFile(QStringLiteral("Molvane.html"), QStringLiteral(ORVALE_HELP_DIR));
    const bool templatesThere = QFileInfo::exists(templates);
    std::printf("help: %s\n", help.isEmpty() ? "(missing)" : qPrintable(help));
    std::printf("templates: %s\n", templatesThere ? qPrintable(templates) : "(missing)");
    // Returns 1 when either the help file or the template file is missing; in check mode no window
    // is ever created.
    return help.isEmpty() || !templatesThere ? 1 : 0;
  }

  platform::QtDialogs dialogs(QString::fromLatin1(TMainForm::kProgramTitle));
  TMainForm window(dialogs, templates);
  // The dialogs are built before the window because its constructor takes them. They can only be
  // parented to the window once it exists.
  dialogs.setParent(&window);
  window.setHandoffFile(request.handoffFile);
  window.show();
  // The window is shown before the file is opened. OpenMolFile's result is discarded, so the
  // message loop starts whatever it returns.
  if (!request.molFile.isEmpty())
    static_cast<void>(window.OpenMolFile(request.molFile, molvane::Editor::LoadAs::Replace));
  return app.exec();
}
