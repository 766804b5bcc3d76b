// The text index (.ia files) and pattern verification.
//
// File layout (integers little-endian):
//   0   8  magic "ORVLIA\x1A\0"
//   8   4  format version (1)
//   12  4  case-fold flag (0 or 1)
//   16  4  entry count (0xFFFFFFFF while the file is being written)
//   20  4  zero
//   then each entry: 4-byte length, the text bytes
//   trailer: 4 bytes "END\x1A"
// The file is written under a temporary name and renamed over the index
// file when it is complete, so an existing index stays whole until then; the
// count is written last, so a file whose writing stopped half-way is
// recognised as incomplete all the same.
//
// Verification does not need the stored texts: the callers pass the record
// text and the pattern. Opening checks the whole file in one pass through a
// small buffer and keeps the count and the case-fold flag; a file opened
// again unchanged is not read again.
#include "xbase/Fts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "Bytes.h"
#include "Files.h"
#include "textkit/ReplacementFile.h"
#include "textkit/Text.h"
#include "xbase/Table.h"

namespace xbase {

namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'L', 'I', 'A', '\x1A', '\0'};
constexpr char kTrailer[4] = {'E', 'N', 'D', '\x1A'};
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kIncomplete = 0xFFFFFFFFu;

constexpr std::size_t kCountOffset = 16;
constexpr std::size_t kFlushBytes = 1u << 16;

struct Handle {
  bool used = false;
  bool writing = false;
  LetterCase letterCase = LetterCase::AsStored;
  textkit::ReplacementFile file;  // while writing; keeps the first failed write
  std::string path;
  std::string buffer;
  std::uint32_t count = 0;
};

std::vector<Handle>& handles() {
  static std::vector<Handle> h;
  return h;
}

std::string& lastError() {
  static std::string e;
  return e;
}

int failWith(const std::string& msg) {
  lastError() = msg;
  return -1;
}

Handle* handleOf(int h) {
  auto& hs = handles();
  if (h < 1 || h > static_cast<int>(hs.size())) return nullptr;
  Handle& x = hs[static_cast<std::size_t>(h - 1)];
  return x.used ? &x : nullptr;
}

int newHandle() {
  auto& hs = handles();
  for (std::size_t i = 0; i < hs.size(); ++i)
    if (!hs[i].used) {
      hs[i] = Handle{};
      hs[i].used = true;
      return static_cast<int>(i) + 1;
    }
  if (hs.size() >= 4096) return -1;
  hs.emplace_back();
  hs.back().used = true;
  return static_cast<int>(hs.size());
}

// Writes the buffered entries; a failure is kept for FtsClose.
bool flush(Handle& h) {
  const bool ok = h.file.write(h.buffer) && h.file.flush();
  h.buffer.clear();
  return ok;
}

// A file found whole by an earlier opening, and what it held. It is opened
// again without being read while it is the same file: the same inode, size
// and times. A rebuilt index is a new file (it is renamed into place), and a
// file written over changes its times.
struct CheckedFile {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified {
  }, changed{};
  std::uint32_t count = 0;
  LetterCase letterCase = LetterCase::AsStored;
  bool sameAs(const struct stat& st) const {
    return st.st_dev == device && st.st_ino == inode && st.st_size == size && st.st_mtim.tv_sec == modified.tv_sec &&
           st.st_mtim.tv_nsec == modified.tv_nsec && st.st_ctim.tv_sec == changed.tv_sec &&
           st.st_ctim.tv_nsec == changed.tv_nsec;
  }
};

std::unordered_map<std::string, CheckedFile>& checkedFiles() {
  static std::unordered_map<std::string, CheckedFile> files;
  return files;
}

int openedHandle(const std::string& path, std::uint32_t count, LetterCase letterCase, const char* file) {
  const int h = newHandle();
  if (h < 0) return failWith("Too many text indexes open.\rFile: " + std::string(file));
  Handle& x = handles()[static_cast<std::size_t>(h - 1)];
  x.letterCase = letterCase;
  x.count = count;
  x.path = path;
  return h;
}

std::string damaged(const std::string& file, const std::string& why) {
  return "Text index file is damaged (" + why + ").\rFile: " + file + "\rReindex Database Files rebuilds it.";
}

// Reads a file front to back through a buffer of its own: the text index is
// checked in one pass without holding it (it runs to many megabytes).
class ChunkReader {
 public:
  explicit ChunkReader(int fd) : fd_(fd), buffer_(kFlushBytes) {}
  // The next n bytes, copied to out (when given) or passed over; false at the
  // end of the file or on a read error (error() tells which).
  bool take(std::size_t n, char* out) {
    while (n > 0) {
      if (at_ == filled_ && !fill()) return false;
      const std::size_t part = std::min(n, filled_ - at_);
      if (out) {
        std::memcpy(out, buffer_.data() + at_, part);
        out += part;
      }
      at_ += part;
      n -= part;
    }
    return true;
  }
  const std::string& error() const { return error_; }

 private:
  bool fill() {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error_ = detail::systemError();
      at_ = 0;
      filled_ = n > 0 ? static_cast<std::size_t>(n) : 0;
      return n > 0;
    }
  }
  int fd_;
  std::vector<char> buffer_;
  std::size_t at_ = 0, filled_ = 0;
  std::string error_;
};

// The whole file checked: header, every entry's length within the file, the
// trailer right after the last entry. Empty when it is whole, else why not;
// st, fold and count are filled in.
std::string checkStructure(int fd, struct stat& st, std::uint32_t& fold, std::uint32_t& count) {
  if (::fstat(fd, &st) != 0) return detail::systemError();
  const auto size = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
  if (size < 28) return "file too short";
  ChunkReader reader(fd);
  char header[24];
  if (!reader.take(sizeof header, header)) return reader.error().empty() ? "file too short" : reader.error();
  if (std::memcmp(header, kMagic, 8) != 0) return "not a text index of this program";
  if (detail::le32(header + 8) != kVersion) return "unknown format version";
  fold = detail::le32(header + 12);
  count = detail::le32(header + kCountOffset);
  if (fold > 1) return "bad header";
  if (count == kIncomplete) return "incomplete, it was not closed";
  const std::uint64_t end = size - 4;
  std::uint64_t at = 24;
  for (std::uint32_t i = 0; i < count; ++i) {
    char length[4];
    if (at > end || end - at < 4) return "cut short";
    if (!reader.take(4, length)) return reader.error().empty() ? "cut short" : reader.error();
    at += 4;
    const std::uint32_t len = detail::le32(length);
    if (len > end - at) return "cut short";
    if (!reader.take(len, nullptr)) return reader.error().empty() ? "cut short" : reader.error();
    at += len;
  }
  char trailer[4];
  if (at != end || !reader.take(4, trailer) || std::memcmp(trailer, kTrailer, 4) != 0) return "bad end of file";
  return {};
}

}  // namespace

bool textMatches(std::string_view text, std::string_view pattern, VerifyMode mode, LetterCase letterCase) {
  if (pattern.size() > text.size()) return false;
  if (letterCase == LetterCase::AsStored)
    return mode == VerifyMode::Prefix ? text.substr(0, pattern.size()) == pattern
                                      : text.find(pattern) != std::string_view::npos;
  const auto sameFrom = [&](std::size_t at) {
    for (std::size_t i = 0; i < pattern.size(); ++i)
      if (textkit::lowerAscii(text[at + i]) != textkit::lowerAscii(pattern[i])) return false;
    return true;
  };
  if (mode == VerifyMode::Prefix || pattern.empty()) return sameFrom(0);
  // The rest is compared only where the first character stands, in either
  // case: a letter's two cases differ in one bit, set in both here. The text
  // is looked through eight characters at a time for such a place.
  const char first = textkit::lowerAscii(pattern[0]);
  const auto fold = static_cast<unsigned char>(first >= 'a' && first <= 'z' ? 0x20 : 0);
  const auto startsHere = [&](std::size_t at) {
    return static_cast<char>(static_cast<unsigned char>(text[at]) | fold) == first && sameFrom(at);
  };
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  const std::uint64_t foldWord = kOnes * fold, firstWord = kOnes * static_cast<unsigned char>(first);
  const std::size_t places = text.size() - pattern.size() + 1;
  std::size_t at = 0;
  for (; at + 8 <= places; at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    word = (word | foldWord) ^ firstWord;  // a zero byte where the first character may stand
    if (((word - kOnes) & ~word & kHighs) == 0) continue;
    for (std::size_t k = 0; k < 8; ++k)
      if (startsHere(at + k)) return true;
  }
  for (; at < places; ++at)
    if (startsHere(at)) return true;
  return false;
}

int createTextIndex(std::string_view file, LetterCase letterCase) {
  try {
    const std::string path = findFile(file);
    textkit::ReplacementFile out;
    if (!out.open(path)) return failWith("Cannot create the text index (" + out.error().reason + ").\rFile: " + path);
    const int h = newHandle();
    if (h < 0) return failWith("Too many text indexes open.\rFile: " + path);
    Handle& x = handles()[static_cast<std::size_t>(h - 1)];
    x.writing = true;
    x.letterCase = letterCase;
    x.file = std::move(out);
    x.path = path;
    x.buffer.assign(24, '\0');
    std::memcpy(x.buffer.data(), kMagic, 8);
    detail::putLe32(x.buffer.data() + 8, kVersion);
    detail::putLe32(x.buffer.data() + 12, letterCase == LetterCase::Ignored ? 1 : 0);
    detail::putLe32(x.buffer.data() + kCountOffset, kIncomplete);
    return h;
  } catch (...) {
    return failWith("Cannot create the text index.\rFile: " + std::string(file));
  }
}

int FtsCreate(const char* file, int, int, int caseFold, int) {
  if (!file) return failWith("No text index file name given.");
  return createTextIndex(file, caseFold != 0 ? LetterCase::Ignored : LetterCase::AsStored);
}

int FtsAdd(int handle, const char* text) {
  try {
    Handle* h = handleOf(handle);
    if (!h || !h->writing) return failWith("Bad text index handle.");
    if (h->count >= 0x7FFFFFF0u) return failWith("The text index is full.\rFile: " + h->path);
    const std::string_view t = text ? std::string_view(text) : std::string_view();
    if (t.size() > 0x7FFFFFF0u) return failWith("Text too long.\rFile: " + h->path);
    char len[4];
    detail::putLe32(len, static_cast<std::uint32_t>(t.size()));
    h->buffer.append(len, 4);
    h->buffer.append(t);
    if (h->buffer.size() >= kFlushBytes && !flush(*h))
      return failWith("Cannot write the text index (" + h->file.error().reason + ").\rFile: " + h->path);
    return static_cast<int>(++h->count);
  } catch (...) {
    return failWith("Out of memory while adding to the text index.");
  }
}

int FtsClose(int handle) {
  try {
    Handle* h = handleOf(handle);
    if (!h) return failWith("Bad text index handle.");
    int result = 1;
    if (h->writing) {
      // The count last: only a file written to its end counts its entries.
      h->buffer.append(kTrailer, 4);
      char cnt[4];
      detail::putLe32(cnt, h->count);
      if (!flush(*h) || !h->file.writeAt(kCountOffset, std::string_view(cnt, 4)) || !h->file.commit())
        result = failWith("Cannot write the text index (" + h->file.error().reason + ").\rFile: " + h->path);
    }
    *h = Handle{};
    return result;
  } catch (...) {
    return failWith("Cannot close the text index.");
  }
}

int FtsOpen(const char* file, int, int) {
  try {
    if (!file) return failWith("No text index file name given.");
    std::string path = findFile(file);
    struct stat st {};
    auto& checked = checkedFiles();
    if (::stat(path.c_str(), &st) == 0)
      if (const auto it = checked.find(path); it != checked.end() && it->second.sameAs(st))
        return openedHandle(path, it->second.count, it->second.letterCase, file);
    checked.erase(path);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      return failWith("Text index file does not exist.\rFile: " + std::string(file) +
                      "\rReindex Database Files rebuilds it.");
    std::uint32_t fold = 0, count = 0;
    const std::string why = checkStructure(fd, st, fold, count);
    ::close(fd);
    if (!why.empty()) return failWith(damaged(file, why));
    const LetterCase letterCase = fold == 1 ? LetterCase::Ignored : LetterCase::AsStored;
    checked[path] = CheckedFile{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, count, letterCase};
    return openedHandle(path, count, letterCase, file);
  } catch (...) {
    return failWith("Cannot open the text index.\rFile: " + std::string(file ? file : ""));
  }
}

int FtsVerify(int handle, const char* text, const char* pattern, int mode) {
  const Handle* h = handleOf(handle);
  if (!h) return failWith("Bad text index handle.");
  if (mode != static_cast<int>(VerifyMode::Prefix) && mode != static_cast<int>(VerifyMode::Anywhere))
    return failWith("Unknown verify mode " + std::to_string(mode) + ".\rFile: " + h->path);
  const std::string_view t = text ? std::string_view(text) : std::string_view();
  const std::string_view p = pattern ? std::string_view(pattern) : std::string_view();
  return textMatches(t, p, static_cast<VerifyMode>(mode), h->letterCase) ? 1 : 0;
}

int FtsCount(int handle) {
  Handle* h = handleOf(handle);
  if (!h) return failWith("Bad text index handle.");
  return static_cast<int>(h->count);
}

const std::string& FtsLastError() { return lastError(); }

}  // namespace xbase
