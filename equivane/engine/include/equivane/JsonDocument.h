// A small JSON document for the problem files: read whole, members kept in
// the order they stand (PyES reads some tables by column position), written
// back in the order they were set. Input must be UTF-8 and RFC 8259 JSON: the
// bare NaN and Infinity Python can write are refused. Output is pure ASCII
// (other characters escaped as \uXXXX), as Python's json writes it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace equivane::json {

struct Member;

struct Value {
  enum class Kind { Null, Boolean, Number, Text, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0.0;
  // A number read without fraction or exponent, or one to write as an
  // integer ("3"); other numbers are written as a real ("25.0").
  bool integral = false;
  std::string text;
  std::vector<Value> items;
  // An object's members, key and value (a vector of a type declared here,
  // since a pair of a type not yet complete is not a type the standard
  // library must take).
  std::vector<Member> members;

  static Value integer(long long v);
  static Value real(double v);
  static Value string(std::string v);
  static Value flag(bool v);
  static Value array();
  static Value object();

  bool isNumber() const { return kind == Kind::Number; }
  bool isText() const { return kind == Kind::Text; }
  bool isArray() const { return kind == Kind::Array; }
  bool isObject() const { return kind == Kind::Object; }
  // A member of an object; nullptr when there is none (or this is no object).
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  // Sets a member (replacing one of the same key) and returns it; the
  // reference holds until the next member is set or item pushed.
  Value& set(std::string_view key, Value value);
  Value& push(Value value);
};

struct Member {
  Member(std::string key, Value value) : first(std::move(key)), second(std::move(value)) {}
  std::string first;
  Value second;
};

// Reads a whole document; false with "unreadable JSON (line L)" (and what is
// wrong) when the text is not one valid JSON value.
[[nodiscard]] bool parse(std::string_view text, Value& out, std::string& error);

// The document's text: on one line with ", " and ": " between items
// (indent 0), or with every item on a line of its own indented by `indent`
// blanks per level, but for a list of numbers, texts and flags, which stays
// on one line; ended by no line break.
std::string write(const Value& value, int indent = 0);

}  // namespace equivane::json
