// The engines' one text toolkit: trimming, ASCII case folding and splitting.
// Every name says what it strips or folds. Table bytes are Windows-1252, so
// case folding touches ASCII letters only and never depends on the locale.
#pragma once

#include <string>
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

// Blanks (the dBase padding character) at both ends.
constexpr std::string_view trimBlanks(std::string_view s) { return trimIf(s, isBlank); }
// Blanks at the end only (a padded field's value).
constexpr std::string_view trimTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
// Blanks and tabs at both ends (molfile columns).
constexpr std::string_view trimSpacesAndTabs(std::string_view s) { return trimIf(s, isSpaceOrTab); }
// Blanks, tabs, line ends, NULs and other control characters at both ends.
constexpr std::string_view trimControlsAndBlanks(std::string_view s) { return trimIf(s, isControlOrBlank); }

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

}  // namespace textkit
