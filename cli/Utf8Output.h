// Standard output in UTF-8. The tables' texts and the files the programs
// write are Windows-1252; what the tool prints for a reader or a script is
// UTF-8 whatever the text came from, while the files keep their own encoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvale {

// The length of the valid UTF-8 sequence of two to four bytes at text[i], or
// 0 (a byte below 0x80, a stray or overlong form, a surrogate, beyond
// U+10FFFF, or cut short by the end of the text).
std::size_t utf8SequenceLength(std::string_view text, std::size_t i);

// Converts a stream of bytes, piece by piece, to UTF-8: valid UTF-8 is kept,
// every other byte is read as Windows-1252. A sequence cut by the end of a
// piece waits for the next one; finish() gives what is still waiting.
class Utf8Converter {
 public:
  std::string convert(std::string_view piece);
  std::string finish();

 private:
  std::string waiting_;
};

// Makes standard output (stdout) convert everything written to it; called
// once, first thing in main.
void convertStandardOutputToUtf8();

// Writes a document in the encoding of its format (the hand-off block, the
// text export) to standard output as it stands, after what was printed before.
void writeDocument(std::string_view bytes);

}  // namespace orvale
