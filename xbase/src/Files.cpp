// File lookup ignoring the case of names, and whole-file and positional
// reads.
#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "textkit/Text.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace xbase {

namespace {

bool existsExact(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

// Resolves a path whose letter case may differ from the disk's. The directory part is resolved
// first, by recursion bounded at depth 64, and then the last name is looked up in its listing
// ignoring ASCII case. For example, "Data/TABLE.DBF" with only "data/table.dbf" on disk becomes
// "data/table.dbf". When no entry matches, a corrected directory is still kept with the name as
// given.
std::string findPath(const std::string& p, int depth) {
  if (p.empty() || existsExact(p) || depth > 64) return p;
  std::size_t slash = p.find_last_of('/');
  std::string dir, name;
  if (slash == std::string::npos) {
    dir = ".";
    name = p;
  } else {
    dir = p.substr(0, slash);
    name = p.substr(slash + 1);
    // A path such as "/x" leaves an empty directory part, which stands for the root.
    if (dir.empty()) dir = "/";
  }
  if (name.empty()) return p;
  std::string realDir = dir;
  // Only a path with a slash has a directory to resolve; "." is listed as it stands.
  if (slash != std::string::npos && !existsExact(dir)) {
    realDir = findPath(dir, depth + 1);
    if (!existsExact(realDir)) return p;
  }
  std::error_code ec;
  fs::directory_iterator it(realDir, ec), end;
  if (ec) return p;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    std::string entry = it->path().filename().string();
    if (textkit::equalsIgnoringAsciiCase(entry, name)) {
      // A bare name is answered with the entry alone, with no "./" before it.
      if (slash == std::string::npos) return entry;
      return (realDir == "/" ? std::string("/") : realDir + "/") + entry;
    }
  }
  if (realDir != dir) return (realDir == "/" ? std::string("/") : realDir + "/") + name;
  return p;
}

}  // namespace

// Any exception from string building or the filesystem falls back to the path unchanged.
std::string findFile(std::string_view path) {
  try {
    return findPath(std::string(path), 0);
  } catch (...) {
    return std::string(path);
  }
}

bool fileExists(std::string_view path) {
  try {
    return existsExact(findFile(path));
  } catch (...) {
    return false;
  }
}

namespace detail {

std::string systemError() { return std::strerror(errno); }

std::string withExtension(const std::string& path, std::string_view ext) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory, so "a.b/c" gets ext appended rather than
  // replacing ".b/c".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + std::string(ext);
  return path.substr(0, dot) + std::string(ext);
}

bool preadAll(int fd, void* buf, std::size_t n, std::uint64_t off) {
  auto* p = static_cast<char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd, p + done, n - done, static_cast<off_t>(off + done));
    if (r < 0 && errno == EINTR) continue;
    // A zero return is an end of file before n bytes and counts as failure, with errno untouched.
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  return true;
}

bool readWholeFile(int fd, std::string& out, std::string& why) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = systemError();
    return false;
  }
  // Sizes above 4 GiB are refused before the string is resized.
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > (1ULL << 32)) {
    why = "file too large";
    return false;
  }
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      why = systemError();
      return false;
    }
    // A file that shrank while being read ends the loop, and the string is cut to the bytes
    // actually read.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  return true;
}

}  // namespace detail
}  // namespace xbase
