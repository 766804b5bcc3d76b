// Pictures of the tool buttons that the desktop's icon theme has no fitting
// picture for: a few letters in a rounded box, and small speciation curves.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace equivane::ui {

QIcon letterIcon(const QString& letters, const QColor& colour);
QIcon curvesIcon();

}  // namespace equivane::ui
