// What an edit of a correction window does with a key pressed in it, and the
// keys besides printable characters that its rules see.
#pragma once

namespace corrections {

inline constexpr char kBackspaceKey = '\b';
inline constexpr char kEnterKey = '\r';

enum class EditKey {
  Take,     // the edit takes the character
  Swallow,  // the key is dropped
  Advance,  // Enter in a non-empty edit: the focus moves on
};

}  // namespace corrections
