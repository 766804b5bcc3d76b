// The index file format (.nsx), the engine's own.
//
// File layout (all integers little-endian):
//   header, 32 bytes:
//     0   8  magic "ORVLNSX\x1A"
//     8   4  format version (2; version 1 is still read)
//     12  4  number of tags (1 to 1024)
//     16  8  total file length in bytes
//     24  8  zero
//   then each tag:
//     2 + n  tag name (length, bytes)
//     2 + n  key expression text
//     2 + n  condition text (length 0 when none)
//     2      key width in bytes (1 to 4096; 8 for numeric keys)
//     4      flags: 1 unique, 2 descending, 4 numeric
//     4      entry count
//     the entries, in index order: keys ascending (descending with flag 2),
//     equal keys by record number. Version 2 holds the count keys (key width
//     bytes each) and then the count 4-byte record numbers, so that opening
//     an index copies two blocks; version 1 held (key, record number) pairs.
//   trailer: 8-byte checksum of everything before it (version 2: four
//     interleaved FNV-1a lanes over 8-byte words, combined; version 1: one
//     lane).
// Numeric keys hold an order-preserving encoding of the value: the IEEE
// double, big-endian, sign bit flipped for positive values and all bits
// flipped for negative ones.
#include "IndexFormat.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "Files.h"

namespace xbase::detail {

namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'L', 'N', 'S', 'X', '\x1A'};
constexpr std::uint32_t kVersion = 2;
constexpr std::uint32_t kPairsVersion = 1;  // (key, record number) pairs
constexpr std::size_t kHeaderSize = 32;
// Entries are read a block at a time and summed and checked while the block
// is still in the processor's cache.
constexpr std::size_t kBlock = 256 * 1024;

constexpr std::uint64_t kFnvBasis = 1469598103934665603ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

inline void mixWord(std::uint64_t& h, std::uint64_t w) {
  h ^= w;
  h *= kFnvPrime;
  h ^= h >> 29;
}

std::uint64_t tailMix(std::uint64_t h, const std::uint8_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= kFnvPrime;
  }
  return h;
}

std::uint64_t loadWord(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// Version 1: FNV-1a over 8-byte words (then the tail), one lane.
std::uint64_t checksumOneLane(const std::uint8_t* p, std::size_t n) {
  std::uint64_t h = kFnvBasis;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) mixWord(h, loadWord(p + i));
  return tailMix(h, p + i, n - i);
}

// Version 2: the same over four lanes taking every fourth word, so that the
// multiplications overlap. Fed piecewise, as the file is read.
class FourLaneSum {
 public:
  void add(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (held_ > 0) {
      const std::size_t take = std::min(32 - held_, n);
      std::memcpy(hold_ + held_, p, take);
      held_ += take;
      p += take;
      n -= take;
      if (held_ < 32) return;
      block(hold_);
      held_ = 0;
    }
    for (; n >= 32; p += 32, n -= 32) block(p);
    std::memcpy(hold_, p, n);
    held_ = n;
  }
  std::uint64_t value() const {
    std::uint64_t all = h_[0];
    for (int k = 1; k < 4; ++k) mixWord(all, h_[k]);
    return tailMix(all, hold_, held_);
  }

 private:
  void block(const std::uint8_t* p) {
    for (int k = 0; k < 4; ++k) mixWord(h_[k], loadWord(p + 8 * k));
  }
  std::uint64_t h_[4] = {kFnvBasis, kFnvBasis ^ 1, kFnvBasis ^ 2, kFnvBasis ^ 3};
  std::uint8_t hold_[32] = {};
  std::size_t held_ = 0;
};

void putU(std::string& out, std::uint64_t v, int n) {
  for (int k = 0; k < n; ++k) {
    out.push_back(static_cast<char>(v & 0xFF));
    v >>= 8;
  }
}

void putText(std::string& out, const std::string& s) {
  putU(out, s.size(), 2);
  out += s;
}

std::uint64_t getU(const std::uint8_t* p, int n) {
  std::uint64_t v = 0;
  for (int k = n - 1; k >= 0; --k) v = (v << 8) | p[k];
  return v;
}

__extension__ typedef unsigned __int128 Wide;  // GCC and Clang both have it

// The checks of a tag's entries, run over the keys and then over the record
// numbers as they arrive. An equal key is allowed (not in a unique tag) when
// the record numbers ascend; tie marks those entries for the second pass.
class EntryCheck {
 public:
  EntryCheck(const Tag& t, std::int32_t recordCount) : t_(t), count_(recordCount), tie_(t.size(), 0) {}

  // Keys [from, to) have arrived (with every key before them).
  bool keys(std::size_t from, std::size_t to, std::string& why) {
    const auto w = static_cast<std::size_t>(t_.width);
    // Keys of 8 to 16 bytes (most of them) as one 128-bit number each: two
    // overlapping words, most significant byte first, compared without
    // branches.
    if (w >= 8 && w <= 16)
      return keysWith(from, to, why, [w](const std::uint8_t* a, const std::uint8_t* b) {
        const auto x = wide(a, w), y = wide(b, w);
        return (x > y) - (x < y);
      });
    switch (w) {  // narrower keys as one number each, of a width known here
      case 1: return narrow<1>(from, to, why);
      case 2: return narrow<2>(from, to, why);
      case 3: return narrow<3>(from, to, why);
      case 4: return narrow<4>(from, to, why);
      case 5: return narrow<5>(from, to, why);
      case 6: return narrow<6>(from, to, why);
      case 7: return narrow<7>(from, to, why);
      default: break;
    }
    return keysWith(from, to, why, [w](const std::uint8_t* a, const std::uint8_t* b) { return std::memcmp(a, b, w); });
  }
  // Record numbers [from, to) have arrived (with every one before them).
  bool records(std::size_t from, std::size_t to, std::string& why) const {
    // Without branches first (the loop vectorises); the fault is looked for
    // only when there is one.
    const std::int32_t* r = t_.recs.data();
    unsigned bad = from == 0 && to > 0 && (r[0] < 1 || r[0] > count_);
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i)
      bad |= static_cast<unsigned>(r[i] < 1) | static_cast<unsigned>(r[i] > count_) |
             (tie_[i] & static_cast<unsigned>(r[i - 1] >= r[i]));
    if (bad == 0) return true;
    for (std::size_t i = from; i < to; ++i) {
      if (r[i] < 1 || r[i] > count_) return why = "record number out of range in tag " + t_.name, false;
      if (tie_[i] && r[i - 1] >= r[i]) return outOfOrder(why);
    }
    return true;
  }

 private:
  static Wide wide(const std::uint8_t* p, std::size_t w) {
    auto big = [](std::uint64_t x) {
      if constexpr (std::endian::native == std::endian::little) x = __builtin_bswap64(x);
      return x;
    };
    return (static_cast<Wide>(big(loadWord(p))) << 64) | big(loadWord(p + w - 8));
  }
  template <std::size_t W>
  bool narrow(std::size_t from, std::size_t to, std::string& why) {
    return keysWith(from, to, why, [](const std::uint8_t* a, const std::uint8_t* b) {
      std::uint64_t x = 0, y = 0;
      for (std::size_t k = 0; k < W; ++k) x = (x << 8) | a[k], y = (y << 8) | b[k];
      return (x > y) - (x < y);
    });
  }
  template <typename Compare>
  bool keysWith(std::size_t from, std::size_t to, std::string& why, Compare compare) {
    const bool descending = t_.descending(), unique = (t_.flags & kUnique) != 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i) {
      const int c = compare(t_.keyAt(i - 1), t_.keyAt(i));
      if (c == 0) {
        if (unique) return outOfOrder(why);
        tie_[i] = 1;
      } else if ((c > 0) != descending) {
        return outOfOrder(why);
      }
    }
    return true;
  }
  bool outOfOrder(std::string& why) const { return why = "entries out of order in tag " + t_.name, false; }
  const Tag& t_;
  std::int32_t count_;
  std::vector<std::uint8_t> tie_;  // 1: the key equals the one before
};

// The tag header after its name, key and condition: width, flags, count.
bool checkTagHeader(Tag& t, std::uint64_t width, std::uint64_t flags, std::uint64_t count, std::size_t left,
                    std::string& why) {
  if (t.name.empty() || t.expr.empty()) return why = "tag without name or key", false;
  if (width < 1 || width > kMaxKeyWidth) return why = "bad key width", false;
  if (flags & ~std::uint64_t{7}) return why = "unknown tag flags", false;
  if ((flags & kNumeric) && width != 8) return why = "bad numeric key width", false;
  if (count > 0x7FFFFFFFu || count * (width + 4) > left) return why = "entries beyond the end of the file", false;
  t.width = static_cast<int>(width);
  t.flags = static_cast<std::uint32_t>(flags);
  return true;
}

bool checksumMatches(std::uint64_t stored, std::uint64_t computed) {
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION  // let fuzzers reach the checks after it
  return stored == computed;
#else
  (void)stored, (void)computed;
  return true;
#endif
}

// The file read front to back, with the body summed as it goes.
class BodyReader {
 public:
  BodyReader(int fd, std::size_t body) : fd_(fd), body_(body) {}
  std::size_t left() const { return body_ - at_; }
  std::size_t at() const { return at_; }
  bool read(void* dst, std::size_t n) {
    if (n > left() || !preadAll(fd_, dst, n, at_)) return false;
    sum_.add(dst, n);
    at_ += n;
    return true;
  }
  bool text(std::string& s, std::size_t maxLen) {
    std::uint8_t len[2];
    if (!read(len, 2)) return false;
    const auto n = static_cast<std::size_t>(getU(len, 2));
    if (n > maxLen) return false;
    s.resize(n);
    return read(s.data(), n);
  }
  std::uint64_t sum() const { return sum_.value(); }

 private:
  int fd_;
  std::size_t body_;
  std::size_t at_ = 0;
  FourLaneSum sum_;
};

bool readTagV2(BodyReader& in, std::int32_t recordCount, Tag& t, std::string& why) {
  std::uint8_t fixed[10];
  if (!in.text(t.name, 255) || !in.text(t.expr, 4096) || !in.text(t.cond, 4096) || !in.read(fixed, 10))
    return why = "tag header cut short", false;
  const std::uint64_t count = getU(fixed + 6, 4);
  if (!checkTagHeader(t, getU(fixed, 2), getU(fixed + 2, 4), count, in.left(), why)) return false;
  const auto n = static_cast<std::size_t>(count), w = static_cast<std::size_t>(t.width);
  t.keys.resize(n * w);
  t.recs.resize(n);
  EntryCheck check(t, recordCount);
  const std::size_t perBlock = std::max<std::size_t>(1, kBlock / w);
  for (std::size_t i = 0; i < n; i += perBlock) {
    const std::size_t to = std::min(n, i + perBlock);
    if (!in.read(t.keys.data() + i * w, (to - i) * w)) return why = "entries cut short", false;
    if (!check.keys(i, to, why)) return false;
  }
  constexpr std::size_t kRecsPerBlock = kBlock / 4;
  for (std::size_t i = 0; i < n; i += kRecsPerBlock) {
    const std::size_t to = std::min(n, i + kRecsPerBlock);
    if (!in.read(t.recs.data() + i, (to - i) * 4)) return why = "entries cut short", false;
    if constexpr (std::endian::native == std::endian::big)
      for (std::size_t k = i; k < to; ++k)
        t.recs[k] = static_cast<std::int32_t>(__builtin_bswap32(static_cast<std::uint32_t>(t.recs[k])));
    if (!check.records(i, to, why)) return false;
  }
  return true;
}

// Version 1 files, read whole.
bool readPairsVersion(int fd, std::size_t size, std::uint64_t tagCount, std::int32_t recordCount,
                      std::vector<std::unique_ptr<Tag>>& tags, std::string& why) {
  std::string file;
  if (!readWholeFile(fd, file, why)) return false;
  if (file.size() != size) return why = "file changed while read", false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  const std::size_t body = size - 8;
  if (!checksumMatches(getU(bytes + body, 8), checksumOneLane(bytes, body))) return why = "checksum mismatch", false;
  std::size_t at = kHeaderSize;
  auto text = [&](std::string& s, std::size_t maxLen) {
    if (body - at < 2) return false;
    const auto n = static_cast<std::size_t>(getU(bytes + at, 2));
    if (n > maxLen || body - at - 2 < n) return false;
    s.assign(reinterpret_cast<const char*>(bytes + at + 2), n);
    at += 2 + n;
    return true;
  };
  for (std::uint64_t k = 0; k < tagCount; ++k) {
    auto t = std::make_unique<Tag>();
    if (!text(t->name, 255) || !text(t->expr, 4096) || !text(t->cond, 4096) || body - at < 10)
      return why = "tag header cut short", false;
    const std::uint64_t count = getU(bytes + at + 6, 4);
    if (!checkTagHeader(*t, getU(bytes + at, 2), getU(bytes + at + 2, 4), count, body - at - 10, why)) return false;
    at += 10;
    const auto n = static_cast<std::size_t>(count), w = static_cast<std::size_t>(t->width);
    t->keys.resize(n * w);
    t->recs.resize(n);
    for (std::size_t i = 0; i < n; ++i, at += w + 4) {
      std::memcpy(t->keys.data() + i * w, bytes + at, w);
      t->recs[i] = static_cast<std::int32_t>(getU(bytes + at + w, 4));
    }
    EntryCheck check(*t, recordCount);
    if (!check.keys(0, n, why) || !check.records(0, n, why)) return false;
    tags.push_back(std::move(t));
  }
  if (at != body) return why = "extra bytes after the last tag", false;
  return true;
}

}  // namespace

std::string serializeIndex(const IndexFile& f) {
  std::size_t total = kHeaderSize + 8;
  for (const auto& t : f.tags)
    total += 6 + t->name.size() + t->expr.size() + t->cond.size() + 10 + t->keys.size() + 4 * t->recs.size();
  std::string out;
  out.reserve(total);
  out.append(kMagic, 8);
  putU(out, kVersion, 4);
  putU(out, f.tags.size(), 4);
  putU(out, total, 8);
  putU(out, 0, 8);
  for (const auto& t : f.tags) {
    putText(out, t->name);
    putText(out, t->expr);
    putText(out, t->cond);
    putU(out, static_cast<std::uint64_t>(t->width), 2);
    putU(out, t->flags, 4);
    putU(out, t->recs.size(), 4);
    out.append(reinterpret_cast<const char*>(t->keys.data()), t->keys.size());
    const std::size_t base = out.size();
    out.resize(base + 4 * t->recs.size());
    char* q = out.data() + base;
    for (std::int32_t rec : t->recs) {
      const auto r = static_cast<std::uint32_t>(rec);
      for (int b = 0; b < 4; ++b) *q++ = static_cast<char>((r >> (8 * b)) & 0xFF);
    }
  }
  FourLaneSum sum;
  sum.add(out.data(), out.size());
  putU(out, sum.value(), 8);
  return out;
}

bool readIndex(int fd, std::int32_t recordCount, std::vector<std::unique_ptr<Tag>>& tags, std::string& why) {
  tags.clear();
  struct stat st {};
  if (::fstat(fd, &st) != 0) return why = "cannot read it: " + systemError(), false;
  const auto size = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
  if (size < kHeaderSize + 8) return why = "file too short", false;
  if (size > (1ULL << 40)) return why = "file too large", false;
  std::uint8_t header[kHeaderSize];
  if (!preadAll(fd, header, kHeaderSize, 0)) return why = "cannot read it: " + systemError(), false;
  if (std::memcmp(header, kMagic, 8) != 0) return why = "not an index file of this program", false;
  const std::uint64_t version = getU(header + 8, 4), tagCount = getU(header + 12, 4);
  if (version != kVersion && version != kPairsVersion) return why = "unknown format version", false;
  if (tagCount < 1 || tagCount > 1024) return why = "bad tag count", false;
  if (getU(header + 16, 8) != size) return why = "file length does not match its header", false;
  const auto body = static_cast<std::size_t>(size - 8);
  if (version == kPairsVersion) return readPairsVersion(fd, body + 8, tagCount, recordCount, tags, why);

  BodyReader in(fd, body);
  if (!in.read(header, kHeaderSize)) return why = "cannot read it: " + systemError(), false;
  for (std::uint64_t k = 0; k < tagCount; ++k) {
    auto t = std::make_unique<Tag>();
    if (!readTagV2(in, recordCount, *t, why)) return false;
    tags.push_back(std::move(t));
  }
  if (in.at() != body) return why = "extra bytes after the last tag", false;
  std::uint8_t stored[8];
  if (!preadAll(fd, stored, 8, body)) return why = "file cut short", false;
  if (!checksumMatches(getU(stored, 8), in.sum())) return why = "checksum mismatch", false;
  return true;
}

}  // namespace xbase::detail
