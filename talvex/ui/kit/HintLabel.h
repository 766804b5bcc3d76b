// The pages' hint and memo texts: one colour, folded when the window is
// narrow (large fonts, 120 dpi).
#pragma once

#include <QLabel>

inline QLabel* hintLabel(const QString& text, const char* name, QWidget* parent = nullptr) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setStyleSheet(QStringLiteral("color: #1f3a68;"));
  label->setWordWrap(true);
  return label;
}
