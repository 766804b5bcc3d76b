// The engines' one text toolkit: trimming, ASCII case folding, splitting, and
// Windows-1252 bytes as UTF-8.
// Every name says what it strips or folds. Table bytes are Windows-1252, so
// case folding touches ASCII letters only and never depends on the locale.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <string_view>
#include <vector>

namespace textkit {

// ------------------------------------------------------------------ trimming

// Strips the characters for which strip(c) is true from both ends.
template <class Pred>
constexpr std::string_view trimIf(std::string_view s, Pred strip) {
  while (!s.empty() && strip(s.front())) s.remove_prefix(1);
  while (!s.empty() && strip(s.back())) s.remove_suffix(1);
  return s;
}

constexpr bool isBlank(char c) { return c == ' '; }
constexpr bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
// Blank, tab, CR, LF and every other control character below the blank.
constexpr bool isControlOrBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Blanks at the end only (a padded field's value). A wide field holds mostly
// padding: it is passed over eight blanks at a time.
constexpr std::string_view trimTrailingBlanks(std::string_view s) {
  if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
    while (s.size() >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, s.data() + s.size() - 8, 8);
      word ^= kEightBlanks;  // a zero byte for each blank; the last character is the highest byte
      if (word != 0) return s.substr(0, s.size() - static_cast<std::size_t>(std::countl_zero(word) / 8));
      s.remove_suffix(8);
    }
  }
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
// Blanks (the dBase padding character) at both ends.
constexpr std::string_view trimBlanks(std::string_view s) { return trimIf(trimTrailingBlanks(s), isBlank); }
// Blanks and tabs at both ends (molfile columns).
constexpr std::string_view trimSpacesAndTabs(std::string_view s) { return trimIf(s, isSpaceOrTab); }
// Blanks, tabs, line ends, NULs and other control characters at both ends.
constexpr std::string_view trimControlsAndBlanks(std::string_view s) {
  return trimIf(trimTrailingBlanks(s), isControlOrBlank);
}

// The same two trimmings as a string of its own, for a result that is kept or
// joined to other text.
inline std::string trimmedOfBlanks(std::string_view s) { return std::string(trimBlanks(s)); }
inline std::string trimmedOfControlsAndBlanks(std::string_view s) { return std::string(trimControlsAndBlanks(s)); }

// ---------------------------------------------------------------- case folding

constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperAscii(c);
  return out;
}
inline std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// Whether the text with its ASCII letters lowered begins with, or holds, the
// part: lowerAscii(text) compared, without making the copy.
constexpr bool loweredStartsWith(std::string_view text, std::string_view part) {
  if (text.size() < part.size()) return false;
  for (std::size_t i = 0; i < part.size(); ++i)
    if (lowerAscii(text[i]) != part[i]) return false;
  return true;
}
constexpr bool loweredContains(std::string_view text, std::string_view part) {
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at)
    if (loweredStartsWith(text.substr(at), part)) return true;
  return false;
}

// ------------------------------------------------------------------ splitting

// The lines of a text ended by LF, CR LF or a lone CR; the line ends are not
// part of the lines. A last line without a line end counts; the empty rest
// after a final line end does not.
inline std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The fields of one line between separators; n separators give n + 1 fields.
inline std::vector<std::string_view> splitFields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

// The UTF-8 bytes of a code point, appended to out.
inline void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The code point of a byte of text stored as Windows-1252 (the tables' code
// page); U+FFFD for the five bytes it leaves undefined.
constexpr char32_t windows1252CodePoint(unsigned char b) {
  constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  if (b < 0x80 || b >= 0xA0) return b;
  return kHigh[b - 0x80] ? kHigh[b - 0x80] : 0xFFFD;
}

}  // namespace textkit
