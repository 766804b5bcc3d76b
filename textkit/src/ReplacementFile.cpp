// Files replaced whole through a temporary file in the target's folder.
#include "textkit/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace textkit {

namespace {

// Output gathered before it is handed to the system.
constexpr std::size_t kBufferBytes = 1u << 16;

// The file a target names: the file a symbolic link points to, else the
// target itself.
std::string resolvedTarget(const std::string& target) {
  std::error_code ec;
  // Only a target that is a symbolic link is resolved; a missing target, or an error while
  // checking, keeps the name as given.
  if (!std::filesystem::is_symlink(target, ec)) return target;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
  // If the link cannot be resolved, the link's own name is renamed over, so the link itself is
  // replaced.
  return ec ? target : resolved.string();
}

}  // namespace

bool writeAllAt(int fd, const void* data, std::size_t n, std::uint64_t off) {
  const auto* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < n) {
    // Each call writes at off + done, so a partial transfer of 4096 of 10000 bytes resumes at off
    // + 4096 with 5904 bytes left.
    const ssize_t r = ::pwrite(fd, p + done, n - done, static_cast<off_t>(off + done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) {
      // A call that writes nothing would otherwise loop forever; ENOSPC ends the loop with a
      // reason strerror can name.
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(r);
  }
  return true;
}

std::string WriteError::message() const {
  switch (step) {
    case WriteStep::Open: return "Cannot create a temporary file beside " + file + ": " + reason;
    case WriteStep::Write:
    case WriteStep::Close: return "Cannot write " + file + ": " + reason;
    case WriteStep::Rename: break;
  }
  return "Cannot rename the new version over " + file + ": " + reason;
}

ReplacementFile::~ReplacementFile() { discard(); }

// The new object starts with its default members, so the discard inside the assignment has nothing
// to close or remove.
ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept { *this = std::move(other); }

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
  if (this != &other) {
    discard();
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    renameTo_ = std::move(other.renameTo_);
    durability_ = other.durability_;
    fd_ = other.fd_;
    flushed_ = other.flushed_;
    buffer_ = std::move(other.buffer_);
    failed_ = other.failed_;
    error_ = std::move(other.error_);
    // The moved-from object gives up the descriptor and the temporary name, so its destructor
    // cannot close or unlink what this object now holds.
    other.fd_ = -1;
    other.temporary_.clear();
  }
  return *this;
}

bool ReplacementFile::fail(WriteStep step) {
  // errno is saved before building the error's strings can change it.
  const int code = errno;
  // Only the first failure is kept, so a later close or rename never replaces its reason.
  if (!failed_) {
    error_ = WriteError{step, target_, std::strerror(code)};
    failed_ = true;
  }
  return false;
}

bool ReplacementFile::open(const std::string& target, const ReplaceOptions& options) {
  discard();
  target_ = target;
  renameTo_ = resolvedTarget(target);
  durability_ = options.durability;
  flushed_ = 0;
  buffer_.clear();
  failed_ = false;
  error_ = WriteError{};
  int fd = -1;
  std::string temporary = options.temporary;
  if (!temporary.empty()) {
    // A file that already has the caller's temporary name is truncated, not refused.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } else {
    // A name of its own per process and file, never one a reindex deletes
    // (it ends in neither .nsx nor .ia).
    static std::atomic<unsigned> sequence{0};
    // O_EXCL refuses a name that is already taken; up to 100 sequence numbers are tried, and any
    // error other than EEXIST stops the search.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      temporary = renameTo_ + "." + std::to_string(::getpid()) + "-" + std::to_string(sequence++) + ".tmp";
      fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) break;
    }
  }
  if (fd < 0) return fail(WriteStep::Open);
  struct stat st {};
  // Permissions are copied only from an existing regular file, and a failed fchmod does not stop
  // the write.
  if (::stat(renameTo_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) (void)::fchmod(fd, st.st_mode & 07777);
  fd_ = fd;
  temporary_ = std::move(temporary);
  return true;
}

bool ReplacementFile::flush() {
  // Writing nothing reports an earlier failure, or a file that is not open, in the same way a real
  // write would.
  if (!write({})) return false;
  if (buffer_.empty()) return true;
  const bool ok = writeAllAt(fd_, buffer_.data(), buffer_.size(), flushed_);
  if (!ok) return fail(WriteStep::Write);
  flushed_ += buffer_.size();
  buffer_.clear();
  return true;
}

bool ReplacementFile::write(std::string_view data) {
  if (failed_) return false;
  if (fd_ < 0) {
    error_ = WriteError{WriteStep::Write, target_, "the file is not open for writing"};
    failed_ = true;
    return false;
  }
  // With 60000 bytes buffered, a 5000-byte write still fits in 65536 bytes; a 6000-byte write
  // first flushes the 60000 and then starts a new buffer.
  if (buffer_.size() + data.size() <= kBufferBytes) {
    buffer_.append(data);
    return true;
  }
  if (!flush()) return false;
  if (data.size() < kBufferBytes) {
    buffer_.assign(data);
    return true;
  }
  if (!writeAllAt(fd_, data.data(), data.size(), flushed_)) return fail(WriteStep::Write);
  flushed_ += data.size();
  return true;
}

bool ReplacementFile::writeAt(std::uint64_t offset, std::string_view data) {
  // The flush puts the buffered bytes in the file before offset is patched; flushed_ stays as it
  // is because the patch lies inside what was already written.
  if (!flush()) return false;
  if (!writeAllAt(fd_, data.data(), data.size(), offset)) return fail(WriteStep::Write);
  return true;
}

bool ReplacementFile::commit() {
  bool ok = flush();
  if (ok && durability_ == Durability::Synced && ::fsync(fd_) != 0) ok = fail(WriteStep::Write);
  // The descriptor is marked closed even when close fails.
  if (fd_ >= 0 && ::close(fd_) != 0 && ok) ok = fail(WriteStep::Close);
  fd_ = -1;
  if (ok && ::rename(temporary_.c_str(), renameTo_.c_str()) != 0) ok = fail(WriteStep::Rename);
  // Clearing the name keeps discard from unlinking the file that is now the target; after a
  // failure, discard removes the temporary file.
  if (ok) temporary_.clear();
  discard();
  return ok;
}

void ReplacementFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  buffer_.clear();
}

bool replaceFile(const std::string& target, std::string_view content, WriteError& error,
                 const ReplaceOptions& options) {
  ReplacementFile file;
  // The chain stops at the first step that fails, and the destructor removes any temporary file
  // left behind.
  const bool ok = file.open(target, options) && file.write(content) && file.commit();
  if (!ok) error = file.error();
  return ok;
}

}  // namespace textkit
