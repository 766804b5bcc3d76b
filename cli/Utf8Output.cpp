/*
 * Converts what is written to stdout into UTF-8: valid UTF-8 sequences pass through, and any other
 * byte above 0x7F is mapped as Windows-1252. convertStandardOutputToUtf8 replaces stdout with a
 * cookie stream whose write hook feeds one static Utf8Converter and writes the result to the file
 * descriptor. The converter keeps an unfinished trailing sequence between writes, and the close
 * hook flushes it. writeDocument flushes stdout and the converter first, then writes its bytes
 * unconverted.
 */
#include "Utf8Output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "textkit/Text.h"

namespace orvale {

// Lead bytes C2–DF, E0–EF and F0–F4 give lengths 2, 3 and 4; C0, C1, F5 and above, and
// continuation bytes give 0. For E2 82 AC: c = 2, then (2<<6)|2 = 0x82, then (0x82<<6)|0x2C =
// 0x20AC, which is valid, so the result is 3.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  std::size_t n = 0;
  char32_t c = 0;
  if (b >= 0xC2 && b <= 0xDF)
    n = 2, c = b & 0x1F;
  else if (b >= 0xE0 && b <= 0xEF)
    n = 3, c = b & 0x0F;
  else if (b >= 0xF0 && b <= 0xF4)
    n = 4, c = b & 0x07;
  else
    return 0;
  // The length is checked against the end before any continuation byte is read.
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
  if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

namespace {

// The bytes from `at` to the end are the beginning of a sequence that more
// bytes could complete.
bool mayContinue(std::string_view text, std::size_t at) {
  // Holds back only a valid lead byte followed by fewer bytes than it needs, all of them
  // continuation bytes. A piece ending in E2 82 needs 3 bytes, has 2 and waits for the next piece.
  const auto b = static_cast<unsigned char>(text[at]);
  const std::size_t need = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (need == 0 || text.size() - at >= need) return false;
  for (std::size_t k = at + 1; k < text.size(); ++k)
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) return false;
  return true;
}

}  // namespace

std::string Utf8Converter::convert(std::string_view piece) {
  // Bytes held back from the previous piece go in front of the new piece.
  std::string text = std::move(waiting_);
  waiting_.clear();
  text.append(piece);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
    } else if (const std::size_t n = utf8SequenceLength(text, i)) {
      out.append(text, i, n);
      i += n;
    } else if (mayContinue(text, i)) {
      waiting_ = text.substr(i);
      break;
    } else {
      // A byte such as 0xE9 followed by ASCII is neither valid nor unfinished, so it becomes é
      // through Windows-1252.
      textkit::appendUtf8(out, textkit::windows1252CodePoint(b));
      ++i;
    }
  }
  return out;
}

std::string Utf8Converter::finish() {
  std::string out;
  // Whatever is still waiting cannot be completed any more, so each byte is mapped as
  // Windows-1252.
  for (const char c : waiting_) textkit::appendUtf8(out, textkit::windows1252CodePoint(static_cast<unsigned char>(c)));
  waiting_.clear();
  return out;
}

namespace {

// Everything, or false with errno set.
bool writeAll(std::string_view bytes) {
  // Retries after EINTR and continues after a partial write with the rest; a zero-byte write
  // counts as a failure.
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

Utf8Converter& converter() {
  static Utf8Converter c;
  return c;
}

ssize_t writeConverted(void*, const char* data, std::size_t size) {
  // The whole size is reported as written even when bytes wait in the converter, so stdio does not
  // send them again.
  return writeAll(converter().convert(std::string_view(data, size))) ? static_cast<ssize_t>(size) : -1;
}

int closeConverted(void*) { return writeAll(converter().finish()) ? 0 : -1; }

}  // namespace

void convertStandardOutputToUtf8() {
  std::fflush(stdout);
  cookie_io_functions_t functions{};
  functions.write = writeConverted;
  functions.close = closeConverted;
  // If the stream cannot be made, stdout stays as it was and output goes unconverted.
  std::FILE* converted = ::fopencookie(nullptr, "w", functions);
  if (!converted) return;
  // A terminal sees each line when it is complete, as before.
  if (::isatty(STDOUT_FILENO)) std::setvbuf(converted, nullptr, _IOLBF, BUFSIZ);
  stdout = converted;
}

void writeDocument(std::string_view bytes) {
  std::fflush(stdout);
  // Bytes still waiting are written first, so the output keeps its order ahead of the raw
  // document.
  const std::string waiting = converter().finish();
  (void)writeAll(waiting);
  (void)writeAll(bytes);
}

}  // namespace orvale
