// Character-counting helpers for UTF-8 texts laid out in columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvex::display::detail {

// Windows-1252 bytes as UTF-8 (ASCII unchanged; the five undefined bytes become U+FFFD).
std::string fromWindows1252(std::string_view bytes);

// The number of characters of a UTF-8 text (continuation bytes not counted).
std::size_t charCount(std::string_view text);
// The first n characters (the whole text when shorter).
std::string_view firstChars(std::string_view text, std::size_t n);
// The last n characters (the whole text when shorter).
std::string_view lastChars(std::string_view text, std::size_t n);
// The character at 1-based position `position` (as a UTF-8 piece), empty beyond the end.
std::string_view charAt(std::string_view text, std::size_t position);

// Blanks added at the end up to `width` characters; a longer text is kept whole.
std::string padRight(std::string_view text, std::size_t width);
// Blanks put in front up to `width` characters; a longer text is kept whole.
std::string padLeft(std::string_view text, std::size_t width);
// Blanks appended to `line` until it holds `width` characters.
void padTo(std::string& line, std::size_t width);

}  // namespace talvex::display::detail
