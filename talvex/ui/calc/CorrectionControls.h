// What the two correction windows share: the key as their logic's key rules
// see it, the lg K axis of their charts, their text notes and the picture
// panels that cover the window.
#pragma once

#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>
#include <optional>

#include "platform/Controls.h"

namespace correction {

// The key as the key rules see it: Enter, Backspace or a printable character (one that is not ASCII as '\0',
// which no rule takes). Nothing for keys that type no character (cursor keys, shortcuts): the control
// handles those itself.
inline std::optional<char> ruleKey(const QKeyEvent& key) {
  using Kind = platform::TypedKey::Kind;
  const platform::TypedKey typed = platform::typedKey(key);
  switch (typed.kind) {
    case Kind::Enter:
    case Kind::Backspace:
    case Kind::Printable: return typed.character;
    case Kind::Foreign: return typed.textLength == 1 && typed.printable ? std::optional<char>('\0') : std::nullopt;
    case Kind::Escape:
    case Kind::Control:
    case Kind::NoText: break;
  }
  return std::nullopt;
}

// The left axis from `low` to `high` (whole numbers), with ticks close enough to read a value off.
inline void setLgKAxis(QValueAxis* axis, double low, double high) {
  const double span = std::max(high - low, 1.0);
  const double step = span <= 1 ? 0.25 : span <= 3 ? 0.5 : span <= 6 ? 1 : std::ceil(span / 6);
  axis->setRange(low, high);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(low);
  axis->setTickInterval(step);
  axis->setLabelFormat(step < 0.5 ? QStringLiteral("%.2f")
                       : step < 1 ? QStringLiteral("%.1f")
                                  : QStringLiteral("%.0f"));
}

// A read-only note in the fixed-pitch font, its lines as given.
inline QPlainTextEdit* note(const char* name, QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(parent->font().pointSize());
  memo->setFont(fixed);
  return memo;
}

// The number of pixels `lines` lines of a note take, frame included.
inline int noteHeight(const QPlainTextEdit* memo, int lines) {
  const QFontMetrics m(memo->font());
  return lines * m.lineSpacing() + 2 * memo->frameWidth() + static_cast<int>(2 * memo->document()->documentMargin()) +
         2;
}

// A picture panel over the top of the window: a picture in rich text and its "&Cancel" button, hidden until
// asked for.
struct PicturePanel {
  QFrame* frame = nullptr;
  QLabel* picture = nullptr;
  QPushButton* cancel = nullptr;
};

inline PicturePanel picturePanel(const char* name, const char* cancelName, const QString& html, QWidget* parent) {
  PicturePanel p;
  p.frame = new QFrame(parent);
  p.frame->setObjectName(QString::fromLatin1(name));
  p.frame->setFrameShape(QFrame::Box);
  p.frame->setAutoFillBackground(true);
  QPalette white = p.frame->palette();
  white.setColor(QPalette::Window, Qt::white);
  p.frame->setPalette(white);
  auto* layout = new QVBoxLayout(p.frame);
  p.picture = new QLabel(html, p.frame);
  p.picture->setTextFormat(Qt::RichText);
  QFont larger = parent->font();
  larger.setPointSizeF(larger.pointSizeF() + 1);
  p.picture->setFont(larger);
  p.picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  p.picture->setWordWrap(true);
  p.cancel = new QPushButton(QStringLiteral("&Cancel"), p.frame);
  p.cancel->setObjectName(QString::fromLatin1(cancelName));
  p.cancel->setAutoDefault(false);
  layout->addWidget(p.picture, 1);
  layout->addWidget(p.cancel, 0, Qt::AlignRight);
  p.frame->hide();
  return p;
}

}  // namespace correction
