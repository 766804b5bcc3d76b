// What the grab tools (grab_windows, grab_equivane, grab_results,
// grab_molvane: pictures of the windows, for looking at them) share with the
// window tests and benchmarks.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QWidget>
#include <cstdio>

namespace platform {

// The offscreen platform unless QT_QPA_PLATFORM names another; called before
// the application starts.
inline void useOffscreenUnlessTold() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The folder named first on the command line ("." without one), made if missing.
inline QString grabFolder(int argc, char** argv) {
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  return out;
}

// Writes `window`'s picture to `file`; a failure is said on standard error and the tool goes on.
inline void savePicture(QWidget& window, const QString& file) {
  if (!window.grab().save(file)) std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
}

}  // namespace platform
