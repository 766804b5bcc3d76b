// Index orders of a table: opening index files, building tags, keeping them
// in step with committed records, and seeking. The file format is in
// IndexFormat.cpp.
//
// A tag is loaded whole into two contiguous arrays (keys, record numbers), so
// a seek is one binary search. Commits update the arrays; a changed file is
// written back whole (through a temporary file) when it is closed.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "Files.h"
#include "Internal.h"
#include "textkit/ReplacementFile.h"
#include "textkit/Text.h"

namespace xbase {

using detail::IndexFile;
using detail::Tag;

namespace {

// The progress hook in buildTag is called once every this many records; for example, 10000 records
// give calls at 4096, 8192 and then a final one at 10000.
constexpr std::int64_t kProgressStep = 4096;

// Appended to every message about a missing, damaged or unfitting index file; the name is the one
// the caller gave, not the resolved path.
std::string reindexHint(const std::string& name) {
  return ".\rFile: " + name + "\rReindex Database Files rebuilds it.";
}

// Strips the directory and the last extension. For example, "data/cust.old.nsx" gives "cust.old".
// A leading dot is kept, so ".nsx" stays whole rather than becoming empty.
std::string baseName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

// Order of entry (a, ra) against (b, rb) in the tag's order.
inline bool entryLess(const Tag& t, const std::uint8_t* a, std::int32_t ra, const std::uint8_t* b, std::int32_t rb) {
  // Keys compare as raw bytes over the full tag width, which only orders correctly because numeric
  // keys are stored in an order-preserving encoding.
  int c = std::memcmp(a, b, static_cast<std::size_t>(t.width));
  // Descending flips only the key comparison. Equal keys still go by ascending record number in
  // both directions, matching the order buildTag produces and the file reader checks.
  if (c != 0) return t.descending() ? c > 0 : c < 0;
  return ra < rb;
}

}  // namespace

// ------------------------------------------------------------ Impl part

std::size_t Table::Impl::lowerBound(const Tag& t, const std::uint8_t* key, std::int32_t r) const {
  // This binary search returns the first entry not less than (key, r). With r = 0 it finds the
  // first entry of that key, since record numbers start at 1.
  std::size_t lo = 0, hi = t.size();
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    if (entryLess(t, t.keyAt(mid), t.recs[mid], key, r))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// True only when the very entry (same key bytes and same record number) is present; `at` is its
// position, or else where it would be inserted.
bool Table::Impl::findEntry(const Tag& t, const std::uint8_t* key, std::int32_t r, std::size_t& at) const {
  at = lowerBound(t, key, r);
  return at < t.size() && t.recs[at] == r && std::memcmp(t.keyAt(at), key, static_cast<std::size_t>(t.width)) == 0;
}

// Clears dirty only on success, so a failed write leaves the file marked for another attempt.
bool Table::Impl::writeIndexFile(IndexFile& f) {
  // An index must not point to records the table file does not hold yet.
  if (!flushToDisk()) return false;
  textkit::WriteError why;
  if (!textkit::replaceFile(f.path, detail::serializeIndex(f), why))
    return fail("Cannot write the index file (" + why.reason + ").\rFile: " + f.path);
  f.dirty = false;
  return true;
}

bool Table::Impl::writeChangedIndexes() {
  // Every changed file is written; the first failure is the one reported.
  std::string firstError;
  for (auto& f : files)
    if (f->dirty && !writeIndexFile(*f) && firstError.empty()) firstError = error;
  if (firstError.empty()) return true;
  return fail(std::move(firstError));
}

// The file is removed from the table even when its write-back fails; the return value only reports
// that failure.
bool Table::Impl::closeIndexFile(IndexFile* f) {
  const bool written = !f->dirty || writeIndexFile(*f);
  // Remembers the selected tag by pointer, because removing orders shifts the numbers.
  detail::Tag* cur = current > 0 ? orders[static_cast<std::size_t>(current - 1)].tag : nullptr;
  std::vector<Order> kept;
  for (const auto& o : orders)
    if (o.file != f) kept.push_back(o);
  orders = std::move(kept);
  current = 0;
  for (std::size_t i = 0; i < orders.size(); ++i)
    if (orders[i].tag == cur) current = static_cast<int>(i) + 1;
  // Erasing destroys the file and its tags, so this must come after no order still points into it.
  for (auto it = files.begin(); it != files.end(); ++it)
    if (it->get() == f) {
      files.erase(it);
      break;
    }
  syncPosition();
  return written;
}

bool Table::Impl::loadIndexFile(const std::string& file, std::string_view shownName) {
  std::string shown(shownName);
  int fdi = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fdi < 0) return fail("Index file does not exist" + reindexHint(shown));
  auto f = std::make_unique<IndexFile>();
  f->path = file;
  std::string why;
  // Passing the record count lets the reader reject entries that point past the table's last
  // record.
  const bool read = detail::readIndex(fdi, count, f->tags, why);
  ::close(fdi);
  if (!read) return fail("Index file is damaged (" + why + ")" + reindexHint(shown));
  // Returning early here drops the unique_ptr, so a file that does not fit adds no orders and
  // leaves the current selection as it was.
  for (auto& tp : f->tags) {
    Tag& t = *tp;
    std::string err;
    if (!t.key.compile(t.expr, fields, err))
      return fail("Index file does not fit this table (key " + t.expr + " of tag " + t.name + ")" + reindexHint(shown));
    // The stored tag must agree with the key as compiled now: the same numeric kind and, for
    // fixed-width keys, the same width. Variable-width keys instead adopt the width stored in the
    // file.
    if (t.key.numeric() != ((t.flags & detail::kNumeric) != 0) || (t.key.fixedWidth() && t.key.width() != t.width))
      return fail("Index file does not fit this table (key width of tag " + t.name + ")" + reindexHint(shown));
    if (!t.key.fixedWidth()) t.key.setWidth(t.width);
    if (!t.cond.empty()) {
      t.condExpr.emplace();
      if (!t.condExpr->compile(t.cond, fields, err) || t.condExpr->type() != detail::VType::Bool)
        return fail("Index file does not fit this table (condition of tag " + t.name + ")" + reindexHint(shown));
    }
  }
  IndexFile* raw = f.get();
  files.push_back(std::move(f));
  int firstOrder = static_cast<int>(orders.size()) + 1;
  for (auto& tp : raw->tags) orders.push_back(Order{raw, tp.get()});
  // The new file's first tag becomes current. For example, with 2 orders already open and a file
  // of 3 tags, the new orders are 3 to 5, and 3 is selected.
  current = firstOrder;
  syncPosition();
  return true;
}

// Builds the entries of a tag whose key (and condition) are compiled.
bool Table::Impl::buildTag(Tag& t) {
  std::int64_t total = count;
  auto progress = [&](std::int64_t p) {
    if (hook) hook(p, total);
  };
  // Keys without a fixed width are first built as text, so that the widest one can set the width
  // of the tag.
  bool general = !t.key.fixedWidth();
  std::vector<std::int32_t> rows;  // record numbers included, ascending
  rows.reserve(static_cast<std::size_t>(count));
  std::vector<std::string> texts;
  std::size_t w = static_cast<std::size_t>(t.key.width());
  for (std::int32_t r = 1; r <= count; ++r) {
    detail::RecordView rv = view(r);
    if (!t.condExpr || t.condExpr->test(rv)) {
      rows.push_back(r);
      if (general) {
        texts.push_back(t.key.generalText(rv));
        w = std::max(w, texts.back().size());
      }
    }
    if (r % kProgressStep == 0) progress(r);
  }
  if (general) {
    // A tag whose every key text is empty (or that has no rows) still gets width 1, since the
    // format requires a width of at least 1.
    if (w == 0) w = 1;
    if (w > static_cast<std::size_t>(detail::kMaxKeyWidth))
      return fail("The index key is longer than 4096 bytes.\rFile: " + path);
    t.key.setWidth(static_cast<int>(w));
  }
  t.width = static_cast<int>(w);
  std::size_t m = rows.size();
  std::vector<std::uint8_t> keys(m * w);
  for (std::size_t i = 0; i < m; ++i) {
    if (general) {
      const std::string& s = texts[i];
      std::memcpy(keys.data() + i * w, s.data(), s.size());
      // Shorter texts are padded with blanks to the common width.
      std::memset(keys.data() + i * w + s.size(), ' ', w - s.size());
    } else {
      t.key.build(view(rows[i]), keys.data() + i * w);
    }
  }
  texts.clear();
  // Stable least-significant-byte radix sort of row positions; rows start in
  // record order, so equal keys stay ordered by record number.
  std::vector<std::uint32_t> perm(m), tmp(m);
  for (std::size_t i = 0; i < m; ++i) perm[i] = static_cast<std::uint32_t>(i);
  bool desc = t.descending();
  // Passes run from the last key byte to the first. For example, "AB" (rec 1) and "AA" (rec 2) are
  // ordered by the second byte to "AA", "AB"; the first byte is all 'A'.
  for (std::size_t b = w; b-- > 0;) {
    std::size_t cnt[256] = {};
    for (std::size_t i = 0; i < m; ++i) ++cnt[keys[i * w + b]];
    bool single = false;
    for (std::size_t c = 0; c < 256; ++c)
      if (cnt[c] == m) single = true;
    // Skips a byte position where every key has the same value, because that pass would not change
    // the order. This also skips every pass when m is 0.
    if (single) continue;
    std::size_t off[256];
    std::size_t run = 0;
    for (std::size_t k = 0; k < 256; ++k) {
      // For descending tags the buckets are laid out from byte 255 down to 0. The sort stays
      // stable, so equal keys keep ascending record numbers.
      std::size_t c = desc ? 255 - k : k;
      off[c] = run;
      run += cnt[c];
    }
    for (std::size_t i = 0; i < m; ++i) {
      std::uint32_t row = perm[i];
      tmp[off[keys[row * w + b]]++] = row;
    }
    perm.swap(tmp);
  }
  tmp.clear();
  tmp.shrink_to_fit();
  bool unique = (t.flags & detail::kUnique) != 0;
  t.keys.clear();
  t.recs.clear();
  t.keys.reserve(m * w);
  t.recs.reserve(m);
  const std::uint8_t* prev = nullptr;
  for (std::size_t i = 0; i < m; ++i) {
    const std::uint8_t* k = keys.data() + static_cast<std::size_t>(perm[i]) * w;
    // Because the sort keeps equal keys in record order, a unique tag keeps the entry with the
    // lowest record number for each key.
    if (unique && prev && std::memcmp(prev, k, w) == 0) continue;
    t.keys.insert(t.keys.end(), k, k + w);
    t.recs.push_back(rows[perm[i]]);
    prev = k;
  }
  progress(total);
  return true;
}

bool Table::Impl::updateIndexesForRecord() {
  if (files.empty()) return true;
  // Builds the current record's new key and, for a record that was already stored, its old key
  // from the original bytes, so that the entry can be moved rather than the tag rebuilt.
  detail::RecordView nv = view(recno);
  detail::RecordView ov = nv;
  if (!recNew) ov.rec = origRec.data();
  for (auto& f : files) {
    for (auto& tp : f->tags) {
      Tag& t = *tp;
      std::size_t w = static_cast<std::size_t>(t.width);
      std::vector<std::uint8_t> newKey(w), oldKey(w);
      t.key.build(nv, newKey.data());
      bool newIn = !t.condExpr || t.condExpr->test(nv);
      bool oldIn = false;
      if (!recNew) {
        t.key.build(ov, oldKey.data());
        oldIn = !t.condExpr || t.condExpr->test(ov);
        // Nothing to do when the record stays in the tag under the same key.
        if (oldIn && newIn && oldKey == newKey) continue;
      }
      std::size_t at = 0;
      // The old entry may be missing, for example from a unique tag that kept another record with
      // that key.
      if (oldIn && findEntry(t, oldKey.data(), recno, at)) {
        t.keys.erase(t.keys.begin() + static_cast<std::ptrdiff_t>(at * w),
                     t.keys.begin() + static_cast<std::ptrdiff_t>((at + 1) * w));
        t.recs.erase(t.recs.begin() + static_cast<std::ptrdiff_t>(at));
        f->dirty = true;
      }
      if (newIn) {
        at = lowerBound(t, newKey.data(), recno);
        if (t.flags & detail::kUnique) {
          // Searching with record 0 finds the first entry of this key. If one exists, a unique tag
          // takes no second entry, even though the old entry has already been removed above.
          std::size_t first = lowerBound(t, newKey.data(), 0);
          if (first < t.size() && std::memcmp(t.keyAt(first), newKey.data(), w) == 0) continue;
        }
        t.keys.insert(t.keys.begin() + static_cast<std::ptrdiff_t>(at * w), newKey.begin(), newKey.end());
        t.recs.insert(t.recs.begin() + static_cast<std::ptrdiff_t>(at), recno);
        f->dirty = true;
      }
    }
  }
  syncPosition();
  return true;
}

bool Table::Impl::seekIndex(std::string_view key) {
  const Tag& t = *orders[static_cast<std::size_t>(current - 1)].tag;
  std::size_t w = static_cast<std::size_t>(t.width);
  // The probe is as wide as the key (8 bytes when numeric); most keys are
  // short enough for the room on the stack.
  std::array<std::uint8_t, 256> room;
  std::vector<std::uint8_t> wide;
  std::uint8_t* probe = room.data();
  // The stack buffer is used unless the key is wider than 256 bytes; numeric probes need 8 bytes.
  if (std::max<std::size_t>(w, 8) > room.size()) {
    wide.resize(w);
    probe = wide.data();
  }
  std::size_t len = w;
  bool over = false;  // the seek key is longer than the key, with more than blanks
  if (t.key.numeric()) {
    double v = detail::parseNumber(key);
    // Negated keys are stored for the negated value, so the probe is negated too before it is
    // encoded.
    detail::encodeNumber(t.key.negated() ? -v : v, probe);
  } else {
    std::string_view k = key;
    if (k.size() > w) {
      // Only non-blank characters past the key width make the key longer; trailing blanks are cut
      // off silently.
      for (std::size_t i = w; i < k.size(); ++i)
        if (k[i] != ' ') over = true;
      k = k.substr(0, w);
    }
    std::copy(k.begin(), k.end(), probe);
    // With exact set, the probe is padded to the full width and must equal a whole key. Otherwise
    // only its own length is compared. For example, in a width-10 tag, "SMITH" then matches
    // "SMITHSON  " as a prefix.
    if (env->exact)
      std::fill(probe + k.size(), probe + w, static_cast<std::uint8_t>(' '));
    else
      len = k.size();
  }
  bool desc = t.descending();
  std::size_t lo = 0, hi = t.size();
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    // With len 0 (an empty inexact key), every entry compares equal, so the search lands on the
    // first entry.
    int c = len ? std::memcmp(t.keyAt(mid), probe, len) : 0;
    // In ascending tags, an over-long key counts entries equal on the prefix as before it, so the
    // search lands after all of them and is never found.
    bool before = desc ? c > 0 : (c < 0 || (c == 0 && over));
    if (before)
      lo = mid + 1;
    else
      hi = mid;
  }
  std::size_t p = lo;
  while (p < t.size() && hidden(t.recs[p])) ++p;
  foundFlag = p < t.size() && !over && (len == 0 || std::memcmp(t.keyAt(p), probe, len) == 0);
  bofFlag = false;
  // Soft seek stays on the next entry even without a match; otherwise the table goes to end of
  // file.
  if (foundFlag || env->softSeek)
    moveTo(p);
  else
    setEof();
  return foundFlag;
}

// --------------------------------------------------------------- Table

bool Table::openIndex(std::string_view pathArg) {
  if (!d->isOpen) return false;
  try {
    d->flushRecord();
    // An index file already open is selected as it is held, without looking
    // at the folder again: by the path it was found under, or as found now.
    const auto selectOpen = [&](std::string_view p) {
      for (std::size_t i = 0; i < d->orders.size(); ++i)
        if (d->orders[i].file->path == p) {
          d->current = static_cast<int>(i) + 1;
          d->syncPosition();
          return true;
        }
      return false;
    };
    // The path as given is tried first, then the path findFile resolves it to, so a file is never
    // loaded twice under either name.
    if (selectOpen(pathArg)) return true;
    std::string found = findFile(pathArg);
    if (!fileExists(found)) return d->fail("Index file does not exist" + reindexHint(std::string(pathArg)));
    if (selectOpen(found)) return true;
    // The caller's own text is passed for the messages, while the resolved path is what gets
    // opened.
    return d->loadIndexFile(found, pathArg);
  } catch (const std::bad_alloc&) {
    return d->fail("Out of memory while opening the index" + reindexHint(std::string(pathArg)));
  } catch (...) {
    return d->fail("Cannot open the index" + reindexHint(std::string(pathArg)));
  }
}

bool Table::selectOrder(int n) {
  if (!d->isOpen) return false;
  try {
    // Order 0 is valid and selects record order; orders are numbered from 1.
    if (n < 0 || n > static_cast<int>(d->orders.size()))
      return d->fail("Order " + std::to_string(n) + " is not open.\rFile: " + d->path);
    d->flushRecord();
    d->current = n;
    d->syncPosition();
    return true;
  } catch (...) {
    return false;
  }
}

int Table::order() const { return d->isOpen ? d->current : 0; }
int Table::orderCount() const { return d->isOpen ? static_cast<int>(d->orders.size()) : 0; }

// The orders are dropped even when writing back fails, so the table always ends with no index
// open.
bool Table::closeAllIndexes() {
  if (!d->isOpen) return true;
  bool ok = false;
  try {
    ok = d->flushRecord() && d->writeChangedIndexes();
  } catch (...) {
    ok = d->fail("Cannot close the indexes.\rFile: " + d->path);
  }
  d->orders.clear();
  d->files.clear();
  d->current = 0;
  d->syncPosition();
  return ok;
}

bool Table::closeCurrentIndex() {
  if (!d->isOpen || d->current == 0) return true;
  try {
    const bool ok = d->flushRecord();
    // Closes the whole file holding the current order, with all of its tags, not just the selected
    // tag.
    return d->closeIndexFile(d->orders[static_cast<std::size_t>(d->current - 1)].file) && ok;
  } catch (...) {
    return d->fail("Cannot close the index.\rFile: " + d->path);
  }
}

bool Table::seek(std::string_view key) {
  if (!d->isOpen) return false;
  try {
    d->flushRecord();
    d->foundFlag = false;
    // With no order selected, the key is read as a record number. For example, " 42 " moves to
    // record 42 when the table has at least 42 records. Anything that is not plain digits, or is
    // out of range, goes to end of file.
    if (d->current == 0) {
      const std::string_view k = textkit::trimBlanks(key);
      std::int64_t n = 0;
      // Fewer than 12 digits keeps n well inside 64 bits.
      bool digits = !k.empty() && k.size() < 12;
      for (char c : k) {
        if (c < '0' || c > '9')
          digits = false;
        else
          n = n * 10 + (c - '0');
      }
      if (digits && n >= 1 && n <= d->count) {
        d->recno = static_cast<std::int32_t>(n);
        d->eofFlag = d->bofFlag = false;
        d->syncPosition();
        d->foundFlag = true;
      } else {
        d->setEof();
      }
      return d->foundFlag;
    }
    return d->seekIndex(key);
  } catch (...) {
    d->foundFlag = false;
    return false;
  }
}

bool Table::found() const { return d->isOpen && d->foundFlag; }

bool Table::createIndex(std::string_view pathArg, std::string_view keyExpression, const IndexOptions& options) {
  if (!d->isOpen) return false;
  try {
    if (!d->exclusive) return d->fail("Building an index needs the table open exclusive.\rFile: " + d->path);
    if (!d->flushRecord()) return false;
    auto tag = std::make_unique<Tag>();
    std::string file = findFile(pathArg);
    // The single tag is named after the file. For example, "data/cust.nsx" gives the tag "cust".
    tag->name = baseName(file);
    if (tag->name.empty() || tag->name.size() > 255) return d->fail("Bad index file name.\rFile: " + file);
    tag->expr = textkit::trimBlanks(keyExpression);
    tag->cond = textkit::trimBlanks(options.condition);
    std::string err;
    if (tag->expr.empty() || tag->expr.size() > 4096)
      return d->fail("Empty or too long key expression.\rFile: " + file);
    if (!tag->key.compile(tag->expr, d->fields, err)) return d->fail(err + "\rFile: " + file);
    if (!tag->cond.empty()) {
      if (tag->cond.size() > 4096) return d->fail("Condition too long.\rFile: " + file);
      tag->condExpr.emplace();
      if (!tag->condExpr->compile(tag->cond, d->fields, err)) return d->fail(err + "\rFile: " + file);
      if (tag->condExpr->type() != detail::VType::Bool)
        return d->fail("The index condition \"" + tag->cond + "\" is not a condition.\rFile: " + file);
    }
    tag->flags = (options.unique ? detail::kUnique : 0u) | (options.descending ? detail::kDescending : 0u) |
                 (tag->key.numeric() ? detail::kNumeric : 0u);
    if (!d->buildTag(*tag)) return false;
    for (auto& f : d->files)
      if (f->path == file) {
        // The open copy is about to be overwritten on disk, so its pending changes are discarded
        // rather than written back.
        f->dirty = false;            // replaced below
        d->closeIndexFile(f.get());  // nothing to write back
        break;
      }
    auto f = std::make_unique<IndexFile>();
    f->path = file;
    f->tags.push_back(std::move(tag));
    if (!d->writeIndexFile(*f)) return false;
    IndexFile* raw = f.get();
    d->files.push_back(std::move(f));
    d->orders.push_back(Impl::Order{raw, raw->tags.front().get()});
    d->current = static_cast<int>(d->orders.size());
    // The new order is current, so first() positions the table at its first entry.
    first();
    return true;
  } catch (const std::bad_alloc&) {
    return d->fail("Out of memory while building the index.\rFile: " + std::string(pathArg));
  } catch (...) {
    return d->fail("Cannot build the index.\rFile: " + std::string(pathArg));
  }
}

bool Table::createTag(std::string_view pathArg, std::string_view tagName, std::string_view keyExpression) {
  if (!d->isOpen) return false;
  try {
    if (!d->exclusive) return d->fail("Building an index needs the table open exclusive.\rFile: " + d->path);
    if (!d->flushRecord()) return false;
    std::string file = findFile(pathArg);
    const std::string name(textkit::trimBlanks(tagName));
    if (name.empty() || name.size() > 255) return d->fail("Bad tag name.\rFile: " + file);
    auto tag = std::make_unique<Tag>();
    tag->name = name;
    tag->expr = textkit::trimBlanks(keyExpression);
    std::string err;
    if (tag->expr.empty() || tag->expr.size() > 4096)
      return d->fail("Empty or too long key expression.\rFile: " + file);
    if (!tag->key.compile(tag->expr, d->fields, err)) return d->fail(err + "\rFile: " + file);
    tag->flags = tag->key.numeric() ? detail::kNumeric : 0u;
    if (!d->buildTag(*tag)) return false;
    // Close the file if this table has it open (writing back its changes).
    for (auto& f : d->files)
      if (f->path == file) {
        if (!d->closeIndexFile(f.get())) return false;
        break;
      }
    IndexFile out;
    out.path = file;
    if (fileExists(file)) {
      int fdi = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      if (fdi >= 0) {
        std::vector<std::unique_ptr<Tag>> old;
        std::string why;
        // A damaged file is rebuilt with the new tag only.
        if (detail::readIndex(fdi, d->count, old, why)) out.tags = std::move(old);
        ::close(fdi);
      }
    }
    bool replaced = false;
    for (auto& t : out.tags)
      if (textkit::equalsIgnoringAsciiCase(t->name, name)) {
        t = std::move(tag);
        replaced = true;
        break;
      }
    if (!replaced) {
      // 1024 is the largest tag count the file reader accepts.
      if (out.tags.size() >= 1024) return d->fail("Too many tags in the index file.\rFile: " + file);
      out.tags.push_back(std::move(tag));
    }
    if (!d->writeIndexFile(out)) return false;
    // The file is reloaded from disk so every tag's key and condition is compiled and checked
    // against the table. That also selects the file's first tag, which the loop below replaces
    // with the new tag.
    if (!d->loadIndexFile(file, file)) return false;
    for (std::size_t i = 0; i < d->orders.size(); ++i)
      if (d->orders[i].file->path == file && textkit::equalsIgnoringAsciiCase(d->orders[i].tag->name, name))
        d->current = static_cast<int>(i) + 1;
    first();
    return true;
  } catch (const std::bad_alloc&) {
    return d->fail("Out of memory while building the index.\rFile: " + std::string(pathArg));
  } catch (...) {
    return d->fail("Cannot build the index.\rFile: " + std::string(pathArg));
  }
}

std::string descendKey(std::string_view key) {
  try {
    std::string out(key);
    // Each byte b becomes (256 - b) mod 256, reversing the byte order for non-zero bytes. For
    // example, 1 gives 255 and 65 gives 191.
    for (char& c : out) c = static_cast<char>((256 - static_cast<unsigned char>(c)) & 0xFF);
    return out;
  } catch (...) {
    return {};
  }
}

}  // namespace xbase
