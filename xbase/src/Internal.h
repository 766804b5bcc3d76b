// The table state behind xbase::Table, shared by the engine's source files:
// the open table file and its records (Table.cpp, header in TableHeader.cpp),
// its memo file (Memo.cpp), record writing (RecordWriter.cpp) and its index
// orders (Index.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Expression.h"
#include "IndexFormat.h"
#include "Memo.h"
#include "TableHeader.h"
#include "xbase/Table.h"

namespace xbase {

struct Table::Impl {
  using Field = detail::Field;
  explicit Impl(Environment& e) : env(&e) {}

  Environment* env;
  std::string path;
  std::string error;
  int fd = -1;
  bool isOpen = false;
  bool exclusive = false;
  bool readOnly = true;
  std::uint8_t version = 0x03;
  std::uint32_t headerLen = 0;
  std::uint32_t recLen = 0;
  std::int32_t count = 0;
  std::vector<Field> fields;
  // Each field's name in capitals, packed into two words, for fieldPos().
  std::vector<std::array<std::uint64_t, 2>> fieldNames;
  std::string data;  // header followed by the records (tables opened read-write)
  // Tables opened read-only are mapped instead of read: opening costs no
  // copy, and pages are read as records are visited.
  void* map = nullptr;
  std::size_t mapLen = 0;
  const char* base() const { return map ? static_cast<const char*>(map) : data.data(); }
  detail::MemoFile memo;
  std::function<std::string(int, const char*)> memoReader;

  // Position. In an index order pos is the entry index (== size at end of
  // file); offTag marks a current record that has no entry in the tag
  // (pos is then where it would be). After a move by record number or a
  // change of order pos is found only when it is next needed
  // (ensurePosition): a seek that follows does not pay for it.
  std::int32_t recno = 0;
  bool eofFlag = true;
  bool bofFlag = true;
  std::size_t pos = 0;
  bool offTag = false;
  bool posKnown = true;
  bool foundFlag = false;

  std::vector<std::unique_ptr<detail::IndexFile>> files;
  struct Order {
    detail::IndexFile* file;
    detail::Tag* tag;
  };
  std::vector<Order> orders;
  int current = 0;  // 0 = record order

  // Writing.
  bool recDirty = false;
  bool recNew = false;
  std::string origRec;
  std::size_t dirtyLo = SIZE_MAX, dirtyHi = 0;
  bool headerDirty = false;

  ProgressHook hook;

  bool fail(std::string msg) {
    error = std::move(msg);
    return false;
  }

  // Table.cpp: records and position.
  const char* rec(std::int32_t r) const { return base() + headerLen + static_cast<std::size_t>(r - 1) * recLen; }
  char* recMut(std::int32_t r) { return data.data() + headerLen + static_cast<std::size_t>(r - 1) * recLen; }
  bool hidden(std::int32_t r) const { return !env->showDeleted && rec(r)[0] == '*'; }
  detail::RecordView view(std::int32_t r) const;
  void reset();
  void setEof();
  std::size_t orderSize() const;
  std::int32_t recAt(std::size_t p) const;
  void moveTo(std::size_t p);
  void syncPosition();  // the current record stays; its place is found when needed
  void ensurePosition() {
    if (!posKnown) locatePosition();
  }
  void locatePosition();

  // Memo.cpp: the memo file of the table.
  bool openMemo(bool writable);
  std::uint64_t memoOffset(int fieldIndex, const char* record) const;
  std::string readMemo(int fieldIndex, const char* record) const;
  std::string_view mappedMemoText(int fieldIndex, const char* record) const;
  // Appends text to the memo file and stores its block number in the field.
  bool writeMemo(int fieldIndex, std::string_view text);
  bool writeMemoHeader();
  std::string memoBuffer;  // the last memo read by memoText() when it is not mapped

  // RecordWriter.cpp: changed records go to the in-memory copy, then to the
  // file in large pieces; the header follows the records it counts.
  // flushRecord() runs before every move, so its usual case is inline.
  bool flushRecord() { return !recDirty || flushChangedRecord(); }
  bool flushChangedRecord();
  bool flushToDisk();

  // Index.cpp
  bool loadIndexFile(const std::string& path, std::string_view shownName);
  // Writes an index file whole; the table's records it refers to go to disk first.
  bool writeIndexFile(detail::IndexFile& f);
  bool writeChangedIndexes();
  // Writes back the file when it changed, then forgets it.
  bool closeIndexFile(detail::IndexFile* f);
  bool buildTag(detail::Tag& tag);
  std::size_t lowerBound(const detail::Tag& t, const std::uint8_t* key, std::int32_t recno) const;
  bool findEntry(const detail::Tag& t, const std::uint8_t* key, std::int32_t recno, std::size_t& at) const;
  bool updateIndexesForRecord();
  bool seekIndex(std::string_view key);
};

}  // namespace xbase
