// Index files in memory: tags with their keys and record numbers, and the
// file format they are read from and written to (IndexFormat.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Expression.h"

namespace xbase::detail {

enum TagFlags : std::uint32_t { kUnique = 1, kDescending = 2, kNumeric = 4 };

// The widest key a tag can hold, in bytes.
constexpr int kMaxKeyWidth = 4096;

struct Tag {
  std::string name;
  std::string expr;
  std::string cond;
  int width = 0;
  std::uint32_t flags = 0;
  std::vector<std::uint8_t> keys;  // count * width bytes, in index order
  std::vector<std::int32_t> recs;  // parallel record numbers
  KeyExpr key;
  std::optional<Expr> condExpr;

  std::size_t size() const { return recs.size(); }
  const std::uint8_t* keyAt(std::size_t i) const { return keys.data() + i * static_cast<std::size_t>(width); }
  bool descending() const { return (flags & kDescending) != 0; }
};

struct IndexFile {
  std::string path;
  std::vector<std::unique_ptr<Tag>> tags;
  bool dirty = false;
};

// Serialises / parses the index file format (see IndexFormat.cpp).
std::string serializeIndex(const IndexFile& f);
// Parses file bytes into tags (keys not compiled). why gets the reason.
bool parseIndex(std::string_view bytes, std::vector<std::unique_ptr<Tag>>& tags, std::string& why);

}  // namespace xbase::detail
