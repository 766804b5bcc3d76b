// dBase III/IV tables (.dbf): opening with share modes, navigation and field
// access. The header is read by TableHeader.cpp, memo texts by Memo.cpp, and
// records are written by RecordWriter.cpp.
//
// A table opened read-write is read into memory whole (the record area is a
// contiguous byte array); one opened read-only is mapped. Either way
// navigation and key building read record bytes directly.
//
// Share modes use flock() on the table file: shared opens take a shared lock,
// exclusive opens an exclusive one, without waiting. flock locks belong to
// the open file description, so two Table objects of one process conflict
// exactly as two processes do.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <new>

#include "Files.h"
#include "Internal.h"
#include "textkit/Text.h"

namespace xbase {

using detail::Field;

namespace {

// Returned by path() while the table is closed, so the reference it hands out always refers to a
// live string.
const std::string kEmpty;
// How many entries ahead of the new position moveTo prefetches a record, and only in an index
// order.
constexpr std::size_t kReadAhead = 4;  // entries of an index order

// A field name of up to 16 characters in capitals, packed into two words
// (zero bytes after it); false when it is longer.
bool packName(std::string_view name, std::uint64_t (&words)[2]) {
  // A longer name cannot be packed; fieldPos then falls back to comparing names one by one,
  // ignoring case.
  if (name.size() > 16) return false;
  // Zeroing first pads a short name with zero bytes, so equal names pack to equal words whatever
  // the machine's byte order.
  char bytes[16] = {};
  for (std::size_t i = 0; i < name.size(); ++i) bytes[i] = textkit::upperAscii(name[i]);
  std::memcpy(words, bytes, 16);
  return true;
}

}  // namespace

// A function-local static is built on the first call, and that first build is thread-safe in
// C++11.
Environment& Environment::global() {
  static Environment env;
  return env;
}

// ------------------------------------------------------------------ Impl

detail::RecordView Table::Impl::view(std::int32_t r) const {
  // Gives expressions and key builders the record bytes, its number, the exact-compare setting and
  // the memo reader. The memo pointer refers into this Impl, so a view must not outlive the table.
  detail::RecordView rv;
  rv.rec = rec(r);
  rv.recno = r;
  rv.exact = env->exact;
  rv.memo = &memoReader;
  return rv;
}

// Returns the Impl to its closed state. It is used before an open fills it, on every failed open
// and at the end of close, so it must leave nothing half set. The range dirtyLo = SIZE_MAX,
// dirtyHi = 0 is empty, which is what flushToDisk tests with dirtyLo < dirtyHi.
void Table::Impl::reset() {
  detail::closeMemoFile(memo);
  if (fd >= 0) ::close(fd);  // releases the lock
  fd = -1;
  isOpen = false;
  fields.clear();
  fieldNames.clear();
  data.clear();
  data.shrink_to_fit();
  if (map) ::munmap(map, mapLen);
  map = nullptr;
  mapLen = 0;
  files.clear();
  orders.clear();
  current = 0;
  count = 0;
  recno = 0;
  eofFlag = bofFlag = true;
  pos = 0;
  offTag = false;
  posKnown = true;
  foundFlag = false;
  recDirty = recNew = false;
  origRec.clear();
  dirtyLo = SIZE_MAX;
  dirtyHi = 0;
  headerDirty = false;
}

// Places the table one past the end. With 10 records, recno becomes 11 and pos becomes the order's
// size.
void Table::Impl::setEof() {
  recno = count + 1;
  eofFlag = true;
  pos = orderSize();
  offTag = false;
  posKnown = true;
}

// In natural order every record is an entry. In an index order it is the tag's entry count, which
// need not equal count; for example, an appended record joins no tag until it is committed.
std::size_t Table::Impl::orderSize() const {
  if (current == 0) return static_cast<std::size_t>(count);
  return orders[static_cast<std::size_t>(current - 1)].tag->size();
}

// Precondition: p < orderSize(). In natural order, 0-based position 4 is record 5.
std::int32_t Table::Impl::recAt(std::size_t p) const {
  if (current == 0) return static_cast<std::int32_t>(p) + 1;
  return orders[static_cast<std::size_t>(current - 1)].tag->recs[p];
}

void Table::Impl::moveTo(std::size_t p) {
  pos = p;
  offTag = false;
  posKnown = true;
  // A position at or past the end is end of file, not an error.
  if (p >= orderSize()) {
    setEof();
    return;
  }
  recno = recAt(p);
  eofFlag = false;
  // An index order visits records all over the file: the record a few
  // entries on is asked for now, so that it is at hand when reached.
  if (current != 0 && p + kReadAhead < orderSize()) {
    const char* ahead = rec(recAt(p + kReadAhead));
    // Steps of 64 bytes, plus the last byte, so the prefetch covers a record that crosses a line
    // boundary. For a 100-byte record this prefetches offsets 0, 64 and 99.
    for (std::uint32_t at = 0; at < recLen; at += 64) __builtin_prefetch(ahead + at);
    __builtin_prefetch(ahead + recLen - 1);
  }
}

// Used after a jump by record number. The record's place in an index order is left unknown, and
// ensurePosition later works it out through locatePosition. A record number out of range becomes
// end of file.
void Table::Impl::syncPosition() {
  offTag = false;
  if (eofFlag || recno < 1 || recno > count) {
    setEof();
    return;
  }
  posKnown = false;
}

// Finds the position of the current record in the current order.
void Table::Impl::locatePosition() {
  posKnown = true;
  offTag = false;
  if (current == 0) {
    // In natural order the position is the record number minus one, with no search.
    pos = static_cast<std::size_t>(recno - 1);
    return;
  }
  const detail::Tag& t = *orders[static_cast<std::size_t>(current - 1)].tag;
  // Most keys fit the room on the stack.
  std::array<std::uint8_t, 256> room;
  std::vector<std::uint8_t> wide;
  std::uint8_t* key = room.data();
  // Keys wider than the 256 stack bytes use a heap buffer instead.
  if (static_cast<std::size_t>(t.width) > room.size()) {
    wide.resize(static_cast<std::size_t>(t.width));
    key = wide.data();
  }
  // The key is built from the record bytes as they are now, so an uncommitted change is searched
  // by its new key.
  t.key.build(view(recno), key);
  std::size_t at = 0;
  // The search matches both the key and the record number, because duplicate keys are allowed.
  if (findEntry(t, key, recno, at)) {
    pos = at;
  } else {
    // The record has no entry, for example a record not yet committed. pos becomes the entry that
    // would follow it, and offTag tells skip not to step past that entry on its first step.
    pos = lowerBound(t, key, recno);
    offTag = true;
  }
}

// ----------------------------------------------------------------- Table

Table::Table(Environment& env) : d(std::make_unique<Impl>(env)) {
  // Captures the raw Impl pointer, which stays valid for as long as the unique_ptr d owns it, so
  // views built later can read memos through this table.
  d->memoReader = [impl = d.get()](int f, const char* r) { return impl->readMemo(f, r); };
}

// A failure of this last close is lost; callers that wrote close the table
// themselves and look at the result.
Table::~Table() { static_cast<void>(close()); }

bool Table::open(std::string_view pathArg, Share share, Access access) {
  try {
    // A second open is refused, and the table already open is left untouched.
    if (d->isOpen) return d->fail("The table is already open; close it before opening it again.\rFile: " + d->path);
    std::string shown(pathArg);
    // Messages before the file is opened show the name as the caller gave it; later ones show the
    // resolved path.
    std::string found = findFile(pathArg);
    struct stat st {};
    if (::stat(found.c_str(), &st) != 0) return d->fail("Table file does not exist.\rFile: " + shown);
    // Directories, devices and the like are rejected before any lock is taken.
    if (!S_ISREG(st.st_mode)) return d->fail("Table file is not a regular file.\rFile: " + shown);
    const bool rw = access == Access::ReadWrite;
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor, and with it the
    // flock lock.
    int fd = ::open(found.c_str(), (rw ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return d->fail("Cannot open the table (" + detail::systemError() + ").\rFile: " + found);
    const bool excl = share == Share::Exclusive;
    // LOCK_NB fails at once instead of waiting. A shared request fails only against an exclusive
    // holder; an exclusive request fails against any holder.
    if (::flock(fd, (excl ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      ::close(fd);
      return d->fail(excl ? "The table is in use and cannot be opened exclusive.\rFile: " + found
                          : "The table is opened exclusive elsewhere.\rFile: " + found);
    }
    // Only once the lock is held is any earlier state cleared. From here on, every failure goes
    // through the lambda below, which resets and so closes fd and releases the lock.
    d->reset();
    d->fd = fd;
    d->path = found;
    d->exclusive = excl;
    d->readOnly = !rw;
    auto failed = [&](const std::string& message) {
      d->reset();
      return d->fail(message + "\rFile: " + found);
    };
    std::string why;
    if (rw) {
      if (!detail::readWholeFile(fd, d->data, why)) return failed("Cannot read the table (" + why + ").");
    } else {
      if (::fstat(fd, &st) != 0) return failed("Cannot read the table (" + detail::systemError() + ").");
      // A zero-length file is not mapped, since mmap rejects length 0. The header check then fails
      // it as too short.
      if (st.st_size > 0) {
        void* m = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (m == MAP_FAILED) return failed("Cannot read the table (" + detail::systemError() + ").");
        d->map = m;
        d->mapLen = static_cast<std::size_t>(st.st_size);
      }
    }
    detail::TableHeader header;
    // Checks the bytes the file actually holds: the map's length, or the size of the read-in copy.
    if (!detail::parseTableHeader(std::string_view(d->base(), d->map ? d->mapLen : d->data.size()), header, why))
      return failed("Table file is damaged or not a dBase table (" + why + ").");
    d->version = header.version;
    d->headerLen = header.headerLen;
    d->recLen = header.recLen;
    d->count = header.count;
    d->fields = std::move(header.fields);
    // fieldNames runs parallel to fields. Header names have at most 11 bytes, so packing always
    // succeeds here.
    for (const auto& f : d->fields) {
      std::uint64_t words[2] = {};
      packName(f.name, words);
      d->fieldNames.push_back({words[0], words[1]});
    }
    // The header check guarantees the file holds headerLen + count * recLen bytes, so this only
    // trims trailing bytes such as the end mark. With headerLen 97, count 3 and recLen 20, 157
    // bytes are kept. flushToDisk writes the end mark after them.
    if (!d->map) d->data.resize(d->headerLen + static_cast<std::size_t>(d->count) * d->recLen);

    bool hasMemo = false;
    for (const auto& f : d->fields) hasMemo = hasMemo || f.type == 'M';
    // openMemo leaves its message in d->error. The message is taken out so that it is still
    // reported after reset.
    if (hasMemo && !d->openMemo(rw)) {
      std::string message = std::move(d->error);
      d->reset();
      return d->fail(std::move(message));
    }
    // Set before first(), which does nothing on a closed table.
    d->isOpen = true;
    d->error.clear();
    first();
    return true;
  } catch (const std::bad_alloc&) {
    d->reset();
    return d->fail("Out of memory while opening the table.\rFile: " + std::string(pathArg));
  } catch (...) {
    d->reset();
    return d->fail("Cannot open the table.\rFile: " + std::string(pathArg));
  }
}

bool Table::close() {
  if (!d->isOpen) return true;
  bool ok = false;
  try {
    // The records first, then the header that counts them, then the indexes
    // that point to them: a failure leaves every file consistent with what
    // the files before it hold.
    const bool wrote = d->recDirty || d->dirtyLo < d->dirtyHi || d->headerDirty;
    // The && chain stops at the first failure, so a later file is never written after an earlier
    // one failed.
    ok = d->flushRecord() && d->flushToDisk() && d->writeChangedIndexes();
    if (ok && wrote && d->fd >= 0) {
      // Drop anything after the end-of-file mark (a shorter rewrite).
      struct stat st {};
      // Only a file written to is trimmed: the records plus one end-mark byte. With data at 157
      // bytes, a 200-byte file is cut to 158.
      if (::fstat(d->fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > d->data.size() + 1 &&
          ::ftruncate(d->fd, static_cast<off_t>(d->data.size() + 1)) != 0)
        ok = d->fail("Cannot write the table (" + detail::systemError() + ").\rFile: " + d->path);
    }
  } catch (...) {
    ok = d->fail("Cannot close the table.\rFile: " + d->path);
  }
  // The table ends closed whether or not the writes succeeded.
  d->reset();
  return ok;
}

void Table::releaseMappedPages() {
  // Only a read-only table is mapped. Its private, unmodified pages are dropped, and later reads
  // fetch them from the file again.
  if (d->isOpen && d->map) ::madvise(d->map, d->mapLen, MADV_DONTNEED);
}

bool Table::isOpen() const { return d->isOpen; }
bool Table::isExclusive() const { return d->isOpen && d->exclusive; }
bool Table::isReadOnly() const { return d->isOpen && d->readOnly; }
const std::string& Table::path() const { return d->isOpen ? d->path : kEmpty; }
const std::string& Table::lastError() const { return d->error; }
Environment& Table::environment() const { return *d->env; }

std::int32_t Table::recordCount() const { return d->isOpen ? d->count : 0; }
std::int32_t Table::recNo() const { return d->isOpen ? d->recno : 0; }
// A closed table reports both end and beginning of file.
bool Table::eof() const { return !d->isOpen || d->eofFlag; }
bool Table::bof() const { return !d->isOpen || d->bofFlag; }

bool Table::deleted() const {
  if (!d->isOpen || d->eofFlag) return false;
  // The first byte of a record is its deletion flag, which setDeleted sets to '*'.
  return d->rec(d->recno)[0] == '*';
}

std::int32_t Table::orderPosition() const {
  if (!d->isOpen) return 0;
  d->ensurePosition();
  // The position is worked out lazily; at end of file it is the order's size.
  return static_cast<std::int32_t>(d->eofFlag ? d->orderSize() : d->pos);
}

// Goes to a 0-based entry of the current order and does not skip hidden records. Pending edits are
// committed first.
bool Table::goPosition(std::int32_t p) {
  if (!d->isOpen) return false;
  try {
    d->flushRecord();
    if (p < 0 || static_cast<std::size_t>(p) >= d->orderSize())
      return d->fail("Position " + std::to_string(p) + " is out of range.\rFile: " + d->path);
    d->bofFlag = false;
    d->moveTo(static_cast<std::size_t>(p));
    return true;
  } catch (...) {
    return d->fail("Cannot go to position " + std::to_string(p) + ".\rFile: " + d->path);
  }
}

// Record numbers run from 1 to count whatever the order. The place in the order is resolved only
// when needed.
bool Table::go(std::int32_t n) {
  if (!d->isOpen) return false;
  try {
    d->flushRecord();
    if (n < 1 || n > d->count) return d->fail("Record " + std::to_string(n) + " is out of range.\rFile: " + d->path);
    d->recno = n;
    d->eofFlag = false;
    d->bofFlag = false;
    d->syncPosition();
    return true;
  } catch (...) {
    return d->fail("Cannot go to record " + std::to_string(n) + ".\rFile: " + d->path);
  }
}

void Table::first() {
  if (!d->isOpen) return;
  try {
    d->flushRecord();
    std::size_t n = d->orderSize(), p = 0;
    while (p < n && d->hidden(d->recAt(p))) ++p;
    d->moveTo(p);
    // If every entry is hidden, or there are none, p reaches the end, moveTo sets end of file and
    // so beginning of file is set too.
    d->bofFlag = d->eofFlag;
  } catch (...) {
  }
}

void Table::last() {
  if (!d->isOpen) return;
  try {
    d->flushRecord();
    std::size_t p = d->orderSize();
    while (p > 0 && d->hidden(d->recAt(p - 1))) --p;
    // No visible record: the table is at end of file and at beginning of file at once.
    if (p == 0) {
      d->setEof();
      d->bofFlag = true;
      return;
    }
    d->moveTo(p - 1);
    d->bofFlag = false;
  } catch (...) {
  }
}

void Table::skip(std::int32_t n) {
  if (!d->isOpen) return;
  try {
    d->flushRecord();
    // Read after flushRecord, because committing can add the record's entry to the tag.
    std::size_t size = d->orderSize();
    if (n == 0) return;
    d->ensurePosition();
    if (n > 0) {
      d->bofFlag = false;
      if (d->eofFlag) return;
      std::size_t p = d->pos;
      // Without this, a record missing from the tag would make skip(1) jump over the entry that
      // follows it.
      bool stayFirst = d->offTag;  // off the tag: pos already is the next entry
      for (std::int32_t k = 0; k < n; ++k) {
        if (!(k == 0 && stayFirst)) ++p;
        while (p < size && d->hidden(d->recAt(p))) ++p;
        // Running out of entries leaves p at size, which moveTo turns into end of file.
        if (p >= size) break;
      }
      d->moveTo(p);
      return;
    }
    // Backwards; from end of file the first step reaches the last record.
    std::size_t p = d->eofFlag ? size : d->pos;
    for (std::int32_t k = 0; k > n; --k) {
      std::size_t q = p;
      bool hit = false;
      // Each step searches back for the nearest visible entry. From pos 2 with all entries
      // visible, skip(-5) reaches 0 after two steps and finds nothing on the third.
      while (q > 0) {
        --q;
        if (!d->hidden(d->recAt(q))) {
          hit = true;
          break;
        }
      }
      if (!hit) {
        // Before the first record: stay on the first visible one.
        first();
        d->bofFlag = true;
        return;
      }
      p = q;
    }
    d->moveTo(p);
    d->bofFlag = false;
  } catch (...) {
  }
}

int Table::fieldCount() const { return d->isOpen ? static_cast<int>(d->fields.size()) : 0; }

// Like the other field accessors, field positions are 1-based; a closed table or a bad position
// gives an empty or zero result.
std::string Table::fieldName(int pos) const {
  if (!d->isOpen || pos < 1 || pos > static_cast<int>(d->fields.size())) return {};
  return d->fields[static_cast<std::size_t>(pos - 1)].name;
}

int Table::fieldWidth(int pos) const {
  if (!d->isOpen || pos < 1 || pos > static_cast<int>(d->fields.size())) return 0;
  return d->fields[static_cast<std::size_t>(pos - 1)].width;
}

char Table::fieldType(int pos) const {
  if (!d->isOpen || pos < 1 || pos > static_cast<int>(d->fields.size())) return '\0';
  return d->fields[static_cast<std::size_t>(pos - 1)].type;
}

int Table::fieldDecimals(int pos) const {
  if (!d->isOpen || pos < 1 || pos > static_cast<int>(d->fields.size())) return 0;
  return d->fields[static_cast<std::size_t>(pos - 1)].decimals;
}

// Matches after trimming blanks, ignoring ASCII case.
int Table::fieldPos(std::string_view name) const {
  if (!d->isOpen) return 0;
  const std::string_view n = textkit::trimBlanks(name);
  std::uint64_t words[2];
  if (!packName(n, words)) {
    for (std::size_t i = 0; i < d->fields.size(); ++i)
      if (textkit::equalsIgnoringAsciiCase(d->fields[i].name, n)) return static_cast<int>(i) + 1;
    return 0;
  }
  for (std::size_t i = 0; i < d->fieldNames.size(); ++i) {
    const auto& f = d->fieldNames[i];
    // Comparing lengths keeps a query ending in zero bytes from matching the shorter name, since
    // both would pack alike.
    if (f[0] == words[0] && f[1] == words[1] && d->fields[i].name.size() == n.size()) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string Table::field(std::string_view name) const {
  int p = fieldPos(name);
  if (p == 0) {
    try {
      // Only lastError is set; the lookup has no other way to report failure.
      if (d->isOpen) d->error = "Unknown field " + std::string(name) + ".\rFile: " + d->path;
    } catch (...) {
    }
    return {};
  }
  return field(p);
}

std::string Table::field(int pos) const {
  if (!d->isOpen || d->eofFlag || pos < 1 || pos > static_cast<int>(d->fields.size())) return {};
  try {
    const Field& f = d->fields[static_cast<std::size_t>(pos - 1)];
    const char* r = d->rec(d->recno);
    std::string_view raw(r + 1 + f.offset, static_cast<std::size_t>(f.width));
    if (f.type == 'L') {
      char c = raw[0];
      // Any other byte, a blank included, reads as "False".
      return (c == 'T' || c == 't' || c == 'Y' || c == 'y') ? "True" : "False";
    }
    // Other types come back as the raw field bytes, padding included.
    if (f.type == 'M') return d->readMemo(pos - 1, r);
    return std::string(raw);
  } catch (...) {
    return {};
  }
}

std::string_view Table::memoText(int pos) const {
  if (!d->isOpen || d->eofFlag || pos < 1 || pos > static_cast<int>(d->fields.size())) return {};
  if (d->fields[static_cast<std::size_t>(pos - 1)].type != 'M') return {};
  const char* r = d->rec(d->recno);
  // Straight from the mapped memo file, up to the end mark.
  if (d->memo.map && d->memo.kind == detail::MemoFile::Kind::Dbt3) return d->mappedMemoText(pos - 1, r);
  try {
    d->memoBuffer = d->readMemo(pos - 1, r);
  } catch (...) {
    d->memoBuffer.clear();
  }
  return d->memoBuffer;
}

std::string_view Table::rawField(int pos) const {
  if (!d->isOpen || d->eofFlag || pos < 1 || pos > static_cast<int>(d->fields.size())) return {};
  const Field& f = d->fields[static_cast<std::size_t>(pos - 1)];
  // A view into the record bytes. In a read-write table, appending records can move those bytes.
  return std::string_view(d->rec(d->recno) + 1 + f.offset, static_cast<std::size_t>(f.width));
}

Table::FieldSpan Table::fieldSpan(int pos) const {
  if (!d->isOpen || pos < 1 || pos > static_cast<int>(d->fields.size())) return {};
  const Field& f = d->fields[static_cast<std::size_t>(pos - 1)];
  // The offset counts from the byte after the deletion flag. This works at end of file too.
  return {f.offset, f.width};
}

// Points at the deletion flag byte that starts the record; null at end of file.
const char* Table::record() const { return d->isOpen && !d->eofFlag ? d->rec(d->recno) : nullptr; }

std::int32_t Table::locate(std::string_view expression) {
  if (!d->isOpen) return 0;
  try {
    d->flushRecord();
    detail::Expr e;
    std::string err;
    // The expression is compiled against this table's fields. Errors go to lastError only and the
    // result is 0.
    if (!e.compile(expression, d->fields, err)) {
      d->error = err + "\rFile: " + d->path;
      return 0;
    }
    if (e.type() != detail::VType::Bool) {
      d->error = "The locate expression \"" + std::string(expression) + "\" is not a condition.\rFile: " + d->path;
      return 0;
    }
    // The search starts at the current record, first moving off it when it is hidden. It then
    // steps with skip(1), so it follows the current order and passes over hidden records.
    if (!d->eofFlag && d->hidden(d->recno)) skip(1);
    while (!d->eofFlag) {
      if (e.test(d->view(d->recno))) return d->recno;
      skip(1);
    }
    return 0;
  } catch (...) {
    d->error = "Locate failed.\rFile: " + d->path;
    return 0;
  }
}

void Table::setProgressHook(ProgressHook hook) { d->hook = std::move(hook); }

}  // namespace xbase
