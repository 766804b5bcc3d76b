// The drawing commands need fonts, hence a QGuiApplication; the speciation
// graphs, whose charts are graphics widgets, need a QApplication. Without a
// display the offscreen platform serves.
#pragma once

#include <QGuiApplication>
#include <memory>

namespace orvale {

// An application of the kind for the command's run, unless one exists already.
template <class Application = QGuiApplication>
std::unique_ptr<Application> guiApplication() {
  if (QCoreApplication::instance()) return nullptr;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "orvale";
  static char* argv[] = {name, nullptr};
  return std::make_unique<Application>(argc, argv);
}

}  // namespace orvale
