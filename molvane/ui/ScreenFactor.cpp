/*
 * Returns 1.25 when the primary screen's rounded logical dots per inch is exactly 120, else 1.0.
 */
#include "ScreenFactor.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace molvane::ui {

double screenFactor() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen && std::lround(screen->logicalDotsPerInch()) == 120 ? 1.25 : 1.0;
}

}  // namespace molvane::ui
