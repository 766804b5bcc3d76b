// The xBase expression language of locate() and index conditions, and the
// compiled index keys built from it; the number conversions both use.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TableHeader.h"

namespace xbase::detail {

// Parses a number the way xBase reads a numeric field or Val(): leading
// blanks skipped, then the longest number prefix; 0 when there is none.
double parseNumber(std::string_view s);
// Order-preserving 8-byte big-endian encoding of a double.
void encodeNumber(double v, std::uint8_t* out);

enum class VType : std::uint8_t { Str, Num, Bool };

struct Value {
  VType type = VType::Str;
  std::string s;
  double n = 0;
  bool b = false;
};

// What an expression reads: the record bytes (deletion flag first), its
// number, the exact switch, and a reader of memo texts.
struct RecordView {
  const char* rec = nullptr;
  std::int32_t recno = 0;
  bool exact = true;
  const std::function<std::string(int fieldIndex, const char* rec)>* memo = nullptr;
};

class Expr {
 public:
  enum class Op : std::uint8_t {
    Lit,
    Field,
    Call,
    Add,
    Sub,
    Neg,
    Eq,
    EqEq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    Contains,
    And,
    Or,
    Not
  };
  enum class Fn : std::uint8_t {
    Lower,
    Upper,
    SubStr,
    Left,
    Right,
    Trim,
    AllTrim,
    LTrim,
    Descend,
    Val,
    Str,
    Deleted,
    Recno,
    Len
  };
  struct Node {
    Op op = Op::Lit;
    Fn fn = Fn::Lower;
    VType type = VType::Str;
    Value lit;
    int field = -1;
    std::vector<int> args;
  };

  // Compiles the text against the fields, checking operand types. On failure
  // returns false with a message in error.
  bool compile(std::string_view text, const std::vector<Field>& fields, std::string& error);
  VType type() const { return nodes_[root_].type; }
  Value eval(const RecordView& rv) const { return evalNode(root_, rv); }
  bool test(const RecordView& rv) const;
  const Node& node(int i) const { return nodes_[static_cast<std::size_t>(i)]; }
  int root() const { return root_; }

 private:
  friend struct Parser;
  Value evalNode(int i, const RecordView& rv) const;
  Value evalField(const Node& n, const RecordView& rv) const;
  Value evalComparison(const Node& n, const RecordView& rv) const;
  Value evalCall(const Node& n, const RecordView& rv) const;
  std::vector<Node> nodes_;
  const std::vector<Field>* fields_ = nullptr;
  int root_ = -1;
};

// ------------------------------------------------------------------- keys

// A compiled index key. Most keys are concatenations of byte ranges of the
// record, each byte passed through a 256-entry table (Lower, Upper, Descend
// and logical normalisation compose into one table); those are built
// straight from the record bytes. A single numeric or date field (or the
// Descend of one) makes a numeric key. Anything else goes through the
// expression evaluator and is blank-padded to the key width.
class KeyExpr {
 public:
  bool compile(std::string_view text, const std::vector<Field>& fields, std::string& error);
  bool numeric() const { return numeric_; }
  bool negated() const { return negate_; }
  bool fixedWidth() const { return kind_ != Kind::General || numeric_; }
  int width() const { return width_; }  // fixed width, or 0 for general keys
  void setWidth(int w) { width_ = w; }  // general keys: the width of the tag
  // The key text of a record without padding (general keys only).
  std::string generalText(const RecordView& rv) const;
  // Writes width() bytes of the record's key.
  void build(const RecordView& rv, std::uint8_t* out) const;

 private:
  enum class Kind { Segments, NumberField, General };
  struct Segment {
    int offset = 0;  // byte offset within the record (deletion flag is 0)
    int len = 0;
    std::shared_ptr<const std::array<std::uint8_t, 256>> map;
  };
  bool segmentsOf(int node, std::vector<Segment>& out) const;
  Kind kind_ = Kind::General;
  bool numeric_ = false;
  bool negate_ = false;
  int width_ = 0;
  int numOffset_ = 0, numLen_ = 0;
  std::vector<Segment> segs_;
  Expr expr_;
  const std::vector<Field>* fields_ = nullptr;
};

}  // namespace xbase::detail
