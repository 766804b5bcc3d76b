/*
 * Turns the ligand entry boxes of a search page (empirical formula, name, CAS number and class)
 * into searches over the ligand table, and adds the matching records to the ligand list. Key
 * handling and class choice keep the boxes and class fields of LigandPage up to date. A click runs
 * LigandSearch, which cleans the boxes' wildcards and picks a primary item (formula before name
 * before CAS) and a match method. It then runs an exact pass, a start pass and a full-text
 * anywhere pass in turn, moving on only when the stricter pass added nothing. Indexes opened on
 * the way are closed at the end, the list's summary text is restored from a saved copy when an
 * index fails to open, and a details function builds the text for one ligand record.
 */
#include "talvex/spec/LigandSearch.h"

#include <algorithm>
#include <vector>

#include "talvex/spec/CleanText.h"
#include "talvex/spec/IdentitySearch.h"
#include "textkit/Text.h"
#include "xbase/Fts.h"

namespace talvex::spec {

// Returns a reference to the string behind the given box, so callers can edit the box text in
// place; EmpFrm, and any value the switch does not name, lands on sEmpFrm.
std::string& LigandPage::text(LigandBox box) {
  switch (box) {
    case LigandBox::Name: return sName;
    case LigandBox::Cas: return sCAS;
    case LigandBox::EmpFrm: break;
  }
  return sEmpFrm;
}

namespace {

// Line break used in every message and details text built here.
constexpr const char* kCrLf = "\r\n";
// Highest number of non-C/H/N/O element groups NormaliseFormula will reorder; a formula with more
// is returned with only its capitals mended.
constexpr int kMaxOtherGroups = 16;
// Said before a mini edition search: it searches the ligand table both editions share.
constexpr const char* kMiniEditionCitationText =
    "Not all the ligands in Orvale are cited in Mini-Orvale, which uses the same ligand files.\r\n"
    "In this search, matching ligands which ARE cited in Mini-Orvale will be highlighted in the list\r\n"
    " (to clear un-cited ligands straight away, click on Reject non-Highlighted Ligands below)";

// ASCII-only tests, so they do not depend on the locale that std::isalpha and similar functions
// would use.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

using textkit::trimmedOfControlsAndBlanks;

// Returns s unchanged when c is absent, and otherwise a copy with every c dropped, e.g.
// withoutChar("50-00-0", '-') gives "50000".
std::string withoutChar(std::string_view s, char c) {
  if (s.find(c) == std::string_view::npos) return std::string(s);
  std::string out;
  for (char ch : s)
    if (ch != c) out += ch;
  return out;
}

// Every occurrence of from, left to right, without looking into what was put
// in its place.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  // Nothing to replace: s is left as it is, with no copy made.
  if (s.find(from) == std::string::npos) return;
  std::string out;
  std::size_t start = 0;
  for (auto p = s.find(from); p != std::string::npos; p = s.find(from, start)) {
    out.append(s, start, p - start);
    out += to;
    // The next search starts after the replaced text, so "**" replaced by "*" in "***" gives "**",
    // not "*"; reduceDoubleStars loops for that reason.
    start = p + from.size();
  }
  out.append(s, start);
  s = std::move(out);
}

// " *" and "* " become "*" until none is left.
std::string joinStars(std::string s) {
  if (s.find('*') == std::string::npos) return s;
  for (;;) {
    const std::string before = s;
    replaceAll(s, " *", "*");
    replaceAll(s, "* ", "*");
    if (s == before) return s;
  }
}

// Loops until no "**" is left, since one replaceAll pass turns "****" into "**" only.
std::string reduceDoubleStars(std::string s) {
  while (s.find("**") != std::string::npos) replaceAll(s, "**", "*");
  return s;
}

// True when the text after an element letter holds only a count or charge, e.g. "12", "2+" or
// "0.5"; an empty rest is also true.
bool onlyCharge(std::string_view rest) {
  return std::all_of(rest.begin(), rest.end(), [](char c) { return isDigit(c) || c == '+' || c == '-' || c == '.'; });
}

}  // namespace

// ---- entry boxes -------------------------------------------------------------

int ligandBoxMaxLength(LigandBox box) {
  switch (box) {
    case LigandBox::Name: return 25;
    case LigandBox::Cas: return 11;
    case LigandBox::EmpFrm: break;
  }
  return 20;
}

// Characters a box lets through: letters, digits, '*', '+' and '-' for formulas; digits, '-' and
// '*' for CAS numbers; and a wider punctuation set for names.
bool ligandBoxAccepts(LigandBox box, char c) {
  switch (box) {
    case LigandBox::EmpFrm: return isLetter(c) || isDigit(c) || c == '*' || c == '+' || c == '-';
    case LigandBox::Name:
      return isLetter(c) || isDigit(c) || std::string_view(" \"'()*+,-.:;[]").find(c) != std::string_view::npos;
    case LigandBox::Cas: return isDigit(c) || c == '-' || c == '*';
  }
  return false;
}

// Enter moves the focus from formula to name to CAS number, and from the CAS box to the search
// button.
LigandFocus enterMovesTo(LigandBox box) {
  switch (box) {
    case LigandBox::EmpFrm: return LigandFocus::Name;
    case LigandBox::Name: return LigandFocus::Cas;
    case LigandBox::Cas: break;
  }
  return LigandFocus::SearchButton;
}

namespace {}  // namespace

// Any key re-enables searching. Escape empties the box and is swallowed (false); Backspace and
// accepted characters return true so the box takes them.
bool ligandBoxKey(LigandPage& page, LigandBox box, char key) {
  page.searchEnabled = true;
  if (key == kEscapeKey) {
    page.text(box).clear();
    return false;
  }
  return key == kBackspaceKey || ligandBoxAccepts(box, key);
}

// Filters pasted or typed text one character at a time, keeping accepted characters until the
// box's length is reached, e.g. the CAS text "12-34-5x" becomes "12-34-5".
std::string ligandBoxText(LigandBox box, std::string_view typed) {
  std::string out;
  for (char c : typed)
    if (ligandBoxAccepts(box, c) && static_cast<int>(out.size()) < ligandBoxMaxLength(box)) out += c;
  return out;
}

// ---- classes -----------------------------------------------------------------

const std::array<LigandClass, 33>& SetLgCls() {
  // Each entry pairs a one-character class code with its list line; the donor heading shows only
  // on the first line of its group, and the blank code cancels a class choice.
  static const std::array<LigandClass, 33> classes = {{
      {' ', "any ligand class (i.e. cancel)"},
      {'3', "O donors    alcohols, ethers"},
      {'4', "            phenols"},
      {'5', "            ketones, aldehydes"},
      {'6', "            carboxylic acids"},
      {'7', "            hydroxycarboxylic acids"},
      {'8', "            phosphoroxyacids"},
      {'9', "            O-crown ethers"},
      {'A', "N donors    primary amines"},
      {'B', "            sec. and tert. amines"},
      {'C', "            pyridines (6 mem.rings)"},
      {'D', "            azoles (5 mem.rings)"},
      {'E', "            azo-compounds"},
      {'F', "            N-macrocyclics"},
      {'G', "N-O donors  biological amino acids"},
      {'H', "            other aminocarboxylic acids"},
      {'I', "            complexones"},
      {'J', "            peptides"},
      {'K', "            other amides"},
      {'L', "            hydroxyamines"},
      {'M', "            hydroxamic acids"},
      {'N', "            oximes"},
      {'O', "            N-O (macro)cyclics"},
      {'P', "            cryptands"},
      {'Q', "            nucleotides etc."},
      {'R', "S donors    thiols"},
      {'S', "            thioethers etc."},
      {'T', "            thioketones etc."},
      {'U', "            S, O or N (macro)cyclics"},
      {'V', "indicators"},
      {'W', "inorganic oxyacids"},
      {'X', "halides and pseudohalides"},
      {'Y', "phosphines, arsines etc."},
  }};
  // Built once on first use and shared by every caller.
  return classes;
}

// Finds the class line for a code and drops the text up to and including "donors" plus one
// following character. For example "O donors    alcohols, ethers" keeps "   alcohols, ethers",
// with its leading blanks still in place.
std::string ligandClassName(char code) {
  for (const LigandClass& c : SetLgCls()) {
    if (c.code != code) continue;
    std::string name = trimmedOfControlsAndBlanks(c.line);
    if (const auto p = name.find("donors"); p != std::string::npos) name.erase(0, p + 7);
    return name;
  }
  // An unknown code gives an empty name, which ligandDetailsText shows as nothing between
  // separators.
  return {};
}

// Opens the class-structure window modally with the page, unless a search is running, in which
// case it returns false and opens nothing.
bool LigClListSeeClick(const Specifications& s, LigandPage& page, ClassStructureWindow& window) {
  if (s.busy) return false;
  window.showModal(page);
  return true;
}

// Rejects codes not in the class table. The blank code clears the class choice; any other code
// becomes the single class code, with a trimmed description used in progress and summary texts.
bool chooseLigandClass(LigandPage& page, char code) {
  const auto& list = SetLgCls();
  const auto it = std::find_if(list.begin(), list.end(), [code](const LigandClass& c) { return c.code == code; });
  if (it == list.end()) return false;
  if (code == ' ') {
    page.ClassCodes.clear();
    page.classDescription.clear();
  } else {
    page.ClassCodes = std::string(1, code);
    page.classDescription = trimmedOfControlsAndBlanks(ligandClassName(code));
  }
  return true;
}

// ---- NormaliseFormula ----------------------------------------------------------

std::string NormaliseFormula(std::string_view text) {
  // Canonical form for searching by formula: capitals mended, then C, H, N and O first, followed
  // by the other element groups in case-insensitive order. Electron forms and "POLYMER" are
  // special-cased before any change.
  std::string f(text);
  if (f == "e" || f == "e-") return f;
  if (f == "POLYMER") return "Polymer";
  if (f.empty()) return f;
  // The first character is made upper case, and a later letter is raised only when a digit
  // precedes it; the loop stops at the first letter without a digit before it. For example
  // "c6h12o6" becomes "C6H12O6", while "cl2" stops at the 'l' and gives "Cl2".
  f[0] = textkit::upperAscii(f[0]);
  for (std::size_t i = 1; i < f.size(); ++i) {
    if (!isLetter(f[i])) continue;
    if (!isDigit(f[i - 1])) break;
    f[i] = textkit::upperAscii(f[i]);
  }
  // A bare carbon count is completed with hydrogen: "C1" gives "CH", and "C6" or "C12" gives "C6H"
  // or "C12H".
  if (f == "C1") return "CH";
  if (f[0] == 'C' && (f.size() == 2 || f.size() == 3) && std::all_of(f.begin() + 1, f.end(), isDigit)) return f + "H";

  // Element groups: an upper-case letter with what follows it up to the next
  // upper-case letter (a text before the first capital is a group of its own).
  std::vector<std::string> groups;
  // Splits at capitals, so "C2H6SO" gives the groups "C2", "H6", "S" and "O".
  for (char c : f)
    if (groups.empty() || isUpper(c))
      groups.emplace_back(1, c);
    else
      groups.back() += c;
  // One slot each for the first C, H, N and O group whose rest is only a count; a repeated element
  // or an irregular rest goes to others.
  std::string slot[4];  // C, H, N, O
  std::vector<std::string> others;
  for (const std::string& g : groups) {
    const std::string rest = g.substr(1);
    const auto chno = std::string_view("CHNO").find(g[0]);
    if (chno != std::string_view::npos && onlyCharge(rest) && slot[chno].empty()) {
      slot[chno] = g;
    } else if (isUpper(g[0]) && onlyCharge(rest)) {
      // A blank is put between the letter and its count so a one-letter element sorts before a
      // two-letter one that starts with the same letter; it keeps at most three characters of the
      // count, and the blanks are removed on return.
      others.push_back(g.substr(0, 1) + " " + rest.substr(0, 3));  // "S 2" sorts before "Se"
    } else {
      others.push_back(g);
    }
  }
  // A formula with more groups of other elements than the search keeps is
  // left as typed (capitals mended).
  if (slot[0].empty() || slot[1].empty() || static_cast<int>(others.size()) > kMaxOtherGroups) return f;
  // Stable, so groups that compare equal keep their typed order. Compared case-insensitively, "S "
  // sorts before "Se" because a blank is lower than any letter.
  std::stable_sort(others.begin(), others.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return textkit::lowerAscii(x) < textkit::lowerAscii(y); });
  });
  // Trace for "C2H6SO": slots give "C2H6" + "" + "O", others give "S ", so "C2H6OS " is built and
  // the blank is dropped on return.
  std::string out = slot[0] + slot[1] + slot[2] + slot[3];
  for (const std::string& o : others) out += o;
  return withoutChar(out, ' ');
}

// ---- the search ----------------------------------------------------------------

namespace {

// Which box leads the search: the primary item picks the index walked, and the other items only
// filter.
enum class Item { Formula, Name, Cas };

// One search run over the ligand table for a page's boxes. It is built and run once per click, and
// holds the cleaned patterns, the field positions and the open full-text handles between its
// passes.
class LigandSearch {
 public:
  LigandSearch(Specifications& s, db::Database& database, LigandPage& page, platform::Dialogs& dialogs,
               const LigandSearchOptions& options)
      : s_(s), db_(database), t_(database.ligands), page_(page), dialogs_(dialogs), options_(options) {}

  LigandSearchResult run();

 private:
  // Reading the ligand table.
  void locateFields();
  // Field text as stored, blanks and padding included; CAS numbers in particular are
  // right-justified.
  std::string_view raw(int pos) const { return t_.rawField(pos); }
  std::string trimmedField(int pos) const { return trimmedOfControlsAndBlanks(raw(pos)); }
  // Checked by every loop, so a user abort or a full ligand list ends the walk at the next record.
  bool stopped() const { return s_.AbortRequested || s_.ligands.full(); }
  [[nodiscard]] bool openOrder(const char* file);
  [[nodiscard]] bool openTextIndex(const std::string& file, int& handle);
  void closeTextIndexes();
  bool verify(int handle, const std::string& text, const std::string& pattern) const;
  bool addCurrent();
  bool classPasses();
  bool filtersPass();

  // Preparing the boxes.
  void chooseItemsAndMethod(bool hasClass);
  void applyWildcardRules();
  void describeItems(bool hasClass);
  void prepareFormulaOrName(std::string& text);
  std::string description() const;
  // The progress text: what is being done, then the description t.
  void showProgress(std::string_view doing);

  // The passes; each returns the number of ligands it added.
  int formulaPass(bool exact);
  int namePass(bool exact);
  int casPass(bool exact);
  [[nodiscard]] bool exactAndStartPasses(int countBefore);
  void switchToAnywhere();
  bool anywherePass(bool afterStricterPasses);
  LigandSearchResult classOnlySearch();
  void fail(const std::string& message);

  // s_, page_ and options_ are referenced, not owned: the caller's objects must outlive the
  // search.
  Specifications& s_;
  db::Database& db_;
  xbase::Table& t_;
  LigandPage& page_;
  platform::Dialogs& dialogs_;
  const LigandSearchOptions& options_;

  // Field positions in the ligand table, filled by locateFields before any record is read; raw()
  // with a position still 0 would read an unset field.
  int empForm_ = 0, fullName_ = 0, shortName_ = 0, casNo_ = 0, class_ = 0, countH_ = 0, countO_ = 0;
  int ucName_ = 0, ucShortName_ = 0;

  // Cleaned patterns for each box; rest_ holds the text after an inner wildcard, which a record
  // must also contain.
  std::string formula_, name_, cas_, rest_;
  bool hasFormula_ = false, hasName_ = false, hasCas_ = false;
  // combined_ is set when more than one box is given, or a class is, and makes the anywhere pass
  // use the combined full-text index.
  Item primary_ = Item::Formula;
  bool combined_ = false;
  // Method the stricter passes started with, used to word the messages when a method steps down.
  MatchMethod began_ = MatchMethod::None;
  // The parts of the description t.
  std::string tFormula_, tName_, tCas_, tClass_;
  // Handles of every full-text index opened, so closeTextIndexes can close them all on any way
  // out.
  std::vector<int> textIndexes_;
  // Summary text from before this search, put back by fail() so an aborted search does not leave a
  // progress line in place.
  std::string summaryBefore_;
};

// Must run before any pass; each position is looked up by field name in the ligand table.
void LigandSearch::locateFields() {
  empForm_ = t_.fieldPos("EMPFORM");
  fullName_ = t_.fieldPos("FULL_NAME");
  shortName_ = t_.fieldPos("SH_NAME");
  casNo_ = t_.fieldPos("CAS_NO");
  class_ = t_.fieldPos("CLASS");
  countH_ = t_.fieldPos("COUNT_H");
  countO_ = t_.fieldPos("COUNT_O");
  ucName_ = t_.fieldPos("LGUCNM");
  ucShortName_ = t_.fieldPos("LGUCSN");
}

// Reports the error and puts back the summary text saved before the search; the caller then
// returns Failed.
void LigandSearch::fail(const std::string& message) {
  dialogs_.inform(message, platform::Severity::Error);
  s_.ligands.summaryText = summaryBefore_;
}

// Switches to natural order first, then opens the named index file from the database folder as the
// current order; on failure it reports the table's error.
bool LigandSearch::openOrder(const char* file) {
  t_.selectOrder(0);
  if (t_.openIndex(db_.path(file))) return true;
  fail(t_.lastError());
  return false;
}

// A handle above zero counts as opened and is remembered for closing; anything else is reported
// through the full-text library's last error.
bool LigandSearch::openTextIndex(const std::string& file, int& handle) {
  const std::string path = db_.path(file);
  handle = xbase::FtsOpen(path.c_str(), 0, 0);
  if (handle > 0) {
    textIndexes_.push_back(handle);
    return true;
  }
  fail(xbase::FtsLastError());
  return false;
}

void LigandSearch::closeTextIndexes() {
  // Close results are ignored; the list is cleared so a later call closes nothing twice.
  for (int h : textIndexes_) (void)xbase::FtsClose(h);
  textIndexes_.clear();
}

bool LigandSearch::verify(int handle, const std::string& text, const std::string& pattern) const {
  // Asks the full-text library whether the pattern occurs anywhere in the text; only a result of 1
  // counts as a match.
  return xbase::FtsVerify(handle, text.c_str(), pattern.c_str(), static_cast<int>(xbase::VerifyMode::Anywhere)) == 1;
}

// Builds the list entry from the current record: its number, a display line from CAS number,
// formula and names, and whole-number H and O counts. It returns whether addFoundLigand accepted
// it.
bool LigandSearch::addCurrent() {
  FoundLigand f;
  f.record = t_.recNo();
  f.line = LigandLine(raw(casNo_), raw(empForm_), raw(shortName_), raw(fullName_));
  f.countH = readWholeNumber(raw(countH_));
  f.countO = readWholeNumber(raw(countO_));
  return addFoundLigand(s_, std::move(f), dialogs_);
}

// No class code passes every record. "@" asks the chosen structure whether the current ligand
// matches, and fails when no structure was given; otherwise the code must occur in the record's
// class field.
bool LigandSearch::classPasses() {
  if (page_.ClassCodes.empty()) return true;
  if (page_.ClassCodes == "@") return options_.structure && options_.structure->LigandMatches(db_);
  return raw(class_).find(page_.ClassCodes) != std::string_view::npos;
}

// Filters a record by the items that are not primary. The name is tested only when the formula
// leads, since a name-led pass matches names itself, and it is tested as a lower-case substring of
// "full / short". The CAS number is tested as a substring of the trimmed field.
bool LigandSearch::filtersPass() {
  if (hasName_ && primary_ == Item::Formula) {
    const std::string names =
        textkit::lowerAscii(trimmedField(fullName_)) + " / " + textkit::lowerAscii(trimmedField(shortName_));
    if (names.find(name_) == std::string::npos) return false;
  }
  if (hasCas_ && primary_ != Item::Cas && trimmedField(casNo_).find(cas_) == std::string::npos) return false;
  return classPasses();
}

// Formula and name: the wildcard rules that pick the method and cut the
// wildcard rest.
void LigandSearch::prepareFormulaOrName(std::string& text) {
  // Sets the page method from the wildcards and cuts them. For example "abc*" gives Start and
  // "abc"; "*abc*" gives Any and "abc"; "ab*cd" gives Start, "ab" and a rest of "cd".
  const auto toStart = [&] { page_.matchMethod = MatchMethod::Start; };
  if (page_.matchMethod == MatchMethod::Exact && text.find('*') != std::string::npos) toStart();
  const auto star = text.find('*');
  if (star != std::string::npos && star >= 1) toStart();
  if (!text.empty() && text.front() != '*') {
    if (text.back() == '*') {
      toStart();
      text.pop_back();
    }
  } else if (!text.empty()) {
    page_.matchMethod = MatchMethod::Any;
    if (text.back() == '*') text.pop_back();
    // The leading star is dropped after the trailing one, so "*ab*cd*" becomes "ab*cd" and then
    // "ab" with the rest "cd".
    if (!text.empty()) text.erase(0, 1);
  }
  if (const auto inner = text.find('*'); inner != std::string::npos) {
    rest_ = withoutChar(text.substr(inner + 1), '*');
    text.erase(inner);
  }
}

// Rewrites the boxes with the cleaned patterns, then sets the page method and each box's display
// form from the primary item's wildcards; chooseItemsAndMethod calls it after the primary item is
// known.
void LigandSearch::applyWildcardRules() {
  // "**" is one wildcard: a pattern always keeps a character other than "*".
  page_.sEmpFrm = formula_ = reduceDoubleStars(joinStars(formula_));
  page_.sName = name_ = reduceDoubleStars(joinStars(name_));
  page_.sCAS = cas_ = reduceDoubleStars(joinStars(cas_));
  // The method the passes will run: none chosen with a wildcard only in a
  // secondary item means a start search.
  const auto running = [&] { return page_.matchMethod == MatchMethod::None ? MatchMethod::Start : page_.matchMethod; };

  // A formula is normalised after its wildcards are cut; its box is rewritten only when
  // normalising changed it, e.g. "c6h12o6*" under Start is shown as "C6H12O6*".
  if (primary_ == Item::Formula) {
    prepareFormulaOrName(formula_);
    const std::string normal = NormaliseFormula(formula_);
    if (normal != formula_) {
      formula_ = normal;
      const std::string tail = rest_.empty() ? "" : "*" + rest_;
      switch (running()) {
        case MatchMethod::Any:
          page_.sEmpFrm = rest_.empty() ? "*" + formula_ : (formula_.front() == 'C' ? "" : "*") + formula_ + tail + "*";
          break;
        case MatchMethod::Exact: page_.sEmpFrm = formula_; break;
        default: page_.sEmpFrm = formula_ + tail + "*"; break;
      }
    }
  } else if (primary_ == Item::Name) {
    // Name box display: "*name*" for Any, "name*" for Start, the name as is for Exact, with any
    // rest added as "*rest*".
    prepareFormulaOrName(name_);
    const std::string tail = rest_.empty() ? "" : "*" + rest_ + "*";
    switch (running()) {
      case MatchMethod::Any: page_.sName = reduceDoubleStars("*" + name_ + "*" + tail); break;
      case MatchMethod::Exact: page_.sName = reduceDoubleStars(name_ + tail); break;
      default: page_.sName = reduceDoubleStars(name_ + "*" + tail); break;
    }
  } else {
    // A CAS star at position two or later that is not the final character gets the CAS wildcard
    // message; the leading and trailing stars set the method, and every star is then removed.
    const auto first = cas_.find('*'), last = cas_.rfind('*');
    if (first != std::string::npos && first >= 2 && last != cas_.size() - 1) dialogs_.inform(kCasWildcardText);
    if (!cas_.empty() && cas_.front() != '*' && cas_.back() == '*') page_.matchMethod = MatchMethod::Start;
    if (!cas_.empty() && cas_.front() == '*') page_.matchMethod = MatchMethod::Any;
    cas_ = withoutChar(cas_, '*');
    switch (running()) {
      case MatchMethod::Any: page_.sCAS = "*" + cas_ + "*"; break;
      case MatchMethod::Exact: page_.sCAS = cas_; break;
      default: page_.sCAS = cas_ + "*"; break;
    }
  }
  // The secondary items are substring filters: shown with "*" on both sides.
  if (primary_ == Item::Formula && hasName_) page_.sName = "*" + withoutChar(name_, '*') + "*";
  if (primary_ != Item::Cas && hasCas_) {
    cas_ = withoutChar(cas_, '*');
    page_.sCAS = "*" + cas_ + "*";
  }
  name_ = withoutChar(name_, '*');
}

std::string LigandSearch::description() const { return tFormula_ + tName_ + tCas_ + tClass_; }

// assign reuses the string's existing room instead of building a new one.
void LigandSearch::showProgress(std::string_view doing) {
  // Written in the room of the text before.
  s_.ligands.summaryText.assign(doing).append(tFormula_).append(tName_).append(tCas_).append(tClass_);
}

// Walks the formula index from the first key at or after the formula while the records still
// match, and returns the count added, or -1 when the index cannot be opened. Exact compares the
// formula field without '-'; Start compares its first characters.
int LigandSearch::formulaPass(bool exact) {
  if (hasName_ || hasCas_) {
    if (exact)
      dialogs_.inform("Only the empirical formula will be matched exactly");
    else if (began_ == MatchMethod::Start)
      dialogs_.inform("Only the empirical formula will be matched at the start");
  }
  if (!openOrder("indligef.nsx")) return -1;
  t_.first();
  t_.seek(formula_);
  // When the exact formula is not in the index, the box is shown with a trailing star, as the
  // start pass that follows will search.
  if (exact && (t_.eof() || withoutChar(trimmedField(empForm_), '-') != formula_)) page_.sEmpFrm = formula_ + "*";
  int added = 0;
  for (; !t_.eof() && !stopped(); t_.skip()) {
    const std::string v = trimmedField(empForm_);
    // The index is sorted by formula, so the first record that no longer matches ends the walk.
    if (exact ? withoutChar(v, '-') != formula_ : v.compare(0, formula_.size(), formula_) != 0) break;
    if ((rest_.empty() || raw(empForm_).find(rest_) != std::string_view::npos) && filtersPass() && addCurrent())
      ++added;
    dialogs_.yieldToUi();
  }
  return added;
}

// Runs four sub-passes over the full-name and short-name indexes and their LGUCNM/LGUCSN
// counterparts, comparing the lower-cased field against the lower-cased name. It returns the total
// added, or -1 when an index cannot be opened.
int LigandSearch::namePass(bool exact) {
  if (hasCas_) {
    if (exact)
      dialogs_.inform("Only the ligand names will be matched exactly");
    else if (began_ == MatchMethod::Start)
      dialogs_.inform("Only the ligand names will be matched at the start");
  }
  const struct {
    const char* file;
    int field;
  } subPasses[] = {{"indligln.nsx", fullName_},
                   {"indligul.nsx", ucName_},
                   {"indligsn.nsx", shortName_},
                   {"indligus.nsx", ucShortName_}};
  int added = 0;
  for (int i = 0; i < 4 && !stopped(); ++i) {
    // Before the last sub-pass of an exact search that has found nothing, the box is shown with a
    // trailing star for the start pass that follows.
    if (exact && i == 3 && added == 0) page_.sName = name_ + "*";
    if (!openOrder(subPasses[i].file)) return -1;
    t_.first();
    t_.seek(name_);
    for (; !t_.eof() && !stopped(); t_.skip()) {
      const std::string v = textkit::lowerAscii(trimmedField(subPasses[i].field));
      if (exact ? v != name_ : v.compare(0, name_.size(), name_) != 0) break;
      if ((rest_.empty() || v.find(rest_) != std::string::npos) && filtersPass() && addCurrent()) ++added;
      dialogs_.yieldToUi();
    }
  }
  return added;
}

// Walks the CAS index. An exact search adds at most one record; a start search collects every
// number that begins with the pattern. It returns the count added, or -1 when the index cannot be
// opened.
int LigandSearch::casPass(bool exact) {
  if (!openOrder("indligcs.nsx")) return -1;
  int added = 0;
  if (exact) {
    const std::string padded = std::string(5, ' ') + cas_;
    // The key is the pattern right-justified to 11 characters: "50-00-0" padded with five blanks
    // is 12 long, and its last 11 characters "    50-00-0" are the key.
    const std::string key = padded.substr(padded.size() > 11 ? padded.size() - 11 : 0);
    t_.first();
    t_.seek(key);
    // When the key's record is not the number sought, the box is shown with a trailing star for
    // the start pass that follows.
    if (t_.eof() || (trimmedField(casNo_) != cas_ && raw(casNo_) != key)) page_.sCAS = cas_ + "*";
    for (; !t_.eof() && !stopped() && added == 0; t_.skip()) {
      if (trimmedField(casNo_) != cas_) break;
      if (classPasses() && addCurrent()) ++added;
      dialogs_.yieldToUi();
    }
    return added;
  }
  // CAS_NO is stored right-justified: the numbers that begin with the pattern
  // lie in one run of the index for each count of leading blanks.
  for (std::size_t blanks = 0; blanks + cas_.size() <= static_cast<std::size_t>(db::kCasWidth) && !stopped();
       ++blanks) {
    // For a pattern "50" the keys tried are "50", " 50", "  50" and so on, up to the field width,
    // each seeking its own run of the index.
    const std::string key = std::string(blanks, ' ') + cas_;
    t_.first();
    t_.seek(key);
    for (; !t_.eof() && !stopped(); t_.skip()) {
      if (raw(casNo_).compare(0, key.size(), key) != 0) break;
      if (classPasses() && addCurrent()) ++added;
      dialogs_.yieldToUi();
    }
  }
  return added;
}

// Walks every record in natural order and verifies it against a full-text index, adding each
// match. It returns false only when an index cannot be opened, in which case fail() has already
// restored the summary text.
bool LigandSearch::anywherePass(bool afterStricterPasses) {
  if (primary_ == Item::Cas)
    showProgress(afterStricterPasses ? "Ligand specification is being matched at start for "
                                     : "Ligand specification is being matched anywhere for ");
  else
    showProgress("Ligand specification is being matched anywhere (names are case-insensitive) for ");

  int primaryIndex = 0, shortIndex = 0;
  std::string combinedFile = db::ligandTableFile(db_.edition, db_.structures);
  // The combined index shares the ligand table file's name, with its last four characters replaced
  // by ".IA".
  combinedFile = combinedFile.substr(0, combinedFile.size() - 4) + ".IA";
  if (combined_) {
    if (!openTextIndex(combinedFile, primaryIndex)) return false;
  } else if (primary_ == Item::Formula) {
    if (!openTextIndex("IndLigEF.ia", primaryIndex)) return false;
  } else if (primary_ == Item::Name) {
    if (!openTextIndex("IndLigLN.ia", primaryIndex) || !openTextIndex("IndLigSN.ia", shortIndex)) return false;
  } else if (!openTextIndex("IndLigCS.ia", primaryIndex)) {
    return false;
  }
  // The boxes keep a wildcard rest, so that a second click repeats the search.
  const std::string tail = rest_.empty() ? "*" : "*" + rest_ + "*";
  if (primary_ == Item::Formula) {
    // The boxes are rewritten in anywhere form, so a formula that starts with C gets no leading
    // star.
    page_.sEmpFrm = (formula_.front() == 'C' ? "" : "*") + formula_ + tail;
  } else if (primary_ == Item::Name) {
    page_.sName = "*" + name_ + tail;
    tName_ = "  name : " + page_.sName;
  } else {
    page_.sCAS = "*" + cas_ + "*";
    tCas_ = "  CAS : " + page_.sCAS;
  }
  // The combined index is tested with the pattern of this search's primary
  // item; the field tests that follow decide.
  const std::string& primaryPattern = primary_ == Item::Formula ? formula_ : primary_ == Item::Name ? name_ : cas_;
  // The short-name index is tested with at most the first 15 characters of the name.
  const std::string shortPattern = name_.substr(0, 15);

  // Every record's text is made in one string, which keeps its room.
  std::string text;
  // Joins the parts into the shared buffer and returns it by reference; each call overwrites the
  // text of the call before.
  const auto textOf = [&](std::initializer_list<std::string_view> parts) -> const std::string& {
    text.clear();
    for (std::string_view part : parts) text += part;
    return text;
  };
  const auto trimmed = [](std::string_view v) { return textkit::trimControlsAndBlanks(v); };
  t_.selectOrder(0);
  for (t_.first(); !t_.eof() && !stopped(); t_.skip()) {
    bool match = false;
    if (combined_) {
      // The combined text passes only the full-text test for the primary pattern; then each given
      // item must occur in its own trimmed field (the names compared lower-cased) and the class
      // must pass.
      match = verify(primaryIndex, textOf({raw(empForm_), raw(fullName_), raw(shortName_), raw(casNo_), raw(class_)}),
                     primaryPattern) &&
              (!hasFormula_ || trimmed(raw(empForm_)).find(formula_) != std::string_view::npos) &&
              (!hasName_ ||
               textkit::loweredContains(textOf({trimmed(raw(fullName_)), " / ", trimmed(raw(shortName_))}), name_)) &&
              (!hasCas_ || trimmed(raw(casNo_)).find(cas_) != std::string_view::npos) && classPasses();
    } else if (primary_ == Item::Formula) {
      match = verify(primaryIndex, textOf({raw(empForm_)}), formula_) &&
              (rest_.empty() || raw(empForm_).find(rest_) != std::string_view::npos);
    } else if (primary_ == Item::Name) {
      const std::string_view shortName = trimmed(raw(shortName_));
      // A name matches through either a non-empty short name or the full name; the rest, when
      // present, must occur in either name, compared lower-cased.
      match = (!shortName.empty() && verify(shortIndex, textOf({shortName}), shortPattern)) ||
              verify(primaryIndex, textOf({trimmed(raw(fullName_))}), name_);
      // Names compare without regard to case, the rest as well.
      match = match && (rest_.empty() || textkit::loweredContains(raw(fullName_), rest_) ||
                        textkit::loweredContains(raw(shortName_), rest_));
    } else {
      match = verify(primaryIndex, textOf({trimmed(raw(casNo_))}), cas_);
    }
    // The result of addCurrent is not used here; the walk goes on either way.
    if (match) addCurrent();
    dialogs_.yieldToUi();
  }
  return true;
}

// Runs when only a class or structure is given. An empty list is filled with every record that
// passes. A non-empty list gets a three-way question: Cancel leaves everything as it was, No
// narrows the list to the ligands that pass, and Yes adds the passing records.
LigandSearchResult LigandSearch::classOnlySearch() {
  const bool structure = page_.ClassCodes == "@";
  const std::string t = (structure ? "  struc : " : "  class : ") + page_.classDescription;
  summaryBefore_ = s_.ligands.summaryText;
  s_.ligands.summaryText = "Ligand specification is being matched for " + t;
  s_.AbortRequested = false;
  int classIndex = 0;
  // A structure match needs no full-text index; a class code is verified against the class index.
  if (!structure && !openTextIndex("IndLigCL.ia", classIndex)) return LigandSearchResult::Failed;
  t_.selectOrder(0);
  t_.first();

  platform::Answer answer = platform::Answer::Yes;
  if (!s_.ligands.empty()) answer = dialogs_.ask3(kAddClassQuestion);
  if (answer == platform::Answer::Cancel) {
    closeTextIndexes();
    s_.ligands.summaryText = summaryBefore_;
    return LigandSearchResult::Cancelled;
  }
  if (answer == platform::Answer::No) {
    LigandList& l = s_.ligands;
    int removed = 0;
    // Walks the list from the last position down to the first; a record that cannot be reached is
    // removed along with those that fail the class test.
    for (int p = l.count(); p >= 1; --p) {
      const std::int32_t record = l.entry(p);
      if (t_.go(record) && classPasses()) continue;
      l.remove(record);
      ++removed;
    }
    closeTextIndexes();
    l.SpecText += "  AND " + t;
    const std::string suffix = removed == 0 ? " (removed none)" : " (removed " + std::to_string(removed) + ")";
    // A narrowed list that ends empty is reported and then cleared without a further question.
    if (l.empty()) {
      l.summaryText = "List empty for" + l.SpecText + suffix;
      dialogs_.inform("The ligand list is now empty - your chosen ligands were not in" + t);
      clearListSilently(s_, ListKind::Ligand);
    } else {
      l.summaryText = "List contains " + std::to_string(l.count()) + (l.count() == 1 ? " ligand for" : " ligands for") +
                      l.SpecText + suffix;
    }
    l.ListChanged = true;
    return LigandSearchResult::Searched;
  }
  for (; !t_.eof() && !stopped(); t_.skip()) {
    // Class codes are matched anywhere in the class field through the full-text verify; "@" goes
    // to the structure test in classPasses.
    const bool match = structure ? classPasses() : verify(classIndex, std::string(raw(class_)), page_.ClassCodes);
    if (match) addCurrent();
    dialogs_.yieldToUi();
  }
  closeTextIndexes();
  // The summary treats the list as empty before the search.
  summarizeSearch(s_, ListKind::Ligand, 0, t, dialogs_);
  return LigandSearchResult::Searched;
}

// The primary item (formula before name before CAS number), whether others
// filter it, and the method: exact when none was chosen and no box holds a
// wildcard.
void LigandSearch::chooseItemsAndMethod(bool hasClass) {
  // A box counts as given when its cleaned text is non-empty; run() has already emptied boxes
  // holding only stars and blanks.
  hasFormula_ = !formula_.empty();
  hasName_ = !name_.empty();
  hasCas_ = !cas_.empty();
  primary_ = hasFormula_ ? Item::Formula : hasName_ ? Item::Name : Item::Cas;
  combined_ = (hasFormula_ + hasName_ + hasCas_) > 1 || hasClass;
  // With no wildcard in any box and no method chosen, the search is exact, and the user is told
  // so.
  const bool anyStar = (formula_ + name_ + cas_).find('*') != std::string::npos;
  if (!anyStar && page_.matchMethod == MatchMethod::None) {
    page_.matchMethod = MatchMethod::Exact;
    dialogs_.inform(kNoLigandMethodText);
  }
  applyWildcardRules();
}

// The parts of the description, one per box given.
void LigandSearch::describeItems(bool hasClass) {
  // Built after applyWildcardRules, so each part shows the box as rewritten; without a CAS number
  // the CAS message is hidden.
  if (hasFormula_) tFormula_ = "  empfrm : " + page_.sEmpFrm;
  if (hasName_) tName_ = "  name : " + page_.sName;
  if (hasCas_)
    tCas_ = "  CAS : " + page_.sCAS;
  else
    page_.casMsgVisible = false;
  if (hasClass) tClass_ = (page_.ClassCodes == "@" ? "  struc : " : "  class : ") + page_.classDescription;
}

// An exact pass that finds nothing is followed by one at the start; when
// that finds nothing either, the search goes on anywhere. False when an
// index could not be opened.
bool LigandSearch::exactAndStartPasses(int countBefore) {
  // Any method other than Exact runs as Start here, including None when a box held a wildcard.
  if (page_.matchMethod != MatchMethod::Exact) page_.matchMethod = MatchMethod::Start;
  began_ = page_.matchMethod;
  for (;;) {
    showProgress("Ligand specification is being matched for ");
    const bool exact = page_.matchMethod == MatchMethod::Exact;
    const int added = primary_ == Item::Formula ? formulaPass(exact)
                      : primary_ == Item::Name  ? namePass(exact)
                                                : casPass(exact);
    if (added < 0) return false;
    // Ends after a pass that added something, after a start pass, or on a stop; an empty exact
    // pass drops to Start once and runs again.
    if (added > 0 || !exact || stopped()) break;
    page_.matchMethod = MatchMethod::Start;
    dialogs_.inform("Found no exact match for " + description() + kCrLf + "Matching at start next");
  }
  // If nothing was added by either pass, the run goes on to the anywhere pass through the Any
  // method.
  if (s_.ligands.count() == countBefore && !stopped()) switchToAnywhere();
  return true;
}

// The method becomes "anywhere", the primary item's description says so, and
// the message tells what was tried.
void LigandSearch::switchToAnywhere() {
  // Setting Any is what makes run() go on to anywherePass after the stricter passes.
  page_.matchMethod = MatchMethod::Any;
  const std::string before = description();
  if (primary_ == Item::Formula)
    tFormula_ = reduceDoubleStars("  empfrm : " + std::string(formula_.front() == 'C' ? "" : "*") + formula_ + "*");
  else if (primary_ == Item::Name)
    tName_ = reduceDoubleStars("  name : *" + name_ + "*");
  else
    tCas_ = reduceDoubleStars("  CAS : " + cas_ + "*");
  const char* anywhere = primary_ == Item::Name ? "Matching case-insensitive anywhere next" : "Matching anywhere next";
  // An exact CAS search that found nothing gets no message here.
  if (began_ == MatchMethod::Exact && primary_ != Item::Cas)
    dialogs_.inform("Found no starting matches either, for " + before + kCrLf + anywhere);
  else if (began_ == MatchMethod::Start)
    dialogs_.inform("Found no starting matches for " + before + kCrLf + anywhere);
}

LigandSearchResult LigandSearch::run() {
  // A box holding nothing but wildcards asks for nothing.
  const auto given = [](std::string_view box) {
    std::string text = trimmedOfControlsAndBlanks(box);
    return text.find_first_not_of("* ") == std::string::npos ? std::string() : text;
  };
  formula_ = given(page_.sEmpFrm);
  // Names are lower-cased once here, and every name comparison relies on it.
  name_ = textkit::lowerAscii(given(page_.sName));
  cas_ = given(page_.sCAS);
  const bool hasClass = !trimmedOfControlsAndBlanks(page_.ClassCodes).empty();
  if (formula_.empty() && name_.empty() && cas_.empty() && !hasClass) {
    dialogs_.inform(kNoLigandSpecificationText);
    return LigandSearchResult::NothingToMatch;
  }
  // Checked after the nothing-given message, so an empty page still gets its message while another
  // search is running.
  if (s_.busy) return LigandSearchResult::Refused;
  (void)clearListByUser(s_, ListKind::Ligand, dialogs_);  // No: the search adds to the list
  // Marks the specifications busy until run() returns on any path.
  BusyScope busy(s_);
  locateFields();
  // With no box given, only a class or structure remains, which has its own search.
  if (formula_.empty() && name_.empty() && cas_.empty()) return classOnlySearch();

  chooseItemsAndMethod(hasClass);
  describeItems(hasClass);
  if (s_.edition == db::Edition::Mini) dialogs_.inform(kMiniEditionCitationText);

  // Saved before the progress text replaces the summary, so fail() can put it back.
  summaryBefore_ = s_.ligands.summaryText;
  showProgress("Ligand specification is being matched for ");
  // The list count before the passes, used to tell whether the stricter passes added anything and
  // as the base of the final summary.
  const int c0 = s_.ligands.count();
  s_.AbortRequested = false;

  const bool stricterRan = page_.matchMethod != MatchMethod::Any;
  // An exact or start method runs those passes first; they may switch the method to Any when they
  // add nothing.
  if (stricterRan && !exactAndStartPasses(c0)) return LigandSearchResult::Failed;
  if (page_.matchMethod == MatchMethod::Any && !stopped() && !anywherePass(stricterRan)) {
    closeTextIndexes();
    return LigandSearchResult::Failed;
  }
  closeTextIndexes();
  summarizeSearch(s_, ListKind::Ligand, c0, description(), dialogs_);
  return LigandSearchResult::Searched;
}

}  // namespace

// Runs one search for the page and, only when it searched, updates the list's saved-changed flag,
// the details label, the empty states, the change notice and the window's list buttons.
LigandSearchResult LigDoNewClick(Specifications& s, db::Database& database, LigandPage& page,
                                 platform::Dialogs& dialogs, const LigandSearchOptions& options) {
  LigandSearch search(s, database, page, dialogs, options);
  const LigandSearchResult r = search.run();
  if (r == LigandSearchResult::Searched) {
    s.ligands.SavedListChanged = s.ligands.ListChanged;
    page.fullDetailsLabelVisible = true;
    s.updateAllEmpty();
    s.listChangedByUser(ListKind::Ligand);
    if (s.window) s.window->updateListButtons(ListKind::Ligand);
  }
  return r;
}

// Refused while a search runs. Otherwise it resets the method, the three boxes, the CAS message
// and the class and structure choice, then returns the answer of clearing the list.
bool LigSpecClrClick(Specifications& s, LigandPage& page, platform::Dialogs& dialogs) {
  if (s.busy) return false;
  page.matchMethod = MatchMethod::None;
  page.sEmpFrm.clear();
  page.sName.clear();
  page.sCAS.clear();
  page.casMsgVisible = false;
  page.ClassCodes.clear();
  page.classDescription.clear();
  clearChoice(page.classStructure);
  return clearListByUser(s, ListKind::Ligand, dialogs);
}

// ---- details -----------------------------------------------------------------

std::string ligandDetailsText(db::Database& database, std::int32_t record, StructureNote note, DetailsOrigin origin) {
  // Remembers the current record so a non-browse caller gets the table back where it was; an
  // unreachable record gives an empty text.
  xbase::Table& t = database.ligands;
  const std::int32_t current = t.recNo();
  if (!t.go(record)) return {};
  std::string fullName = trimmedOfControlsAndBlanks(t.field("FULL_NAME"));
  // A full name ending in 'L' has its last three characters set apart by three blanks, e.g.
  // "abcdXYL" is shown as "abcd   XYL".
  if (fullName.size() >= 3 && fullName.back() == 'L') {
    const std::string acid = fullName.substr(fullName.size() - 3);
    fullName = std::string(textkit::trimTrailingBlanks(fullName.substr(0, fullName.size() - 3))) + "   " + acid;
  }
  std::string text = std::string("Ligand Data :") + kCrLf + kCrLf + "Full Name : " + fullName + kCrLf;
  const std::string shortName = trimmedOfControlsAndBlanks(t.field("SH_NAME"));
  if (!shortName.empty()) text += "Short Name           : " + shortName + kCrLf;
  text += "Empirical Formula  : " + trimmedOfControlsAndBlanks(t.field("EMPFORM")) + kCrLf;
  const std::string codes = trimmedOfControlsAndBlanks(t.field("CLASS"));
  // "Classes" when exactly two codes are stored, "Class" otherwise; each code is shown by its
  // class name, joined with " / ".
  text += codes.size() == 2 ? "Classes                 : " : "Class                     : ";
  if (codes.empty()) text += "  none given";
  for (std::size_t i = 0; i < codes.size(); ++i) text += (i ? " / " : "") + ligandClassName(codes[i]);
  const std::string cas = trimmedOfControlsAndBlanks(t.field("CAS_NO"));
  // The stored text "-  -" marks an unknown CAS number.
  text += std::string(kCrLf) + "CAS Number        : " + (cas == "-  -" ? std::string("not known") : cas);
  // A browse shows the record number and the accession number; any other origin shows the stored
  // ligand number.
  if (origin == DetailsOrigin::Browse) {
    text += "          (ligand order number " + std::to_string(record) + " / accession number " +
            trimmedOfControlsAndBlanks(t.field("OLDLIGID")) + ")";
  } else {
    text += "          (ligand number " + trimmedOfControlsAndBlanks(t.field("OLDLIGID")) + " in database)";
  }
  text += kCrLf;
  // A ligand with a structure is also named as other programs and databases
  // know it.
  if (const chemformats::Identifiers ids = ligandIdentifiers(database, record); ids.ok) {
    text += chemformats::identifiersText(ids);
    // An imported ligand's structure made from its name, not drawn.
    if (t.fieldPos("STRUCSRC") > 0 && trimmedOfControlsAndBlanks(t.field("STRUCSRC")) == "N")
      text += std::string(kStructureFromNameText) + kCrLf;
  }
  text += kCrLf;
  switch (note) {
    case StructureNote::Suppressed: text += "Structures suppressed"; break;
    case StructureNote::NoStructureData: text += "No structure data in ligand file"; break;
    case StructureNote::NotAvailable: text += "Structure data not available"; break;
  }
  // A browse leaves the table on the shown record; any other origin goes back to the remembered
  // record when it lies in the table's range.
  if (origin == DetailsOrigin::Browse) {
    text += kCrLf;
  } else if (current >= 1 && current <= t.recordCount()) {
    t.go(current);
  }
  return text;
}

}  // namespace talvex::spec
