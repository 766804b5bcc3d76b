// Index files in memory: tags with their keys and record numbers, and the
// file format they are read from and written to (IndexFormat.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Expression.h"

namespace xbase::detail {

enum TagFlags : std::uint32_t { kUnique = 1, kDescending = 2, kNumeric = 4 };

// The widest key a tag can hold, in bytes.
constexpr int kMaxKeyWidth = 4096;

// Leaves new elements uninitialised: the arrays of a tag are grown just
// before a file's bytes are read over them.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

struct Tag {
  std::string name;
  std::string expr;
  std::string cond;
  int width = 0;
  std::uint32_t flags = 0;
  std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>> keys;  // count * width bytes, in index order
  std::vector<std::int32_t, UninitializedAllocator<std::int32_t>> recs;  // parallel record numbers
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

// Serialises the index file format (see IndexFormat.cpp).
std::string serializeIndex(const IndexFile& f);
// Reads an index file into tags (keys not compiled), checking every tag's
// entries against a table of recordCount records: record numbers in range,
// entries in order, no equal keys in a unique tag. why gets the reason.
bool readIndex(int fd, std::int32_t recordCount, std::vector<std::unique_ptr<Tag>>& tags, std::string& why);

}  // namespace xbase::detail
