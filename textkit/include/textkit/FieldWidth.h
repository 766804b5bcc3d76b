// A text brought to a field's width in bytes (the tables' and the exported
// texts' fields are one byte a character): padded with blanks at the end, cut,
// or both, as asked.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textkit {

enum class Width {
  Exactly,  // padded when shorter, cut when longer
  AtLeast,  // padded when shorter, kept whole when longer
  AtMost,   // cut when longer, kept as it is when shorter
};

inline std::string toWidth(std::string_view text, std::size_t width, Width how = Width::Exactly) {
  std::string out(how == Width::AtLeast ? text : text.substr(0, width));
  if (how != Width::AtMost && out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

}  // namespace textkit
