/*
 * Finds files and programs around the running executable and starts desktop tools. helpFile and
 * helpFolder search the same ordered folders that helpFolders builds. startTextEditor creates the
 * notes file at notesFile's path and, once per process, connects removeEmptyNotesFile to the
 * application quitting. Programs are looked up beside the executable, then on the search path, and
 * started detached so nothing waits for them. openHelp passes existing files to the single
 * HelpWindow.
 */
#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/HelpWindow.h"

namespace platform {

QString installedDataFolder() {
  const QDir bin(QCoreApplication::applicationDirPath());
  // From <prefix>/bin, "../share/orvale" resolves to <prefix>/share/orvale; absolutePath removes
  // the "..".
  const QString share = QDir(bin.filePath(QStringLiteral("../share/orvale"))).absolutePath();
  return QFileInfo(share).isDir() ? share : QString();
}

namespace {

// Every plain file name is compared case-insensitively, so "Index.HTML" matches "index.html". The
// first match in entryList's order wins, and a missing folder gives an empty string.
QString findIgnoringCase(const QDir& folder, const QString& name) {
  for (const QString& entry : folder.entryList(QDir::Files))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder.filePath(entry);
  return {};
}

// Search order: help beside the executable, then the installed package's help, then the source
// folder; empty entries are left out.
QStringList helpFolders(const QString& sourceHelpFolder) {
  QStringList folders = {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"))};
  const QString installed = installedDataFolder();
  if (!installed.isEmpty()) folders << QDir(installed).filePath(QStringLiteral("help"));
  if (!sourceHelpFolder.isEmpty()) folders << sourceHelpFolder;
  return folders;
}

}  // namespace

QString helpFile(const QString& name, const QString& sourceHelpFolder) {
  for (const QString& folder : helpFolders(sourceHelpFolder)) {
    const QString file = findIgnoringCase(QDir(folder), name);
    if (!file.isEmpty()) return file;
  }
  return {};
}

QString helpFolder(const QString& sourceHelpFolder) {
  for (const QString& folder : helpFolders(sourceHelpFolder))
    if (QFileInfo(folder).isDir()) return folder;
  // When none of the folders exists, the source folder is returned as given, even if it is empty
  // or missing.
  return sourceHelpFolder;
}

QString notesFile() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // The runtime location is empty or missing when XDG_RUNTIME_DIR is not usable; the cache
  // location plus "orvale" is used instead.
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(QStringLiteral("orvale"));
  return QDir(folder).filePath(QStringLiteral("orvale-notes.txt"));
}

void removeEmptyNotesFile() {
  const QFileInfo notes(notesFile());
  // Only an existing file of zero bytes is removed; a file with notes in it stays.
  if (notes.isFile() && notes.size() == 0) QFile::remove(notes.filePath());
}

bool startTextEditor(const QString& file) {
  QString path = file;
  if (path.isEmpty()) {
    path = notesFile();
    // mkpath makes the cache folder when the fallback is in use. The file is created only when
    // missing, so existing notes are never truncated.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.exists() && f.open(QIODevice::WriteOnly)) f.close();
    // The static initializer runs once per process, so repeated calls connect the clean-up once.
    // If no application object exists at that first call, it is never connected.
    static const bool removedAtTheEnd = [] {
      if (QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &removeEmptyNotesFile);
      return true;
    }();
    Q_UNUSED(removedAtTheEnd);
  }
  // xdg-open passes the file to the desktop's default handler; the result says only whether the
  // handler process started.
  return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
}

QString findCalculator() {
  for (const char* name : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return {};
}

bool startCalculator() {
  const QString calc = findCalculator();
  return !calc.isEmpty() && QProcess::startDetached(calc, {});
}

bool startProgram(const QString& name) {
  QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
  // The copy beside the executable must be executable; otherwise the search path is used, which
  // gives an empty path when the program is not found.
  if (!QFileInfo(path).isExecutable()) path = QStandardPaths::findExecutable(name);
  return !path.isEmpty() && QProcess::startDetached(path, {});
}

bool isRunnable(const QString& path) {
  const QFileInfo info(path);
  return !path.isEmpty() && info.isFile() && info.isExecutable();
}

QString findCompanion(const QString& name, const QString& locatedDir, const QString& buildPath) {
  // locatedDir is tried before the application's folder; an empty locatedDir is skipped.
  for (const QString& dir : {locatedDir, QCoreApplication::applicationDirPath()})
    if (!dir.isEmpty() && isRunnable(QDir(dir).filePath(name))) return QDir(dir).filePath(name);
  // An empty buildPath fails isRunnable and falls through to the search path.
  if (isRunnable(buildPath)) return buildPath;
  return QStandardPaths::findExecutable(name);
}

bool openHelp(const QString& htmlFile, const QString& topic) {
  if (!QFileInfo::exists(htmlFile)) return false;
  HelpWindow::instance().showTopic(htmlFile, topic);
  return true;
}

}  // namespace platform

namespace platform {

QIcon themeIcon(const QString& name) {
  // The search paths and theme name are set on the first call only; later calls just look icons
  // up.
  static const bool ready = [] {
    // Platforms without a desktop theme (offscreen, bare X servers) know no
    // icon folders: add the desktop's data folders.
    QStringList paths = QIcon::themeSearchPaths();
    QStringList data = qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // When XDG_DATA_DIRS is unset or empty, the XDG base directory defaults are used.
    if (data.isEmpty()) data = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    for (const QString& d : data)
      if (!paths.contains(d + QStringLiteral("/icons"))) paths << d + QStringLiteral("/icons");
    QIcon::setThemeSearchPaths(paths);
    // hicolor is only the fallback theme, so it is treated like no theme at all.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor"))
      QIcon::setThemeName(QStringLiteral("Adwaita"));
    return true;
  }();
  Q_UNUSED(ready);
  if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  // When neither the plain name nor the symbolic one exists, fromTheme gives a null icon.
  return QIcon::fromTheme(name + QStringLiteral("-symbolic"));
}

}  // namespace platform
