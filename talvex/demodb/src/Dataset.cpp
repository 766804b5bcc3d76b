/*
 * Reads the demo database's five source files into a Dataset, checking every cell against the
 * widths and letters of the tables it will fill and every reference between files. It also derives
 * smaller data sets from a full one. readDemoData runs the readers in a fixed order (ligands,
 * their structures, metals, references, experiments) and stops at the first failure. A Keys value
 * carries what earlier readers found to the later ones that look it up. Each reader leaves one
 * message naming the file, the line and, for a cell, its column.
 */
#include "talvex/demodb/Dataset.h"
#include "textkit/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace talvex::demodb {

namespace {

// Binary mode keeps each '\r', which readTsv strips; dir must already end in '/', as readDemoData
// arranges.
bool readFile(const std::string& dir, const std::string& name, std::string& text, std::string& error) {
  std::ifstream in(dir + name, std::ios::binary);
  if (!in) {
    error = name + ": cannot read " + dir + name + " (missing or unreadable)";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// A tab-separated file with a header row. Every message names the file, the
// line and, for a cell, its column by number (from 1) and header name.
struct Tsv {
  std::string name;  // the file name, as messages give it
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  // Holds the source line of each row, kept beside rows because blank lines are skipped and row
  // indexes no longer match lines.
  std::vector<int> lineNumbers;

  // Returns -1 for a missing column; readTsv rejects a header lacking any required column, so
  // lookups of required names find one.
  int column(const std::string& col) const {
    const auto it = std::find(header.begin(), header.end(), col);
    return it == header.end() ? -1 : static_cast<int>(it - header.begin());
  }
  std::string where(std::size_t row) const { return name + ": line " + std::to_string(lineNumbers[row]); }
  std::string where(std::size_t row, const std::string& col) const {
    // Columns are numbered from 1 for the message, so the third header cell reads "column 3".
    return where(row) + ", column " + std::to_string(column(col) + 1) + " (" + col + ")";
  }
};

// The first non-blank line is the header, and every later non-blank line must have exactly as many
// cells. With a 9-column header, a row of 8 cells fails, naming column 9 and that header cell as
// missing.
bool readTsv(const std::string& dir, const std::string& name, const std::vector<std::string>& required, Tsv& tsv,
             std::string& error) {
  std::string text;
  if (!readFile(dir, name, text, error)) return false;
  tsv.name = name;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // Handles CRLF files, since the '\r' would otherwise end up in the last cell.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are skipped anywhere, including before the header.
    if (line.empty()) continue;
    const auto fields = textkit::splitFields(line, '\t');
    std::vector<std::string> cells(fields.begin(), fields.end());
    if (tsv.header.empty()) {
      tsv.header = cells;
      for (const auto& r : required)
        if (tsv.column(r) < 0) {
          error = name + ": line " + std::to_string(lineNo) + ": the header has no column \"" + r + "\"";
          return false;
        }
      continue;
    }
    const std::string at = name + ": line " + std::to_string(lineNo) + ", column ";
    const std::string counts = " (the line has " + std::to_string(cells.size()) + " cells, the header " +
                               std::to_string(tsv.header.size()) + ")";
    if (cells.size() < tsv.header.size()) {
      const std::size_t missing = cells.size();
      error = at + std::to_string(missing + 1) + " (" + tsv.header[missing] + "): missing" + counts;
      return false;
    }
    if (cells.size() > tsv.header.size()) {
      error = at + std::to_string(tsv.header.size() + 1) + ": a cell beyond the header's columns" + counts;
      return false;
    }
    tsv.rows.push_back(std::move(cells));
    tsv.lineNumbers.push_back(lineNo);
  }
  // A file of only blank lines never set a header.
  if (tsv.header.empty()) {
    error = name + ": empty file (no header line)";
    return false;
  }
  return true;
}

// The whole string must be a number: "12a" and "" fail, while "-3" passes.
bool toInt(const std::string& s, int& v) {
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// Splits at ';', trims blanks at both ends and drops empty pieces, so " Smith ; ; Jones;" gives
// "Smith" and "Jones".
std::vector<std::string> splitAuthors(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t end = s.find(';', start);
    if (end == std::string::npos) end = s.size();
    std::string a = s.substr(start, end - start);
    a.erase(0, a.find_first_not_of(' '));
    while (!a.empty() && a.back() == ' ') a.pop_back();
    if (!a.empty()) out.push_back(a);
    start = end + 1;
  }
  return out;
}

// The checks of one row's cells; the first failure is kept.
class RowCheck {
 public:
  RowCheck(const Tsv& tsv, std::size_t row, std::string& error) : tsv_(tsv), row_(row), error_(error) {}

  // Assumes col is a header column, as readTsv ensured for the required names.
  const std::string& cell(const std::string& col) const { return tsv_.rows[row_][tsv_.column(col)]; }
  // Returns false so callers can return the call directly; only a row's first message is kept, so
  // checks run one after another do not overwrite it.
  bool fail(const std::string& col, const std::string& what) {
    if (ok_) error_ = tsv_.where(row_, col) + ": " + what;
    ok_ = false;
    return false;
  }
  bool ok() const { return ok_; }

  // At most width characters; required: not empty.
  bool width(const std::string& col, std::size_t width, bool required = false) {
    const std::string& v = cell(col);
    if (required && v.empty()) return fail(col, "empty");
    // Counts bytes, not displayed characters.
    if (v.size() > width)
      return fail(col, "\"" + v + "\" is " + std::to_string(v.size()) + " characters long, at most " +
                           std::to_string(width) + " fit");
    return true;
  }
  // Empty or one of the letters in allowed.
  bool letter(const std::string& col, std::string_view allowed, bool emptyAllowed, const char* meaning) {
    const std::string& v = cell(col);
    if (v.empty() && emptyAllowed) return true;
    // A cell of two letters fails too, even when each letter is allowed.
    if (v.size() != 1 || allowed.find(v[0]) == std::string_view::npos)
      return fail(col, std::string("\"") + v + "\" is not " + meaning);
    return true;
  }
  bool flag01(const std::string& col) { return letter(col, "01", true, "0 or 1"); }

 private:
  const Tsv& tsv_;
  std::size_t row_;
  std::string& error_;
  bool ok_ = true;
};

// The records of ligands.sdf with the line each starts on, split at "$$$$".
struct SdfChunk {
  int firstLine = 1;
  std::string text;
};

// Each record keeps its "$$$$" line, and a separator may carry trailing blanks or '\r'; firstLine
// is the record's first line, used in messages.
std::vector<SdfChunk> sdfChunks(const std::string& text) {
  std::vector<SdfChunk> chunks;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  SdfChunk current;
  bool any = false;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!any) current.firstLine = lineNo;
    any = true;
    current.text += line + "\n";
    std::string_view l(line);
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.remove_suffix(1);
    if (l == "$$$$") {
      chunks.push_back(std::move(current));
      current = SdfChunk{};
      any = false;
    }
  }
  // Text after the last separator that is more than blank lines is a record too.
  if (any && current.text.find_first_not_of(" \t\r\n") != std::string::npos) chunks.push_back(std::move(current));
  return chunks;
}

// What the later files refer to: the ligands by key (numbered from 1), the
// metals with a number (the closing rows follow them), the references by year
// and initials.
struct Keys {
  // A ligand's number is its row index + 1, which is also its position in Dataset::ligands.
  std::map<std::string, int> ligandNumber;
  // Only numbered metals count, so experiments cannot name a closing row.
  int realMetals = 0;
  // Each entry is the year followed by the initials, as one string.
  std::set<std::string> shortRefs;
};

// ligands.tsv: one ligand per row, its key unique.
bool readLigands(const std::string& dir, Dataset& data, Keys& keys, std::string& error) {
  Tsv lig;
  if (!readTsv(dir, "ligands.tsv",
               {"key", "sh_name", "full_name", "acid_form", "empform", "cas", "class", "oldligid", "mini"}, lig, error))
    return false;
  for (std::size_t i = 0; i < lig.rows.size(); ++i) {
    RowCheck c(lig, i, error);
    // Every check runs before ok(), so the reported failure is the first failing column in the
    // order below.
    c.width("key", 40, true);
    c.width("sh_name", 15, true);
    c.width("full_name", 96, true);
    c.width("acid_form", 3, true);
    c.width("empform", 30, true);
    c.width("cas", talvex::db::kCasWidth);
    c.width("class", 2, true);
    c.width("oldligid", 6);
    c.flag01("mini");
    if (!c.ok()) return false;
    Ligand l;
    l.key = c.cell("key");
    l.shortName = c.cell("sh_name");
    l.fullName = c.cell("full_name");
    l.acidForm = c.cell("acid_form");
    l.empForm = c.cell("empform");
    l.cas = c.cell("cas");
    l.classCodes = c.cell("class");
    l.oldLigId = c.cell("oldligid");
    l.mini = c.cell("mini") == "1";
    // A repeated key is reported at its second row.
    if (!keys.ligandNumber.emplace(l.key, static_cast<int>(i) + 1).second)
      return c.fail("key", "duplicate key \"" + l.key + "\"");
    data.ligands.push_back(std::move(l));
  }
  return true;
}

// ligands.sdf: at most one structure per ligand, named by the ligand's key.
bool readStructures(const std::string& dir, const Keys& keys, Dataset& data, std::string& error) {
  std::string sdf;
  if (!readFile(dir, "ligands.sdf", sdf, error)) return false;
  for (const SdfChunk& chunk : sdfChunks(sdf)) {
    const std::string at = "ligands.sdf: line " + std::to_string(chunk.firstLine);
    std::vector<chemcore::MolRecord> mols;
    std::string message;
    // Each chunk must yield exactly one record.
    if (!chemcore::splitSdRecords(chunk.text, mols, message) || mols.size() != 1) {
      error = at + ": bad structure record: " + (message.empty() ? "not one molfile record" : message);
      return false;
    }
    chemcore::MolRecord& m = mols.front();
    chemcore::ConnectionTable ct;
    // The connection table only validates the record and is then dropped.
    if (!chemcore::buildConnectionTable(m, ct, message)) {
      error = at + ": bad structure record: " + message;
      return false;
    }
    // Structures are matched by record name to the ligand keys read before.
    const auto it = keys.ligandNumber.find(m.name);
    if (it == keys.ligandNumber.end()) {
      error = at + ": structure \"" + m.name + "\" names no ligand key of ligands.tsv";
      return false;
    }
    Ligand& l = data.ligands[it->second - 1];
    if (l.hasStructure) {
      error = at + ": a second structure for ligand \"" + m.name + "\"";
      return false;
    }
    l.structure = std::move(m);
    l.hasStructure = true;
  }
  return true;
}

// metals.tsv: the numbered metals in order, then the closing rows.
bool readMetals(const std::string& dir, Dataset& data, Keys& keys, std::string& error) {
  Tsv met;
  if (!readTsv(dir, "metals.tsv", {"number", "mcode", "mform"}, met, error)) return false;
  for (std::size_t i = 0; i < met.rows.size(); ++i) {
    RowCheck c(met, i, error);
    const std::string& number = c.cell("number");
    int n = -1;
    if (!number.empty()) {
      // A number must equal the count of rows so far, and no closing row may come before it. For
      // example, rows 0, 1, "_Spare", 2 fail at 2, where the size is 3 and realMetals is 2.
      if (!toInt(number, n) || n != static_cast<int>(data.metals.size()) ||
          keys.realMetals != static_cast<int>(data.metals.size()))
        return c.fail("number",
                      "\"" + number + "\": metal numbers must run 0, 1, 2 ... in order, before the closing rows");
      if (c.cell("mcode").size() != 2) return c.fail("mcode", "\"" + c.cell("mcode") + "\" is not two characters");
      // All earlier rows are numbered metals here, because a closing row before this one would
      // already have failed above.
      for (const auto& m : data.metals)
        if (m.code == c.cell("mcode")) return c.fail("mcode", "duplicate key \"" + c.cell("mcode") + "\"");
      ++keys.realMetals;
    } else if (c.cell("mform") != "_Spare" && c.cell("mform").rfind("_Vn ", 0) != 0) {
      return c.fail("number", "empty, but the row is neither \"_Spare\" nor \"_Vn ...\"");
    }
    // Every row, numbered or closing, needs a formula of at most 20 characters.
    if (!c.width("mform", 20, true)) return false;
    data.metals.push_back({c.cell("mcode"), c.cell("mform")});
  }
  return true;
}

// references.tsv: year and initials unique, the authors split at ";".
bool readReferences(const std::string& dir, Dataset& data, Keys& keys, std::string& error) {
  Tsv ref;
  if (!readTsv(dir, "references.tsv", {"year", "initials", "journal", "authors"}, ref, error)) return false;
  for (std::size_t i = 0; i < ref.rows.size(); ++i) {
    RowCheck c(ref, i, error);
    const std::string& year = c.cell("year");
    int y = 0;
    // The year must be four characters that parse as an integer.
    if (year.size() != 4 || !toInt(year, y)) return c.fail("year", "\"" + year + "\" is not a 4-digit year");
    if (c.cell("initials").size() != 3)
      return c.fail("initials", "\"" + c.cell("initials") + "\" is not 3 characters (two letters and a, b, ...)");
    if (!c.width("journal", 40, true) || !c.width("authors", 100, true)) return false;
    // authorField stays empty, so the stored AUTHOR is built from the author list.
    Reference x{year, c.cell("initials"), c.cell("journal"), splitAuthors(c.cell("authors"))};
    for (const auto& a : x.authors)
      if (a.size() > 30) return c.fail("authors", "author \"" + a + "\" is longer than 30 characters");
    // The key joins year and initials, allowing one reference per year and initials.
    if (!keys.shortRefs.insert(x.year + x.initials).second)
      return c.fail("initials", "duplicate key \"" + x.year + x.initials + "\"");
    data.references.push_back(std::move(x));
  }
  return true;
}

// One row of experiments.tsv: its ligand, metal and reference known, its
// letters and widths those of the experiment table.
bool readExperiment(RowCheck& c, const Keys& keys, Experiment& e) {
  const auto lit = keys.ligandNumber.find(c.cell("ligand"));
  if (lit == keys.ligandNumber.end()) return c.fail("ligand", "unknown ligand key \"" + c.cell("ligand") + "\"");
  e.ligand = lit->second;
  // Only metal numbers 0 to realMetals-1 are accepted; closing rows have no number.
  if (!toInt(c.cell("metal"), e.metal) || e.metal < 0 || e.metal >= keys.realMetals)
    return c.fail("metal", "unknown metal \"" + c.cell("metal") + "\"");
  e.year = c.cell("year");
  e.initials = c.cell("initials");
  if (!keys.shortRefs.count(e.year + e.initials))
    return c.fail("initials", "unknown reference \"" + e.year + e.initials + "\" (year and initials)");
  // Method letters A to M are the 13 method entries of methodLetter, and medium letters A to L the
  // 12 of the full edition's mediumValue.
  c.letter("method", "ABCDEFGHIJKLM", false, "a method letter A-M");
  c.letter("medium", "ABCDEFGHIJKL", false, "a medium letter A-L");
  c.width("temp", 5);
  c.width("conc", 6);
  c.letter("calib", "UCMA", true, "a calibration letter U, C, M or A");
  for (const char* k : {"k1", "k2", "b2"}) c.width(k, 6);
  for (const char* b : {"beta1", "beta2", "beta3", "beta4"}) c.width(b, 30);
  c.width("comm1", 76);
  c.width("comm2", 76);
  c.letter("iupac", "RTP#", true, "an evaluation R, T, P or #");
  c.flag01("mini");
  // Values are read only after every check has passed, so cell(...)[0] below has a letter to read.
  if (!c.ok()) return false;
  e.method = c.cell("method")[0];
  e.medium = c.cell("medium")[0];
  e.temp = c.cell("temp");
  e.conc = c.cell("conc");
  // An empty calibration defaults to 'U', the Experiment default.
  e.calib = c.cell("calib").empty() ? 'U' : c.cell("calib")[0];
  e.k1 = c.cell("k1");
  e.k2 = c.cell("k2");
  e.b2 = c.cell("b2");
  for (int k = 0; k < 4; ++k) e.beta[k] = c.cell("beta" + std::to_string(k + 1));
  e.comm1 = c.cell("comm1");
  e.comm2 = c.cell("comm2");
  // Each letter sets the flag at its place in "TIHM", the order of dataFlagCodes' first letters.
  // For example, "TM" sets flags[0] and flags[3], and a repeated letter does nothing more.
  for (char f : c.cell("flags")) {
    const auto pos = std::string_view("TIHM").find(f);
    if (pos == std::string_view::npos) return c.fail("flags", std::string("unknown data flag '") + f + "'");
    e.flags[pos] = true;
  }
  e.iupac = c.cell("iupac").empty() ? ' ' : c.cell("iupac")[0];
  // record stays 0, so each experiment takes the next record number.
  e.mini = c.cell("mini") == "1";
  return true;
}

// experiments.tsv.
bool readExperiments(const std::string& dir, const Keys& keys, Dataset& data, std::string& error) {
  Tsv exp;
  if (!readTsv(dir, "experiments.tsv",
               {"ligand", "metal", "year",  "initials", "method", "medium", "temp",  "conc",  "calib", "k1",  "k2",
                "b2",     "beta1", "beta2", "beta3",    "beta4",  "comm1",  "comm2", "flags", "iupac", "mini"},
               exp, error))
    return false;
  for (std::size_t i = 0; i < exp.rows.size(); ++i) {
    RowCheck c(exp, i, error);
    Experiment e;
    if (!readExperiment(c, keys, e)) return false;
    data.experiments.push_back(std::move(e));
  }
  return true;
}

}  // namespace

bool readDemoData(const std::string& folder, Dataset& data, std::string& error) {
  // Starts from an empty data set; on failure, data holds what was read up to that point.
  data = Dataset{};
  // Adds the missing '/' so file names can be appended; an empty folder leaves bare file names.
  const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  Keys keys;
  // This order is required: structures look up ligand keys, and experiments look up all three
  // kinds of key.
  return readLigands(dir, data, keys, error) && readStructures(dir, keys, data, error) &&
         readMetals(dir, data, keys, error) && readReferences(dir, data, keys, error) &&
         readExperiments(dir, keys, data, error);
}

Dataset miniSubset(const Dataset& full) {
  Dataset mini;
  mini.metals = full.metals;
  // Both vectors are indexed by 1-based full ligand numbers, so index 0 is unused.
  std::vector<int> newNumber(full.ligands.size() + 1, 0);
  std::vector<bool> used(full.ligands.size() + 1, false);
  // A ligand used by a mini experiment is kept even when it is not marked mini itself.
  for (const auto& e : full.experiments)
    if (e.mini) used[e.ligand] = true;
  for (std::size_t i = 0; i < full.ligands.size(); ++i) {
    if (!full.ligands[i].mini && !used[i + 1]) continue;
    mini.ligands.push_back(full.ligands[i]);
    // Renumbers in order: if only ligands 1 and 3 are kept, 3 becomes 2.
    newNumber[i + 1] = static_cast<int>(mini.ligands.size());
  }
  for (const auto& e : full.experiments) {
    if (!e.mini) continue;
    Experiment m = e;
    // Only mini experiments reach here, and each of their ligands was kept above and has a new
    // number.
    m.ligand = newNumber[e.ligand];
    mini.experiments.push_back(std::move(m));
  }
  // No references are copied.
  return mini;
}

Dataset firstLigands(const Dataset& full, int n) {
  Dataset small;
  small.metals = full.metals;
  // An n above the ligand count takes all ligands.
  const int count = std::min<int>(n, static_cast<int>(full.ligands.size()));
  small.ligands.assign(full.ligands.begin(), full.ligands.begin() + count);
  std::set<std::string> cited;
  // Ligand numbers stay valid because the kept ligands are the first count ones.
  for (const auto& e : full.experiments)
    if (e.ligand <= count) {
      small.experiments.push_back(e);
      cited.insert(e.year + e.initials);
    }
  // Keeps only references that some kept experiment cites, in the full set's order.
  for (const auto& r : full.references)
    if (cited.count(r.year + r.initials)) small.references.push_back(r);
  return small;
}

std::string startOfNameForm(const std::string& name) {
  static const char* const prefixes[] = {"cis-", "trans-", "sec-", "tert-", "iso-", "alpha-", "beta-", "gamma-", "dl-",
                                         "l-",   "d-",     "n-",   "o-",    "s-",   "m-",     "p-",    "h-"};
  // Only the text before the first ';' counts.
  std::string s = name.substr(0, name.find(';'));
  bool changed = true;
  // Repeats until a pass removes nothing; "N,N-Dimethylglycine" loses "N", ",", "N" and "-" in
  // turn and ends as "DIMETHYLGLYCINE".
  while (changed && !s.empty()) {
    changed = false;
    // Locants, signs and punctuation at the start.
    std::size_t k = 0;
    while (k < s.size() && (std::isdigit(static_cast<unsigned char>(s[k])) ||
                            std::string_view(" ,'()[]+-").find(s[k]) != std::string_view::npos))
      ++k;
    if (k > 0) {
      s.erase(0, k);
      changed = true;
    }
    // A single atom locant such as "N," or "O'-".
    if (s.size() > 2 && std::string_view("NOSnos").find(s[0]) != std::string_view::npos &&
        std::string_view(",'-").find(s[1]) != std::string_view::npos) {
      s.erase(0, 1);
      changed = true;
      // Restarts the loop, so punctuation after the letter is stripped before any prefix is tried.
      continue;
    }
    for (const char* p : prefixes) {
      const std::size_t len = std::string_view(p).size();
      // A prefix is removed only if text follows it, so "cis-" alone stays and is returned as
      // "CIS-".
      if (s.size() > len) {
        // Compares in lower case, so "Trans-" and "TRANS-" are removed too, and "dl-Alanine"
        // becomes "ALANINE".
        const std::string head = textkit::lowerAscii(s.substr(0, len));
        if (head == p) {
          s.erase(0, len);
          changed = true;
          break;
        }
      }
    }
  }
  // The cast to unsigned char keeps toupper defined for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

}  // namespace talvex::demodb
