#include "textkit/Text.h"
#include "talvex/spec/SpecLists.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cstdio>

#include "talvex/spec/CleanText.h"

namespace talvex::spec {

namespace {

// A display line: each value trimmed and padded on the right to the width of
// its column, kept whole when longer; made in one piece.
struct Column {
  std::string_view value;
  std::size_t width;
};
template <std::size_t N>
void writeColumns(std::string& line, const std::array<Column, N>& list) {
  std::array<std::string_view, N> values;
  std::size_t total = 0;
  for (std::size_t i = 0; i < N; ++i) {
    values[i] = textkit::trimControlsAndBlanks(list[i].value);
    total += std::max(values[i].size(), list[i].width);
  }
  line.assign(total, ' ');
  char* at = line.data();
  for (std::size_t i = 0; i < N; ++i) {
    if (!values[i].empty()) std::memcpy(at, values[i].data(), values[i].size());
    at += std::max(values[i].size(), list[i].width);
  }
}

// The number right-justified in 6 characters (its first 6 when longer).
void appendReferenceKey(std::string& out, std::int32_t number) {
  char buf[16];
  const int n = std::snprintf(buf, sizeof buf, "%6d", static_cast<int>(number));
  out.append(buf, static_cast<std::size_t>(std::min(n, 6)));
}

}  // namespace

SpecificationList::SpecificationList(ListKind kind) : kind_(kind) {}

int SpecificationList::capacity() const {
  switch (kind_) {
    case ListKind::Ligand: return LigandList::kCapacity;
    case ListKind::Metal: return MetalList::kCapacity;
    case ListKind::Reference: return ReferenceList::kCapacity;
  }
  return 0;
}

const char* SpecificationList::noun() const {
  switch (kind_) {
    case ListKind::Ligand: return "ligand";
    case ListKind::Metal: return "metal";
    case ListKind::Reference: return "reference";
  }
  return "";
}

const char* SpecificationList::nouns() const {
  switch (kind_) {
    case ListKind::Ligand: return "ligands";
    case ListKind::Metal: return "metals";
    case ListKind::Reference: return "references";
  }
  return "";
}

const std::vector<std::int32_t>& SpecificationList::entries() const {
  settle();
  return entries_;
}

const std::vector<std::string>& SpecificationList::lines() const {
  settle();
  return lines_;
}

std::int32_t SpecificationList::entry(int position) const {
  settle();
  return position >= 1 && position <= count() ? entries_[static_cast<std::size_t>(position - 1)] : 0;
}

const std::string& SpecificationList::line(int position) const {
  static const std::string none;
  settle();
  return position >= 1 && position <= count() ? lines_[static_cast<std::size_t>(position - 1)] : none;
}

bool SpecificationList::highlighted(int position) const {
  settle();
  return position >= 1 && position <= count() && highlights_[static_cast<std::size_t>(position - 1)] != 0;
}

void SpecificationList::setHighlighted(int position, bool on) {
  settle();
  if (position >= 1 && position <= count()) highlights_[static_cast<std::size_t>(position - 1)] = on ? 1 : 0;
}

int SpecificationList::highlightedCount() const {
  return static_cast<int>(std::count(highlights_.begin(), highlights_.end(), char{1}));
}

namespace {

// Numbers from 0 up to this bound have a bit each in the list's record of
// what it holds; others (never a record or metal number) are looked up.
constexpr std::int32_t kTrackedLimit = 1 << 22;

// The positions of the numbers in ascending order: a stable radix sort on
// the bytes of the numbers (sign bit flipped), skipping bytes all equal.
std::vector<std::uint32_t> ascendingOrder(const std::vector<std::int32_t>& numbers) {
  const std::size_t n = numbers.size();
  std::vector<std::uint32_t> order(n), next(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  const auto key = [&](std::uint32_t i) { return static_cast<std::uint32_t>(numbers[i]) ^ 0x80000000u; };
  for (int shift = 0; shift < 32; shift += 8) {
    std::size_t at[257] = {};
    for (std::size_t i = 0; i < n; ++i) ++at[((key(static_cast<std::uint32_t>(i)) >> shift) & 0xFF) + 1];
    if (std::find(at + 1, at + 257, n) != at + 257) continue;  // one value of this byte
    for (std::size_t b = 1; b < 257; ++b) at[b] += at[b - 1];
    for (std::uint32_t i : order) next[at[(key(i) >> shift) & 0xFF]++] = i;
    order.swap(next);
  }
  return order;
}

}  // namespace

bool SpecificationList::tracked(std::int32_t number) { return number >= 0 && number < kTrackedLimit; }

bool SpecificationList::marked(std::int32_t number) const {
  const auto word = static_cast<std::size_t>(number) / 64;
  return word < listed_.size() && (listed_[word] >> (number % 64) & 1u) != 0;
}

void SpecificationList::mark(std::int32_t number, bool on) {
  const auto word = static_cast<std::size_t>(number) / 64;
  if (word >= listed_.size()) {
    if (!on) return;
    listed_.resize(word + 1, 0);
  }
  const std::uint64_t bit = std::uint64_t{1} << (number % 64);
  listed_[word] = on ? listed_[word] | bit : listed_[word] & ~bit;
}

void SpecificationList::settle() const {
  if (ordered_) return;
  const std::vector<std::uint32_t> order = ascendingOrder(entries_);
  std::vector<std::int32_t> entries(entries_.size());
  std::vector<std::string> lines(lines_.size());
  std::vector<char> highlights(highlights_.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    entries[i] = entries_[order[i]];
    lines[i] = std::move(lines_[order[i]]);
    highlights[i] = highlights_[order[i]];
  }
  entries_.swap(entries);
  lines_.swap(lines);
  highlights_.swap(highlights);
  ordered_ = true;
}

int SpecificationList::find(std::int32_t number) const {
  if (tracked(number) && !marked(number)) return 0;
  settle();
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), number);
  return it != entries_.end() && *it == number ? static_cast<int>(it - entries_.begin()) + 1 : 0;
}

bool SpecificationList::contains(std::int32_t number) const {
  return tracked(number) ? marked(number) : find(number) != 0;
}

int SpecificationList::insertionPosition(std::int32_t number) const {
  settle();
  return static_cast<int>(std::upper_bound(entries_.begin(), entries_.end(), number) - entries_.begin()) + 1;
}

SpecificationList::AddResult SpecificationList::add(std::string line, std::int32_t number, bool highlight) {
  if (contains(number)) return AddResult::Duplicate;
  if (full()) return AddResult::Full;
  if (tracked(number)) {
    if (!entries_.empty() && number < entries_.back()) ordered_ = false;
    entries_.push_back(number);
    lines_.push_back(std::move(line));
    highlights_.push_back(highlight ? 1 : 0);
    mark(number, true);
  } else {
    const auto at = static_cast<std::ptrdiff_t>(insertionPosition(number) - 1);
    entries_.insert(entries_.begin() + at, number);
    lines_.insert(lines_.begin() + at, std::move(line));
    highlights_.insert(highlights_.begin() + at, highlight ? 1 : 0);
  }
  ListChanged = true;
  ++changes_;
  return AddResult::Added;
}

bool SpecificationList::remove(std::int32_t number) {
  const int pos = find(number);
  if (pos == 0) return false;
  const auto at = static_cast<std::ptrdiff_t>(pos - 1);
  entries_.erase(entries_.begin() + at);
  lines_.erase(lines_.begin() + at);
  highlights_.erase(highlights_.begin() + at);
  if (tracked(number)) mark(number, false);
  ListChanged = true;
  ++changes_;
  return true;
}

std::string SpecificationList::spareLine() {
  if (spare_.empty()) return {};
  std::string line = std::move(spare_.back());
  spare_.pop_back();
  line.clear();
  return line;
}

void SpecificationList::clear() {
  if (!entries_.empty()) ListChanged = true;
  if (spare_.empty()) {
    spare_.swap(lines_);  // the usual case: the last search took every spare line
  } else {
    for (std::string& line : lines_)
      if (spare_.size() < static_cast<std::size_t>(capacity())) spare_.push_back(std::move(line));
  }
  entries_.clear();
  lines_.clear();
  highlights_.clear();
  listed_.clear();
  ordered_ = true;
  SpecText.clear();
  ++changes_;
}

void SpecificationList::highlightAll() { std::fill(highlights_.begin(), highlights_.end(), char{1}); }
void SpecificationList::highlightNone() { std::fill(highlights_.begin(), highlights_.end(), char{0}); }
void SpecificationList::invertHighlights() {
  for (char& h : highlights_) h = h ? 0 : 1;
}

int SpecificationList::keepHighlighted() {
  settle();
  std::size_t w = 0;
  for (std::size_t r = 0; r < entries_.size(); ++r) {
    if (!highlights_[r]) {
      if (tracked(entries_[r])) mark(entries_[r], false);
      continue;
    }
    if (w != r) {
      entries_[w] = entries_[r];
      lines_[w] = std::move(lines_[r]);
    }
    ++w;
  }
  const int removed = static_cast<int>(entries_.size() - w);
  entries_.resize(w);
  lines_.resize(w);
  highlights_.assign(w, 0);
  if (removed > 0) ListChanged = true;
  ++changes_;
  return removed;
}

const std::string& ReferenceList::ReferenceKeyString() const {
  if (keysChange_ == changeCount()) return keys_;
  keys_.clear();
  for (const std::int32_t n : entries()) appendReferenceKey(keys_, n);
  keysChange_ = changeCount();
  return keys_;
}

void writeLigandLine(std::string& line, std::string_view cas, std::string_view empForm, std::string_view shortName,
                     std::string_view fullName) {
  writeColumns<4>(line, {{{cas, 13}, {empForm, 22}, {shortName, 17}, {fullName, 0}}});
}

std::string LigandLine(std::string_view cas, std::string_view empForm, std::string_view shortName,
                       std::string_view fullName) {
  std::string line;
  writeLigandLine(line, cas, empForm, shortName, fullName);
  return line;
}

std::string MetalLine(std::string_view mform) { return std::string(mform); }

namespace {

constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;

std::uint64_t wordAt(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, 8);
  return word;
}

// The text's bytes eight at a time, the last eight overlapping the ones
// before when the length is not a multiple of eight, each word passed to
// mark; the marks are or-ed together. No early way out: the same steps for
// every value of a field.
template <class Mark>
std::uint64_t markWords(std::string_view text, Mark mark) {
  std::uint64_t marks = 0;
  if (text.size() < 8) {
    char word[8];
    std::memset(word, ' ', 8);
    if (!text.empty()) std::memcpy(word, text.data(), text.size());
    return mark(wordAt(word));
  }
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) marks |= mark(wordAt(text.data() + i));
  if (i < text.size()) marks |= mark(wordAt(text.data() + text.size() - 8));
  return marks;
}

// Whether no character of the text lies below the blank: a byte below 0x20
// borrows in the subtraction while its top bit is clear (a borrow only
// reaches bytes above one that is found).
bool noControls(std::string_view text) {
  return markWords(text, [](std::uint64_t word) { return (word - kEightBlanks) & ~word & 0x8080808080808080ULL; }) == 0;
}

// No character to trim anywhere: neither a blank nor a control character.
bool solid(std::string_view text) {
  bool all = true;
  for (const char c : text) all &= static_cast<unsigned char>(c) > ' ';
  return all;
}

void copyTo(char* at, std::string_view bytes) {
  if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
}

// The same for a value of about the column's width (the usual one, copied
// with its padding): in two moves of fixed size.
template <std::size_t Width>
void copyColumn(char* at, std::string_view bytes) {
  static_assert(Width >= 8);
  const std::size_t n = bytes.size();
  if (n < Width - 8 || n > Width) return copyTo(at, bytes);
  std::memcpy(at, bytes.data(), Width - 8);
  std::memcpy(at + n - 8, bytes.data() + n - 8, 8);
}

// A stored value in its column: the bytes to copy to the column's start and
// the room they take (the column's width, or the whole value when longer).
struct Placed {
  std::string_view bytes;
  std::size_t room;
};

// The stored value placed without trimming all of it: the blanks in front
// skipped, and its end looked for only when it runs past the column (blanks
// copied up to the width are the padding). False when a control character
// might be trimmed as well.
bool place(std::string_view stored, std::size_t width, Placed& out) {
  std::size_t first = 0;
  while (first < stored.size() && stored[first] == ' ') ++first;
  const std::string_view value = stored.substr(first);
  if (value.size() <= width) {
    out = {value, width};
    return noControls(value);
  }
  if (static_cast<unsigned char>(value.front()) < ' ') return false;
  // Its last character other than a blank ends the value unless it is a
  // control character (value.front() is neither).
  const std::string_view shown = textkit::trimTrailingBlanks(value);
  if (static_cast<unsigned char>(shown.back()) < ' ') return false;
  out = shown.size() <= width ? Placed{value.substr(0, width), width} : Placed{shown, shown.size()};
  return true;
}

}  // namespace

void writeReferenceLine(std::string& line, std::string_view shrfyr, std::string_view shrfin, std::string_view journl,
                        std::string_view author) {
  // The usual record: year and initials with nothing to trim, journal and
  // authors without a control character at their ends.
  Placed journal, authors;
  if (solid(shrfyr) && solid(shrfin) && shrfyr.size() + shrfin.size() <= 9 && place(journl, 42, journal) &&
      place(author, 40, authors)) {
    line.assign(9 + journal.room + authors.room, ' ');
    char* at = line.data();
    if (shrfyr.size() == 4 && shrfin.size() == 3) {
      std::memcpy(at, shrfyr.data(), 4);
      std::memcpy(at + 4, shrfin.data(), 3);
    } else {
      copyTo(at, shrfyr);
      copyTo(at + shrfyr.size(), shrfin);
    }
    copyColumn<42>(at + 9, journal.bytes);
    copyColumn<40>(at + 9 + journal.room, authors.bytes);
    return;
  }
  // Year and initials, each trimmed, share the first column.
  const std::string_view year = textkit::trimControlsAndBlanks(shrfyr);
  writeColumns<4>(line, {{{year, 0}, {shrfin, 9 - std::min<std::size_t>(year.size(), 9)}, {journl, 42}, {author, 40}}});
}

std::string ReferenceLine(std::string_view shrfyr, std::string_view shrfin, std::string_view journl,
                          std::string_view author) {
  std::string line;
  writeReferenceLine(line, shrfyr, shrfin, journl, author);
  return line;
}

}  // namespace talvex::spec
