/*
 * A small JSON tree with a reader and a writer. Value holds one kind at a time and keeps object
 * members as an ordered list of pairs, so insertion order survives a round trip and lookups are
 * linear. parse strips a leading byte-order mark and runs a recursive-descent Parser, which
 * reports only its first failure, with a line number. write serialises the tree back, escaping all
 * non-ASCII text and keeping integral and real numbers distinguishable.
 */
#include "equivane/JsonDocument.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "textkit/Text.h"

namespace equivane::json {

// Marks the number integral, so the writer prints it without a fraction.
Value Value::integer(long long v) {
  Value x;
  x.kind = Kind::Number;
  x.number = static_cast<double>(v);
  x.integral = true;
  return x;
}

Value Value::real(double v) {
  Value x;
  x.kind = Kind::Number;
  x.number = v;
  return x;
}

Value Value::string(std::string v) {
  Value x;
  x.kind = Kind::Text;
  x.text = std::move(v);
  return x;
}

Value Value::flag(bool v) {
  Value x;
  x.kind = Kind::Boolean;
  x.boolean = v;
  return x;
}

Value Value::array() {
  Value x;
  x.kind = Kind::Array;
  return x;
}

Value Value::object() {
  Value x;
  x.kind = Kind::Object;
  return x;
}

// Linear scan that returns the first member with the key; null for a non-object or when nothing
// matches.
const Value* Value::find(std::string_view key) const {
  if (kind != Kind::Object) return nullptr;
  for (const auto& [k, v] : members)
    if (k == key) return &v;
  return nullptr;
}

Value* Value::find(std::string_view key) { return const_cast<Value*>(static_cast<const Value&>(*this).find(key)); }

// Forces object kind, then replaces the first member of that key in place or appends a new one at
// the end. Returns a reference to the stored value.
Value& Value::set(std::string_view key, Value value) {
  kind = Kind::Object;
  for (auto& [k, v] : members)
    if (k == key) return v = std::move(value);
  members.emplace_back(std::string(key), std::move(value));
  return members.back().second;
}

// Forces array kind before appending.
Value& Value::push(Value value) {
  kind = Kind::Array;
  items.push_back(std::move(value));
  return items.back();
}

// ---- reading ----

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  // The whole text must be one value with only whitespace around it, so "1 2" fails after the
  // first value. The line number counts the newlines before the place where reading stopped.
  bool document(Value& out, std::string& error) {
    skip();
    const bool ok = value(out, 0) && (skip(), at_ == s_.size());
    if (!ok) {
      int line = 1;
      for (std::size_t i = 0; i < at_ && i < s_.size(); ++i) line += s_[i] == '\n';
      error = "unreadable JSON (line " + std::to_string(line) + (what_.empty() ? "" : ": " + what_) + ")";
    }
    return ok;
  }

 private:
  // Keeps only the first reason, so a caller failing after a nested failure does not overwrite it;
  // object failing on a bad key still reports the string's own reason.
  bool fail(const char* what) {
    if (what_.empty()) what_ = what;
    return false;
  }
  void skip() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
  }
  // Compares the whole word at the current place, so "tru" fails as an unknown word.
  bool literal(std::string_view word) {
    if (s_.substr(at_, word.size()) != word) return fail("unknown word");
    at_ += word.size();
    return true;
  }

  // A depth over 200 fails, bounding recursion on deeply nested input. Any character that opens no
  // other kind is tried as a number.
  bool value(Value& out, int depth) {
    if (depth > 200) return fail("nested too deeply");
    if (at_ >= s_.size()) return fail("ends too early");
    switch (s_[at_]) {
      case '{': return object(out, depth);
      case '[': return array(out, depth);
      case '"': out.kind = Value::Kind::Text; return string(out.text);
      case 't': out = Value::flag(true); return literal("true");
      case 'f': out = Value::flag(false); return literal("false");
      case 'n': out = Value(); return literal("null");
      default: return number(out);
    }
  }

  // Duplicate keys are all kept in order, and find returns the first. A trailing comma fails
  // because a member name is required after it.
  bool object(Value& out, int depth) {
    out = Value::object();
    ++at_;
    skip();
    if (at_ < s_.size() && s_[at_] == '}') return ++at_, true;
    for (;;) {
      skip();
      std::string key;
      if (at_ >= s_.size() || s_[at_] != '"' || !string(key)) return fail("a member name was expected");
      skip();
      if (at_ >= s_.size() || s_[at_] != ':') return fail("':' was expected");
      ++at_;
      skip();
      Value v;
      if (!value(v, depth + 1)) return false;
      out.members.emplace_back(std::move(key), std::move(v));
      skip();
      if (at_ < s_.size() && s_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < s_.size() && s_[at_] == '}') return ++at_, true;
      return fail("',' or '}' was expected");
    }
  }

  // A value is required after each comma, so "[1,]" fails at ']' with no value found.
  bool array(Value& out, int depth) {
    out = Value::array();
    ++at_;
    skip();
    if (at_ < s_.size() && s_[at_] == ']') return ++at_, true;
    for (;;) {
      skip();
      Value v;
      if (!value(v, depth + 1)) return false;
      out.items.push_back(std::move(v));
      skip();
      if (at_ < s_.size() && s_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < s_.size() && s_[at_] == ']') return ++at_, true;
      return fail("',' or ']' was expected");
    }
  }

  // Reads exactly four hex digits of either case into v, advancing past them.
  bool hex4(std::uint32_t& v) {
    if (at_ + 4 > s_.size()) return fail("bad escape");
    v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s_[at_++];
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= static_cast<std::uint32_t>(c - 'A' + 10);
      else
        return fail("bad escape");
    }
    return true;
  }

  // One UTF-8 character of the input, checked.
  bool utf8(std::string& out) {
    // The lead byte gives the count of continuation bytes; each must have top bits 10, and the
    // checked bytes are copied into out unchanged.
    const auto c = static_cast<unsigned char>(s_[at_]);
    const int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (more < 0 || at_ + static_cast<std::size_t>(more) >= s_.size()) return fail("not UTF-8");
    for (int m = 1; m <= more; ++m)
      if ((static_cast<unsigned char>(s_[at_ + static_cast<std::size_t>(m)]) >> 6) != 0x2) return fail("not UTF-8");
    out.append(s_.substr(at_, static_cast<std::size_t>(more) + 1));
    at_ += static_cast<std::size_t>(more) + 1;
    return true;
  }

  // Raw control characters are refused; every other unescaped byte goes through utf8.
  bool string(std::string& out) {
    ++at_;  // the opening quote
    while (at_ < s_.size()) {
      const char c = s_[at_];
      if (c == '"') return ++at_, true;
      if (static_cast<unsigned char>(c) < 0x20) return fail("a control character in a text");
      if (c != '\\') {
        if (!utf8(out)) return false;
        continue;
      }
      if (++at_ >= s_.size()) break;
      const char e = s_[at_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t v = 0;
          if (!hex4(v)) return false;
          if (v >= 0xD800 && v < 0xDC00 && s_.substr(at_, 2) == "\\u") {
            at_ += 2;
            std::uint32_t low = 0;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return fail("bad escape");
            v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
          } else if (v >= 0xD800 && v < 0xE000) {
            return fail("bad escape");
          }
          textkit::appendUtf8(out, static_cast<char32_t>(v));
          break;
        }
        default: return fail("bad escape");
      }
    }
    return fail("a text is not closed");
  }

  // Follows the JSON number grammar: an optional '-', then a single 0 or a run of digits, then an
  // optional fraction and exponent, each needing digits. "01" stops after the 0 and then fails in
  // document. integral turns false once '.' or an exponent appears.
  bool number(Value& out) {
    const std::size_t start = at_;
    auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
      return at_ > from;
    };
    bool integral = true;
    if (at_ < s_.size() && s_[at_] == '-') ++at_;
    if (at_ < s_.size() && s_[at_] == '0')
      ++at_;
    else if (!digits())
      return fail("a value was expected");
    if (at_ < s_.size() && s_[at_] == '.') {
      ++at_;
      integral = false;
      if (!digits()) return fail("bad number");
    }
    if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
      ++at_;
      integral = false;
      if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
      if (!digits()) return fail("bad number");
    }
    double v = 0.0;
    // from_chars converts exactly the scanned span; overflow or an infinite result is refused.
    const auto [end, ec] = std::from_chars(s_.data() + start, s_.data() + at_, v);
    (void)end;
    if (ec != std::errc() || !std::isfinite(v)) return fail("number out of range");
    out = Value::real(v);
    out.integral = integral;
    return true;
  }

  std::string_view s_;
  std::size_t at_ = 0;
  std::string what_;
};

}  // namespace

bool parse(std::string_view text, Value& out, std::string& error) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  return Parser(text).document(out, error);
}

// ---- writing ----

namespace {

void quote(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  auto escape = [&](std::uint32_t c) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 0xF];
  };
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c == '\n') {
      out += "\\n", ++i;
    } else if (c == '\r') {
      out += "\\r", ++i;
    } else if (c == '\t') {
      out += "\\t", ++i;
    } else if (c < 0x20 || c == 0x7F) {
      escape(c), ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c), ++i;
    } else {
      // A UTF-8 character as \u escapes; a byte that is not UTF-8 as the
      // Latin-1 letter it mostly is.
      const int more = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
      bool valid = more > 0 && i + static_cast<std::size_t>(more) < s.size();
      for (int m = 1; valid && m <= more; ++m)
        valid = (static_cast<unsigned char>(s[i + static_cast<std::size_t>(m)]) >> 6) == 0x2;
      if (!valid) {
        escape(c);
        ++i;
        continue;
      }
      // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 more bytes.
      std::uint32_t v = c & (0x3F >> more);
      for (int m = 1; m <= more; ++m)
        v = (v << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(m)]) & 0x3F);
      // Above the basic plane the code point becomes a surrogate pair: 0x1F600 gives D83D and then
      // DE00.
      if (v >= 0x10000) {
        v -= 0x10000;
        escape(0xD800 + (v >> 10));
        escape(0xDC00 + (v & 0x3FF));
      } else {
        escape(v);
      }
      i += static_cast<std::size_t>(more) + 1;
    }
  }
  out += '"';
}

// Integral numbers of magnitude below 9e15 print as integers, and NaN and infinities become null.
// Other reals use the shortest round-trip form, with ".0" added when the text would look integral,
// so 2.0 is written "2.0" and reads back as real.
void number(std::string& out, const Value& v) {
  char buffer[64];
  if (v.integral && std::fabs(v.number) < 9e15) {
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(v.number));
    if (ec == std::errc()) out.append(buffer, end);
    return;
  }
  if (!std::isfinite(v.number)) {
    out += "null";
    return;
  }
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v.number);
  if (ec != std::errc()) return;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  out += text;
  if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

void write(std::string& out, const Value& v, int indent, int level) {
  const auto newline = [&](int l) {
    out += '\n';
    out.append(static_cast<std::size_t>(indent * l), ' ');
  };
  switch (v.kind) {
    case Value::Kind::Null: out += "null"; break;
    case Value::Kind::Boolean: out += v.boolean ? "true" : "false"; break;
    case Value::Kind::Number: number(out, v); break;
    case Value::Kind::Text: quote(out, v.text); break;
    case Value::Kind::Array:
    case Value::Kind::Object: {
      const bool isArray = v.kind == Value::Kind::Array;
      const std::size_t count = isArray ? v.items.size() : v.members.size();
      // A list of numbers, texts and flags stays on one line.
      bool scalars = isArray;
      for (const Value& item : v.items) scalars = scalars && item.kind != Value::Kind::Array && !item.isObject();
      const bool lines = indent > 0 && !scalars;
      out += isArray ? '[' : '{';
      for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += lines ? "," : ", ";
        if (lines) newline(level + 1);
        if (isArray) {
          write(out, v.items[i], indent, level + 1);
        } else {
          quote(out, v.members[i].first);
          out += ": ";
          write(out, v.members[i].second, indent, level + 1);
        }
      }
      if (lines && count > 0) newline(level);
      out += isArray ? ']' : '}';
      break;
    }
  }
}

}  // namespace

// Starts at level 0. indent is the number of spaces per level; 0 gives compact output, and no
// trailing newline is added.
std::string write(const Value& value, int indent) {
  std::string out;
  write(out, value, indent, 0);
  return out;
}

}  // namespace equivane::json
