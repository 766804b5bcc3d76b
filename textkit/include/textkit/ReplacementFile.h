// The one way files are written: a file replaces its target whole. It is
// written under a temporary name in the target's folder, flushed and closed,
// and only then renamed over the target, so the target always holds either
// its old content or all of the new. Every failure keeps the step, the
// target's name and the system's reason; a replacement that is not committed
// removes its temporary file.
//
// Whole contents go through replaceFile(); a writer that streams large output
// (tables, index files, the structure screen) opens a ReplacementFile, writes
// to it and commits it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace textkit {

// How far a replacement is pushed before it is renamed over its target.
enum class Durability {
  // Closed and renamed at once; the writes and the close are checked.
  Written,
  // On disk before the rename, so that not even a power failure leaves a
  // truncated file in place of a good one.
  Synced,
};

struct ReplaceOptions {
  Durability durability = Durability::Written;
  // The temporary file's path, in the target's folder; a file of that name is
  // overwritten. Empty: a name of this process's own beside the target
  // ("<target>.<process>-<n>.tmp").
  std::string temporary;
};

// The step of a replacement that failed.
enum class WriteStep { Open, Write, Close, Rename };

// Why a file was not written.
struct WriteError {
  WriteStep step = WriteStep::Open;
  std::string file;    // the target, as the caller named it
  std::string reason;  // the system's text ("Permission denied")
  // A sentence naming the file, the step and the reason.
  std::string message() const;
};

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&& other) noexcept;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary file for target. A target that is a symbolic link
  // has the file it points to replaced; an existing target's permissions
  // carry over to its replacement.
  [[nodiscard]] bool open(const std::string& target, const ReplaceOptions& options = {});
  // Appends data (buffered). After a failure every later write and the commit
  // fail with the first error, so a streaming writer may check only the
  // commit.
  bool write(std::string_view data);
  // Writes data at an offset already written (a count completed at the end).
  bool writeAt(std::uint64_t offset, std::string_view data);
  // Hands what is buffered to the system, so that a failure shows now rather
  // than at the commit (files that must all be written before any replaces
  // its target).
  bool flush();
  // Writes what is buffered, closes the file (synced first when asked) and
  // renames it over the target. On failure the temporary file is removed and
  // the target stays as it was.
  [[nodiscard]] bool commit();
  // Removes the temporary file; the target stays as it was.
  void discard();

  bool isOpen() const { return fd_ >= 0; }
  // The first failure since open().
  const WriteError& error() const { return error_; }

 private:
  bool fail(WriteStep step);

  std::string target_;     // as the caller named it
  std::string temporary_;  // empty when there is nothing to remove
  std::string renameTo_;   // the target with a symbolic link resolved
  Durability durability_ = Durability::Written;
  int fd_ = -1;
  std::uint64_t flushed_ = 0;  // bytes handed to the system
  std::string buffer_;
  bool failed_ = false;
  WriteError error_;
};

// Writes n bytes at offset off of an open file, retrying partial transfers;
// false with errno set on failure (a write that makes no progress counts as
// a full disk).
bool writeAllAt(int fd, const void* data, std::size_t n, std::uint64_t off);

// Replaces target by content; false with the failure in error.
[[nodiscard]] bool replaceFile(const std::string& target, std::string_view content, WriteError& error,
                               const ReplaceOptions& options = {});

}  // namespace textkit
