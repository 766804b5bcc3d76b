// The query program's entry: splash, windows, message loop. ORVALE_FULL_EDITION
// selects the edition of the executable.
//
//   orvalequery [FILE.lst]     a list file given (a double-click on it) is reloaded after "Use Database"
//   orvalequery --check        starts, prints the help folder and the start folder it found, and ends
//                              (0 when both are there): the check of an installed package
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>

#include "kit/Picture.h"
#include "platform/Controls.h"
#include "platform/Desktop.h"
#include "platform/QtDialogs.h"
#include "program/TalvexProgram.h"
#include "program/TitlePge.h"
#include "talvex/session/StartFolder.h"
#include "platform/FileDialogs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::fitFileDialogs(app);
#ifdef ORVALE_FULL_EDITION
  const auto edition = talvex::db::Edition::Full;
#else
  const auto edition = talvex::db::Edition::Mini;
#endif
  const QString name = QString::fromLatin1(talvex::db::editionInfo(edition).programName);
  app.setApplicationName(name);
  app.setQuitOnLastWindowClosed(false);

  // Splash: borderless, on top, centred, one picture.
  QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(&splash);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new Picture(QStringLiteral(":/pictures/splash.svg"), &splash));
  const double f = platform::screenFactor();
  splash.resize(static_cast<int>(482 * f), static_cast<int>(311 * f));
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    splash.move(screen->availableGeometry().center() - splash.rect().center());
  splash.show();
  splash.repaint();
  QCoreApplication::processEvents();

  platform::QtDialogs dialogs(name);
  TalvexProgram::Options options;
  options.edition = edition;
  options.startDir = QString::fromStdString(
      talvex::session::databaseStartFolder(name.toStdString(), talvex::session::startFolderPlaces(ORVALE_DEMO_DIR))
          .folder);
  options.helpDir = platform::helpFolder(QStringLiteral(ORVALE_HELP_DIR));
  bool check = false;
  for (const QString& argument : app.arguments().mid(1)) {
    if (argument == QStringLiteral("--check"))
      check = true;
    else if (argument.endsWith(QStringLiteral(".lst"), Qt::CaseInsensitive))
      options.listFile = QFileInfo(argument).absoluteFilePath();
  }
  options.equivaneBuildPath = QStringLiteral(ORVALE_EQUIVANE_PATH);
  options.molvaneBuildPath = QStringLiteral(ORVALE_MOLVANE_PATH);
  options.settingsPath = QString::fromStdString(talvex::session::defaultSettingsPath());
  TalvexProgram program(options, dialogs);
  dialogs.setParent(program.titlePage());
  QObject::connect(&program, &TalvexProgram::terminated, &app, [&app](int code) { app.exit(code); });

  splash.hide();
  program.titlePage()->show();
  if (check) {
    const QString help = QDir(options.helpDir).filePath(name + QStringLiteral(".html"));
    const bool database = QFileInfo(QDir(options.startDir).filePath(name)).isDir();
    std::printf("help: %s%s\nstart folder: %s%s\n", qPrintable(help), QFileInfo::exists(help) ? "" : " (missing)",
                qPrintable(options.startDir), database ? "" : " (no database)");
    return QFileInfo::exists(help) && database ? 0 : 1;
  }
  return app.exec();
}
