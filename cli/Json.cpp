/*
 * Builds the JSON text that the command-line tools print, and reads back the CSV and number texts
 * that go into it. quoted makes a string literal from bytes, number and plainNumber convert
 * between doubles and text, and csvRows splits a CSV table into cells. Writer appends to one
 * string and keeps one "first element" flag per open object or array, so that separate puts commas
 * only between siblings. A key sets afterKey_, so its value gets no comma. Every begin must be
 * closed by its end before print writes the text to standard output.
 */
#include "Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "Utf8Output.h"
#include "textkit/Text.h"

namespace orvale::json {

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      switch (b) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (b < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", b);
            out += escape;
          } else {
            out += static_cast<char>(b);
          }
      }
      ++i;
      continue;
    }
    if (const std::size_t n = utf8SequenceLength(text, i)) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    textkit::appendUtf8(out, textkit::windows1252CodePoint(b));
    ++i;
  }
  return out + "\"";
}

// Infinities and NaN have no JSON form and become null. to_chars without a format writes the
// shortest text that reads back to the same value.
std::string number(double value) {
  if (!std::isfinite(value)) return "null";
  if (value == 0) return "0";  // also -0
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

std::optional<double> plainNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // One leading '+' is dropped, so "+1.5" is accepted and "++1" is refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  // Digits must stand on one side of the point at least; from_chars takes
  // no "inf" or "nan" in fixed-or-scientific form but does take them in
  // general form, so they are refused here first.
  bool digit = false;
  // Only digits, '.', '-', 'e' and 'E' may appear, and at least one digit must. This keeps words
  // such as "inf" and "nan" away from from_chars.
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c != '.' && c != '-' && c != 'e' && c != 'E') {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  double value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used and the value must be finite, so "1.2.3" and "1-2" fail.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The rows of the CSV table (RFC 4180: quoted fields may hold commas, doubled
// quotes and line breaks; rows ended by CR LF).
std::vector<std::vector<std::string>> csvRows(std::string_view csv) {
  // Starts with one empty row, so the header row always exists. A CR LF outside quotes ends a row,
  // while a lone CR or LF stays in the field. A trailing CR LF would leave an empty last row,
  // which ended removes. Example: "a,b\r\n1,2\r\n" gives [[a,b],[1,2]], and empty input gives one
  // row holding one empty field.
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false, ended = false;
  for (std::size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    if (quoted) {
      if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(std::move(field));
      field.clear();
    } else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
      rows.back().push_back(std::move(field));
      field.clear();
      rows.emplace_back();
      ++i;
      ended = true;
      continue;
    } else {
      field += c;
    }
    ended = false;
  }
  if (ended)
    rows.pop_back();
  else
    rows.back().push_back(std::move(field));
  return rows;
}

// No comma directly after a key. Otherwise a comma goes before every element but the first of the
// innermost open container. At the top level, with no container open, nothing is written.
void Writer::separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

Writer& Writer::beginObject() {
  separate();
  out_ += '{';
  first_.push_back(true);
  return *this;
}

Writer& Writer::endObject() {
  out_ += '}';
  first_.pop_back();
  return *this;
}

Writer& Writer::beginArray() {
  separate();
  out_ += '[';
  first_.push_back(true);
  return *this;
}

Writer& Writer::endArray() {
  out_ += ']';
  first_.pop_back();
  return *this;
}

Writer& Writer::key(std::string_view name) {
  separate();
  out_ += quoted(name);
  out_ += ':';
  afterKey_ = true;
  return *this;
}

Writer& Writer::text(std::string_view value) {
  separate();
  out_ += quoted(value);
  return *this;
}

Writer& Writer::integer(std::int64_t value) {
  separate();
  out_ += std::to_string(value);
  return *this;
}

Writer& Writer::real(double value) {
  separate();
  out_ += number(value);
  return *this;
}

Writer& Writer::boolean(bool value) {
  separate();
  out_ += value ? "true" : "false";
  return *this;
}

Writer& Writer::null() {
  separate();
  out_ += "null";
  return *this;
}

// An empty value is written as null instead of "".
Writer& Writer::textOrNull(std::string_view value) { return value.empty() ? null() : text(value); }

Writer& Writer::numberOrText(std::string_view value) {
  // A blank or whitespace-only value is written as null. A plain decimal is written as a number,
  // and anything else as a text.
  if (value.find_first_not_of(" \t") == std::string_view::npos) return null();
  if (const auto v = plainNumber(value)) return real(*v);
  return text(value);
}

Writer& Writer::texts(const std::vector<std::string>& values) {
  beginArray();
  for (const std::string& v : values) text(v);
  return endArray();
}

void Writer::print() const {
  const std::string d = document();
  std::fwrite(d.data(), 1, d.size(), stdout);
}

}  // namespace orvale::json
