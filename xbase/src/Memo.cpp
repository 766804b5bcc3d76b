// Memo files: finding and opening a table's memo file, reading memo texts of
// the three kinds, and appending new memo texts.
//
// Memo texts are stored in blocks; a memo field holds the number of the first
// block (as decimal text, or as a 4-byte binary number in FoxPro tables). The
// file header holds the next free block. dBase III memos end with 0x1A marks;
// dBase IV and FoxPro memo blocks begin with a header giving the length.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Bytes.h"
#include "Files.h"
#include "Internal.h"
#include "textkit/ReplacementFile.h"
#include "textkit/Text.h"

namespace xbase {

using detail::MemoFile;

namespace {

constexpr std::uint64_t kMaxMemo = 64u << 20;
constexpr std::uint32_t kHeaderSize = 512;

// Bytes of the memo file, from its map when it has one.
bool memoRead(const MemoFile& memo, void* buf, std::size_t n, std::uint64_t off) {
  if (!memo.map) return detail::preadAll(memo.fd, buf, n, off);
  if (off > memo.size || n > memo.size - off) return false;
  std::memcpy(buf, memo.map + off, n);
  return true;
}

}  // namespace

namespace detail {

void closeMemoFile(MemoFile& memo) {
  if (memo.map) ::munmap(const_cast<char*>(memo.map), static_cast<std::size_t>(memo.size));
  if (memo.fd >= 0) ::close(memo.fd);
  memo = MemoFile{};
}

std::string newMemoFile() {
  std::string m(kHeaderSize, '\0');
  putLe32(m.data(), 1);
  m[16] = 0x03;
  return m;
}

}  // namespace detail

bool Table::Impl::openMemo(bool writable) {
  const bool fox = detail::foxVersion(version);
  const char* first = fox ? ".fpt" : ".dbt";
  const char* second = fox ? ".dbt" : ".fpt";
  std::string mp = findFile(detail::withExtension(path, first));
  if (!fileExists(mp)) mp = findFile(detail::withExtension(path, second));
  if (!fileExists(mp)) return fail("Memo file does not exist.\rFile: " + detail::withExtension(path, first));
  const int mfd = ::open(mp.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (mfd < 0) return fail("Cannot open the memo file (" + detail::systemError() + ").\rFile: " + mp);
  memo.fd = mfd;
  memo.path = mp;
  struct stat ms {};
  ::fstat(mfd, &ms);
  memo.size = static_cast<std::uint64_t>(ms.st_size);
  if (!writable && memo.size > 0) {
    void* m = ::mmap(nullptr, static_cast<std::size_t>(memo.size), PROT_READ, MAP_PRIVATE, mfd, 0);
    if (m != MAP_FAILED) memo.map = static_cast<const char*>(m);
  }
  char hdr[32];
  if (memo.size < kHeaderSize || !detail::preadAll(mfd, hdr, sizeof hdr, 0))
    return fail("Memo file is damaged (header too short).\rFile: " + mp);
  const auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(hdr[i])); };
  if (textkit::upperAscii(mp.substr(mp.size() >= 4 ? mp.size() - 4 : 0)) == ".FPT") {
    memo.kind = MemoFile::Kind::Fpt;
    const std::uint32_t bs = (byte(6) << 8) | byte(7);
    memo.blockSize = bs ? bs : kHeaderSize;
    memo.nextFree = detail::be32(hdr);
  } else if (detail::dbase4Version(version)) {
    memo.kind = MemoFile::Kind::Dbt4;
    const std::uint32_t bs = byte(20) | (byte(21) << 8);
    memo.blockSize = bs >= 8 ? bs : kHeaderSize;
    memo.nextFree = detail::le32(hdr);
  } else {
    memo.kind = MemoFile::Kind::Dbt3;
    memo.blockSize = kHeaderSize;
    memo.nextFree = detail::le32(hdr);
    const std::uint64_t blocks = (memo.size + kHeaderSize - 1) / kHeaderSize;
    if (memo.nextFree < blocks) memo.nextFree = static_cast<std::uint32_t>(blocks);
  }
  // The header's next free block lies past the end of the file (the last
  // block may be short): the file was cut short, and memos past its end are
  // lost. Refused, so that the table is not read as if its memos were empty.
  if (memo.nextFree > 0 && static_cast<std::uint64_t>(memo.nextFree - 1) * memo.blockSize > memo.size)
    return fail("Memo file is damaged (cut short: it ends before its block " + std::to_string(memo.nextFree - 1) +
                ").\rFile: " + mp);
  return true;
}

// Where the memo of a field of a record starts in the memo file; 0 when the
// record has none or its block number is not valid.
std::uint64_t Table::Impl::memoOffset(int fieldIndex, const char* record) const {
  if (memo.kind == MemoFile::Kind::None || memo.fd < 0) return 0;
  const Field& f = fields[static_cast<std::size_t>(fieldIndex)];
  const char* raw = record + 1 + f.offset;
  std::uint64_t block = 0;
  if (f.width == 4 && detail::foxVersion(version)) {
    block = detail::le32(raw);
  } else {
    const std::string_view t =
        textkit::trimBlanks(detail::trimFieldPadding(std::string_view(raw, static_cast<std::size_t>(f.width))));
    if (t.empty()) return 0;
    for (char c : t) {
      if (c < '0' || c > '9') return 0;
      block = block * 10 + static_cast<std::uint64_t>(c - '0');
      if (block > (1ULL << 40)) return 0;
    }
  }
  const std::uint64_t off = block * memo.blockSize;
  return off < memo.size ? off : 0;
}

std::string Table::Impl::readMemo(int fieldIndex, const char* record) const {
  const std::uint64_t off = memoOffset(fieldIndex, record);
  if (off == 0) return {};
  const std::uint64_t avail = memo.size - off;
  if (memo.kind == MemoFile::Kind::Fpt) {
    char hdr[8];
    if (avail < 8 || !memoRead(memo, hdr, 8, off)) return {};
    const std::uint64_t len = std::min<std::uint64_t>({detail::be32(hdr + 4), avail - 8, kMaxMemo});
    std::string out(static_cast<std::size_t>(len), '\0');
    if (len && !memoRead(memo, out.data(), out.size(), off + 8)) return {};
    return out;
  }
  if (memo.kind == MemoFile::Kind::Dbt4 && avail >= 8) {
    char hdr[8];
    if (!memoRead(memo, hdr, 8, off)) return {};
    if (hdr[0] == '\xFF' && hdr[1] == '\xFF' && hdr[2] == 0x08 && hdr[3] == 0x00) {
      std::uint64_t len = detail::le32(hdr + 4);
      len = len >= 8 ? len - 8 : 0;
      len = std::min({len, avail - 8, kMaxMemo});
      std::string out(static_cast<std::size_t>(len), '\0');
      if (len && !memoRead(memo, out.data(), out.size(), off + 8)) return {};
      return out;
    }
  }
  // dBase III: text up to the 0x1A end mark.
  if (memo.map) {
    const char* p = memo.map + off;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(avail, kMaxMemo));
    const void* end = std::memchr(p, 0x1A, n);
    return std::string(p, end ? static_cast<std::size_t>(static_cast<const char*>(end) - p) : n);
  }
  std::string out;
  std::uint64_t at = off;
  char buf[4096];
  while (at < memo.size && out.size() < kMaxMemo) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buf, memo.size - at));
    if (!memoRead(memo, buf, n, at)) break;
    const void* end = std::memchr(buf, 0x1A, n);
    if (end) {
      out.append(buf, static_cast<std::size_t>(static_cast<const char*>(end) - buf));
      return out;
    }
    out.append(buf, n);
    at += n;
  }
  return out;
}

std::string_view Table::Impl::mappedMemoText(int fieldIndex, const char* record) const {
  const std::uint64_t off = memoOffset(fieldIndex, record);
  if (off == 0) return {};
  const char* p = memo.map + off;
  const std::size_t n = static_cast<std::size_t>(memo.size - off);
  const void* end = std::memchr(p, 0x1A, n);
  return std::string_view(p, end ? static_cast<std::size_t>(static_cast<const char*>(end) - p) : n);
}

bool Table::Impl::writeMemo(int fieldIndex, std::string_view text) {
  const Field& f = fields[static_cast<std::size_t>(fieldIndex)];
  char* dst = recMut(recno) + 1 + f.offset;
  const std::size_t w = static_cast<std::size_t>(f.width);
  if (memo.fd < 0 || memo.kind == MemoFile::Kind::None) return fail("The table has no memo file.\rFile: " + path);
  if (text.empty()) {
    std::memset(dst, ' ', w);
    return true;
  }
  // dBase III memos end with two end marks; dBase IV and FoxPro memos get
  // their block headers. The text is padded to whole blocks.
  std::string blockData;
  if (memo.kind == MemoFile::Kind::Fpt) {
    blockData.resize(8);
    detail::putBe32(blockData.data(), 1);
    detail::putBe32(blockData.data() + 4, static_cast<std::uint32_t>(text.size()));
    blockData.append(text);
  } else if (memo.kind == MemoFile::Kind::Dbt4) {
    blockData.assign("\xFF\xFF\x08\x00", 4);
    blockData.resize(8);
    detail::putLe32(blockData.data() + 4, static_cast<std::uint32_t>(text.size() + 8));
    blockData.append(text);
  } else {
    blockData.assign(text);
    blockData.append("\x1A\x1A");
  }
  const std::uint32_t bs = memo.blockSize ? memo.blockSize : kHeaderSize;
  const std::uint64_t blocks = (blockData.size() + bs - 1) / bs;
  blockData.resize(static_cast<std::size_t>(blocks * bs), '\0');
  const std::uint64_t sizeBlocks = (memo.size + bs - 1) / bs;
  const std::uint64_t block = std::max<std::uint64_t>({memo.nextFree, sizeBlocks, 1});
  if (block + blocks > 0xFFFFFFF0ULL) return fail("The memo file is full.\rFile: " + memo.path);
  std::string num;
  const bool binary = w == 4 && detail::foxVersion(version);
  if (!binary) {
    num = std::to_string(block);
    if (num.size() > w) return fail("Memo block number too large for field " + f.name + ".\rFile: " + path);
  }
  if (!textkit::writeAllAt(memo.fd, blockData.data(), blockData.size(), block * bs))
    return fail("Cannot write the memo file (" + detail::systemError() + ").\rFile: " + memo.path);
  memo.nextFree = static_cast<std::uint32_t>(block + blocks);
  memo.size = std::max<std::uint64_t>(memo.size, (block + blocks) * bs);
  // The text is in the file and its blocks are taken before the record
  // points to it.
  if (!writeMemoHeader()) return false;
  if (binary) {
    detail::putLe32(dst, static_cast<std::uint32_t>(block));
  } else {
    std::memset(dst, ' ', w - num.size());
    std::memcpy(dst + (w - num.size()), num.data(), num.size());
  }
  return true;
}

bool Table::Impl::writeMemoHeader() {
  char hdr[4];
  if (memo.kind == MemoFile::Kind::Fpt)
    detail::putBe32(hdr, memo.nextFree);
  else
    detail::putLe32(hdr, memo.nextFree);
  if (textkit::writeAllAt(memo.fd, hdr, sizeof hdr, 0)) return true;
  return fail("Cannot write the memo file (" + detail::systemError() + ").\rFile: " + memo.path);
}

}  // namespace xbase
