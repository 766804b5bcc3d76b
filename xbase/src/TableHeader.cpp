// Reading and writing the header of a dBase table file.
#include "TableHeader.h"

#include <cstring>
#include <ctime>

#include "Bytes.h"
#include "textkit/Text.h"

namespace xbase::detail {

namespace {

// Only the version bytes listed here are accepted; any other first byte fails the header check.
bool knownVersion(std::uint8_t v) {
  switch (v) {
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x30:
    case 0x31:
    case 0x43:
    case 0x63:
    case 0x83:
    case 0x8B:
    case 0x8E:
    case 0xCB:
    case 0xF5:
    case 0xFB: return true;
    default: return false;
  }
}

constexpr std::size_t kDescriptorSize = 32;
// Ends the list of field descriptors in the header.
constexpr char kHeaderEnd = 0x0D;
constexpr char kFileEnd = 0x1A;

}  // namespace

bool foxVersion(std::uint8_t v) { return v == 0xF5 || v == 0x30 || v == 0x31 || v == 0xFB; }
bool dbase4Version(std::uint8_t v) { return v == 0x8B || v == 0x8E || v == 0xCB; }

// Strips trailing blanks and zero bytes: "AB \0" becomes "AB".
std::string_view trimFieldPadding(std::string_view value) {
  while (!value.empty() && (value.back() == ' ' || value.back() == '\0')) value.remove_suffix(1);
  return value;
}

// Fills header only when every check passes. On failure, why receives a short reason and header is
// left as it was.
bool parseTableHeader(std::string_view b, TableHeader& header, std::string& why) {
  auto bad = [&](const char* reason) {
    why = reason;
    return false;
  };
  const std::uint64_t size = b.size();
  if (size < kHeaderPrefix) return bad("file too short for a header");
  const auto ver = static_cast<std::uint8_t>(b[0]);
  if (!knownVersion(ver)) return bad("unknown version byte");
  // The record count, header length and record length are little-endian; the two lengths are
  // 16-bit, read at bytes 8 and 10.
  const std::uint32_t cnt = le32(b.data() + kCountOffset);
  const std::uint32_t hlen = le16(b.data() + 8);
  const std::uint32_t rlen = le16(b.data() + 10);
  // The header must hold the prefix, at least one descriptor and the end mark.
  if (hlen < kHeaderPrefix + kDescriptorSize + 1) return bad("header length too small");
  if (hlen > size) return bad("header longer than the file");
  if (rlen < 2) return bad("record length too small");
  // The same ceiling that appendBlank enforces, so the count always fits an int32.
  if (cnt > 0x7FFFFFF0u) return bad("record count out of range");
  std::vector<Field> fields;
  std::uint32_t offset = 0;
  // Descriptors are read until the end mark, or until another one would run past the header
  // length.
  for (std::uint32_t at = kHeaderPrefix; at + kDescriptorSize <= hlen && b[at] != kHeaderEnd; at += kDescriptorSize) {
    const char* fdsc = b.data() + at;
    Field f;
    std::size_t nameLen = 0;
    while (nameLen < 11 && fdsc[nameLen] != '\0') ++nameLen;
    f.name = textkit::upperAscii(textkit::trimTrailingBlanks(std::string_view(fdsc, nameLen)));
    f.type = textkit::upperAscii(fdsc[11]);
    f.width = static_cast<unsigned char>(fdsc[16]);
    f.decimals = static_cast<unsigned char>(fdsc[17]);
    if (f.name.empty()) return bad("field without a name");
    if (f.type <= ' ' || static_cast<unsigned char>(f.type) >= 0x7F) return bad("bad field type");
    if (f.width == 0) return bad("field of width 0");
    // Offsets are counted here from the byte after the deletion flag; the offset stored in the
    // descriptor is not read.
    f.offset = static_cast<int>(offset);
    offset += static_cast<std::uint32_t>(f.width);
    fields.push_back(std::move(f));
  }
  if (fields.empty()) return bad("no fields");
  // Add one for the deletion flag. The record may be longer than its fields.
  if (offset + 1 > rlen) return bad("fields longer than the record");
  // Computed in 64 bits, because count times record length can exceed 32 bits.
  if (static_cast<std::uint64_t>(hlen) + static_cast<std::uint64_t>(cnt) * rlen > size)
    return bad("record count larger than the file");
  header.version = ver;
  header.headerLen = hlen;
  header.recLen = rlen;
  header.count = static_cast<std::int32_t>(cnt);
  header.fields = std::move(fields);
  return true;
}

// Builds the header with a count of 0, followed by the end-of-file byte.
std::string newTableFile(const std::vector<FieldDef>& fields) {
  bool memo = false;
  std::size_t recLen = 1;
  for (const auto& f : fields) {
    memo = memo || f.type == 'M';
    recLen += static_cast<std::size_t>(f.width);
  }
  // One 32-byte descriptor per field, then the end mark.
  const std::size_t headerLen = kHeaderPrefix + kDescriptorSize * fields.size() + 1;
  std::string h(headerLen + 1, '\0');
  // The version byte differs when any field is a memo.
  h[0] = static_cast<char>(memo ? 0x83 : 0x03);
  stampDate(h.data());
  putLe32(h.data() + kCountOffset, 0);
  putLe16(h.data() + 8, static_cast<std::uint32_t>(headerLen));
  putLe16(h.data() + 10, static_cast<std::uint32_t>(recLen));
  std::size_t at = kHeaderPrefix;
  // Descriptor offsets start at 1, skipping the deletion flag.
  std::uint32_t offset = 1;
  for (const auto& f : fields) {
    // Names shorter than 11 bytes are left zero-padded by the initial fill.
    std::memcpy(h.data() + at, f.name.data(), f.name.size());
    h[at + 11] = f.type;
    putLe32(h.data() + at + 12, offset);
    h[at + 16] = static_cast<char>(f.width);
    h[at + 17] = static_cast<char>(f.decimals);
    offset += static_cast<std::uint32_t>(f.width);
    at += kDescriptorSize;
  }
  h[headerLen - 1] = kHeaderEnd;
  h[headerLen] = kFileEnd;
  return h;
}

void stampDate(char* header) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_year counts from 1900 and is stored modulo 256; the month is written 1 to 12.
  header[1] = static_cast<char>(tm.tm_year % 256);
  header[2] = static_cast<char>(tm.tm_mon + 1);
  header[3] = static_cast<char>(tm.tm_mday);
}

}  // namespace xbase::detail
