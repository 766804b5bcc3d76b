// Writing records: appending, replacing field values, committing, and putting
// the changes into the table file.
//
// Writes change the in-memory copy of the table; committing a record updates
// the open indexes and marks the changed byte range, which goes to the file
// in large pieces (at once for a shared table, which others may read). The
// record count in the file's header is written only after the records it
// counts, so a failed write leaves the header counting what the file holds.
// Changes that could not be written stay marked: the next commit or close
// writes them again and reports the failure.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Bytes.h"
#include "Files.h"
#include "Internal.h"
#include "textkit/ReplacementFile.h"
#include "textkit/Text.h"

namespace xbase {

namespace {

constexpr std::size_t kFlushBytes = 1u << 20;  // write-behind threshold
constexpr char kFileEnd = 0x1A;

bool isTrue(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

}  // namespace

bool Table::Impl::flushToDisk() {
  if (readOnly || fd < 0) return true;
  auto failed = [&] { return fail("Cannot write the table (" + detail::systemError() + ").\rFile: " + path); };
  if (dirtyLo < dirtyHi) {
    if (!textkit::writeAllAt(fd, data.data() + dirtyLo, dirtyHi - dirtyLo, dirtyLo)) return failed();
    if (dirtyHi == data.size() && !textkit::writeAllAt(fd, &kFileEnd, 1, data.size())) return failed();
    dirtyLo = SIZE_MAX;
    dirtyHi = 0;
  }
  if (headerDirty) {
    detail::stampDate(data.data());
    detail::putLe32(data.data() + detail::kCountOffset, static_cast<std::uint32_t>(count));
    if (!textkit::writeAllAt(fd, data.data(), detail::kHeaderPrefix, 0)) return failed();
    headerDirty = false;
  }
  return true;
}

bool Table::Impl::flushChangedRecord() {
  bool ok = updateIndexesForRecord();
  const std::size_t lo = headerLen + static_cast<std::size_t>(recno - 1) * recLen;
  dirtyLo = std::min(dirtyLo, lo);
  dirtyHi = std::max(dirtyHi, lo + recLen);
  headerDirty = true;
  recDirty = false;
  recNew = false;
  if (dirtyHi - std::min(dirtyLo, dirtyHi) >= kFlushBytes) ok = flushToDisk() && ok;
  return ok;
}

bool Table::appendBlank() {
  if (!d->isOpen) return false;
  try {
    if (d->readOnly) return d->fail("The table is open read-only.\rFile: " + d->path);
    if (!d->flushRecord()) return false;
    if (d->count >= 0x7FFFFFF0) return d->fail("The table is full.\rFile: " + d->path);
    d->data.append(d->recLen, ' ');
    ++d->count;
    d->recno = d->count;
    d->eofFlag = false;
    d->bofFlag = false;
    d->recDirty = true;
    d->recNew = true;
    d->headerDirty = true;
    // Not in any tag until it is committed.
    d->offTag = true;
    d->posKnown = true;
    d->pos = d->orderSize();
    if (d->current == 0) {
      d->pos = static_cast<std::size_t>(d->count - 1);
      d->offTag = false;
    }
    return true;
  } catch (...) {
    return d->fail("Out of memory while appending.\rFile: " + d->path);
  }
}

bool Table::replace(std::string_view fieldName, std::string_view value) {
  int p = fieldPos(fieldName);
  if (p == 0) {
    try {
      if (d->isOpen) return d->fail("Unknown field " + std::string(fieldName) + ".\rFile: " + d->path);
    } catch (...) {
    }
    return false;
  }
  return replace(p, value);
}

bool Table::replace(int pos, std::string_view value) {
  if (!d->isOpen) return false;
  try {
    if (d->readOnly) return d->fail("The table is open read-only.\rFile: " + d->path);
    if (d->eofFlag) return d->fail("No current record to replace.\rFile: " + d->path);
    if (pos < 1 || pos > static_cast<int>(d->fields.size()))
      return d->fail("Field " + std::to_string(pos) + " does not exist.\rFile: " + d->path);
    const detail::Field& f = d->fields[static_cast<std::size_t>(pos - 1)];
    d->ensurePosition();  // by the record as it was
    if (!d->recDirty) {
      d->origRec.assign(d->rec(d->recno), d->recLen);
      d->recDirty = true;
      d->recNew = false;
    }
    char* dst = d->recMut(d->recno) + 1 + f.offset;
    const std::size_t w = static_cast<std::size_t>(f.width);
    switch (f.type) {
      case 'N':
      case 'F': {
        const std::string_view t = textkit::trimBlanks(value);
        std::string text(t);
        if (text.size() > w) {
          // Too wide as typed: format with the field's decimals.
          const double v = detail::parseNumber(text);
          char buf[400];
          const int n = std::snprintf(buf, sizeof buf, "%.*f", std::min(f.decimals, 15), v);
          text.assign(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
        }
        if (text.size() > w) {
          std::memset(dst, '*', w);
          return d->fail("Value " + std::string(t) + " does not fit field " + f.name + ".\rFile: " + d->path);
        }
        std::memset(dst, ' ', w - text.size());
        std::memcpy(dst + (w - text.size()), text.data(), text.size());
        return true;
      }
      case 'L': {
        const std::string_view t = textkit::trimBlanks(value);
        *dst = t.empty() ? ' ' : (isTrue(t[0]) ? 'T' : 'F');
        return true;
      }
      case 'M': return d->writeMemo(pos - 1, value);
      default: {  // C, D and anything else: left-justified, padded with blanks
        const std::size_t n = std::min(w, value.size());
        std::memcpy(dst, value.data(), n);
        std::memset(dst + n, ' ', w - n);
        return true;
      }
    }
  } catch (...) {
    return d->fail("Replace failed.\rFile: " + d->path);
  }
}

bool Table::setDeleted(bool deleted) {
  if (!d->isOpen) return false;
  try {
    if (d->readOnly) return d->fail("The table is open read-only.\rFile: " + d->path);
    if (d->eofFlag) return d->fail("No current record to delete.\rFile: " + d->path);
    d->ensurePosition();
    if (!d->recDirty) {
      d->origRec.assign(d->rec(d->recno), d->recLen);
      d->recDirty = true;
      d->recNew = false;
    }
    d->recMut(d->recno)[0] = deleted ? '*' : ' ';
    return true;
  } catch (...) {
    return d->fail("Delete failed.\rFile: " + d->path);
  }
}

bool Table::commit() {
  if (!d->isOpen) return false;
  try {
    if (d->readOnly) return d->fail("The table is open read-only.\rFile: " + d->path);
    if (!d->flushRecord()) return false;
    // Others may read a shared table: its changes go to the file at once.
    return d->exclusive || d->flushToDisk();
  } catch (...) {
    return d->fail("Commit failed.\rFile: " + d->path);
  }
}

}  // namespace xbase
