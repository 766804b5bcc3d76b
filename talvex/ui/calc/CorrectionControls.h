// What the two correction windows share: their text notes and the picture
// panels that cover the window.
#pragma once

#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace correction {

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
