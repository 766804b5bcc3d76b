// What every window builds with: the screen factor, named buttons, and the
// translation of a key press into the character a typing rule reads.
#pragma once

#include <QPushButton>
#include <QString>
#include <optional>

class QKeyEvent;
class QWidget;

namespace platform {

// Window sizes are given for a 96 dots-per-inch screen; on a screen of 120
// dots per inch they are multiplied by 1.25.
double screenFactor();

// Whether Return may press the button when it has the focus in a dialog
// (Qt's "auto default"); a button of a plain window never is.
enum class ReturnPresses { AsQtDecides, Never };

// After a window refused to close: a close request that came while the
// window was asking whether to close (the close button pressed twice) was
// granted by Qt, the window being already closing, and took the window away;
// it is shown again.
void keepWindowAfterRefusedClose(QWidget& window);

// A push button found by `name` (its objectName) showing `caption`.
QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption,
                         ReturnPresses returnPresses = ReturnPresses::Never);

// The same, with `handler` of the window connected to its click.
template <class Window>
QPushButton* namedButton(Window* window, const char* name, const QString& caption, void (Window::*handler)(),
                         ReturnPresses returnPresses = ReturnPresses::Never) {
  QPushButton* b = namedButton(static_cast<QWidget*>(window), name, caption, returnPresses);
  QObject::connect(b, &QPushButton::clicked, window, handler);
  return b;
}

// A key press as the typing rules of the search boxes see it.
struct TypedKey {
  enum class Kind {
    Enter,      // Return or Enter: `character` is '\r'
    Escape,     // '\x1b'
    Backspace,  // '\b'
    Printable,  // a printable ASCII character (space to '~')
    Control,    // another ASCII character: a control character or DEL (Tab, Ctrl+letter)
    Foreign,    // text beyond ASCII (`printable` tells whether it shows)
    NoText,     // a key without text: cursor keys, function keys, Delete, modifiers
  };
  Kind kind = Kind::NoText;
  char character = 0;             // the ASCII character for every kind but Foreign and NoText
  bool withControlOrAlt = false;  // Ctrl or Alt was held (a shortcut)
  bool printable = false;         // for Foreign: the text shows
  int textLength = 0;             // the key's text in UTF-16 units (a composed text may be longer than 1)
};
TypedKey typedKey(const QKeyEvent& key);

// The character an edit's key rule reads: Enter, Backspace or a printable character (one that is not ASCII as
// '\0', which no rule takes). Nothing for keys that type no character (cursor keys, shortcuts): the control
// handles those itself.
std::optional<char> ruleCharacter(const QKeyEvent& key);

}  // namespace platform
