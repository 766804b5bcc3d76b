/*
 * Counts, cuts and pads UTF-8 texts by characters rather than bytes, so that columns line up when
 * a text holds letters of several bytes. A character is counted at each byte that is not a
 * continuation byte, and firstChars finds the byte offset where a given number of characters ends;
 * lastChars and charAt are built on it and on charCount. The pad functions add blanks up to a
 * width in characters and never cut a longer text.
 */
#include "TextColumns.h"

#include <array>

#include "textkit/Text.h"

namespace talvex::display::detail {

namespace {

// A byte of the form 10xxxxxx continues a character; 0xA9 & 0xC0 gives 0x80, so 0xA9 is not
// counted.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string fromWindows1252(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  // An all-ASCII text comes back as it stands, with no conversion.
  if (i == bytes.size()) return std::string(bytes);
  std::string out(bytes.substr(0, i));
  out.reserve(bytes.size() + 8);
  // Bytes before the first one at 0x80 or above are copied; from there on each byte is converted.
  for (; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    textkit::appendUtf8(out, textkit::windows1252CodePoint(b));
  }
  return out;
}

std::size_t charCount(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    if (!isContinuation(c)) ++n;
  return n;
}

std::string_view firstChars(std::string_view text, std::size_t n) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isContinuation(text[i])) continue;
    // Having passed n characters, i is where the next one begins, so the cut keeps whole
    // characters.
    if (chars == n) return text.substr(0, i);
    ++chars;
  }
  return text;
}

std::string_view lastChars(std::string_view text, std::size_t n) {
  const std::size_t count = charCount(text);
  if (count <= n) return text;
  // Skips count - n characters; count 5, n 3 skips 2.
  return text.substr(firstChars(text, count - n).size());
}

std::string_view charAt(std::string_view text, std::size_t position) {
  // Positions are 1-based, so 0 names no character.
  if (position == 0) return {};
  // Beyond the end rest is empty, and so is the piece returned.
  const std::string_view rest = text.substr(firstChars(text, position - 1).size());
  return firstChars(rest, 1);
}

std::string padRight(std::string_view text, std::size_t width) {
  std::string out(text);
  padTo(out, width);
  return out;
}

std::string padLeft(std::string_view text, std::size_t width) {
  const std::size_t count = charCount(text);
  std::string out = count < width ? std::string(width - count, ' ') : std::string();
  out += text;
  return out;
}

void padTo(std::string& line, std::size_t width) {
  const std::size_t count = charCount(line);
  if (count < width) line.append(width - count, ' ');
}

}  // namespace talvex::display::detail
