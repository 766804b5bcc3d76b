// The index file format (.nsx), the engine's own.
//
// File layout (all integers little-endian):
//   header, 32 bytes:
//     0   8  magic "ORVLNSX\x1A"
//     8   4  format version (1)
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
//     count entries of (key width bytes, 4-byte record number), in index
//     order: keys ascending (descending with flag 2), equal keys by record
//     number
//   trailer: 8-byte checksum of everything before it.
// Numeric keys hold an order-preserving encoding of the value: the IEEE
// double, big-endian, sign bit flipped for positive values and all bits
// flipped for negative ones.
#include "IndexFormat.h"

#include <cstring>

namespace xbase::detail {

namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'L', 'N', 'S', 'X', '\x1A'};
constexpr std::uint32_t kVersion = 1;

struct Reader {
  std::string_view b;
  std::size_t at = 0;
  bool ok = true;
  std::uint64_t u(int n) {
    if (!ok || b.size() - at < static_cast<std::size_t>(n)) {
      ok = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int k = n - 1; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
    at += static_cast<std::size_t>(n);
    return v;
  }
  std::string text(std::size_t maxLen) {
    std::size_t n = static_cast<std::size_t>(u(2));
    if (!ok || n > maxLen || b.size() - at < n) {
      ok = false;
      return {};
    }
    std::string s(b.substr(at, n));
    at += n;
    return s;
  }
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

std::uint64_t checksum64(const std::uint8_t* p, std::size_t n) {
  // FNV-1a over 8-byte words (then the tail), fast enough for whole files.
  std::uint64_t h = 1469598103934665603ULL;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    h ^= w;
    h *= 1099511628211ULL;
    h ^= h >> 29;
  }
  for (; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace

std::string serializeIndex(const IndexFile& f) {
  std::size_t total = 32 + 8;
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
    std::size_t w = static_cast<std::size_t>(t->width);
    std::size_t base = out.size();
    out.resize(base + t->recs.size() * (w + 4));
    char* p = out.data() + base;
    for (std::size_t i = 0; i < t->recs.size(); ++i) {
      std::memcpy(p, t->keyAt(i), w);
      std::uint32_t r = static_cast<std::uint32_t>(t->recs[i]);
      p[w] = static_cast<char>(r & 0xFF);
      p[w + 1] = static_cast<char>((r >> 8) & 0xFF);
      p[w + 2] = static_cast<char>((r >> 16) & 0xFF);
      p[w + 3] = static_cast<char>((r >> 24) & 0xFF);
      p += w + 4;
    }
  }
  putU(out, checksum64(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()), 8);
  return out;
}

bool parseIndex(std::string_view bytes, std::vector<std::unique_ptr<Tag>>& tags, std::string& why) {
  tags.clear();
  if (bytes.size() < 40) return why = "file too short", false;
  if (std::memcmp(bytes.data(), kMagic, 8) != 0) return why = "not an index file of this program", false;
  Reader r{bytes, 8};
  if (r.u(4) != kVersion) return why = "unknown format version", false;
  std::uint64_t tagCount = r.u(4);
  std::uint64_t total = r.u(8);
  r.u(8);
  if (tagCount < 1 || tagCount > 1024) return why = "bad tag count", false;
  if (total != bytes.size()) return why = "file length does not match its header", false;
  std::size_t body = bytes.size() - 8;
  std::uint64_t sum = 0;
  for (int k = 7; k >= 0; --k) sum = (sum << 8) | static_cast<unsigned char>(bytes[body + static_cast<std::size_t>(k)]);
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION  // let fuzzers reach the checks below
  if (sum != checksum64(reinterpret_cast<const std::uint8_t*>(bytes.data()), body))
    return why = "checksum mismatch", false;
#else
  (void)sum;
#endif
  r.b = bytes.substr(0, body);
  for (std::uint64_t k = 0; k < tagCount; ++k) {
    auto t = std::make_unique<Tag>();
    t->name = r.text(255);
    t->expr = r.text(4096);
    t->cond = r.text(4096);
    std::uint64_t width = r.u(2);
    std::uint64_t flags = r.u(4);
    std::uint64_t count = r.u(4);
    if (!r.ok) return why = "tag header cut short", false;
    if (t->name.empty() || t->expr.empty()) return why = "tag without name or key", false;
    if (width < 1 || width > kMaxKeyWidth) return why = "bad key width", false;
    if (flags & ~std::uint64_t{7}) return why = "unknown tag flags", false;
    if ((flags & kNumeric) && width != 8) return why = "bad numeric key width", false;
    if (count > 0x7FFFFFFFu || count * (width + 4) > body - r.at)
      return why = "entries beyond the end of the file", false;
    t->width = static_cast<int>(width);
    t->flags = static_cast<std::uint32_t>(flags);
    std::size_t w = static_cast<std::size_t>(width);
    t->keys.resize(static_cast<std::size_t>(count) * w);
    t->recs.resize(static_cast<std::size_t>(count));
    const char* p = bytes.data() + r.at;
    for (std::size_t i = 0; i < count; ++i) {
      std::memcpy(t->keys.data() + i * w, p, w);
      const auto* q = reinterpret_cast<const unsigned char*>(p + w);
      t->recs[i] = static_cast<std::int32_t>(
          static_cast<std::uint32_t>(q[0]) | (static_cast<std::uint32_t>(q[1]) << 8) |
          (static_cast<std::uint32_t>(q[2]) << 16) | (static_cast<std::uint32_t>(q[3]) << 24));
      p += w + 4;
    }
    r.at += static_cast<std::size_t>(count) * (w + 4);
    tags.push_back(std::move(t));
  }
  if (r.at != body) return why = "extra bytes after the last tag", false;
  return true;
}

}  // namespace xbase::detail
