// File access of the engine: whole-file and positional reads and writes, and
// files replaced whole through a temporary file beside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xbase::detail {

// Whole-file read (with the size limit of a std::string); false on failure,
// with the reason in why.
bool readWholeFile(int fd, std::string& out, std::string& why);
// Reads or writes n bytes at offset off, retrying partial transfers; false on
// an error or an early end of file (errno tells which error).
bool preadAll(int fd, void* buf, std::size_t n, std::uint64_t off);
bool pwriteAll(int fd, const void* buf, std::size_t n, std::uint64_t off);
// The text of the last system error, for messages.
std::string systemError();
// The path with its extension (the part of the name from the last dot)
// replaced by ext, or ext added when the name has none.
std::string withExtension(const std::string& path, std::string_view ext);

// How far a replacement is pushed before it is renamed over its target.
enum class Durability {
  // Index files: rebuilt by reindexing, so the rename follows the writes at
  // once (the writes themselves are checked).
  Rebuildable,
  // Tables and memo files: on disk before the rename, so that not even a
  // power failure leaves a truncated table in place of a good one.
  Synced,
};

// A file that replaces its target whole: it is written under a temporary name
// in the target's folder and renamed over the target only when complete, so
// the target always holds either its old content or all of the new. A
// replacement that is not committed removes its temporary file.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&& other) noexcept;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary file for target.
  bool create(const std::string& target, std::string& why);
  // Appends data; writes at an offset already written.
  bool append(std::string_view data, std::string& why);
  bool writeAt(std::uint64_t offset, std::string_view data, std::string& why);
  // Closes the file (synced first when asked) and renames it over the target.
  bool commit(Durability durability, std::string& why);
  // Removes the temporary file; the target stays as it was.
  void discard();

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Replaces the file at path by data through a ReplacementFile.
bool writeFileAtomic(const std::string& path, std::string_view data, Durability durability, std::string& why);

}  // namespace xbase::detail
