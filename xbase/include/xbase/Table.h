// The table engine: dBase III/IV tables (.dbf) with memo files (.dbt, FoxPro
// .fpt read too) and index files in the engine's own .nsx format.
//
// Every operation reports success by its result; nothing is thrown. A failed
// operation leaves a message naming the file in lastError(). Operations on a
// table that is not open do nothing and return 0, false or empty text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

// The switches every table of one environment shares. Both seek switches are
// on at start and deleted records are hidden.
//  - softSeek: a seek that misses leaves the table on the next greater key
//    (or at end of file when there is none); with it off a miss goes to end
//    of file.
//  - exact: with exact off, an equality test of a character value against a
//    text in an expression holds when the value begins with that text, and a
//    seek is found when the index key begins with the seek key. With exact
//    on, both compare whole values, trailing blanks ignored.
struct Environment {
  bool softSeek = true;
  bool exact = true;
  bool showDeleted = false;
  static Environment& global();
};

enum class Share { Shared, Exclusive };
enum class Access { ReadOnly, ReadWrite };

struct FieldDef {
  std::string name;  // at most 10 characters, stored in capitals
  char type = 'C';   // C, N, L, D or M
  int width = 0;
  int decimals = 0;
};

// Progress of index building: position and maximum (the record count).
using ProgressHook = std::function<void(std::int64_t position, std::int64_t maximum)>;

// How createIndex builds an index.
struct IndexOptions {
  bool unique = false;              // only the first record of equal keys
  bool descending = false;          // keys in descending order
  std::string_view condition = {};  // when not empty, only the records for which it holds
};

class Table {
 public:
  explicit Table(Environment& env = Environment::global());
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Opens the table file (found ignoring the case of its name). Fails when the
  // table is already open (close it first: the mode of an open table cannot
  // change), when the file is missing, not a dBase table or damaged, or when
  // the share mode conflicts with another open of the same file.
  [[nodiscard]] bool open(std::string_view path, Share share = Share::Shared, Access access = Access::ReadOnly);
  // Writes what is not yet written (records, then the header, then changed
  // indexes) and closes the table and its indexes. False when a file could
  // not be written; lastError() names it. The table is closed either way, and
  // each file is left as it was before the write that failed or whole.
  [[nodiscard]] bool close();
  bool isOpen() const;
  bool isExclusive() const;
  bool isReadOnly() const;
  const std::string& path() const;       // the path as found on disk
  const std::string& lastError() const;  // message of the last failure
  Environment& environment() const;
  // A table opened read-only is mapped, and every record a scan visited stays
  // resident, counted in the program's size, until the table is closed. This
  // gives those pages back; records visited later are read again from the
  // system's file cache. Nothing else changes (position, order, every view of
  // a field). Nothing to do for a table opened read-write.
  void releaseMappedPages();

  // Records: physical record numbers from 1, deleted records included in the
  // count. Navigation follows the current order and skips deleted records
  // unless the environment shows them.
  std::int32_t recordCount() const;
  std::int32_t recNo() const;   // 0 when not open; recordCount()+1 at end of file
  bool go(std::int32_t recNo);  // to a physical record; false when out of range
  void first();
  void last();
  void skip(std::int32_t n = 1);  // n may be negative
  bool eof() const;
  bool bof() const;
  bool deleted() const;  // the current record carries the deletion mark
  // The current record's place among the entries of the current order (record
  // order when none is selected), from 0; deleted records count. The order's
  // entry count at end of file. goPosition() moves to a place; false when it
  // is out of range.
  std::int32_t orderPosition() const;
  bool goPosition(std::int32_t p);

  // Fields, by position from 1 or by name in any case.
  int fieldCount() const;
  std::string fieldName(int pos) const;
  int fieldWidth(int pos) const;
  char fieldType(int pos) const;
  int fieldDecimals(int pos) const;
  int fieldPos(std::string_view name) const;  // 0 when there is no such field
  // Field value as text: character fields padded with blanks to their width,
  // numbers as stored (callers trim), logicals "True" / "False", dates as
  // stored (YYYYMMDD), memo fields the memo text. Empty at end of file.
  std::string field(std::string_view name) const;
  std::string field(int pos) const;
  // The stored bytes of a field of the current record (no memo resolution);
  // valid until the record changes. The fast path for scans.
  std::string_view rawField(int pos) const;
  // Where a field's bytes lie in every record, and the current record's
  // stored bytes (its deletion mark first; null at end of file, valid until
  // the record changes): a scan that reads several fields of each record
  // finds them with no call per field. span.of(record()) == rawField(pos).
  struct FieldSpan {
    int offset = 0;  // after the deletion mark
    int width = 0;   // 0 when there is no such field
    std::string_view of(const char* record) const {
      if (record == nullptr || width == 0) return {};
      return std::string_view(record + 1 + offset, static_cast<std::size_t>(width));
    }
  };
  FieldSpan fieldSpan(int pos) const;
  const char* record() const;
  // The text of a memo field of the current record without a copy where the
  // memo file allows it; valid until the next memoText() call, the next
  // record change or the table's closing.
  std::string_view memoText(int pos) const;

  // Indexes. Orders are numbered in the order their index files (and, in a
  // multi-tag file, their tags) were opened: 1 is the first; 0 is record order.
  // A missing file fails with "Index file does not exist.\rFile: " + name.
  // Opening a file that is open already selects its (first) order; given the
  // path it was opened under, that costs no look at the folder.
  [[nodiscard]] bool openIndex(std::string_view path);
  bool selectOrder(int n);
  int order() const;
  int orderCount() const;
  // Close indexes, writing back those changed by commits; false (with the
  // file named in lastError()) when one could not be written. The indexes are
  // closed either way.
  [[nodiscard]] bool closeAllIndexes();
  [[nodiscard]] bool closeCurrentIndex();
  // Seeks key in the current order (order 0: the key is a record number).
  // Returns found, which stays readable through found() until the next seek.
  bool seek(std::string_view key);
  bool found() const;
  // Forward from the current record (inclusive) in the current order: the
  // first record for which the expression holds becomes current; returns its
  // record number, or 0 (and the table is at end of file).
  std::int32_t locate(std::string_view expression);

  // Builds an index file on the table (open exclusive). Key expressions use
  // field names in any case, "+", Descend(), Lower(), Upper(), SubStr(x, start,
  // length) and Trim(). The new index becomes the current order. The file is
  // written whole under a temporary name and then renamed over the target.
  [[nodiscard]] bool createIndex(std::string_view path, std::string_view keyExpression,
                                 const IndexOptions& options = {});
  // Adds (or replaces) a named tag in a multi-tag index file and makes it the
  // current order.
  [[nodiscard]] bool createTag(std::string_view path, std::string_view tagName, std::string_view keyExpression);
  void setProgressHook(ProgressHook hook);  // an empty hook detaches

  // Writing (tables opened read-write): append a blank record and make it
  // current, replace field values of the current record (a memo text goes to
  // the memo file at once), commit the record. Open indexes follow the
  // changes on commit. A shared table's commit writes the record and then the
  // header to the file; an exclusive table writes behind, in large pieces and
  // at the latest when it is closed.
  [[nodiscard]] bool appendBlank();
  [[nodiscard]] bool replace(std::string_view fieldName, std::string_view value);
  [[nodiscard]] bool replace(int pos, std::string_view value);
  [[nodiscard]] bool commit();
  // Sets or clears the deletion mark of the current record (committed with
  // the record): a deleted record keeps its number and is hidden from
  // navigation, as in a table whose records were deleted and never packed.
  [[nodiscard]] bool setDeleted(bool deleted);

  struct Impl;

 private:
  std::unique_ptr<Impl> d;
};

// Creates a new, empty table: create (file, kind, field count), add each
// field, finish. finish() returns non-zero on success; the table is then
// closed and can be opened. A table with a memo field gets its memo file.
// An existing file of that name is replaced, only once the new files are
// written in full.
class TableCreator {
 public:
  TableCreator(std::string_view path, int fieldCount);
  [[nodiscard]] bool addField(std::string_view name, char type, int width, int decimals = 0);
  [[nodiscard]] int finish();
  const std::string& lastError() const;

 private:
  std::string path_;
  int expected_;
  std::vector<FieldDef> fields_;
  std::string error_;
};

// Finds a file in its folder ignoring the case of its name. Returns the path
// as it exists on disk, or the path unchanged when no file matches.
std::string findFile(std::string_view path);
bool fileExists(std::string_view path);  // ignoring the case of the name

// The descending form of a seek key: each character c replaced by 256 - c.
std::string descendKey(std::string_view key);

}  // namespace xbase
