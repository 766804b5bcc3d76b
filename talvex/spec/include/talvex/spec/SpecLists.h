// The three specification lists: ligands, metal ions and references. Each is
// an ascending list of record numbers (metal numbers for metals) with one
// display line and one highlight per entry, the text of what it was searched
// for, its change flag and its summary memo text.
//
// Positions are 1-based, as the list boxes number their lines from the top.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvex::spec {

enum class ListKind { Ligand, Metal, Reference };

class SpecificationList {
 public:
  explicit SpecificationList(ListKind kind);

  ListKind kind() const { return kind_; }
  int capacity() const;  // 1499 / 99 / 1999
  int count() const { return static_cast<int>(entries_.size()); }
  bool empty() const { return entries_.empty(); }
  bool full() const { return count() >= capacity(); }

  // Entries, lines and highlights in list order.
  const std::vector<std::int32_t>& entries() const;
  const std::vector<std::string>& lines() const;
  std::int32_t entry(int position) const;  // 0 when out of range
  const std::string& line(int position) const;
  bool highlighted(int position) const;
  void setHighlighted(int position, bool on);  // the window mirrors a click here
  int highlightedCount() const;

  // Position of the number, or 0 when absent.
  int find(std::int32_t number) const;
  // Where the number would be inserted: the position of the first entry
  // greater than it, or count + 1.
  int insertionPosition(std::int32_t number) const;
  bool contains(std::int32_t number) const;

  enum class AddResult { Added, Duplicate, Full };
  // Inserts number and line in order. A number already present changes
  // nothing; a full list stores nothing. Added sets ListChanged.
  AddResult add(std::string line, std::int32_t number, bool highlight = false);
  // An empty string with the room of a line the list held before it was
  // last cleared: the next line is made in it without asking for memory.
  std::string spareLine();
  // Removes the entry and its line when present; sets ListChanged.
  bool remove(std::int32_t number);
  // Empties entries, lines and SpecText; ListChanged is set only when the
  // list was not empty.
  void clear();

  void highlightAll();
  void highlightNone();
  void invertHighlights();
  // Keeps only the highlighted entries (highlights cleared afterwards);
  // returns the number removed.
  int keepHighlighted();

  // The names the messages use: "ligand" / "metal" / "reference".
  const char* noun() const;
  const char* nouns() const;

  std::string SpecText;           // what the list was searched for
  bool ListChanged = false;       // changed since the experiment list was matched
  bool SavedListChanged = false;  // ligands: copy taken at the end of a search
  std::string summaryText;        // the memo LigTotal / MetTotal / RefTotal

 protected:
  // Counts the changes of the entries, for what is derived from them.
  std::uint64_t changeCount() const { return changes_; }

 private:
  // A search adds its finds in the order of an index, not of the list: each
  // entry is appended, and the list is put in number order when it is next
  // read. One bit per number tells at once whether it is listed.
  void settle() const;
  static bool tracked(std::int32_t number);
  bool marked(std::int32_t number) const;
  void mark(std::int32_t number, bool on);

  ListKind kind_;
  mutable std::vector<std::int32_t> entries_;
  mutable std::vector<std::string> lines_;
  mutable std::vector<char> highlights_;
  mutable bool ordered_ = true;
  std::vector<std::uint64_t> listed_;
  std::vector<std::string> spare_;  // the lines of the last clearing
  std::uint64_t changes_ = 0;
};

class LigandList : public SpecificationList {
 public:
  static constexpr int kCapacity = 1499;
  LigandList() : SpecificationList(ListKind::Ligand) {}
};

class MetalList : public SpecificationList {
 public:
  static constexpr int kCapacity = 99;
  MetalList() : SpecificationList(ListKind::Metal) {}
};

class ReferenceList : public SpecificationList {
 public:
  static constexpr int kCapacity = 1999;
  ReferenceList() : SpecificationList(ListKind::Reference) {}
  // The entries in order, each right-justified in 6 characters, concatenated.
  const std::string& ReferenceKeyString() const;

 private:
  mutable std::string keys_;
  mutable std::uint64_t keysChange_ = 0;  // changeCount() when keys_ was made
};

// Display lines. Values are trimmed, padded on the right to their column
// width, and kept whole when longer.
// CAS_NO to 13, EMPFORM to 22, SH_NAME to 17, then FULL_NAME.
std::string LigandLine(std::string_view cas, std::string_view empForm, std::string_view shortName,
                       std::string_view fullName);
// The stored MFORM text.
std::string MetalLine(std::string_view mform);
// SHRFYR + SHRFIN to 9, JOURNL to 42, AUTHOR to 40.
std::string ReferenceLine(std::string_view shrfyr, std::string_view shrfin, std::string_view journl,
                          std::string_view author);
// The same lines made in the string given, which keeps its room.
void writeLigandLine(std::string& line, std::string_view cas, std::string_view empForm, std::string_view shortName,
                     std::string_view fullName);
void writeReferenceLine(std::string& line, std::string_view shrfyr, std::string_view shrfin, std::string_view journl,
                        std::string_view author);

}  // namespace talvex::spec
