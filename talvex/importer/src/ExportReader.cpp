#include "talvex/importer/ExportReader.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>

#include "talvex/db/Vocabularies.h"
#include "talvex/display/RecordTexts.h"
#include "textkit/Text.h"

namespace talvex::importer {

namespace {

using textkit::trimBlanks;
using textkit::trimmedOfBlanks;
using textkit::trimTrailingBlanks;

constexpr std::string_view kFullHeading =
    "Metal      Mtd Medium Temp Conc Cal Flags Lg K values       Reference ExptNo";
constexpr std::string_view kMiniHeading = "Metal      Medium Temp  Conc          Lg K values                 ExptNo";
constexpr std::string_view kDegrees =
    "\xB0"
    "C";

std::string rtrim(std::string_view s) { return std::string(trimTrailingBlanks(s)); }

// The n characters of s from pos, blanks where s is shorter.
std::string cut(const std::string& s, std::size_t pos, std::size_t n) {
  std::string out = pos < s.size() ? s.substr(pos, n) : std::string();
  out.resize(n, ' ');
  return out;
}

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A rule of one character: its length (at least 60), else 0.
std::size_t ruleOf(const std::string& s, char c) {
  if (s.size() < 60) return 0;
  return s.find_first_not_of(c) == std::string::npos ? s.size() : 0;
}

int toInt(std::string_view digits) {
  long v = 0;
  for (const char c : digits) {
    v = v * 10 + (c - '0');
    if (v > 99999999) return -1;
  }
  return static_cast<int>(v);
}

// The method letter of a printed three-character code; ' ' for blank, '?' when unknown.
char methodOf(const std::string& code) {
  if (trimBlanks(code).empty()) return ' ';
  for (int e = 1; e < db::kMethodCount; ++e)
    if (rtrim(db::methodCodes()[static_cast<std::size_t>(e)].substr(0, 3)) == rtrim(code)) return db::methodLetter(e);
  return '?';
}

// The medium letter of a printed six-character code ('A' for the first entry after "ANY").
char mediumOf(const std::string& code) {
  if (trimBlanks(code).empty()) return ' ';
  for (int e = 1; e <= 12; ++e)
    if (rtrim(db::mediumCodes()[static_cast<std::size_t>(e)].substr(0, 6)) == rtrim(code))
      return static_cast<char>('A' + e - 1);
  return '?';
}

// The stored text behind a printed temperature or ionic strength: the unit
// the export appends is taken off when the export's own rule gives the
// printed text back.
std::string storedTemperature(const std::string& printed) {
  const std::string t = trimmedOfBlanks(printed);
  if (t.size() >= 2 && t.compare(t.size() - 2, 2, kDegrees) == 0) {
    const std::string candidate = trimmedOfBlanks(t.substr(0, t.size() - 2));
    // The rule is applied to UTF-8 text; the candidate is ASCII where it matters.
    if (display::temperatureText(candidate) == candidate + std::string(display::kDegreesCelsius)) return candidate;
  }
  return t;
}

std::string storedConcentration(const std::string& printed) {
  const std::string t = trimmedOfBlanks(printed);
  if (!t.empty() && t.back() == 'M') {
    const std::string candidate = t.substr(0, t.size() - 1);
    if (display::ionicStrengthText(candidate) == t) return candidate;
  }
  return t;
}

// The pieces after the constants: reference, record number, list position.
struct Tail {
  int record = 0;
  std::size_t zoneEnd = 0;  // where the constants end
  std::string year, initials;
};

bool parseTail(const std::string& s, bool full, Tail& t) {
  const std::size_t close = s.rfind(')');
  if (close == std::string::npos) return false;
  const std::string_view after = trimBlanks(std::string_view(s).substr(close + 1));
  if (!after.empty() && !allDigits(after)) return false;
  const std::size_t open = s.rfind('(', close);
  if (open == std::string::npos || !allDigits(std::string_view(s).substr(open + 1, close - open - 1))) return false;
  t.record = toInt(std::string_view(s).substr(open + 1, close - open - 1));
  if (t.record <= 0) return false;
  std::size_t end = open;
  while (end > 0 && s[end - 1] == ' ') --end;
  t.zoneEnd = end;
  if (!full) return true;
  std::size_t start = end;
  while (start > 0 && s[start - 1] != ' ') --start;
  const std::string token = s.substr(start, end - start);
  if (token.size() >= 4 && allDigits(token.substr(0, 4)) && token.find('=') == std::string::npos) {
    t.year = token.substr(0, 4);
    t.initials = token.substr(4);
    t.zoneEnd = start;
  }
  return true;
}

// The print wraps a line longer than its width at the last blank that lets
// the line fit (the blank is dropped), or, with no blank to break at, cuts it
// at the width. A printed line b continues the printed line a when b's first
// word would not have fitted on a's line.
bool wrappedInto(const std::string& a, const std::string& b, std::size_t width) {
  if (b.empty() || b[0] == ' ') return false;
  const std::size_t word = std::min(b.find(' '), b.size());
  return a.size() + 1 + word > width;
}

// `whole` (which ends in the printed line `last`) joined with its continuation `next`: the blank the wrap
// dropped comes back, except after a cut inside a word (a full line without a blank to break at).
std::string joinedPrint(const std::string& whole, const std::string& last, const std::string& next, std::size_t width) {
  const std::size_t text = last.find_first_not_of(' ');
  const bool cutInWord =
      last.size() >= width && last.find(' ', text == std::string::npos ? 0 : text) == std::string::npos;
  return whole + (cutInWord ? "" : " ") + next;
}

class Reader {
 public:
  Reader(ExportText& out, const std::string& fileName, const ReadOptions& options)
      : out_(out), lines_(out.lines), file_(fileName), options_(options) {}

  bool run(std::string& error) {
    while (i_ < lines_.size()) step();
    if (out_.sections.empty() && out_.ligands.empty()) {
      error = file_ +
              ": no experiments of a text export were found (a line \"Experiment list contains ...\" or a "
              "ligand block of stars)";
      return false;
    }
    return true;
  }

 private:
  enum class State { Outside, Summary, LigandDone, AfterRule, Experiment, References, Notes, Closing };

  const std::string& text(std::size_t k) const { return lines_[k].text; }
  bool blank(std::size_t k) const { return trimBlanks(text(k)).empty(); }
  void unplaced(std::size_t k, std::string why) { out_.unplaced.push_back({static_cast<int>(k), std::move(why)}); }

  std::size_t width() const { return out_.edition == db::Edition::Full ? 77 : 76; }
  bool isStars(std::size_t k) const { return ruleOf(text(k), '*') >= 70; }
  bool isDashes(std::size_t k) const { return ruleOf(text(k), '-') >= 70; }

  ExportSection& section() {
    if (out_.sections.empty()) out_.sections.push_back({-1, static_cast<int>(i_), {}, {}});
    return out_.sections.back();
  }

  void noteVersion(const std::string& s) {
    const std::size_t p = s.find("Data version = ");
    if (p != std::string::npos) out_.dataVersion = trimmedOfBlanks(s.substr(p + 15));
  }

  bool startsSection(const std::string& s) const { return s.rfind("Experiment list contains ", 0) == 0; }
  // The first line of an export's header: the specification summary follows up to the first ligand.
  static bool startsHeader(const std::string& s) {
    return s == "SC-Database" || s == "SSC-Database" || s.rfind("START ", 0) == 0;
  }
  static bool isHeaderLine(const std::string& s) {
    return s == "SC-Database" || s == "SSC-Database" || s.rfind("START ", 0) == 0 || s.rfind("    from ", 0) == 0 ||
           s.rfind("Software version", 0) == 0;
  }

  void step() {
    const std::string s = rtrim(text(i_));
    if (s.empty()) {
      ++i_;
      return;
    }
    if (startsSection(s)) {
      beginSection(s);
      return;
    }
    // The closing sections, also where the rule before them was removed by hand.
    if (state_ != State::Outside && state_ != State::Summary) {
      if (s == "REFERENCES") {
        state_ = State::References;
        ++i_;
        return;
      }
      if (s == "EXPLANATORY NOTES") {
        state_ = State::Notes;
        ++i_;
        return;
      }
      if (s.rfind("END", 0) == 0 && state_ != State::AfterRule) {
        state_ = State::Closing;
        ++i_;
        return;
      }
    }
    if (isStars(i_)) {
      ligandBlock();
      return;
    }
    switch (state_) {
      case State::Outside:
      case State::Closing:
        if (startsHeader(s)) {
          state_ = State::Summary;
        } else if (isHeaderLine(s) || (state_ == State::Closing && s.rfind("END", 0) == 0)) {
          noteVersion(s);
        } else if (state_ == State::Closing && isDashes(i_)) {
        } else {
          unplaced(i_, "not part of an export's header or records");
        }
        ++i_;
        return;
      case State::Summary:
        // The header's version line and the specification summary.
        noteVersion(s);
        ++i_;
        return;
      case State::LigandDone:
      case State::Experiment:
        if (isDashes(i_)) {
          state_ = State::AfterRule;
        } else {
          unplaced(i_, state_ == State::LigandDone ? "expected the rule before an experiment"
                                                   : "more lines than an experiment holds");
        }
        ++i_;
        return;
      case State::AfterRule:
        if (s == "REFERENCES") {
          state_ = State::References;
        } else if (s == "EXPLANATORY NOTES") {
          state_ = State::Notes;
        } else if (s.rfind("END", 0) == 0) {
          state_ = State::Closing;
        } else if (isDashes(i_)) {
          state_ = State::Closing;  // the rule before END
        } else {
          experiment();
          return;
        }
        ++i_;
        return;
      case State::References:
        if (s == "EXPLANATORY NOTES") {
          state_ = State::Notes;
          ++i_;
        } else if (isDashes(i_) || s.rfind("END", 0) == 0) {
          state_ = State::Closing;
          ++i_;
        } else {
          reference();
        }
        return;
      case State::Notes:
        if (isDashes(i_) || s.rfind("END", 0) == 0) {
          state_ = State::Closing;
        } else if (s.rfind("   ", 0) != 0) {
          unplaced(i_, "not a line of the explanatory notes");
        }
        ++i_;
        return;
    }
  }

  void beginSection(const std::string& s) {
    ExportSection sec;
    sec.line = static_cast<int>(i_);
    std::size_t p = 25;
    std::size_t q = p;
    while (q < s.size() && s[q] >= '0' && s[q] <= '9') ++q;
    sec.declared = q > p ? toInt(std::string_view(s).substr(p, q - p)) : -1;
    out_.sections.push_back(std::move(sec));
    state_ = State::Summary;
    ++i_;
  }

  void ligandBlock() {
    const std::size_t stars = ruleOf(text(i_), '*');
    if (!out_.editionKnown) out_.edition = stars == 76 ? db::Edition::Mini : db::Edition::Full;
    section();
    ++i_;
    while (i_ < lines_.size() && blank(i_)) ++i_;
    if (i_ >= lines_.size()) return;
    ExportLigand l;
    l.line = static_cast<int>(i_);
    if (!parseLigandLine(rtrim(text(i_)), l)) {
      unplaced(i_, "expected a ligand line ending in its accession number \"(N)\"");
      state_ = State::LigandDone;
      ++i_;
      return;
    }
    ++i_;
    // The name: every line up to the rule; a line the print wrapped goes on in the next printed line.
    std::vector<std::string> name;
    std::string lastPrinted;
    while (i_ < lines_.size() && !isDashes(i_) && !isStars(i_)) {
      const std::string s = rtrim(text(i_));
      if (!name.empty() && options_.printWidth > 0 && wrappedInto(lastPrinted, s, options_.printWidth)) {
        name.back() = joinedPrint(name.back(), lastPrinted, s, options_.printWidth);
      } else {
        name.push_back(s);
      }
      lastPrinted = s;
      ++i_;
    }
    for (std::size_t k = 0; k < name.size(); ++k) l.name += (k ? "\n" : "") + name[k];
    // The rule and the column heading.
    if (i_ < lines_.size() && isDashes(i_)) ++i_;
    while (i_ < lines_.size() && blank(i_)) ++i_;
    if (i_ < lines_.size()) {
      const std::string h = rtrim(text(i_));
      if (h == kFullHeading || h == kMiniHeading) {
        const db::Edition e = h == kFullHeading ? db::Edition::Full : db::Edition::Mini;
        if (out_.editionKnown && e != out_.edition) unplaced(i_, "a column heading of the other edition");
        out_.edition = e;
        out_.editionKnown = true;
        ++i_;
      } else {
        unplaced(i_, "expected the column heading");
        ++i_;
      }
    }
    current_ = l.accession;
    const auto known = std::find_if(out_.ligands.begin(), out_.ligands.end(),
                                    [&](const ExportLigand& o) { return o.accession == l.accession; });
    if (known == out_.ligands.end()) {
      out_.ligands.push_back(std::move(l));
    } else if (known->empForm != l.empForm || known->name != l.name || known->shortName != l.shortName ||
               known->cas != l.cas || known->suffix != l.suffix) {
      unplaced(static_cast<std::size_t>(l.line),
               "the ligand (" + l.accession + ") was read before with other fields; the first reading is kept");
    }
    state_ = State::LigandDone;
  }

  static bool parseLigandLine(const std::string& s, ExportLigand& l) {
    const std::size_t close = s.size() ? s.size() - 1 : 0;
    if (s.empty() || s[close] != ')') return false;
    const std::size_t open = s.rfind('(');
    if (open == std::string::npos || !allDigits(std::string_view(s).substr(open + 1, close - open - 1))) return false;
    l.accession = s.substr(open + 1, close - open - 1);
    // EMPFORM (20), 2 blanks, suffix (3), 4 blanks, SH_NAME (15), 2 blanks; a
    // longer formula pushes the rest right.
    std::size_t off = 0;
    if (s.size() > 20 && s[20] != ' ') {
      const std::size_t end = s.find(' ', 20);
      off = (end == std::string::npos ? s.size() : end) - 20;
    }
    l.empForm = rtrim(s.substr(0, std::min(s.size(), 20 + off)));
    l.suffix = trimmedOfBlanks(cut(s, 22 + off, 3));
    const std::size_t restStart = std::min(open, 44 + off);
    l.shortName = rtrim(cut(s, 29 + off, restStart > 29 + off ? restStart - 29 - off : 0));
    std::string rest = trimmedOfBlanks(std::string_view(s).substr(restStart, open - restStart));
    if (rest.rfind("CAS ", 0) == 0)
      l.cas = trimmedOfBlanks(rest.substr(4));
    else if (!rest.empty())
      l.shortName = rtrim(l.shortName + " " + rest);
    return true;
  }

  void experiment() {
    const std::size_t at = i_;
    std::string s = rtrim(text(i_));
    ++i_;
    // A line the print cut at its width: its list position went on in the next printed line.
    if (options_.printWidth > 0 && s.size() >= options_.printWidth && i_ < lines_.size()) {
      const std::string next = rtrim(text(i_));
      if (next.size() <= 4 && allDigits(next)) {
        s += next;
        ++i_;
      }
    }
    const bool full = out_.edition == db::Edition::Full;
    ExportExperiment e;
    e.line = static_cast<int>(at);
    e.text = s;
    Tail tail;
    if (!parseTail(s, full, tail) || s.size() < 30) {
      unplaced(at, "expected an experiment line ending in its record number \"(N)\"");
      skipExperimentLines();
      return;
    }
    e.record = tail.record;
    e.year = tail.year;
    e.initials = tail.initials;
    std::size_t metalEnd = 10;
    if (s.size() > 10 && s[10] != ' ') {
      const std::size_t end = s.find(' ', 10);
      metalEnd = end == std::string::npos ? s.size() : end;
    }
    e.metal = rtrim(s.substr(0, metalEnd));
    std::string problems;
    // The codes of method and medium, then the temperature. A code the
    // exporting program did not know was written as nothing at all (not as
    // blanks): the line is shorter there, and the experiment keeps the
    // letter db::kUnknownCodeLetter, which our export writes the same way.
    const std::size_t p = metalEnd + 1;
    std::size_t t0 = 0;
    if (full) {
      const auto fits = [&](std::size_t method, std::size_t medium) {
        return (method == 0 || methodOf(cut(s, method, 3)) != '?') &&
               (medium == 0 || mediumOf(cut(s, medium, 6)) != '?');
      };
      if (fits(p, p + 4)) {  // both codes, or blank columns
        e.method = methodOf(cut(s, p, 3));
        e.medium = mediumOf(cut(s, p + 4, 6));
        t0 = p + 11;
      } else if (cut(s, p, 1) == " " && fits(0, p + 1) && !trimBlanks(cut(s, p + 1, 6)).empty()) {
        e.method = db::kUnknownCodeLetter;
        e.medium = mediumOf(cut(s, p + 1, 6));
        t0 = p + 8;
      } else if (fits(p, 0) && !trimBlanks(cut(s, p, 3)).empty() && cut(s, p + 3, 2) == "  ") {
        e.method = methodOf(cut(s, p, 3));
        e.medium = db::kUnknownCodeLetter;
        t0 = p + 5;
      } else {
        e.method = methodOf(cut(s, p, 3));
        e.medium = mediumOf(cut(s, p + 4, 6));
        if (e.method == '?') problems += " method code \"" + rtrim(cut(s, p, 3)) + "\";";
        if (e.medium == '?') problems += " medium code \"" + rtrim(cut(s, p + 4, 6)) + "\";";
        t0 = p + 11;
      }
    } else {
      e.medium = mediumOf(cut(s, p, 6));
      t0 = p + 7;
      if (e.medium == '?') {
        if (cut(s, p, 1) == " ") {
          e.medium = db::kUnknownCodeLetter;
          t0 = p + 1;
        } else {
          problems += " medium code \"" + rtrim(cut(s, p, 6)) + "\";";
        }
      }
    }
    if (e.method == '?') e.method = ' ';
    if (e.medium == '?') e.medium = ' ';
    // Temperature: right-justified in 4, wider ones push the rest right.
    const std::size_t degrees = s.find(kDegrees, t0);
    std::size_t tEnd = t0 + 4;
    if (degrees != std::string::npos && degrees < t0 + 10) {
      tEnd = std::max(tEnd, degrees + 2);
    } else {
      while (tEnd < s.size() && s[tEnd] != ' ') ++tEnd;
      // A text that is no temperature has a blank appended, which can push the rest right too.
      tEnd = std::max(tEnd, t0 + display::temperatureText(trimmedOfBlanks(cut(s, t0, tEnd - t0))).size());
    }
    e.temp = storedTemperature(cut(s, t0, tEnd - t0));
    // Ionic strength: right-justified in 5 after a blank, likewise.
    const std::size_t c0 = tEnd + 1;
    std::size_t cEnd = c0 + 5;
    while (cEnd < s.size() && s[cEnd] != ' ') ++cEnd;
    e.conc = storedConcentration(cut(s, c0, cEnd - c0));
    cEnd = std::max(cEnd, c0 + display::ionicStrengthText(e.conc).size());
    std::size_t zone = 0;
    if (full) {
      e.calib = cut(s, cEnd + 1, 1)[0];
      const std::string flags = cut(s, cEnd + 3, 4);
      for (int k = 0; k < 4; ++k) e.flags[static_cast<std::size_t>(k)] = flags[static_cast<std::size_t>(k)] != ' ';
      const char iupac = cut(s, cEnd + 8, 1)[0];
      e.iupac = iupac == ' ' ? '#' : iupac;
      zone = cEnd + 10;
    } else {
      zone = std::max<std::size_t>(38, cEnd);
    }
    if (zone < tail.zoneEnd) constants(s.substr(zone, tail.zoneEnd - zone), e, problems);
    // Beta lines (right-justified, so they begin with blanks), then comments.
    int betas = 0, comments = 0;
    while (i_ < lines_.size() && !isDashes(i_) && !isStars(i_)) {
      const std::string l = rtrim(text(i_));
      if (l.empty()) {
        ++i_;
        continue;
      }
      if (startsSection(l) || l == "REFERENCES" || l == "EXPLANATORY NOTES") break;
      e.text += "\n" + l;
      if (l[0] == ' ' && comments == 0 && betas < 4) {
        // The stored field (30 characters) right-justified to the line's width less 6: its own leading
        // blanks stand after that column.
        const std::size_t column = width() - 6 - 30;
        e.beta[static_cast<std::size_t>(betas++)] = l.substr(std::min(column, l.find_first_not_of(' ')));
      } else if (l[0] != ' ' && comments < (full ? 2 : 1)) {
        (comments++ == 0 ? e.comm1 : e.comm2) = l;
      } else {
        unplaced(i_, "more beta or comment lines than an experiment holds");
      }
      ++i_;
    }
    if (!problems.empty()) unplaced(at, "read without:" + problems.substr(0, problems.size() - 1));
    if (current_.empty()) {
      unplaced(at, "an experiment before any ligand");
    } else {
      e.ligand = current_;
      section().experiments.push_back(std::move(e));
    }
    state_ = State::Experiment;
  }

  // "K1=" value, then "B2=" or "K2=" value, each stored in 6 characters.
  static void constants(const std::string& zone, ExportExperiment& e, std::string& problems) {
    std::string z = zone;
    std::vector<std::pair<std::string, std::size_t>> labels;
    for (std::size_t p = 0; p + 3 <= z.size(); ++p) {
      const std::string_view l = std::string_view(z).substr(p, 3);
      if ((l == "K1=" || l == "K2=" || l == "B2=") && (p == 0 || z[p - 1] == ' ')) labels.emplace_back(l, p);
    }
    if (labels.empty()) {
      if (!trimBlanks(z).empty()) problems += " constants \"" + trimmedOfBlanks(z) + "\";";
      return;
    }
    if (labels.front().second > 0 && !trimBlanks(std::string_view(z).substr(0, labels.front().second)).empty())
      problems += " text before the constants;";
    for (std::size_t k = 0; k < labels.size(); ++k) {
      const std::size_t from = labels[k].second + 3;
      const std::size_t to = k + 1 < labels.size() ? labels[k + 1].second : z.size();
      std::string value = rtrim(z.substr(from, to - from));
      if (value.size() > 6) problems += " a constant wider than its field (" + value + ");";
      std::string& slot = labels[k].first == "K1=" ? e.k1 : labels[k].first == "K2=" ? e.k2 : e.b2;
      slot = value;
    }
  }

  void skipExperimentLines() {
    while (i_ < lines_.size() && !isDashes(i_) && !isStars(i_)) {
      if (!blank(i_)) unplaced(i_, "a line of an experiment that could not be read");
      ++i_;
    }
    state_ = State::Experiment;
  }

  // "  " year initials "  " authors "; " journal " (" year ")", continued on
  // the next printed lines where the print cut it.
  void reference() {
    const std::size_t at = i_;
    std::string s = rtrim(text(i_));
    ++i_;
    std::string lastPrinted = s;
    while (options_.printWidth > 0 && i_ < lines_.size() && !blank(i_)) {
      const std::string next = rtrim(text(i_));
      const bool startsReference = next.size() > 6 && next.rfind("  ", 0) == 0 && allDigits(next.substr(2, 4));
      if (startsReference || next == "EXPLANATORY NOTES" || isDashes(i_) || next.rfind("END", 0) == 0) break;
      s = joinedPrint(s, lastPrinted, next, options_.printWidth);
      lastPrinted = next;
      ++i_;
    }
    ExportReference r;
    r.line = static_cast<int>(at);
    // The print drops the blank where it cuts a line: "; " may have lost its blank.
    std::size_t semicolon = s.find("; ");
    std::size_t journalStart = semicolon + 2;
    if (semicolon == std::string::npos) {
      semicolon = s.find(';');
      journalStart = semicolon + 1;
    }
    if (s.size() < 8 || s.rfind("  ", 0) != 0 || !allDigits(s.substr(2, 4)) || semicolon == std::string::npos ||
        s.back() != ')') {
      unplaced(at, "expected a reference line: code, authors \"; \" journal (year)");
      return;
    }
    r.year = s.substr(2, 4);
    std::size_t p = 6;
    while (p < semicolon && s[p] != ' ') ++p;
    r.initials = s.substr(6, p - 6);
    r.authors = trimmedOfBlanks(s.substr(p, semicolon - p));
    std::string journal = s.substr(journalStart);
    const std::size_t open = journal.rfind('(');
    if (open == std::string::npos || journal.size() - open != 6 || !allDigits(journal.substr(open + 1, 4))) {
      unplaced(at, "expected the year in brackets at the end of the reference line");
      return;
    }
    r.journal = trimmedOfBlanks(journal.substr(0, open));
    section().references.push_back(std::move(r));
  }

  ExportText& out_;
  std::vector<SourceLine>& lines_;
  std::string file_;
  ReadOptions options_;
  std::size_t i_ = 0;
  State state_ = State::Outside;
  std::string current_;  // accession number of the ligand of the experiments that follow
};

// The Windows-1252 byte of a code point, 0 when the code page lacks it.
unsigned char windows1252Byte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (unsigned b = 0x80; b < 0xA0; ++b)
    if (textkit::windows1252CodePoint(static_cast<unsigned char>(b)) == cp) return static_cast<unsigned char>(b);
  return 0;
}

// Decodes one UTF-8 sequence at s[i] and moves past it; false for an invalid one.
bool decodeUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    cp = c;
    ++i;
    return true;
  }
  const std::size_t n = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
  if (n == 0 || i + n >= s.size()) return false;
  cp = c & (0x3F >> n);
  for (std::size_t k = 1; k <= n; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (d & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += n + 1;
  return true;
}

bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  char32_t cp = 0;
  while (i < s.size())
    if (!decodeUtf8(s, i, cp)) return false;
  return true;
}

}  // namespace

std::string whereText(const SourceLine& l) {
  if (l.page > 0) return "page " + std::to_string(l.page) + ", line " + std::to_string(l.line);
  return "line " + std::to_string(l.line);
}

std::string windows1252FromUtf8(std::string_view utf8, int* lost) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    if (!decodeUtf8(utf8, i, cp)) {
      ++i;
      cp = 0xFFFD;
    }
    const unsigned char b = windows1252Byte(cp);
    if (b == 0 && cp != 0) {
      out += '?';
      if (lost) ++*lost;
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

bool textFileLines(const std::string& bytes, const std::string& fileName, std::vector<SourceLine>& lines,
                   std::string& error) {
  lines.clear();
  std::string_view text(bytes);
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    error = fileName + ": the text is in UTF-16 or UTF-32; save it as UTF-8 or Windows-1252 text";
    return false;
  }
  bool utf8 = false;
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.remove_prefix(3);
    utf8 = true;
  }
  if (text.find('\0') != std::string_view::npos) {
    // UTF-16 text has a zero byte beside every ASCII character, all on the same side.
    std::size_t even = 0, odd = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\0') ++(i % 2 ? odd : even);
    const bool utf16 = std::min(even, odd) == 0 && std::max(even, odd) * 3 >= text.size();
    error = fileName + (utf16 ? ": the text is in UTF-16 or UTF-32; save it as UTF-8 or Windows-1252 text"
                              : ": this is not a text file (it holds binary bytes)");
    return false;
  }
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != 0x1A) {
      error = fileName + ": this is not a text file (it holds control bytes)";
      return false;
    }
  }
  utf8 = utf8 || validUtf8(text);
  int number = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    std::string_view raw = text.substr(start, i - start);
    if (i == text.size() && raw.empty()) break;
    std::string line = utf8 ? windows1252FromUtf8(raw) : std::string(raw);
    std::replace(line.begin(), line.end(), '\t', ' ');
    line.erase(std::remove(line.begin(), line.end(), static_cast<char>(0x1A)), line.end());
    line.erase(std::remove(line.begin(), line.end(), '\f'), line.end());
    lines.push_back({std::move(line), ++number, 0});
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return true;
}

bool readExportText(std::vector<SourceLine> lines, const std::string& fileName, const ReadOptions& options,
                    ExportText& out, std::string& error) {
  out = {};
  out.lines = std::move(lines);
  Reader reader(out, fileName, options);
  return reader.run(error);
}

}  // namespace talvex::importer
