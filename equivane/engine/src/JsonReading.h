// Reading members of a JSON document with checks: the first member that is
// missing or of the wrong kind stops the reading with a message saying where
// ("reactant 2: the total is not a number"); later reads then return their
// defaults.
#pragma once

#include <cmath>
#include <string>

#include "equivane/JsonDocument.h"

namespace equivane::jsonreading {

class Reader {
 public:
  bool ok() const { return message_.empty(); }
  const std::string& message() const { return message_; }
  // Where the next reads are, for the messages ("" for the top).
  void at(std::string context) { context_ = std::move(context); }
  void fail(const std::string& what) {
    if (ok()) message_ = context_.empty() ? what : context_ + ": " + what;
  }

  std::string text(const json::Value& v) {
    if (!v.isText()) fail("a text was expected");
    return v.text;
  }
  std::string text(const json::Value& object, const char* key, const std::string& otherwise) {
    const json::Value* v = object.find(key);
    if (v == nullptr) return otherwise;
    if (!v->isText()) fail(std::string("\"") + key + "\" is not a text");
    return v->text;
  }
  double number(const json::Value& v) {
    if (!v.isNumber()) fail("a number was expected");
    return v.number;
  }
  double number(const json::Value& object, const char* key, double otherwise) {
    const json::Value* v = object.find(key);
    if (v == nullptr) return otherwise;
    if (!v->isNumber()) {
      fail(std::string("\"") + key + "\" is not a number");
      return otherwise;
    }
    return v->number;
  }
  // A whole number (3 or 3.0) within the range of int.
  int integer(const json::Value& v) {
    if (!v.isNumber() || v.number != std::floor(v.number) || std::fabs(v.number) > 2e9) {
      fail("a whole number was expected");
      return 0;
    }
    return static_cast<int>(v.number);
  }
  int integer(const json::Value& object, const char* key, int otherwise) {
    const json::Value* v = object.find(key);
    if (v == nullptr) return otherwise;
    if (!v->isNumber() || v->number != std::floor(v->number) || std::fabs(v->number) > 2e9) {
      fail(std::string("\"") + key + "\" is not a whole number");
      return otherwise;
    }
    return static_cast<int>(v->number);
  }
  // true or false, or 1 or 0 as older writers put them.
  bool flag(const json::Value& v) {
    if (v.kind == json::Value::Kind::Boolean) return v.boolean;
    if (v.isNumber() && (v.number == 0.0 || v.number == 1.0)) return v.number != 0.0;
    fail("true or false was expected");
    return false;
  }
  bool flag(const json::Value& object, const char* key, bool otherwise) {
    const json::Value* v = object.find(key);
    return v == nullptr ? otherwise : flag(*v);
  }
  // A member that must be an array (of `size` items, when given).
  const json::Value* array(const json::Value& object, const char* key, std::size_t size = std::string::npos) {
    const json::Value* v = object.find(key);
    if (v == nullptr || !v->isArray()) {
      fail(std::string(v == nullptr ? "no \"" : "\"") + key + (v == nullptr ? "\"" : "\" is not a list"));
      return nullptr;
    }
    if (size != std::string::npos && v->items.size() != size) {
      fail(std::string("\"") + key + "\" has " + std::to_string(v->items.size()) + " items, not " +
           std::to_string(size));
      return nullptr;
    }
    return v;
  }
  const json::Value* object(const json::Value& parent, const char* key) {
    const json::Value* v = parent.find(key);
    if (v == nullptr || !v->isObject()) {
      fail(std::string(v == nullptr ? "no \"" : "\"") + key + (v == nullptr ? "\"" : "\" is not an object"));
      return nullptr;
    }
    return v;
  }

 private:
  std::string message_;
  std::string context_;
};

}  // namespace equivane::jsonreading
