/*
 * Shows one database table as a browsable grid. Each kind of table (experiments, ligands, metals,
 * references, authors) has numbered orders, and the free functions decide, per edition, which
 * orders exist and which table and index files, captions, labels and columns each uses.
 * BrowseView::openKind and selectOrder run that chain: check the order, open the table file
 * (reused if already open), open its indexes, map each column to a field position, then place the
 * cursor on the order's starting record. After that, navigate, jump and enter move the single
 * cursor of table_, while rows and rowsFromCurrent read windows of rows and put the cursor back.
 * Seeks are soft by default, so a missing key lands on the next record in index order.
 */
#include "talvex/browse/BrowseView.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "talvex/session/UseDatabase.h"
#include "textkit/Text.h"

namespace talvex::browse {

namespace {

using db::Edition;

using textkit::trimmedOfBlanks;

// Empty or non-numeric text yields 0, since atoi stops at the first character that is not a digit;
// callers compare the result with year and count limits.
int number(std::string_view s) { return std::atoi(trimmedOfBlanks(s).c_str()); }

// Four characters of a year, its descending form; missing positions are zero
// bytes.
std::string descendingYear(std::string_view year) {
  // Input longer than four characters is cut to its first four, so "19991" is treated as "1999";
  // the resize then pads shorter keys out to four bytes.
  std::string key = xbase::descendKey(year.substr(0, std::min<std::size_t>(year.size(), 4)));
  key.resize(4, '\0');
  return key;
}

// Truncates to width and pads with spaces on the left, so "17" at width 5 becomes "   17", the
// form in which numeric index keys compare as text; s.size() never exceeds width, so the
// subtraction cannot wrap.
std::string rightJustified(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  return std::string(width - s.size(), ' ') + s;
}

void append(std::vector<Column>& to, std::initializer_list<Column> columns) {
  to.insert(to.end(), columns.begin(), columns.end());
}

// Appends the columns that follow the key columns in every experiment order. The Full edition adds
// METHOD before MEDIUM, CALIB after CONC, and the second comment, the four flag columns and IUPAC
// at the end; other editions get only the shared run.
void experimentTail(Edition e, std::vector<Column>& c) {
  const bool full = e == Edition::Full;
  if (full) append(c, {{"METHOD", "Method", 48}});
  append(c, {{"MEDIUM", "Medium", 48}, {"TEMP", "Temp", 32}, {"CONC", "IonSt", 32}});
  if (full) append(c, {{"CALIB", "Cal", 24}});
  append(c, {{"K1VAL", "Log K1", 48},
             {"K2VAL", "Log K2", 48},
             {"B2VAL", "Log Beta2", 56},
             {"BETA1", "Beta 1", 192},
             {"BETA2", "Beta 2", 160},
             {"BETA3", "Beta 3", 128},
             {"BETA4", "Beta 4", 96},
             {"COMM1", "Comment", 320}});
  if (full) {
    append(c, {{"COMM2", "Comment (continued)", 320},
               {"IFLAG1", "DT", 32},
               {"IFLAG2", "DI", 32},
               {"IFLAG3", "DH", 32},
               {"IFLAG4", "MAB", 32},
               {"IUPAC", "Recomm", 40}});
  }
}

// Columns shared by several orders; columnsFor lists them in a different sequence per order so
// that the order's key column comes first.
const Column kLigand{"LIGANDID", "Ligand", 40}, kMetal{"METALNUM", "Metal", 32}, kYear{"REFYR", "Year", 32},
    kInitials{"REFIN", "Initials", 32};
const Column kEmpForm{"EMPFORM", "Empirical Formula", 88}, kCas{"CAS_NO", "CAS Number", 64},
    kShortName{"SH_NAME", "Short Name", 88}, kFullName{"FULL_NAME", "Long (IUPAC) Name", 360};
const Column kShrfYr{"SHRFYR", "Year", 32}, kShrfIn{"SHRFIN", "Initials", 32},
    kJournal{"JOURNL", "Journal Reference", 240}, kAuthor{"AUTHOR", "Author List", 240};

// Columns that close every ligand order, after its four name and number columns.
void ligandTail(std::vector<Column>& c) {
  append(c, {{"CLASS", "Class", 32},
             {"COUNT_H", "Cited H+", 48},
             {"COUNT_O", "Cited M", 48},
             {"ATOMS", "Atoms", 40},
             {"BONDS", "Bonds", 40}});
}

// Labels for the two key jumps of experiment orders 1 and 2; outside the Full edition orderInfo
// leaves the second label empty, and jump refuses that jump as well.
const char* kLigandHint = "Next Ligand";
const char* kMetalHint = "Next Metal";

}  // namespace

// Short kind names used in openKind's error text, e.g. "There is no ref table in this edition";
// the empty string after the switch covers values outside the enumeration.
const char* kindName(BrowseKind k) {
  switch (k) {
    case BrowseKind::Experiments: return "expt";
    case BrowseKind::Ligands: return "lig";
    case BrowseKind::Metals: return "met";
    case BrowseKind::References: return "ref";
    case BrowseKind::Authors: return "auth";
  }
  return "";
}

// Order 0 means the table read in its stored record order (Metals, Authors), while numbered orders
// use index files. References and Authors exist only in the Full edition, and only there do
// experiments have a third, by-year order.
bool orderExists(Edition e, BrowseKind k, int order) {
  switch (k) {
    case BrowseKind::Experiments: return order >= 1 && order <= (e == Edition::Full ? 3 : 2);
    case BrowseKind::Ligands: return order >= 1 && order <= 3;
    case BrowseKind::Metals: return order == 0;
    case BrowseKind::References: return e == Edition::Full && order >= 1 && order <= 3;
    case BrowseKind::Authors: return e == Edition::Full && order == 0;
  }
  return false;
}

// Builds the caption, table file, index files, locate label and jump labels of one order.
// Experiment orders assign a whole OrderInfo, so tableFile is stored in o first and then carried
// into the new value. Other kinds set members one by one and leave the rest at their defaults.
// Ligand order 1 opens no index, which is why enter searches it with locate instead of seek.
OrderInfo orderInfo(Edition e, bool structuresAvailable, BrowseKind k, int order) {
  const bool full = e == Edition::Full;
  OrderInfo o;
  switch (k) {
    case BrowseKind::Experiments:
      o.tableFile = db::experimentTableFile(e);
      if (order == 1) {
        o = {"By Ligand", o.tableFile, {"index_lm.nsx"}, "Enter Ligand No.", kLigandHint, full ? kMetalHint : ""};
      } else if (order == 2) {
        o = {"By Metal", o.tableFile, {"index_ml.nsx"}, "Enter Metal No.", kMetalHint, full ? kLigandHint : ""};
      } else {
        o = {"By Year", o.tableFile, {"index_rl.nsx"}, "Enter Year ", "Year Up", "Year Down"};
      }
      break;
    case BrowseKind::Ligands:
      o.tableFile = db::ligandTableFile(e, structuresAvailable);
      o.locateLabel = order == 1 ? "Enter Emp.Fm." : "Enter Name ";
      if (order == 1) o.caption = "By Emp.Formula";
      // The second index of each ligand name order is the fallback that enter tries when a seek on
      // the first index finds no match.
      if (order == 2) o.caption = "By Short Name", o.indexFiles = {"IndLigUS.nsx", "IndLigSN.nsx"};
      if (order == 3) o.caption = "By Long Name", o.indexFiles = {"IndLigUL.nsx", "IndLigLN.nsx"};
      break;
    case BrowseKind::Metals: o.tableFile = db::metalTableFile(e); break;
    case BrowseKind::References:
      o.tableFile = db::kReferenceTableFile;
      if (order == 1) {
        o.caption = "By Year", o.indexFiles = {"IndShRef.nsx"}, o.locateLabel = "Enter Year ";
        o.nextL = "Year Up", o.nextM = "Year Down";
      } else if (order == 2) {
        o.caption = "By Reference", o.indexFiles = {"indrefjn.nsx"}, o.locateLabel = "Enter Journal ";
      } else {
        // The third reference order switches to the publications table, which selectOrder refuses
        // when StartupState says it is absent.
        o.caption = "Publications", o.tableFile = db::kPublicationsTableFile, o.indexFiles = {"indrefuj.nsx"};
      }
      break;
    case BrowseKind::Authors:
      o.tableFile = db::kAuthorTableFile, o.indexFiles = {"IndAutNm.nsx"}, o.locateLabel = "Enter Author ";
      break;
  }
  return o;
}

// tableFieldCount comes from the opened table. Only the publications order uses it, adding the
// From and To columns when the table has at least three fields.
std::vector<Column> columnsFor(Edition e, BrowseKind k, int order, int tableFieldCount) {
  const bool full = e == Edition::Full;
  std::vector<Column> c;
  switch (k) {
    case BrowseKind::Experiments:
      if (order == 3) {
        c = {kYear, kInitials, kLigand, kMetal};
      } else {
        c = order == 1 ? std::vector<Column>{kLigand, kMetal} : std::vector<Column>{kMetal, kLigand};
        if (full) append(c, {kYear, kInitials});
      }
      experimentTail(e, c);
      break;
    case BrowseKind::Ligands:
      if (order == 1) c = {kEmpForm, kCas, kShortName, kFullName};
      if (order == 2) c = {kShortName, kEmpForm, kCas, kFullName};
      if (order == 3) c = {kFullName, kShortName, kEmpForm, kCas};
      ligandTail(c);
      break;
    case BrowseKind::Metals: c = {{"MFORM", "Metal Name", 80}, {"Count_M", "Cited", 40}}; break;
    case BrowseKind::References:
      if (order == 1) c = {kShrfYr, kShrfIn, kJournal, kAuthor};
      if (order == 2) c = {kJournal, kShrfYr, kShrfIn, kAuthor};
      if (order == 3) {
        c = {{"JOURNL", "Publication", 240}, {"J_COUNT", "Cited", 40}};
        if (tableFieldCount >= 3) append(c, {{"FROM", "From", 40}, {"TO", "To", 40}});
      }
      break;
    case BrowseKind::Authors:
      c = {{"AUTH_NAM", "Author Name", 80}, {"AUTH_CNT", "Count", 40}, {"AUTH_LIST", "Latest/Earliest", 96}};
      break;
  }
  return c;
}

// Seeks default to soft, landing on the nearest following key when the key is absent; yearUp turns
// this off briefly and relies on table_ seeing the change through env_.
BrowseView::BrowseView(const session::StartupState& startup) : startup_(startup), table_(env_) {
  env_.softSeek = true;
  env_.exact = false;
}

// Clearing tableFile_ makes the next openTable open the file again instead of reusing it.
void BrowseView::close() {
  if (table_.isOpen()) {
    (void)table_.closeAllIndexes();
    (void)table_.close();
  }
  tableFile_.clear();
}

// Asking for the file already open is a no-op that keeps the open table; any other file closes the
// old one first. On failure, error gets the table's own message and tableFile_ stays empty, so no
// file counts as open.
bool BrowseView::openTable(const std::string& file, std::string& error) {
  if (table_.isOpen() && tableFile_ == file) return true;
  if (table_.isOpen()) {
    (void)table_.closeAllIndexes();
    (void)table_.close();
  }
  tableFile_.clear();
  if (!table_.open(xbase::findFile(startup_.DatabaseDir + file))) {
    error = table_.lastError();
    return false;
  }
  tableFile_ = file;
  return true;
}

// Metals and Authors start in order 0 and the rest in order 1; checking that first order is how a
// kind missing from the edition is detected.
bool BrowseView::openKind(BrowseKind k, std::string& error) {
  const int first = k == BrowseKind::Metals || k == BrowseKind::Authors ? 0 : 1;
  if (!orderExists(startup_.Edition, k, first)) {
    error = std::string("There is no ") + kindName(k) + " table in this edition";
    return false;
  }
  // A kind switch always opens its table afresh, at record 1.
  close();
  kind_ = k;
  return selectOrder(first, error);
}

// The order of steps matters. The table must be open before columnsFor reads its field count and
// before fieldPos maps each column name, and the index must be selected before firstPosition
// places the cursor. A column whose position is zero or less later shows as an empty cell.
bool BrowseView::selectOrder(int order, std::string& error) {
  if (!orderExists(startup_.Edition, kind_, order)) {
    error = "No such order";
    return false;
  }
  if (kind_ == BrowseKind::References && order == 3 && !startup_.PublicationsExist) {
    error = "The publications table does not exist";
    return false;
  }
  order_ = order;
  info_ = orderInfo(startup_.Edition, startup_.StructuresAvailable, kind_, order);
  if (!openTable(info_.tableFile, error)) return false;
  if (!openOrder(error)) return false;
  columns_ = columnsFor(startup_.Edition, kind_, order, table_.fieldCount());
  columnPositions_.clear();
  for (const auto& c : columns_) columnPositions_.push_back(table_.fieldPos(c.field));
  firstPosition();
  return true;
}

// All indexes are closed first, so switching orders on the same table never stacks index files.
// The first listed index becomes active order 1; with no index files, order 0 (the stored record
// order) is used. If any file fails to open, the others are closed again, and error gets the
// table's message followed by the advice part of the stale-index text.
bool BrowseView::openOrder(std::string& error) {
  (void)table_.closeAllIndexes();
  for (const auto& file : info_.indexFiles) {
    if (!table_.openIndex(xbase::findFile(startup_.DatabaseDir + file))) {
      // The remedy the title window gives for index files that do not fit.
      const std::string_view stale = session::kStaleIndexesText;
      error = table_.lastError() + "\r\n\r\n" + std::string(stale.substr(stale.find("You MUST")));
      (void)table_.closeAllIndexes();
      return false;
    }
  }
  table_.selectOrder(info_.indexFiles.empty() ? 0 : 1);
  return true;
}

// Picks each order's starting record. The short-name ligand order lands two records before the
// first key at or after "!". The by-year reference order seeks the newest year, which comes first
// because year keys descend. Authors start at record 1, and every other order starts at the first
// record in index order.
void BrowseView::firstPosition() {
  if (kind_ == BrowseKind::Ligands && order_ == 2) {
    seek("!");
    table_.skip(-2);
  } else if (kind_ == BrowseKind::References && order_ == 1) {
    seek(descendingYear(std::to_string(startup_.NewestYear)));
  } else if (kind_ == BrowseKind::Authors) {
    table_.go(1);  // the first record in record order stays current
  } else {
    table_.first();
  }
}

bool BrowseView::seek(std::string_view key) { return table_.seek(key); }

// Reads only the current record, in column order, trimming trailing blanks; a column with a
// non-positive field position yields an empty string, so every row has exactly one cell per
// column.
std::vector<std::string> BrowseView::cells() const {
  std::vector<std::string> row;
  row.reserve(columnPositions_.size());
  for (int pos : columnPositions_) {
    row.push_back(pos > 0 ? std::string(textkit::trimTrailingBlanks(table_.field(pos))) : std::string());
  }
  return row;
}

std::vector<std::string> BrowseView::currentRow() const { return table_.eof() ? std::vector<std::string>{} : cells(); }

// Unlike cells, this returns the raw field with its trailing blanks kept.
std::string BrowseView::firstColumnValue() const {
  if (columnPositions_.empty() || columnPositions_[0] <= 0) return {};
  return table_.field(columnPositions_[0]);
}

// The big navigator buttons move about one percent of the table: 12,345 experiments give a step of
// 123. Tables with fewer than 100 records give 0, so Next and Prior then move a single record.
int BrowseView::navigatorStep() const {
  switch (kind_) {
    case BrowseKind::Experiments: return startup_.ExperimentCount / 100;
    case BrowseKind::Ligands: return startup_.LigandCount / 100;
    case BrowseKind::Metals: return 1;
    case BrowseKind::References: return startup_.ReferenceCount / 100;
    case BrowseKind::Authors: return startup_.AuthorCount / 100;
  }
  return 0;
}

// Next and Prior first move one record and add the step only if that did not reach an end, so a
// click covers step + 1 records: from row 0 with a step of 123, Next lands on row 124. Any move
// that ends past the last record puts the cursor back on the last one.
void BrowseView::navigate(NavigatorButton b) {
  switch (b) {
    case NavigatorButton::First: table_.first(); return;
    case NavigatorButton::Last: table_.last(); return;
    case NavigatorButton::Next:
      table_.skip(1);
      if (!table_.eof()) table_.skip(navigatorStep());
      break;
    case NavigatorButton::Prior:
      table_.skip(-1);
      if (!table_.bof()) table_.skip(-navigatorStep());
      break;
  }
  if (table_.eof()) table_.last();
}

// The year comes from the current record. Soft seek is off during the loop so that each seek
// succeeds only on an exact year, trying year+1, year+2 and so on up to NewestYear; from 1990,
// with 1992 the first year present, the loop stops at 1992. Soft seek is turned back on before
// anything else seeks.
bool BrowseView::yearUp(const char* yearField) {
  const int year = number(table_.field(yearField));
  if (year >= startup_.NewestYear) return false;
  const std::int32_t from = table_.recNo();
  env_.softSeek = false;
  bool found = false;
  for (int y = year + 1; y <= startup_.NewestYear && !found; ++y) found = seek(descendingYear(std::to_string(y)));
  env_.softSeek = true;
  // No newer year has a record: stay where the button was pressed.
  if (!found) table_.go(from);
  return found;
}

// Year keys descend, so a soft seek for year - 1 lands on the first record of that year or, if it
// is absent, of the next older year present. When that runs past the end, the cursor goes to the
// record before the last.
bool BrowseView::yearDown(const char* yearField) {
  const int year = number(table_.field(yearField));
  if (year <= startup_.OldestYear) return false;
  seek(descendingYear(std::to_string(year - 1)));
  if (table_.eof()) {
    table_.last();
    table_.skip(-1);
  }
  return true;
}

// Experiment orders 1 and 2 jump by ligand or metal number; outside the Full edition, only the
// jump matching the order's own key is allowed. For the other key, the seek key is the current
// record's field followed by the next number's key. So order 2 on metal 5, ligand 17 seeks metal
// 5, ligand 18, staying within that metal. Soft seek makes a missing number land on the next one
// present.
bool BrowseView::jump(Jump j) {
  if (table_.eof()) return false;
  const bool full = startup_.Edition == Edition::Full;
  if (kind_ == BrowseKind::Experiments && order_ != 3) {
    const int ligand = number(table_.field("LIGANDID"));
    const int metal = number(table_.field("METALNUM"));
    if (j == Jump::NextLigand && (order_ == 1 || full)) {
      if (ligand >= startup_.LigandCount) return false;
      if (order_ == 1) seek(db::ligandKey(ligand + 1));
      if (order_ == 2) seek(table_.field("METALNUM") + db::ligandKey(ligand + 1));
      if (table_.eof()) table_.last();  // no higher key: the last record, never past the end
      return true;
    }
    if (j == Jump::NextMetal && (order_ == 2 || full)) {
      if (metal >= startup_.MetalCount) return false;
      if (order_ == 2) seek(db::metalKey(metal + 1));
      if (order_ == 1) seek(table_.field("LIGANDID") + db::metalKey(metal + 1));
      if (table_.eof()) table_.last();
      return true;
    }
    return false;
  }
  // Only the two by-year orders take year jumps; every other combination returns false without
  // moving.
  const char* yearField = nullptr;
  if (kind_ == BrowseKind::Experiments && order_ == 3) yearField = "REFYR";
  if (kind_ == BrowseKind::References && order_ == 1) yearField = "SHRFYR";
  if (!yearField) return false;
  if (j == Jump::YearUp) return yearUp(yearField);
  if (j == Jump::YearDown) return yearDown(yearField);
  return false;
}

// Editing and control keys always pass. Other characters are limited to letters, digits and ( ) -
// ., and only while the trimmed box holds fewer than four characters, so "ABCD" rejects a fifth
// letter.
bool BrowseView::acceptsKey(char key, std::string_view box) {
  const bool character = key == '(' || key == ')' || key == '-' || key == '.' || (key >= '0' && key <= '9') ||
                         (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
  if (key == kBackspaceKey || key == kEnterKey || key == kEscapeKey) return true;
  if (!character) return false;
  return textkit::trimBlanks(box).size() < 4;
}

// Gives the first four characters of the current key column so the locate box can follow the
// cursor. In the ligand name orders it reads LGUCSN or LGUCNM in place of the displayed name, and
// Metals get nothing.
std::string BrowseView::followText() const {
  if (kind_ == BrowseKind::Metals || table_.eof()) return {};
  std::string value = firstColumnValue();
  if (kind_ == BrowseKind::Ligands && !columns_.empty()) {
    if (columns_[0].field == "SH_NAME") value = table_.field("LGUCSN");
    if (columns_[0].field == "FULL_NAME") value = table_.field("LGUCNM");
  }
  return value.substr(0, std::min<std::size_t>(value.size(), 4));
}

// Like followText, but for every kind, and always from the displayed first column.
std::string BrowseView::escapeText() const {
  const std::string value = table_.eof() ? std::string() : firstColumnValue();
  return value.substr(0, std::min<std::size_t>(value.size(), 4));
}

// Blank input goes to the first record. The by-year orders seek the descending year key. Ligand
// order 1 has no index, so it scans from the first record with locate and returns to the first
// record when nothing matches. Reference and author keys are lowercased. Experiment numbers accept
// only digits, signs and points, otherwise nothing moves; text longer than the key width is cut,
// and the cut text is returned in box. Ligand names try the first index and, when that seek
// reports no match, the second, then select order 1 again.
LocateResult BrowseView::enter(std::string_view box) {
  LocateResult r{std::string(box), {}};
  const std::string t = trimmedOfBlanks(box);
  if (t.empty()) {
    table_.first();
    return r;
  }
  if ((kind_ == BrowseKind::Experiments && order_ == 3) || (kind_ == BrowseKind::References && order_ == 1)) {
    seek(descendingYear(t));
  } else if (kind_ == BrowseKind::Ligands && order_ == 1) {
    table_.first();
    if (table_.locate("EMPFORM = \"" + t + "\"") == 0) {
      r.message = "No empirical formulae match " + t;
      table_.first();  // nothing found: the search's starting record stays current
    }
  } else if (kind_ == BrowseKind::References || kind_ == BrowseKind::Authors) {
    seek(textkit::lowerAscii(t));
  } else if (kind_ == BrowseKind::Experiments) {
    const bool numeric = std::all_of(t.begin(), t.end(),
                                     [](char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; });
    if (!numeric) return r;
    const std::size_t width = order_ == 1 ? db::kLigandIdWidth : db::kMetalNumWidth;
    const std::string kept = t.substr(0, std::min(t.size(), width));
    if (kept.size() < t.size()) r.box = kept;
    seek(rightJustified(kept, width));
  } else if (kind_ == BrowseKind::Ligands) {
    const std::string key = textkit::lowerAscii(t);
    if (!seek(key)) {
      table_.selectOrder(2);
      seek(key);
      table_.selectOrder(1);
    }
  }
  // A seek past the last key leaves the grid on the last record.
  if (table_.eof()) table_.last();
  return r;
}

// Reads up to count rows from a zero-based position in the current order, then returns the cursor
// to where it was, so drawing the grid never changes the current record. An out-of-range start or
// a non-positive count returns no rows; near the end fewer rows come back, e.g. start 12340 of
// 12345 yields 5.
std::vector<std::vector<std::string>> BrowseView::rows(std::int32_t start, std::int32_t count) {
  std::vector<std::vector<std::string>> out;
  if (!table_.isOpen() || start < 0 || start >= table_.recordCount() || count <= 0) return out;
  const std::int32_t current = table_.orderPosition();
  if (!table_.goPosition(start)) return out;
  for (std::int32_t i = 0; i < count && !table_.eof(); ++i) {
    out.push_back(cells());
    table_.skip(1);
  }
  restorePosition(current);
  return out;
}

// -1 stands for the past-the-end state.
std::int32_t BrowseView::position() const { return table_.eof() ? -1 : table_.orderPosition(); }

bool BrowseView::goPosition(std::int32_t p) { return table_.goPosition(p); }

// When the saved position cannot be reached, as when the cursor was past the end, the cursor goes
// one beyond the last record so that the end-of-table state holds again.
void BrowseView::restorePosition(std::int32_t p) {
  if (!table_.goPosition(p)) {
    table_.last();
    table_.skip(1);
  }
}

// The same windowed read as rows, but starting from the current record; nothing is read at the end
// of the table.
std::vector<std::vector<std::string>> BrowseView::rowsFromCurrent(std::int32_t count) {
  std::vector<std::vector<std::string>> out;
  if (!table_.isOpen() || table_.eof()) return out;
  const std::int32_t current = table_.orderPosition();
  for (std::int32_t i = 0; i < count && !table_.eof(); ++i) {
    out.push_back(cells());
    table_.skip(1);
  }
  restorePosition(current);
  return out;
}

}  // namespace talvex::browse
