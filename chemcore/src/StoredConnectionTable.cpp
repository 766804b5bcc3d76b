// The connection table as the ligand table stores it at the end of a
// ligand's STRUC text: written by the database builder, read by the search
// for every ligand it visits (so the reader parses in place and allocates
// nothing).
#include "chemcore/ConnectionTable.h"

#include <algorithm>

#include "textkit/Text.h"

namespace chemcore {

namespace {

constexpr std::size_t kStoredLineWidth = 85;  // lines of the STRUC memo are cut here when read

using List = std::array<std::int32_t, kConnectionCapacity + 1>;

// Lines a stored list of count values occupies: ten values a line, and one
// (empty) line for an empty list.
long listLines(int count) { return count <= 0 ? 1 : (count - 1) / 10 + 1; }

void appendList(std::string& out, const List& values, int count) {
  int k = 1;
  for (long l = 0; l < listLines(count); ++l) {
    for (int i = 0; i < 10 && k <= count; ++i, ++k) {
      out += std::to_string(values[static_cast<std::size_t>(k)]);
      out += ',';
    }
    out += "\r\n";
  }
}

// A cursor over the STRUC text that hands out lines (cut at 85 characters)
// without copying; past the end every line is empty. The stored lines end in
// CR LF; a line ends at LF and a CR before it is dropped.
struct StoredLines {
  std::string_view text;
  std::size_t pos = 0;
  std::string_view next() {
    if (pos >= text.size()) return {};
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line.substr(0, kStoredLineWidth);
  }
  void skip(long n) {
    for (; n > 0 && pos < text.size(); --n) {
      const std::size_t end = text.find('\n', pos);
      pos = end == std::string_view::npos ? text.size() : end + 1;
    }
  }
};

// An integer with optional blanks around it; the whole text must be used.
bool storedInteger(std::string_view t, std::int32_t& value) {
  t = textkit::trimSpacesAndTabs(t);
  if (t.empty()) return false;
  bool negative = false;
  if (t.front() == '-' || t.front() == '+') {
    negative = t.front() == '-';
    t.remove_prefix(1);
    if (t.empty()) return false;
  }
  std::int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > 0x7fffffff) return false;
  }
  value = static_cast<std::int32_t>(negative ? -v : v);
  return true;
}

bool readList(StoredLines& lines, List& values, int count) {
  const long lineCount = listLines(count);
  int k = 1;
  for (long l = 0; l < lineCount; ++l) {
    const std::string_view line = lines.next();
    const char* p = line.data();
    const char* const end = p + line.size();
    for (int i = 0; i < 10 && k <= count; ++i) {
      // The usual form in one pass: blanks, a sign, digits, blanks, a comma.
      const char* q = p;
      while (q < end && (*q == ' ' || *q == '\t')) ++q;
      const bool negative = q < end && *q == '-';
      if (q < end && (*q == '-' || *q == '+')) ++q;
      const char* const digits = q;
      std::int64_t v = 0;
      while (q < end && *q >= '0' && *q <= '9' && v <= 0x7fffffff) v = v * 10 + (*q++ - '0');
      const bool number = q > digits && v <= 0x7fffffff;
      while (q < end && (*q == ' ' || *q == '\t')) ++q;
      if (number && q < end && *q == ',') {
        values[static_cast<std::size_t>(k++)] = static_cast<std::int32_t>(negative ? -v : v);
        p = q + 1;
        continue;
      }
      // Anything else: the value is the text up to the next comma, and a line
      // without a further comma ends the list's line.
      const std::string_view rest(p, static_cast<std::size_t>(end - p));
      const std::size_t comma = rest.find(',');
      if (comma == std::string_view::npos) break;
      if (!storedInteger(rest.substr(0, comma), values[static_cast<std::size_t>(k)])) return false;
      ++k;
      p += comma + 1;
    }
  }
  return true;
}

bool readConnectionTable(ConnectionTable& table, std::string_view struc, int atomCount, int bondCount, int minAtoms,
                         int minEntries, const ConnectionTable* query) {
  StoredLines lines{struc};
  lines.skip(static_cast<long>(std::max(atomCount, 0)) + std::max(bondCount, 0));
  const std::string_view sizes = lines.next();
  const std::size_t comma = sizes.find(',');
  table.N = 0;
  table.M = 0;
  std::int32_t n = 0, m = 0;
  if (comma == std::string_view::npos || !storedInteger(sizes.substr(0, comma), n) ||
      !storedInteger(sizes.substr(comma + 1, 999), m) || n < 0 || m < 0 || n > kConnectionCapacity ||
      m > kConnectionCapacity || n < minAtoms || m < minEntries)
    return false;
  // Only the entries in use need clearing: the rest are never read.
  std::fill_n(table.AdjEnd.begin(), n + 1, 0);
  std::fill_n(table.Element.begin(), n + 1, 0);
  std::fill_n(table.AdjAtom.begin(), m + 1, 0);
  std::fill_n(table.AdjBond.begin(), m + 1, 0);
  table.N = n;
  table.M = m;
  bool ok = readList(lines, table.AdjEnd, n);
  if (ok && query) {
    // The element list first: most tables that cannot hold the query end here.
    StoredLines elements = lines;
    elements.skip(listLines(m));
    ok = readList(elements, table.Element, n) && EnoughOfEachElement(*query, table);
    ok = ok && readList(lines, table.AdjAtom, m);
    lines.skip(listLines(n));
  } else {
    ok = ok && readList(lines, table.AdjAtom, m) && readList(lines, table.Element, n);
  }
  ok = ok && readList(lines, table.AdjBond, m) && ConnectionTableConsistent(table);
  if (!ok) {
    table.N = 0;
    table.M = 0;
  }
  return ok;
}

}  // namespace

std::string storedStructureText(const MolRecord& record, const ConnectionTable& table) {
  std::string out;
  for (const auto& l : record.atomLines) out += l + "\r\n";
  for (const auto& l : record.bondLines) out += l + "\r\n";
  out += std::to_string(table.N) + "," + std::to_string(table.M) + "\r\n";
  appendList(out, table.AdjEnd, table.N);
  appendList(out, table.AdjAtom, table.M);
  appendList(out, table.Element, table.N);
  appendList(out, table.AdjBond, table.M);
  return out;
}

bool ReadLigandConnectionTable(ConnectionTable& table, std::string_view struc, int atomCount, int bondCount) {
  return ReadLigandConnectionTableAtLeast(table, struc, atomCount, bondCount, 0, 0);
}

bool ReadLigandConnectionTableAtLeast(ConnectionTable& table, std::string_view struc, int atomCount, int bondCount,
                                      int minAtoms, int minEntries) {
  return readConnectionTable(table, struc, atomCount, bondCount, minAtoms, minEntries, nullptr);
}

bool ReadLigandConnectionTableFor(const ConnectionTable& query, ConnectionTable& table, std::string_view struc,
                                  int atomCount, int bondCount) {
  return readConnectionTable(table, struc, atomCount, bondCount, query.N, query.M, &query);
}

}  // namespace chemcore
