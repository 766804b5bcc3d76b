/*
 * Implements the shared window helpers: the screen scaling factor, named push buttons, the re-show
 * after a refused close, and the sorting of key presses. typedKey sorts a QKeyEvent into a
 * TypedKey, and ruleCharacter narrows that to the one character, if any, that a typing rule reads.
 */
#include "platform/Controls.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace platform {

double screenFactor() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // The logical DPI is rounded: 119.6 rounds to 120 and gives 1.25, while 96, 144 or a missing
  // primary screen give 1.0.
  return screen && std::lround(screen->logicalDotsPerInch()) == 120 ? 1.25 : 1.0;
}

void keepWindowAfterRefusedClose(QWidget& window) {
  // A visible window that still has its native window needs nothing; otherwise hiding and showing
  // brings it back.
  if (window.windowHandle() && window.windowHandle()->handle() && window.isVisible()) return;
  window.hide();
  window.show();
}

QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption, ReturnPresses returnPresses) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  // With autoDefault off, Return never presses this button, even when it has the focus in a
  // dialog.
  if (returnPresses == ReturnPresses::Never) b->setAutoDefault(false);
  return b;
}

TypedKey typedKey(const QKeyEvent& key) {
  TypedKey t;
  t.withControlOrAlt = (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0;
  switch (key.key()) {
    case Qt::Key_Return:
    // These keys are settled by key code before the text is read, so their character is fixed
    // whatever text the event carries.
    case Qt::Key_Enter: t.kind = TypedKey::Kind::Enter, t.character = '\r'; return t;
    case Qt::Key_Escape: t.kind = TypedKey::Kind::Escape, t.character = '\x1b'; return t;
    case Qt::Key_Backspace: t.kind = TypedKey::Kind::Backspace, t.character = '\b'; return t;
    default: break;
  }
  const QString text = key.text();
  t.textLength = static_cast<int>(text.size());
  if (text.isEmpty()) return t;
  const char16_t first = text.at(0).unicode();
  // A single UTF-16 unit below 0x80 is ASCII. Units 0x20 to 0x7e are Printable, while those below
  // 0x20 and 0x7f are Control; Tab (0x09), for example, is Control.
  if (text.size() == 1 && first < 0x80) {
    t.character = static_cast<char>(first);
    t.kind = first >= 0x20 && first != 0x7f ? TypedKey::Kind::Printable : TypedKey::Kind::Control;
    return t;
  }
  // Longer texts and non-ASCII units are Foreign; printability is read from the first unit only.
  t.kind = TypedKey::Kind::Foreign;
  t.printable = text.at(0).isPrint();
  return t;
}

std::optional<char> ruleCharacter(const QKeyEvent& key) {
  using Kind = TypedKey::Kind;
  const TypedKey typed = typedKey(key);
  switch (typed.kind) {
    case Kind::Enter:
    case Kind::Backspace:
    case Kind::Printable: return typed.character;
    // A single printable non-ASCII unit becomes '\0', which no rule accepts. A text of two units,
    // such as a surrogate pair, gives nothing.
    case Kind::Foreign: return typed.textLength == 1 && typed.printable ? std::optional<char>('\0') : std::nullopt;
    case Kind::Escape:
    case Kind::Control:
    case Kind::NoText: break;
  }
  return std::nullopt;
}

}  // namespace platform
