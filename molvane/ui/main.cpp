// The structure editor's entry: the main window with its pickers, the
// template file beside the program, the message loop.
//
//   molvane --check    starts, prints the help file it found, and ends (0 when it is there)
#include <QApplication>
#include <QDir>

#include "MainFrm.h"
#include "molvane/Templates.h"
#include "platform/Desktop.h"
#include "platform/QtDialogs.h"
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(TMainForm::kProgramTitle));

  // "Molvanetemplates.sdf" beside the program (any case); without it the
  // editor uses the templates it carries.
  QString templates;
  const QDir programFolder(QCoreApplication::applicationDirPath());
  const QString wanted =
      QString::fromLatin1(molvane::kTemplateFileName.data(), static_cast<qsizetype>(molvane::kTemplateFileName.size()));
  for (const QString& entry : programFolder.entryList(QDir::Files))
    if (entry.compare(wanted, Qt::CaseInsensitive) == 0) templates = programFolder.filePath(entry);

  platform::QtDialogs dialogs(QString::fromLatin1(TMainForm::kProgramTitle));
  TMainForm window(dialogs, templates);
  dialogs.setParent(&window);
  if (app.arguments().contains(QStringLiteral("--check"))) {
    const QString help = platform::helpFile(QStringLiteral("Molvane.html"), QStringLiteral(ORVALE_HELP_DIR));
    std::printf("help: %s\n", help.isEmpty() ? "(missing)" : qPrintable(help));
    return help.isEmpty() ? 1 : 0;
  }
  window.show();
  return app.exec();
}
