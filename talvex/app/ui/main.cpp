// The query program's entry: splash, windows, message loop. ORVALE_FULL_EDITION
// selects the edition of the executable.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "Picture.h"
#include "TalvexProgram.h"
#include "TitlePge.h"
#include "platform/QtDialogs.h"

namespace {

// The help folder next to the executable when it exists; otherwise the folder built in as
// ORVALE_HELP_DIR.
QString helpFolder() {
  const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
  return QFileInfo::exists(beside) ? beside : QStringLiteral(ORVALE_HELP_DIR);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
#ifdef ORVALE_FULL_EDITION
  const auto edition = talvex::db::Edition::Full;
#else
  const auto edition = talvex::db::Edition::Mini;
#endif
  const QString name = QString::fromLatin1(talvex::db::editionInfo(edition).programName);
  app.setApplicationName(name);
  // Closing windows does not end the program: it ends when TalvexProgram emits terminated, which
  // is connected below to app.exit with its code.
  app.setQuitOnLastWindowClosed(false);

  // Splash: borderless, on top, centred, one picture.
  QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(&splash);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new Picture(QStringLiteral(":/pictures/splash.svg"), &splash));
  const double f = TalvexProgram::screenFactor();
  // Truncated to whole pixels: at a factor of 1.25 the 482 by 311 picture becomes 602 by 388.
  splash.resize(static_cast<int>(482 * f), static_cast<int>(311 * f));
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    splash.move(screen->availableGeometry().center() - splash.rect().center());
  splash.show();
  // Paints the splash straight away and handles the pending events, because no event loop runs
  // until app.exec() and the program is built first.
  splash.repaint();
  QCoreApplication::processEvents();

  platform::QtDialogs dialogs(name);
  TalvexProgram::Options options;
  options.edition = edition;
  options.startDir = QDir::currentPath();
  options.helpDir = helpFolder();
  options.equivaneBuildPath = QStringLiteral(ORVALE_EQUIVANE_PATH);
  options.molvaneBuildPath = QStringLiteral(ORVALE_MOLVANE_PATH);
  options.settingsPath = QString::fromStdString(talvex::session::defaultSettingsPath());
  TalvexProgram program(options, dialogs);
  // The dialogs get their parent only once the program has made its title page.
  dialogs.setParent(program.titlePage());
  QObject::connect(&program, &TalvexProgram::terminated, &app, [&app](int code) { app.exit(code); });

  splash.hide();
  program.titlePage()->show();
  return app.exec();
}
