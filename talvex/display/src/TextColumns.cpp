#include "TextColumns.h"

#include <array>

#include "textkit/Text.h"

namespace talvex::display::detail {

namespace {

// Code points of the bytes 0x80..0x9F; 0 marks the undefined ones.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string fromWindows1252(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  if (i == bytes.size()) return std::string(bytes);
  std::string out(bytes.substr(0, i));
  out.reserve(bytes.size() + 8);
  for (; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else if (b < 0xA0) {
      const char16_t c = kHighControls[b - 0x80];
      appendUtf8(out, c ? c : 0xFFFD);
    } else {
      appendUtf8(out, b);
    }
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
    if (chars == n) return text.substr(0, i);
    ++chars;
  }
  return text;
}

std::string_view lastChars(std::string_view text, std::size_t n) {
  const std::size_t count = charCount(text);
  if (count <= n) return text;
  return text.substr(firstChars(text, count - n).size());
}

std::string_view charAt(std::string_view text, std::size_t position) {
  if (position == 0) return {};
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

std::string trimmed(std::string_view text) { return std::string(textkit::trimBlanks(text)); }

}  // namespace talvex::display::detail
