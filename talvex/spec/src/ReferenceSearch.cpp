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

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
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
  const auto fourDigits = [](std::string_view y) {
    return y.size() == 4 && isDigit(y[0]) && isDigit(y[1]) && isDigit(y[2]) && isDigit(y[3]);
  };
  // Four digits, as years are stored, read at once; anything else as a number may be.
  const std::string_view y = fourDigits(shrfyr) ? shrfyr : textkit::trimBlanks(shrfyr);
  if (fourDigits(y)) return ((y[0] - '0') * 10 + (y[1] - '0')) * 100 + (y[2] - '0') * 10 + (y[3] - '0');
  int year = 0;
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
      : s_(s),
        d_(d),
        aw_(aw),
        window_(window),
        dialogs_(dialogs),
        refs_(d.references),
        year_(refs_.fieldSpan(refs_.fieldPos("SHRFYR"))),
        initials_(refs_.fieldSpan(refs_.fieldPos("SHRFIN"))),
        journal_(refs_.fieldSpan(refs_.fieldPos("JOURNL"))),
        author_(refs_.fieldSpan(refs_.fieldPos("AUTHOR"))) {}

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

  // The fields of the current reference record as stored.
  struct Fields {
    std::string_view year, initials, journal, author;
  };
  Fields current() const {
    const char* r = refs_.record();
    return {year_.of(r), initials_.of(r), journal_.of(r), author_.of(r)};
  }

  // The current reference record passes J, A, S, the wildcard rest and the
  // years; J is not looked for again in a journal known to begin with it.
  bool passesFilters(const Fields& f, bool journalBeginsWithJ = false) const {
    const int year = yearOf(f.year);
    if (year < low || year > high) return false;
    if (!rest.empty() && !textkit::loweredContains(f.journal, rest)) return false;
    if (!journalBeginsWithJ && !J.empty() && !textkit::loweredContains(f.journal, J)) return false;
    if (!A.empty() && !textkit::loweredContains(f.author, A)) return false;
    if (!S.empty() && !contains(shortRefOf(f), S)) return false;
    return true;
  }

  static std::string shortRefOf(const Fields& f) {
    return std::string(textkit::trimBlanks(f.year)) + std::string(textkit::trimBlanks(f.initials));
  }

  // Whether the record's short reference (year and initials, each trimmed)
  // is S, or begins with it; without joining the two.
  bool shortRefMatches(const Fields& f, bool exact) const {
    const std::string_view year = textkit::trimBlanks(f.year), initials = textkit::trimBlanks(f.initials);
    if (exact && year.size() + initials.size() != S.size()) return false;
    const std::string_view s(S);
    if (s.size() <= year.size()) return startsWith(year, s) && (!exact || initials.empty());
    return startsWith(s, year) && startsWith(initials, s.substr(year.size()));
  }

  void addCurrent(const Fields& f) {
    ++matched;
    std::string line = s_.references.spareLine();
    writeReferenceLine(line, f.year, f.initials, f.journal, f.author);
    addReference(s_, refs_.recNo(), std::move(line), dialogs_);
  }

  void journalPass() {
    if (!openIndex(refs_, "IndRefJn.nsx")) return;
    refs_.seek(J);
    // The journal's blanks in front are passed over; those at its end only
    // matter when J ends in one.
    const bool blankEnd = !J.empty() && J.back() == ' ';
    for (; !refs_.eof() && !stopped(); refs_.skip()) {
      const Fields f = current();
      std::string_view journal = f.journal;
      while (!journal.empty() && journal.front() == ' ') journal.remove_prefix(1);
      if (blankEnd) journal = textkit::trimTrailingBlanks(journal);
      if (!textkit::loweredStartsWith(journal, J)) break;
      if (passesFilters(f, true)) addCurrent(f);
      dialogs_.yieldToUi();
    }
  }

  void shortRefPass(bool exact) {
    if (!openIndex(refs_, "IndShRef.nsx")) return;
    refs_.seek(shortRefKey(S));
    for (; !refs_.eof() && !stopped(); refs_.skip()) {
      const Fields f = current();
      if (!shortRefMatches(f, exact)) break;
      const int year = yearOf(f.year);
      if (year < low || year > high) break;
      addCurrent(f);
      if (exact) break;
      dialogs_.yieldToUi();
    }
  }

  void yearsOnlyPass() {
    if (!openIndex(refs_, "IndShRef.nsx")) return;
    refs_.seek(xbase::descendKey(std::to_string(high)) + "AAa");
    for (; !refs_.eof() && !stopped(); refs_.skip()) {
      const Fields f = current();
      const int year = yearOf(f.year);
      if (year < low || year > high) break;
      addCurrent(f);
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
        const Fields f = current();
        const std::string text = combined ? textkit::lowerAscii(textkit::trimBlanks(f.journal)) + " " +
                                                textkit::lowerAscii(textkit::trimBlanks(f.author)) + " " + shortRefOf(f)
                                          : textkit::lowerAscii(textkit::trimBlanks(f.journal));
        if (verify(text) && passesFilters(f)) addCurrent(f);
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
  xbase::Table::FieldSpan year_, initials_, journal_, author_;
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
  xbase::Table* const continuation = database.authorReferenceLists();
  const bool haveContinuation = continuation != nullptr;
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
      if (listRecord > 0 && continuation->go(listRecord)) shortRefs += continuation->field("AUTH_LIST");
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
  w.close();
}

// ---- the search ----------------------------------------------------------------

namespace {

// One click of "Search" from the boxes to the summary: the boxes read, the
// method settled, the primary item chosen and its box rewritten as searched,
// the passes run, and the list described.
class ReferenceSearchRun {
 public:
  ReferenceSearchRun(Specifications& s, db::Database& database, YearSpan span, ReferencePage& page,
                     AuthorsWindowState& authorsState, AuthorsWindow& authors, platform::Dialogs& dialogs)
      : s_(s),
        database_(database),
        span_(span),
        page_(page),
        authorsState_(authorsState),
        dialogs_(dialogs),
        search_(s, database, authorsState, authors, dialogs) {}

  ReferenceSearchResult run() {
    ReferenceSearchResult result;
    readBoxes();
    if (nothingToMatch()) {
      result.outcome = ReferenceSearchOutcome::NothingToMatch;
      return result;
    }
    clearListByUser(s_, ListKind::Reference, dialogs_);
    authorsState_.authorsAccepted = false;
    authorsState_.noAuthorFound = false;
    settleMethod();

    if (yearGiven_) yearRangeLeft(s_, page_, span_, dialogs_);
    search_.low = s_.yearRange.active ? s_.yearRange.low : span_.oldest;
    search_.high = s_.yearRange.active ? s_.yearRange.high : span_.newest;
    yearsUsed_ = yearGiven_;
    if (!choosePrimary()) {
      result.outcome = ReferenceSearchOutcome::Refused;
      return result;
    }
    t_ = description();
    search_.J = withoutStars(J_);
    search_.A = withoutStars(A_);
    search_.S = withoutStars(S_);

    BusyScope busy(s_);
    s_.AbortRequested = false;
    SeekSettings seek(database_.references.environment());
    const int c0 = s_.references.count();
    const std::optional<ReferenceSearchOutcome> ended =
        search_.primary == Primary::YearsOnly ? yearRangeAlone() : primaryItemPasses();
    if (ended) {
      result.outcome = *ended;
      return result;
    }
    result.added = s_.references.count() - c0;
    describeList(c0);
    return result;
  }

 private:
  // Journal and author in lower case, all three boxes trimmed; the year box
  // counts when it holds more than blanks.
  void readBoxes() {
    J_ = textkit::lowerAscii(textkit::trimBlanks(page_.journal));
    A_ = textkit::lowerAscii(textkit::trimBlanks(page_.author));
    S_ = std::string(textkit::trimBlanks(page_.shortRef));
    yearGiven_ = !textkit::trimBlanks(page_.yearText).empty();
  }

  // Nothing but a short reference of up to three characters, or nothing at
  // all: the message says which.
  bool nothingToMatch() {
    if (!J_.empty() || !A_.empty() || S_.size() > 3 || yearGiven_) return false;
    dialogs_.inform(S_.empty() ? kNoReferenceSpecText : kShortRefAloneText);
    return true;
  }

  // A journal is never matched exactly. Without a method or a wildcard, a
  // journal, an author or part of a short reference is matched at the start
  // (the first two saying so), a whole short reference exactly.
  void settleMethod() {
    MatchMethod& method = page_.method;
    if (!J_.empty() && method == MatchMethod::Exact && !contains(J_, "*")) {
      dialogs_.inform(std::string("You cannot do an exact search in the journal field of the reference file ") + kCrLf +
                      "Matching at the start instead ....");
      J_ += "*";
      page_.journal = std::string(textkit::trimBlanks(page_.journal)) + "*";
      method = MatchMethod::Start;
    }
    if (!contains(J_, "*") && !contains(A_, "*") && !contains(S_, "*") && method == MatchMethod::None) {
      if (!J_.empty() || !A_.empty() || (!S_.empty() && S_.size() != 7)) {
        method = MatchMethod::Start;
        if (!J_.empty() || !A_.empty()) dialogs_.inform(kNoReferenceMethodText);
      } else if (!S_.empty()) {
        method = MatchMethod::Exact;
      }
    }
  }

  // The journal leads, else the author, else the short reference; with none
  // of them the year range alone. False when the search is refused (message
  // shown).
  bool choosePrimary() {
    if (J_.empty() && A_.empty() && S_.empty()) {
      search_.primary = Primary::YearsOnly;
      return true;
    }
    J_ = joinStars(J_);
    A_ = joinStars(A_);
    S_ = joinStars(S_);
    page_.journal = joinStars(page_.journal);
    page_.author = joinStars(page_.author);
    page_.shortRef = joinStars(page_.shortRef);
    if (!S_.empty() && yearGiven_) {
      dialogs_.inform(kShortRefIgnoresYearsText);
      // Only this search uses the whole span; the range in force stays for the next one.
      search_.low = span_.oldest;
      search_.high = span_.newest;
      yearsUsed_ = false;
    }
    if (!J_.empty()) {
      chooseJournal();
      return true;
    }
    if (!A_.empty()) return chooseAuthor();
    chooseShortRef();
    return true;
  }

  // The journal is searched by its index; an author or a short reference
  // given with it filters the journal's references.
  void chooseJournal() {
    MatchMethod& method = page_.method;
    search_.primary = Primary::Journal;
    if (method == MatchMethod::Exact) {
      dialogs_.inform(kJournalExactBangText);
      method = MatchMethod::Start;
      J_ += "*";
    }
    const Wildcards w = applyWildcards(J_, method);
    search_.rest = w.rest;
    page_.journal = markedText(w, method);
    J_ = w.pattern;
    search_.combined = !A_.empty() || !S_.empty();
    if (!A_.empty()) page_.author = reduceDoubleStars("*" + A_ + "*");
    if (!S_.empty() && withoutStars(S_).size() < 7) page_.shortRef = withoutStars(S_) + "*";
  }

  // False when a short reference was given with the author.
  bool chooseAuthor() {
    search_.primary = Primary::Author;
    if (!S_.empty()) {
      dialogs_.inform(std::string("You cannot use short references with author matching") + kCrLf +
                      "If you were trying to set a year number, use year range instead");
      return false;
    }
    const Wildcards w = applyWildcards(A_, page_.method);
    search_.rest = w.rest;
    page_.author = markedText(w, page_.method);
    A_ = w.pattern;
    return true;
  }

  // A whole short reference is matched exactly, part of one at the start.
  void chooseShortRef() {
    search_.primary = Primary::ShortRef;
    if (S_.size() != 7 || contains(S_, "*")) {
      page_.method = MatchMethod::Start;
      page_.shortRef = withoutStars(S_) + "*";
    } else {
      page_.method = MatchMethod::Exact;
    }
  }

  // The specification as the summary names it.
  std::string description() const {
    return describe("journal", page_.journal) + describe("author", page_.author) + describe("sh.ref", page_.shortRef) +
           (yearsUsed_ ? describe("yr.range", page_.yearText) : std::string());
  }

  // A year range alone lists every reference of up to six years. Matching it
  // anywhere does nothing: the search ends there without a summary.
  std::optional<ReferenceSearchOutcome> yearRangeAlone() {
    MatchMethod& method = page_.method;
    if (method == MatchMethod::Any) return ReferenceSearchOutcome::Searched;
    if (search_.high - search_.low > 5) {
      dialogs_.inform(kYearRangeTooWideText);
      return ReferenceSearchOutcome::Refused;
    }
    method = MatchMethod::None;
    s_.references.summaryText = "Reference specification is being matched for " + t_;
    search_.yearsOnlyPass();
    if (search_.failed) return ReferenceSearchOutcome::Failed;
    if (search_.matched == 0) dialogs_.inform(kNoYearRangeReferencesText);
    return std::nullopt;
  }

  // The passes of the primary item: exact, at the start, then anywhere.
  std::optional<ReferenceSearchOutcome> primaryItemPasses() {
    s_.references.summaryText = "Reference specification is being matched for " + t_;
    std::string fallbackMessage;
    if (page_.method != MatchMethod::Any && !exactAndStartPasses(fallbackMessage))
      return ReferenceSearchOutcome::Failed;
    if (!anywherePassWhenDue(fallbackMessage)) return ReferenceSearchOutcome::Failed;
    return std::nullopt;
  }

  // An exact pass that finds nothing is followed by one at the start. When
  // neither finds a journal or an author, the method becomes "anywhere" and
  // fallbackMessage says so. False when an index could not be opened.
  bool exactAndStartPasses(std::string& fallbackMessage) {
    MatchMethod& method = page_.method;
    const bool beganExact = method == MatchMethod::Exact;
    for (bool exact = beganExact;;) {
      const int before = search_.matched;
      primaryPass(exact);
      if (search_.failed) return false;
      const bool found = search_.matched > before;
      if (exact && !found && !s_.AbortRequested) {
        exact = false;
        method = MatchMethod::Start;
        if (search_.primary == Primary::Author) page_.author += "*";
        dialogs_.inform("Found no exact match for " + t_ + kCrLf + "Matching at start next");
        t_ = description();
        continue;
      }
      if (!found && search_.primary != Primary::ShortRef) method = MatchMethod::None;
      break;
    }
    if (search_.matched == 0 && search_.primary != Primary::ShortRef && !s_.AbortRequested) {
      method = MatchMethod::Any;
      fallbackMessage = (beganExact ? "Found no exact or starting matches for " : "Found no starting matches for ") +
                        t_ + kCrLf + "Matching anywhere next";
    }
    return true;
  }

  void primaryPass(bool exact) {
    if (search_.primary == Primary::Journal) {
      if (search_.combined && !exact) dialogs_.inform(kOnlyJournalAtStartText);
      search_.journalPass();
    } else if (search_.primary == Primary::Author) {
      search_.authorPass(exact);
    } else {
      search_.shortRefPass(exact);
    }
  }

  // A journal or an author is matched anywhere when asked, or when the
  // stricter passes found nothing. False when the text index could not be
  // opened.
  bool anywherePassWhenDue(const std::string& fallbackMessage) {
    const MatchMethod method = page_.method;
    if ((method != MatchMethod::Any && method != MatchMethod::None) || s_.AbortRequested ||
        (search_.primary != Primary::Journal && search_.primary != Primary::Author))
      return true;
    if (!fallbackMessage.empty()) dialogs_.inform(fallbackMessage);
    if (!search_.combined) {
      std::string& box = search_.primary == Primary::Journal ? page_.journal : page_.author;
      box = markedText({search_.primary == Primary::Journal ? search_.J : search_.A, search_.rest}, MatchMethod::Any);
      t_ = description();
    }
    s_.references.summaryText = "Reference specification is being matched anywhere for " + t_;
    search_.anywherePass();
    return !search_.failed;
  }

  // The list's description and summary after the passes.
  void describeList(int c0) {
    ReferenceList& list = s_.references;
    if (search_.primary == Primary::Author) {
      // The window's own Accept said what was taken: no "none added" message,
      // and the description only when references were accepted.
      const bool accepted = authorsState_.authorsAccepted && !authorsState_.noAuthorFound;
      if (accepted && !textkit::trimControlsAndBlanks(list.SpecText).empty()) list.SpecText += "  & ";
      if (list.full()) dialogs_.inform(kReferenceListFullText);
      platform::SilentDialogs quiet;
      summarizeSearch(s_, ListKind::Reference, c0, accepted ? t_ : std::string(), quiet);
    } else {
      if (!textkit::trimControlsAndBlanks(list.SpecText).empty()) list.SpecText += "  & ";
      summarizeSearch(s_, ListKind::Reference, c0, t_, dialogs_);
    }
    if (list.empty() && textkit::trimControlsAndBlanks(list.SpecText).empty())
      list.summaryText = "The reference list is empty";
    s_.listChangedByUser(ListKind::Reference);
  }

  Specifications& s_;
  db::Database& database_;
  const YearSpan span_;
  ReferencePage& page_;
  AuthorsWindowState& authorsState_;
  platform::Dialogs& dialogs_;
  Search search_;
  std::string J_, A_, S_;  // the journal, author and short reference as searched, with their wildcards
  bool yearGiven_ = false;
  bool yearsUsed_ = false;  // the description names the year range
  std::string t_;           // the description of the specification
};

}  // namespace

ReferenceSearchResult searchReferences(Specifications& s, db::Database& database, YearSpan span, ReferencePage& page,
                                       AuthorsWindowState& authorsState, AuthorsWindow& authors,
                                       platform::Dialogs& dialogs) {
  if (s.busy) return {};
  return ReferenceSearchRun(s, database, span, page, authorsState, authors, dialogs).run();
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
