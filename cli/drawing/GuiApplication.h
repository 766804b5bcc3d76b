// The drawing commands need fonts, hence a QGuiApplication; without a display
// the offscreen platform serves.
#pragma once

#include <QGuiApplication>
#include <memory>

namespace orvale {

// A GUI application for the command's run, unless one exists already.
inline std::unique_ptr<QGuiApplication> guiApplication() {
  if (QCoreApplication::instance()) return nullptr;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "orvale";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace orvale
