// The JSON documents of "orvale COMMAND --json": one small writer, no
// dependency. Texts are written as RFC 8259 strings in UTF-8; bytes that are
// not UTF-8 (the tables' Windows-1252 texts) are converted, so the document
// is always valid UTF-8. The writer puts the separators itself; a document is
// written compactly and ended by one line break.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvale::json {

// A text as a JSON string, quotes included: '"', '\\' and the control
// characters U+0000..U+001F escaped (\b \f \n \r \t, else \u00XX), DEL and
// everything else kept; bytes outside valid UTF-8 taken as Windows-1252.
std::string quoted(std::string_view text);

// A number in JSON form, the shortest text that reads back to the same
// double; "null" for an infinity or NaN.
std::string number(double value);

// The value of a plain decimal text ("9.78", "-.5", "+3", "1e-3", blanks
// around allowed), or nothing when the text is anything else.
std::optional<double> plainNumber(std::string_view text);

// The rows of a CSV table as the tool's CSV exports write it (RFC 4180: quoted
// fields may hold commas, doubled quotes and line breaks; rows ended by CR LF),
// read back for its JSON form.
std::vector<std::vector<std::string>> csvRows(std::string_view csv);

class Writer {
 public:
  Writer& beginObject();
  Writer& endObject();
  Writer& beginArray();
  Writer& endArray();
  // The key of the next member of the current object.
  Writer& key(std::string_view name);
  Writer& text(std::string_view value);
  Writer& integer(std::int64_t value);
  Writer& real(double value);
  Writer& boolean(bool value);
  Writer& null();
  // The text, or null when it is empty.
  Writer& textOrNull(std::string_view value);
  // A number when the text is a plain decimal number, null when it is empty
  // or blank, else the text.
  Writer& numberOrText(std::string_view value);
  // An array of texts.
  Writer& texts(const std::vector<std::string>& values);

  // The document, ended by "\n".
  std::string document() const { return out_ + "\n"; }
  // Writes the document to standard output.
  void print() const;

 private:
  void separate();
  std::string out_;
  std::vector<bool> first_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
};

}  // namespace orvale::json
