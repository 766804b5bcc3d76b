// The reference page's rules and its search. The search reads the reference
// table through its journal and short-reference indexes, the author table
// through its name index, and falls back from exact to start to anywhere (the
// text indexes) when a stricter pass finds nothing.
#include "talvex/spec/ReferenceSearch.h"

#include <algorithm>
#include <charconv>

#include "textkit/Text.h"
#include "xbase/Fts.h"
#include "xbase/Table.h"

namespace talvex::spec {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kInvalidYearBoxText = "         ";  // nine blanks

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// The whole number of up to maxDigits digits at pos; nothing when there is no digit.
std::optional<int> numberAt(std::string_view text, std::size_t pos, std::size_t maxDigits,
                            std::size_t* digits = nullptr) {
  std::size_t end = pos;
  while (end < text.size() && end - pos < maxDigits && isDigit(text[end])) ++end;
  if (digits) *digits = end - pos;
  if (end == pos) return std::nullopt;
  int value = 0;
  std::from_chars(text.data() + pos, text.data() + end, value);
  return value;
}

int yearOf(std::string_view shrfyr) {
  int year = 0;
  const std::string_view y = textkit::trimBlanks(shrfyr);
  std::from_chars(y.data(), y.data() + y.size(), year);
  return year;
}

std::string withoutStars(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '*') out += c;
  return out;
}

// " *" and "* " become "*" until none is left.
std::string joinStars(std::string text) {
  for (bool again = true; again;) {
    again = false;
    for (const char* pair : {" *", "* "})
      for (auto p = text.find(pair); p != std::string::npos; p = text.find(pair)) {
        text.replace(p, 2, "*");
        again = true;
      }
  }
  return text;
}

std::string reduceDoubleStars(std::string text) {
  for (auto p = text.find("**"); p != std::string::npos; p = text.find("**")) text.erase(p, 1);
  return text;
}

// The wildcard rules for the primary item: the method they lead to, the
// pattern without "*" and the rest after an inner "*".
struct Wildcards {
  std::string pattern, rest;
};

Wildcards applyWildcards(std::string text, MatchMethod& method) {
  const auto star = text.find('*');
  if (star != std::string::npos && (method == MatchMethod::Exact || star >= 1)) method = MatchMethod::Start;
  if (!text.empty() && text.front() != '*') {
    if (text.back() == '*') {
      method = MatchMethod::Start;
      text.pop_back();
    }
  } else if (!text.empty()) {
    method = MatchMethod::Any;
    if (text.size() > 1 && text.back() == '*') text.pop_back();
    text.erase(0, 1);
  }
  Wildcards w;
  const auto inner = text.find('*');
  if (inner != std::string::npos) {
    w.rest = withoutStars(text.substr(inner + 1));
    text.erase(inner);
  }
  w.pattern = text;
  return w;
}

// The box text of the primary item with the marks of its method.
std::string markedText(const Wildcards& w, MatchMethod method) {
  std::string text = method == MatchMethod::Any ? "*" + w.pattern : w.pattern;
  if (method != MatchMethod::Exact || !w.rest.empty()) text += "*";
  if (!w.rest.empty()) text += w.rest + "*";
  return reduceDoubleStars(text);
}

// The seek key of a short reference (or its start) in "IndShRef.nsx".
std::string shortRefKey(std::string_view shortRef) {
  const std::string_view year = shortRef.substr(0, std::min<std::size_t>(4, shortRef.size()));
  return xbase::descendKey(year) + std::string(shortRef.substr(year.size()));
}

// Soft seek on for the search, the table's settings restored afterwards.
class SeekSettings {
 public:
  explicit SeekSettings(xbase::Environment& env) : env_(env), softSeek_(env.softSeek), exact_(env.exact) {
    env_.softSeek = true;
    env_.exact = true;
  }
  ~SeekSettings() {
    env_.softSeek = softSeek_;
    env_.exact = exact_;
  }
  SeekSettings(const SeekSettings&) = delete;
  SeekSettings& operator=(const SeekSettings&) = delete;

 private:
  xbase::Environment& env_;
  bool softSeek_, exact_;
};

enum class Primary { Journal, Author, ShortRef, YearsOnly };

// One click of "Search" once the specification has been read.
class Search {
 public:
  Search(Specifications& s, db::Database& d, AuthorsWindowState& aw, AuthorsWindow& window, platform::Dialogs& dialogs)
      : s_(s), d_(d), aw_(aw), window_(window), dialogs_(dialogs), refs_(d.references) {
    yrPos_ = refs_.fieldPos("SHRFYR");
    inPos_ = refs_.fieldPos("SHRFIN");
    jnPos_ = refs_.fieldPos("JOURNL");
    auPos_ = refs_.fieldPos("AUTHOR");
  }

  std::string J, A, S, rest;
  int low = 0, high = 0;
  Primary primary = Primary::Journal;
  bool combined = false;
  int matched = 0;  // records (authors) the passes found
  bool failed = false;

  bool stopped() const { return s_.AbortRequested || s_.references.full(); }

  bool openIndex(xbase::Table& t, const char* file) {
    if (t.openIndex(d_.path(file))) return true;
    dialogs_.inform(t.lastError(), platform::Severity::Error);
    failed = true;
    return false;
  }

  // The current reference record passes J, A, S, the wildcard rest and the years.
  bool passesFilters() const {
    if (yearOf(refs_.rawField(yrPos_)) < low || yearOf(refs_.rawField(yrPos_)) > high) return false;
    if (!rest.empty() && !contains(textkit::lowerAscii(refs_.rawField(jnPos_)), rest)) return false;
    if (!J.empty() && !contains(textkit::lowerAscii(refs_.rawField(jnPos_)), J)) return false;
    if (!A.empty() && !contains(textkit::lowerAscii(refs_.rawField(auPos_)), A)) return false;
    if (!S.empty() && !contains(shortRefOfRecord(), S)) return false;
    return true;
  }

  std::string shortRefOfRecord() const {
    return std::string(textkit::trimBlanks(refs_.rawField(yrPos_))) +
           std::string(textkit::trimBlanks(refs_.rawField(inPos_)));
  }

  void addCurrent() {
    ++matched;
    addReference(
        s_, refs_.recNo(),
        ReferenceLine(refs_.rawField(yrPos_), refs_.rawField(inPos_), refs_.rawField(jnPos_), refs_.rawField(auPos_)),
        dialogs_);
  }

  void journalPass() {
    if (!openIndex(refs_, "IndRefJn.nsx")) return;
    refs_.seek(J);
    for (; !refs_.eof() && !stopped(); refs_.skip()) {
      if (!startsWith(textkit::lowerAscii(textkit::trimBlanks(refs_.rawField(jnPos_))), J)) break;
      if (passesFilters()) addCurrent();
      dialogs_.yieldToUi();
    }
  }

  void shortRefPass(bool exact) {
    if (!openIndex(refs_, "IndShRef.nsx")) return;
    refs_.seek(shortRefKey(S));
    for (; !refs_.eof() && !stopped(); refs_.skip()) {
      const std::string code = shortRefOfRecord();
      if (exact ? code != S : !startsWith(code, S)) break;
      const int year = yearOf(refs_.rawField(yrPos_));
      if (year < low || year > high) break;
      addCurrent();
      if (exact) break;
      dialogs_.yieldToUi();
    }
  }

  void yearsOnlyPass() {
    if (!openIndex(refs_, "IndShRef.nsx")) return;
    refs_.seek(xbase::descendKey(std::to_string(high)) + "AAa");
    for (; !refs_.eof() && !stopped(); refs_.skip()) {
      const int year = yearOf(refs_.rawField(yrPos_));
      if (year < low || year > high) break;
      addCurrent();
      dialogs_.yieldToUi();
    }
  }

  // Offers the current author record when the wildcard rest and its years fit.
  void offerAuthor(xbase::Table& a, std::string_view lowerName) {
    if (!rest.empty() && !contains(lowerName, rest)) return;
    const std::string list = a.field("AUTH_LIST");
    const std::string first(textkit::trimBlanks(list.substr(0, std::min<std::size_t>(7, list.size()))));
    const std::string second(textkit::trimBlanks(list.size() > 7 ? list.substr(7, 7) : std::string()));
    const int latest = yearOf(first.substr(0, 4));
    const int earliest = second.empty() ? latest : yearOf(second.substr(0, 4));
    if (std::max(latest, earliest) < low || std::min(latest, earliest) > high) return;
    int count = 0;
    const std::string countText(textkit::trimBlanks(a.field("AUTH_CNT")));
    std::from_chars(countText.data(), countText.data() + countText.size(), count);
    aw_.offer(a.recNo(), authorLine(a.field("AUTH_NAM"), count, first, second.empty() ? first : second));
  }

  // The window shows the offered authors; true when there was one.
  bool showAuthors() {
    aw_.noAuthorFound = false;
    if (aw_.count() == 0) {
      aw_.noAuthorFound = true;
      return false;
    }
    aw_.open = true;
    aw_.yearLow = low;
    aw_.yearHigh = high;
    window_.showModal(aw_);
    aw_.close();
    return true;
  }

  void authorPass(bool exact) {
    aw_.close();
    xbase::Table& a = d_.authors;
    if (!openIndex(a, "IndAutNm.nsx")) return;
    const int namePos = a.fieldPos("AUTH_NAM");
    a.seek(A);
    for (; !a.eof() && !s_.AbortRequested; a.skip()) {
      const std::string name = textkit::lowerAscii(textkit::trimBlanks(a.rawField(namePos)));
      if (exact ? name != A : !startsWith(name, A)) break;
      offerAuthor(a, name);
      dialogs_.yieldToUi();
    }
    if (showAuthors()) ++matched;
  }

  // The anywhere pass over every record with the text-index verify.
  void anywherePass() {
    const bool authorAlone = primary == Primary::Author && !combined;
    const std::string file = d_.path(authorAlone ? "Auth_Win.IA" : "Rref_Win.IA");
    const int handle = xbase::FtsOpen(file.c_str(), 16, 3);
    if (handle < 0) {
      dialogs_.inform(xbase::FtsLastError(), platform::Severity::Error);
      failed = true;
      return;
    }
    const std::string& pattern = primary == Primary::Journal ? J : A;
    const auto verify = [&](const std::string& text) {
      return xbase::FtsVerify(handle, text.c_str(), pattern.c_str(), static_cast<int>(xbase::VerifyMode::Anywhere)) ==
             1;
    };
    if (authorAlone) {
      aw_.close();
      xbase::Table& a = d_.authors;
      a.selectOrder(0);
      const int namePos = a.fieldPos("AUTH_NAM");
      for (a.first(); !a.eof() && !s_.AbortRequested; a.skip()) {
        const std::string name = textkit::lowerAscii(textkit::trimBlanks(a.rawField(namePos)));
        if (verify(name)) offerAuthor(a, name);
        dialogs_.yieldToUi();
      }
      if (showAuthors())
        ++matched;
      else
        dialogs_.inform("No author matches " + A);
    } else {
      refs_.selectOrder(0);
      for (refs_.first(); !refs_.eof() && !stopped(); refs_.skip()) {
        const std::string text = combined ? textkit::lowerAscii(textkit::trimBlanks(refs_.rawField(jnPos_))) + " " +
                                                textkit::lowerAscii(textkit::trimBlanks(refs_.rawField(auPos_))) + " " +
                                                shortRefOfRecord()
                                          : textkit::lowerAscii(textkit::trimBlanks(refs_.rawField(jnPos_)));
        if (verify(text) && passesFilters()) addCurrent();
        dialogs_.yieldToUi();
      }
    }
    (void)xbase::FtsClose(handle);
  }

 private:
  Specifications& s_;
  db::Database& d_;
  AuthorsWindowState& aw_;
  AuthorsWindow& window_;
  platform::Dialogs& dialogs_;
  xbase::Table& refs_;
  int yrPos_ = 0, inPos_ = 0, jnPos_ = 0, auPos_ = 0;
};

// Part of the description t for one box.
std::string describe(std::string_view label, std::string_view text) {
  return text.empty() ? std::string() : "  " + std::string(label) + " : " + std::string(text);
}

}  // namespace

// ---- entry rules ---------------------------------------------------------------

std::optional<char> referenceBoxKey(ReferenceBox box, std::string_view boxText, char key) {
  if (key == kBackspaceKey || key == kEnterKey || key == kEscapeKey) return key;
  const std::size_t position = boxText.size() + 1;  // of the character typed
  switch (box) {
    case ReferenceBox::Journal:
      if (isLetter(key) || isDigit(key) || contains(" ()*,-.", std::string_view(&key, 1))) return key;
      return std::nullopt;
    case ReferenceBox::Author:
      if (isLetter(key) || contains(" '*,-.", std::string_view(&key, 1))) return key;
      return std::nullopt;
    case ReferenceBox::ShortRef:
      if (position <= 4) return isDigit(key) ? std::optional<char>(key) : std::nullopt;
      if (position <= 6)
        return isLetter(key) || key == '*' ? std::optional<char>(textkit::upperAscii(key)) : std::nullopt;
      if (position == 7)
        return isLetter(key) || key == '*' ? std::optional<char>(textkit::lowerAscii(key)) : std::nullopt;
      return std::nullopt;
    case ReferenceBox::YearRange:
      if (position == 1) return isDigit(key) || key == '-' ? std::optional<char>(key) : std::nullopt;
      if (position <= 4) return isDigit(key) ? std::optional<char>(key) : std::nullopt;
      if (boxText.front() == '-') return position == 5 && isDigit(key) ? std::optional<char>(key) : std::nullopt;
      if (position > 9) return std::nullopt;
      if (isDigit(key) || contains(" +-~", std::string_view(&key, 1))) return key;
      return std::nullopt;
  }
  return std::nullopt;
}

// ---- year range ----------------------------------------------------------------

YearRangeReading readYearRange(std::string_view text, YearSpan span) {
  YearRangeReading r;
  r.range = YearRange{false, span.oldest, span.newest, ""};
  std::string t(textkit::trimBlanks(text));
  if (t.empty()) return r;
  for (auto p = t.find("  "); p != std::string::npos; p = t.find("  ")) t.erase(p, 1);
  const auto invalid = [&] {
    r.invalid = true;
    r.range.text = kInvalidYearBoxText;
    return r;
  };
  if (t.size() <= 3) return invalid();
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  if (t.size() >= 5 && isDigit(t[4]) && t.front() != '-') t.insert(4, " ");

  const auto clamp = [&](int year) { return std::clamp(year, span.oldest, span.newest); };
  int low = span.oldest, high = span.newest;
  if (t.front() == '-') {
    const auto n = numberAt(t, 1, 4);
    if (!n) return invalid();
    high = clamp(*n);
  } else {
    std::size_t digits = 0;
    const auto first = numberAt(t, 0, 4, &digits);
    if (!first) return invalid();
    const int y = clamp(*first);
    const std::string_view after = std::string_view(t).substr(digits);
    if (t.back() == '-' && after != "+-") {
      low = y;
    } else if (startsWith(after, "+-") || startsWith(after, "~")) {
      // A sign with no number after it reads as the single year.
      const int d = numberAt(after, startsWith(after, "~") ? 1 : 2, 4).value_or(0);
      low = clamp(y - d);
      high = clamp(y + d);
    } else if (startsWith(after, " ") || startsWith(after, "-")) {
      std::size_t zDigits = 0;
      const auto z = numberAt(after, 1, 4, &zDigits);
      low = y;
      high = !z ? y : clamp(zDigits <= 2 ? y / 100 * 100 + *z : *z);
    } else {
      low = high = y;
    }
  }
  if (low > high) std::swap(low, high);
  r.range.active = true;
  r.range.low = low;
  r.range.high = high;
  r.range.text = low == high ? std::to_string(low) : std::to_string(low) + "-" + std::to_string(high);
  return r;
}

void yearRangeLeft(Specifications& s, ReferencePage& page, YearSpan span, platform::Dialogs& dialogs) {
  const YearRangeReading r = readYearRange(page.yearText, span);
  if (r.invalid) dialogs.inform(kYearEntryInvalidText);
  s.yearRange = r.range;
  page.yearText = r.range.text;
  if (!s.references.empty() && (r.range.low > span.oldest || r.range.high < span.newest))
    s.references.ListChanged = true;
}

// ---- the author window ---------------------------------------------------------

int AuthorsWindowState::highlightedCount() const {
  return static_cast<int>(std::count(highlighted.begin(), highlighted.end(), 1));
}

void AuthorsWindowState::offer(std::int32_t record, std::string line) {
  records.push_back(record);
  lines.push_back(std::move(line));
  highlighted.push_back(0);
}

void AuthorsWindowState::highlightAll() { std::fill(highlighted.begin(), highlighted.end(), 1); }
void AuthorsWindowState::highlightNone() { std::fill(highlighted.begin(), highlighted.end(), 0); }
void AuthorsWindowState::invertHighlights() {
  for (char& h : highlighted) h = h ? 0 : 1;
}

void AuthorsWindowState::close() {
  lines.clear();
  records.clear();
  highlighted.clear();
  open = false;
}

std::string authorLine(std::string_view authName, int count, std::string_view first, std::string_view second) {
  if (count == 1) return std::string(authName) + " (1 reference : " + std::string(first) + ")";
  return std::string(authName) + " (" + std::to_string(count) + " references : from " + std::string(second) + " to " +
         std::string(first) + ")";
}

namespace {

// Keeps the highlighted authors only.
void keepHighlightedAuthors(AuthorsWindowState& w) {
  AuthorsWindowState kept;
  for (int i = 0; i < w.count(); ++i)
    if (w.highlighted[i]) kept.offer(w.records[i], w.lines[i]);
  w.lines = std::move(kept.lines);
  w.records = std::move(kept.records);
  w.highlighted = std::move(kept.highlighted);
}

}  // namespace

bool rejectNonHighlightedAuthors(Specifications& s, AuthorsWindowState& w, platform::Dialogs& dialogs) {
  if (w.highlightedCount() == 0) {
    if (!dialogs.confirm(kRejectAllAuthorsQuestion)) return false;
    w.close();
    return true;
  }
  keepHighlightedAuthors(w);
  w.authorsAccepted = true;
  s.listChangedByUser(ListKind::Reference);
  if (s.window) s.window->updateListButtons(ListKind::Reference);
  return false;
}

void acceptAuthors(Specifications& s, db::Database& database, AuthorsWindowState& w, platform::Dialogs& dialogs) {
  const int highlighted = w.highlightedCount();
  if (highlighted > 0 && highlighted < w.count() && dialogs.confirm(kRejectOthersQuestion)) keepHighlightedAuthors(w);
  if (w.count() == 0) {
    w.noAuthorFound = true;
    w.close();
    return;
  }
  xbase::Table& authors = database.authors;
  xbase::Table& refs = database.references;
  SeekSettings seek(refs.environment());
  xbase::Table continuation;
  const std::string continuationFile = database.path(db::kAuthorRefTableFile);
  const bool haveContinuation = continuation.open(continuationFile);
  if (!refs.openIndex(database.path("IndShRef.nsx"))) {
    dialogs.inform(refs.lastError(), platform::Severity::Error);
    w.close();
    return;
  }
  const int yrPos = refs.fieldPos("SHRFYR"), inPos = refs.fieldPos("SHRFIN");
  const int jnPos = refs.fieldPos("JOURNL"), auPos = refs.fieldPos("AUTHOR");
  for (int i = 0; i < w.count() && !s.AbortRequested && !s.references.full(); ++i) {
    w.authorsAccepted = true;
    // The author of the line by its record: two authors may share the first
    // characters of their names.
    if (!authors.go(w.records[i])) continue;
    int count = 0;
    const std::string countText(textkit::trimBlanks(authors.field("AUTH_CNT")));
    std::from_chars(countText.data(), countText.data() + countText.size(), count);
    std::string shortRefs = authors.field("AUTH_LIST");
    shortRefs.resize(2 * db::kShortRefWidth, ' ');
    if (count > 2 && haveContinuation) {
      int listRecord = 0;
      const std::string numText(textkit::trimBlanks(authors.field("AUTH_NUM")));
      std::from_chars(numText.data(), numText.data() + numText.size(), listRecord);
      if (listRecord > 0 && continuation.go(listRecord)) shortRefs += continuation.field("AUTH_LIST");
    }
    for (int k = 0; k < count && !s.AbortRequested && !s.references.full(); ++k) {
      const std::size_t at = static_cast<std::size_t>(k) * db::kShortRefWidth;
      if (at + db::kShortRefWidth > shortRefs.size()) break;
      const std::string_view shortRef = std::string_view(shortRefs).substr(at, db::kShortRefWidth);
      if (refs.seek(shortRefKey(shortRef)) && !refs.eof()) {
        const int year = yearOf(refs.rawField(yrPos));
        if (year >= w.yearLow && year <= w.yearHigh)
          addReference(
              s, refs.recNo(),
              ReferenceLine(refs.rawField(yrPos), refs.rawField(inPos), refs.rawField(jnPos), refs.rawField(auPos)),
              dialogs);
      }
      dialogs.yieldToUi();
    }
  }
  if (haveContinuation) (void)continuation.close();
  w.close();
}

// ---- the search ----------------------------------------------------------------

ReferenceSearchResult searchReferences(Specifications& s, db::Database& database, YearSpan span, ReferencePage& page,
                                       AuthorsWindowState& authorsState, AuthorsWindow& authors,
                                       platform::Dialogs& dialogs) {
  ReferenceSearchResult result;
  if (s.busy) return result;
  std::string J = textkit::lowerAscii(textkit::trimBlanks(page.journal));
  std::string A = textkit::lowerAscii(textkit::trimBlanks(page.author));
  std::string S(textkit::trimBlanks(page.shortRef));
  const bool yearGiven = !textkit::trimBlanks(page.yearText).empty();
  if (J.empty() && A.empty() && S.size() <= 3 && !yearGiven) {
    dialogs.inform(S.empty() ? kNoReferenceSpecText : kShortRefAloneText);
    result.outcome = ReferenceSearchOutcome::NothingToMatch;
    return result;
  }
  clearListByUser(s, ListKind::Reference, dialogs);
  authorsState.authorsAccepted = false;
  authorsState.noAuthorFound = false;

  // Method.
  MatchMethod& method = page.method;
  if (!J.empty() && method == MatchMethod::Exact && !contains(J, "*")) {
    dialogs.inform(std::string("You cannot do an exact search in the journal field of the reference file ") + kCrLf +
                   "Matching at the start instead ....");
    J += "*";
    page.journal = std::string(textkit::trimBlanks(page.journal)) + "*";
    method = MatchMethod::Start;
  }
  if (!contains(J, "*") && !contains(A, "*") && !contains(S, "*") && method == MatchMethod::None) {
    if (!J.empty() || !A.empty() || (!S.empty() && S.size() != 7)) {
      method = MatchMethod::Start;
      if (!J.empty() || !A.empty()) dialogs.inform(kNoReferenceMethodText);
    } else if (!S.empty()) {
      method = MatchMethod::Exact;
    }
  }

  if (yearGiven) yearRangeLeft(s, page, span, dialogs);
  Search search(s, database, authorsState, authors, dialogs);
  search.low = s.yearRange.active ? s.yearRange.low : span.oldest;
  search.high = s.yearRange.active ? s.yearRange.high : span.newest;
  bool yearsUsed = yearGiven;

  if (!J.empty() || !A.empty() || !S.empty()) {
    J = joinStars(J);
    A = joinStars(A);
    S = joinStars(S);
    page.journal = joinStars(page.journal);
    page.author = joinStars(page.author);
    page.shortRef = joinStars(page.shortRef);
    if (!S.empty() && yearGiven) {
      dialogs.inform(kShortRefIgnoresYearsText);
      // Only this search uses the whole span; the range in force stays for the next one.
      search.low = span.oldest;
      search.high = span.newest;
      yearsUsed = false;
    }
    if (!J.empty()) {
      search.primary = Primary::Journal;
      if (method == MatchMethod::Exact) {
        dialogs.inform(kJournalExactBangText);
        method = MatchMethod::Start;
        J += "*";
      }
      const Wildcards w = applyWildcards(J, method);
      search.rest = w.rest;
      page.journal = markedText(w, method);
      J = w.pattern;
      search.combined = !A.empty() || !S.empty();
      if (!A.empty()) page.author = reduceDoubleStars("*" + A + "*");
      if (!S.empty() && withoutStars(S).size() < 7) page.shortRef = withoutStars(S) + "*";
    } else if (!A.empty()) {
      search.primary = Primary::Author;
      if (!S.empty()) {
        dialogs.inform(std::string("You cannot use short references with author matching") + kCrLf +
                       "If you were trying to set a year number, use year range instead");
        result.outcome = ReferenceSearchOutcome::Refused;
        return result;
      }
      const Wildcards w = applyWildcards(A, method);
      search.rest = w.rest;
      page.author = markedText(w, method);
      A = w.pattern;
    } else {
      search.primary = Primary::ShortRef;
      if (S.size() != 7 || contains(S, "*")) {
        method = MatchMethod::Start;
        page.shortRef = withoutStars(S) + "*";
      } else {
        method = MatchMethod::Exact;
      }
    }
  } else {
    search.primary = Primary::YearsOnly;
  }

  const auto description = [&] {
    return describe("journal", page.journal) + describe("author", page.author) + describe("sh.ref", page.shortRef) +
           (yearsUsed ? describe("yr.range", page.yearText) : std::string());
  };
  std::string t = description();
  search.J = withoutStars(J);
  search.A = withoutStars(A);
  search.S = withoutStars(S);

  BusyScope busy(s);
  s.AbortRequested = false;
  SeekSettings seek(database.references.environment());
  const int c0 = s.references.count();
  ReferenceList& list = s.references;

  if (search.primary == Primary::YearsOnly) {
    if (method == MatchMethod::Any) return result;
    if (search.high - search.low > 5) {
      dialogs.inform(kYearRangeTooWideText);
      result.outcome = ReferenceSearchOutcome::Refused;
      return result;
    }
    method = MatchMethod::None;
    list.summaryText = "Reference specification is being matched for " + t;
    search.yearsOnlyPass();
    if (search.failed) {
      result.outcome = ReferenceSearchOutcome::Failed;
      return result;
    }
    if (search.matched == 0) dialogs.inform(kNoYearRangeReferencesText);
  } else {
    list.summaryText = "Reference specification is being matched for " + t;
    std::string fallbackMessage;
    if (method != MatchMethod::Any) {
      const bool beganExact = method == MatchMethod::Exact;
      for (bool exact = beganExact;;) {
        const int before = search.matched;
        if (search.primary == Primary::Journal) {
          if (search.combined && !exact) dialogs.inform(kOnlyJournalAtStartText);
          search.journalPass();
        } else if (search.primary == Primary::Author) {
          search.authorPass(exact);
        } else {
          search.shortRefPass(exact);
        }
        if (search.failed) {
          result.outcome = ReferenceSearchOutcome::Failed;
          return result;
        }
        const bool found = search.matched > before;
        if (exact && !found && !s.AbortRequested) {
          exact = false;
          method = MatchMethod::Start;
          if (search.primary == Primary::Author) page.author += "*";
          dialogs.inform("Found no exact match for " + t + kCrLf + "Matching at start next");
          t = description();
          continue;
        }
        if (!found && search.primary != Primary::ShortRef) method = MatchMethod::None;
        break;
      }
      if (search.matched == 0 && search.primary != Primary::ShortRef && !s.AbortRequested) {
        method = MatchMethod::Any;
        fallbackMessage = (beganExact ? "Found no exact or starting matches for " : "Found no starting matches for ") +
                          t + kCrLf + "Matching anywhere next";
      }
    }
    if ((method == MatchMethod::Any || method == MatchMethod::None) && !s.AbortRequested &&
        (search.primary == Primary::Journal || search.primary == Primary::Author)) {
      if (!fallbackMessage.empty()) dialogs.inform(fallbackMessage);
      if (!search.combined) {
        std::string& box = search.primary == Primary::Journal ? page.journal : page.author;
        box = markedText({search.primary == Primary::Journal ? search.J : search.A, search.rest}, MatchMethod::Any);
        t = description();
      }
      list.summaryText = "Reference specification is being matched anywhere for " + t;
      search.anywherePass();
      if (search.failed) {
        result.outcome = ReferenceSearchOutcome::Failed;
        return result;
      }
    }
  }

  // Ending.
  result.added = list.count() - c0;
  if (search.primary == Primary::Author) {
    // The window's own Accept said what was taken: no "none added" message,
    // and the description only when references were accepted.
    const bool accepted = authorsState.authorsAccepted && !authorsState.noAuthorFound;
    if (accepted && !textkit::trimControlsAndBlanks(list.SpecText).empty()) list.SpecText += "  & ";
    if (list.full()) dialogs.inform(kReferenceListFullText);
    platform::SilentDialogs quiet;
    summarizeSearch(s, ListKind::Reference, c0, accepted ? t : std::string(), quiet);
  } else {
    if (!textkit::trimControlsAndBlanks(list.SpecText).empty()) list.SpecText += "  & ";
    summarizeSearch(s, ListKind::Reference, c0, t, dialogs);
  }
  if (list.empty() && textkit::trimControlsAndBlanks(list.SpecText).empty())
    list.summaryText = "The reference list is empty";
  s.listChangedByUser(ListKind::Reference);
  return result;
}

bool clearReferenceSpecification(Specifications& s, ReferencePage& page, AuthorsWindowState& authorsState,
                                 platform::Dialogs& dialogs) {
  if (s.busy) return false;
  page = ReferencePage{};
  authorsState.close();
  return clearSpecification(s, ListKind::Reference, dialogs);
}

ReferenceButtons referenceButtons(const Specifications& s, const ReferencePage& page) {
  ReferenceButtons b;
  b.listButtons = !s.references.empty();
  b.clearSpecification = !s.references.empty() || !page.journal.empty() || !page.author.empty() ||
                         !page.shortRef.empty() || !page.yearText.empty();
  return b;
}

}  // namespace talvex::spec
