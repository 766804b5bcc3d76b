/*
 * Compares stored constants (K1, K2 or B2) of two metals across ligands in the experiments table,
 * then builds the output lines, header and clipboard text for the result window. The Higher output
 * lists a ligand when, in the chosen medium, metal 1's highest value is above metal 2's lowest.
 * The ratio outputs walk the experiments in groups of records that share a reference and a ligand,
 * and turn the lg difference between the two metals into a ratio. runComparison saves the table
 * settings, opens the needed indexes and drives both walks through a shared Run, which gathers
 * lines, experiments, ligands and references into the QueryState; afterwards it restores the
 * settings and either clears what the run filled or fills the texts and list summaries.
 * prepareComparison runs beforehand and decides, with the user, which existing specifications are
 * cleared.
 */
#include "talvex/calc/CompareMets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>

#include "talvex/db/Tables.h"
#include "talvex/match/Prf_Code.h"
#include "talvex/spec/CleanText.h"
#include "talvex/spec/Specifications.h"
#include "textkit/FieldWidth.h"
#include "textkit/Text.h"

namespace talvex::calc {

namespace {

using spec::ListKind;

using textkit::trimmedOfControlsAndBlanks;

// Pads with leading blanks up to width and returns longer text unchanged; for example "Cu" at
// width 10 gets eight blanks in front.
std::string rightAligned(std::string s, std::size_t width) {
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

// A text at most `width` long.
std::string cut(std::string_view s, std::size_t width) { return textkit::toWidth(s, width, textkit::Width::AtMost); }

// A field of the current record as stored, padded to its width.
std::string_view stored(const xbase::Table& t, int pos) { return pos > 0 ? t.rawField(pos) : std::string_view(); }

// " ligands " or " listed ligands ".
std::string ligandWord(int ligandCount) { return ligandCount < 2 ? " ligands " : " listed ligands "; }

// Both ratio outputs count as ratios, and only Higher does not; this choice picks the index, the
// full-output message and whether lines are sorted.
bool isRatio(CompareOutput o) { return o != CompareOutput::Higher; }

// The strict conversion of a cleaned constant text; false when it is not a number.
bool toNumber(const std::string& text, double& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // The '+' is skipped only when more follows it, so "+" alone still reaches from_chars and fails.
  if (text.size() > 1 && text.front() == '+') ++begin;  // "+1.5" reads as 1.5
  const auto r = std::from_chars(begin, end, value);
  // The whole text must be consumed, so "1.5x" is rejected even though from_chars reads 1.5 from
  // it; an empty text fails on its own.
  return r.ec == std::errc() && r.ptr == end;
}

std::string conversionMessage(const std::string& text) { return "'" + text + "' is not a valid floating point value"; }

// "(ratios >= 1 of values of " or "(ratios of values of " + K + " for " + M1 + " to values of " + K + " for " + M2 +
// ")".
std::string ratioTail(const CompareChoices& c) {
  // For example, Ratios with K1 and metals Cu and Zn gives "(ratios of values of K1 for Cu to
  // values of K1 for Zn)".
  const std::string k = constantShortName(c.constant);
  return std::string(c.output == CompareOutput::RatiosAboveOne ? "(ratios >= 1 of values of "
                                                               : "(ratios of values of ") +
         k + " for " + c.name1 + " to values of " + k + " for " + c.name2 + ")";
}

// The ligand's columns of an output line: EMPFORM as stored, and the first 40 characters of FULL_NAME.
struct LigandColumns {
  std::string empform, name;
};

// The run over the open tables, shared by both outputs.
class Run {
 public:
  Run(QueryState& q, const CompareChoices& c, CompareStop& stop, CompareProgress& progress, platform::Dialogs& dialogs)
      : q_(q), d_(*q.database), c_(c), stop_(stop), progress_(progress), dialogs_(dialogs) {
    // This is taken before the run adds anything, because add() appends ligands when the list
    // started empty. Later checks must therefore use this flag and not q.ligands.empty().
    ligandListWasEmpty_ = q.ligands.empty();
    const xbase::Table& e = d_.experiments;
    // Positions are looked up once; a position of 0 makes stored() return an empty view, so a
    // missing field reads as empty.
    ligPos_ = e.fieldPos("LIGANDID");
    metPos_ = e.fieldPos("METALNUM");
    valPos_ = e.fieldPos(constantField(c.constant));
    medPos_ = e.fieldPos("MEDIUM");
    yrPos_ = e.fieldPos("REFYR");
    inPos_ = e.fieldPos("REFIN");
    empPos_ = d_.ligands.fieldPos("EMPFORM");
    namePos_ = d_.ligands.fieldPos("FULL_NAME");
  }

  bool ended() const { return ended_; }
  int count() const { return count_; }
  std::vector<std::string>& output() { return output_; }
  bool ligandListWasEmpty() const { return ligandListWasEmpty_; }

  // After every record: the window's turn, then the stop flags.
  void breathe() {
    // The stop flags are read only after the window's turn, so a stop request handled during the
    // yield ends the run on this record.
    dialogs_.yieldToUi();
    if (stop_.abort || stop_.cancel) ended_ = true;
  }

  void gaugeStart(std::int64_t maximum) {
    // The gauge runs only when the ligand list started empty; with a given list, gauge() does
    // nothing.
    gauged_ = ligandListWasEmpty_;
    if (gauged_) progress_.gaugeStarted(maximum);
  }
  void gauge(std::int64_t position) {
    if (gauged_) progress_.gauge(position);
  }

  // The cleaned number of the current experiment's constant: false when the
  // field is empty, cleans to nothing, or (message shown, run ended) is not a number.
  bool value(std::string& cleaned, double& v) {
    const std::string raw = trimmedOfControlsAndBlanks(stored(d_.experiments, valPos_));
    // An empty stored field returns false with no message, unlike a text that is not a number.
    if (raw.empty()) return false;
    cleaned = spec::CleanConstantText(raw);
    // A stored "?" alone cleans to nothing: that experiment has no value to compare.
    if (cleaned.empty()) return false;
    if (toNumber(cleaned, v)) return true;
    dialogs_.inform(conversionMessage(cleaned), platform::Severity::Error);
    // A single non-numeric stored constant ends the whole comparison, not just this experiment.
    ended_ = true;
    return false;
  }

  LigandColumns ligand(std::int32_t record) {
    LigandColumns l;
    // When the ligand record cannot be reached, both columns stay empty and the line still gets
    // added.
    if (d_.ligands.go(record)) {
      l.empform = std::string(stored(d_.ligands, empPos_));
      l.name = cut(stored(d_.ligands, namePos_), 40);
    }
    return l;
  }

  // One result: its line, its experiments and its ligand. False when the
  // output is full (message shown, run ended).
  bool add(std::string line, std::initializer_list<std::int32_t> experiments, std::int32_t ligandRecord) {
    // The line that would pass kMaxOutputLines is dropped, so the output holds at most that many
    // lines.
    if (static_cast<int>(output_.size()) >= kMaxOutputLines) {
      dialogs_.inform(isRatio(c_.output) ? kRatiosFullText : kValuesFullText);
      ended_ = true;
      return false;
    }
    ++count_;
    output_.push_back(std::move(line));
    // Each experiment enters the list at most once. Once the list is full, the rest are skipped,
    // and listFullShown_ keeps the message to one per run.
    for (const auto record : experiments) {
      if (q_.experiments.full()) break;
      if (!q_.experiments.contains(record)) q_.experiments.entries.push_back(record);
      if (q_.experiments.full() && !listFullShown_) {
        dialogs_.inform(match::kExperimentListFullText);
        listFullShown_ = true;
      }
    }
    const std::string status = foundText(c_, count_);
    progress_.status(status);
    // A run that started with no ligand list builds that list from its results; otherwise the
    // existing entry is highlighted, and find() returning 0 means the ligand is not listed.
    if (ligandListWasEmpty_) {
      (void)spec::addLigandRecord(q_, d_, ligandRecord, dialogs_);
    } else if (const int at = q_.ligands.find(ligandRecord)) {
      q_.ligands.setHighlighted(at, true);
    }
    return true;
  }

  void addReference(std::int32_t record, std::string text) {
    (void)spec::addReference(q_, record, std::move(text), dialogs_);
  }

  // atoi on the padded stored text, so a blank or non-numeric field gives 0.
  std::int32_t ligandOf() const { return std::atoi(std::string(stored(d_.experiments, ligPos_)).c_str()); }
  std::int32_t metalOf() const { return std::atoi(std::string(stored(d_.experiments, metPos_)).c_str()); }
  std::string referenceOf() const {
    // Year and initials are joined as stored, padding included; runRatios groups records by this
    // text and splits it again after four characters.
    return std::string(stored(d_.experiments, yrPos_)) + std::string(stored(d_.experiments, inPos_));
  }
  bool mediumOk() const { return mediumAccepted(c_.medium, stored(d_.experiments, medPos_)); }

  // These fields are public so that scanExtreme, runHigher and runRatios can reach the tables and
  // choices directly.
  QueryState& q_;
  db::Database& d_;
  const CompareChoices& c_;

 private:
  CompareStop& stop_;
  CompareProgress& progress_;
  platform::Dialogs& dialogs_;
  bool ligandListWasEmpty_ = true;
  bool ended_ = false;
  bool gauged_ = false;
  bool listFullShown_ = false;
  int count_ = 0;
  std::vector<std::string> output_;
  int ligPos_ = 0, metPos_ = 0, valPos_ = 0, medPos_ = 0, yrPos_ = 0, inPos_ = 0, empPos_ = 0, namePos_ = 0;
};

// The extreme value of one ligand with one metal: the highest (HIGHER's
// metal 1) or the lowest (metal 2), the first found among equals.
struct Extreme {
  // found stays false when no record in the chosen medium has a numeric value.
  bool found = false;
  double value = 0;
  std::int32_t record = 0;
  std::string reference;
};

Extreme scanExtreme(Run& run, std::int32_t ligand, int metal, bool highest) {
  xbase::Table& t = run.d_.experiments;
  Extreme x;
  x.value = highest ? -1000 : 1000;
  // With soft seek on, the seek may land on a later key, so the loop checks the metal and ligand
  // of every record before using it.
  t.seek(db::ligandKey(ligand) + db::metalKey(metal));
  while (!t.eof() && !run.ended() && run.metalOf() == metal && run.ligandOf() == ligand) {
    std::string cleaned;
    double v = 0;
    // The strict comparison keeps the first record among equal values.
    if (run.mediumOk() && run.value(cleaned, v) && (highest ? v > x.value : v < x.value)) {
      x.found = true;
      x.value = v;
      x.record = t.recNo();
      x.reference = run.referenceOf();
    }
    t.skip();
    // The loop condition checks ended(), so a stop or a bad value ends the scan after this record.
    run.breathe();
  }
  return x;
}

void runHigher(Run& run) {
  QueryState& q = run.q_;
  // The ligand count comes from the startup data when present, otherwise from the ligands table.
  const int ligandCount = q.startup ? q.startup->LigandCount : run.d_.ligands.recordCount();
  std::vector<std::int32_t> ligands = q.ligands.entries();
  // With no ligand list, every ligand record from 1 to ligandCount is scanned.
  if (ligands.empty()) {
    ligands.reserve(ligandCount);
    for (std::int32_t e = 1; e <= ligandCount; ++e) ligands.push_back(e);
  }
  run.gaugeStart(ligandCount + 1);
  for (const std::int32_t e : ligands) {
    if (run.ended()) break;
    run.gauge(e);
    const Extreme hi = scanExtreme(run, e, run.c_.metal1, true);
    // Metal 2 is scanned only when metal 1 has a value and the run is still going.
    if (!hi.found || run.ended()) continue;
    const Extreme lo = scanExtreme(run, e, run.c_.metal2, false);
    // A ligand is listed only when metal 2's lowest is strictly below metal 1's highest; for
    // example, 5.2 against 4.8 is listed, but 5.2 against 5.2 is not.
    if (!lo.found || lo.value >= hi.value) continue;
    const LigandColumns l = run.ligand(e);
    std::string line =
        rightAligned(no_zeroes(line_it_up(hi.value, 8), 8) + "  " + no_zeroes(line_it_up(lo.value, 8), 8), 21);
    // The reference is shown only when both extremes come from the same reference; otherwise the
    // column is blank.
    line += hi.reference == lo.reference ? " " + hi.reference : std::string(8, ' ');
    line += " " + l.empform + " " + l.name;
    if (!run.add(std::move(line), {hi.record, lo.record}, e)) break;
  }
}

// The first record with the group's key and the metal: its cleaned constant text and number.
struct RatioValue {
  // A nonzero record marks the metal's first record in the group as taken even when its value was
  // not a number, so a later record of that metal cannot stand in for it.
  bool found = false;
  std::string cleaned;
  double value = 0;
  std::int32_t record = 0;
};

void runRatios(Run& run) {
  QueryState& q = run.q_;
  db::Database& d = run.d_;
  xbase::Table& t = d.experiments;
  const int experimentCount = q.startup ? q.startup->ExperimentCount : t.recordCount();
  run.gaugeStart(experimentCount + 1);
  // With a given ligand list, groups of other ligands are still walked, which keeps the gauge
  // advancing, but their values are never read.
  const bool restricted = !run.ligandListWasEmpty();
  const CompareChoices& c = run.c_;
  // The walk starts at the first record in the index's order, so a group's records come one after
  // another.
  t.first();
  std::int64_t position = 0;
  while (!t.eof() && !run.ended()) {
    // One (reference, ligand) group: its records lie together in this order,
    // with each metal's first record (what a seek on the full key finds) among them.
    const std::string reference = run.referenceOf();
    const std::int32_t ligand = run.ligandOf();
    const bool wanted = !restricted || q.ligands.contains(ligand);
    RatioValue x[2];
    while (!t.eof() && run.ligandOf() == ligand && run.referenceOf() == reference) {
      if (wanted) {
        const int metal = run.metalOf();
        for (int i = 0; i < 2; ++i) {
          // Only the first record of each chosen metal in a group is used.
          if (metal != (i == 0 ? c.metal1 : c.metal2) || x[i].record) continue;
          x[i].record = t.recNo();
          x[i].found = run.value(x[i].cleaned, x[i].value);
        }
      }
      t.skip();
      // position counts every record walked, so the gauge reaches experimentCount at the end.
      run.gauge(++position);
      run.breathe();
      if (run.ended()) break;
    }
    // A group yields a line only when both metals have a numeric value.
    if (run.ended() || !x[0].found || !x[1].found) continue;
    const double diff = x[0].value - x[1].value;
    // exp(2.303 × diff) is about 10^diff; for example, lg values 5.0 and 3.0 give diff 2 and a
    // ratio of about 100.
    const double ratio = std::exp(2.303 * diff);
    // RatiosAboveOne drops groups where metal 1's value is below metal 2's, since their ratio is
    // under 1.
    if (c.output == CompareOutput::RatiosAboveOne && ratio < 1) continue;
    // The reference record and its text.
    std::int32_t refRecord = 0;
    std::string refText;
    const std::string year = reference.substr(0, 4), initials = reference.substr(4);
    // The references index is sought with the year turned into its descending key plus the
    // initials. When nothing matches, refRecord stays 0 and the line is still added.
    if (d.references.seek(xbase::descendKey(year) + initials)) {
      refRecord = d.references.recNo();
      refText = year + initials + "  " + d.references.field("JOURNL") + "  " +
                trimmedOfControlsAndBlanks(d.references.field("AUTHOR"));
    }
    const LigandColumns l = run.ligand(ligand);
    // diff + 20 leads the line as a sort key. At the same width, a larger difference sorts higher
    // as text, so the descending sort in fillResultTexts puts the largest difference first;
    // clipboardText later drops these 11 characters.
    std::string line = line_it_up(diff + 20, 10) + " " + line_it_up(ratio, 10) + " " + reference +
                       align_it(x[0].cleaned, 7) + align_it(x[1].cleaned, 7) + " " + l.empform + l.name;
    if (!run.add(std::move(line), {x[0].record, x[1].record}, ligand)) break;
    // The reference is added only after its line has been accepted.
    if (refRecord) run.addReference(refRecord, std::move(refText));
  }
}

}  // namespace

// ---- choices and texts -------------------------------------------------------------

std::string constantField(CompareConstant c) { return constantShortName(c) + "VAL"; }

std::string constantShortName(CompareConstant c) {
  switch (c) {
    case CompareConstant::K1: return "K1";
    case CompareConstant::K2: return "K2";
    case CompareConstant::B2: return "B2";
  }
  // Reached only for a value outside the three cases; such a value then reads as K1.
  return "K1";
}

std::string mediumWord(CompareMedium m) { return m == CompareMedium::Aqueous ? "aqueous" : "non-aqueous"; }

// Aqueous accepts a MEDIUM whose first letter is A to H, and non-aqueous accepts only 'L'. Any
// other letter, or an empty field, is rejected by both.
bool mediumAccepted(CompareMedium m, std::string_view MEDIUM) {
  if (MEDIUM.empty()) return false;
  const char first = MEDIUM.front();
  return m == CompareMedium::Aqueous ? first >= 'A' && first <= 'H' : first == 'L';
}

std::string constantLabel(CompareConstant c) { return "Selected Constant is " + constantShortName(c); }

std::string mediumLabel(CompareMedium m) {
  return m == CompareMedium::Aqueous ? "Selected Medium is Aqueous" : "Selected Medium is Non-Aqueous";
}

OutputTexts outputTexts(CompareOutput o, int ligandCount) {
  // ligandWord carries its own blanks, so the texts below join it without spaces: " ligands " when
  // fewer than two ligands, else " listed ligands ".
  const std::string l = ligandWord(ligandCount);
  OutputTexts t;
  switch (o) {
    case CompareOutput::Higher:
      t.outputLabel = "Outputs experiment list for" + l + "with higher stored constant values";
      t.explanation = "Finds" + l + "whose stored constant values for metal 1 exceed those for metal 2";
      t.status = std::string(kOpeningStatusText);
      // Only Higher shows the medium choice, since only that walk filters by medium.
      t.mediumShown = true;
      break;
    case CompareOutput::RatiosAboveOne:
      t.outputLabel = "Outputs ratios >= 1.0 of stored constant values for" + l + "with metal ions in same reference";
      t.explanation = "Finds ratios >= 1.0 of stored constant values for" + l + "cited with both metal ions";
      t.status = std::string(kRatioStatusText);
      break;
    case CompareOutput::Ratios:
      t.outputLabel = "Outputs ratios of stored constant values for" + l + "with metal ions 1 and 2 in same reference";
      t.explanation = "Finds ratios of stored constant values for" + l + "cited with both metal ions";
      t.status = std::string(kRatioStatusText);
      break;
  }
  return t;
}

RunTexts runTexts(const CompareChoices& c) {
  const std::string k = constantShortName(c.constant);
  switch (c.output) {
    case CompareOutput::Higher:
      return {"Ligands are listed if lg " + k + "  values for metal 1 exceed lg " + k + " values for metal 2",
              "Finding lg " + k + " values for " + c.name1 + "  >  lg " + k + " values for " + c.name2 + " (" +
                  mediumWord(c.medium) + ")"};
    case CompareOutput::RatiosAboveOne:
      return {"Lists ratios >= 1 of " + k + "  values for metal 1 to " + k + " values for metal 2",
              "Finding ratios >= 1 of " + k + " values for " + c.name1 + " to " + k + " values for " + c.name2 +
                  " in same reference"};
    // Ratios leaves the switch and uses the return below it.
    case CompareOutput::Ratios: break;
  }
  return {"Lists ratios of " + k + "  values for metal 1 to " + k + " values for metal 2",
          "Finding ratios of " + k + " values for " + c.name1 + " to " + k + " values for " + c.name2 +
              " in same reference"};
}

std::string foundText(const CompareChoices& c, int count) {
  const std::string k = constantShortName(c.constant), n = std::to_string(count);
  if (c.output == CompareOutput::Higher)
    return "Found " + n + " lg " + k + " values for " + c.name1 + "  >  lg " + k + " values for " + c.name2 + " (" +
           mediumWord(c.medium) + ")";
  return "Found " + n + (c.output == CompareOutput::RatiosAboveOne ? " ratios >= 1 of " : " ratios of ") + k +
         " values for " + c.name1 + " to " + k + " values for " + c.name2 + " (same ref)";
}

// ---- number helpers --------------------------------------------------------------------

std::string line_it_up(double x, int width) {
  char buffer[64];
  const double a = std::fabs(x);
  // Magnitudes under 0.01 or over 999, including 0, use exponent form. For example, 1234.5 becomes
  // "1.23E+03", and align_it gives "  1.23E+03".
  if (a < 0.01 || a > 999) {
    // "1.23e+03" with at least two exponent digits, as "1.23E+03".
    std::snprintf(buffer, sizeof buffer, "%.2E", x);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.3f", x);
  }
  return align_it(trimmedOfControlsAndBlanks(buffer), width);
}

std::string align_it(std::string text, int width) {
  // A text without a dot gets ".0", so "7" becomes "7.0" and is then aligned like any other
  // number.
  if (text.find('.') == std::string::npos) text += ".0";
  const std::size_t dot = text.find('.');  // 0-based: position dot + 1
  // Left-pads so the dot lands at index 3; for example, "7.0" becomes "  7.0". A dot already at
  // index 3 or later gets no padding, and the text is never shortened.
  if (dot < 3) text.insert(0, 3 - dot, ' ');
  if (text.size() < static_cast<std::size_t>(width)) text.append(width - text.size(), ' ');
  return text;
}

std::string no_zeroes(std::string text, int width) {
  // The check looks at the characters that end at index width - 1, and only when the text is at
  // least width long.
  const auto endsAt = [&](std::string_view what) {
    const int start = width - static_cast<int>(what.size());
    return start >= 0 && static_cast<std::size_t>(width) <= text.size() &&
           std::string_view(text).substr(start, what.size()) == what;
  };
  // For example, "  5.200 " at width 8 ends in "00 ", so both zeros become blanks; "  5.230 " ends
  // in "0 ", so only the last zero does.
  if (endsAt("00 ")) {
    text[width - 3] = text[width - 2] = ' ';
  } else if (endsAt("0 ")) {
    text[width - 2] = ' ';
  }
  return text;
}

// ---- header and clipboard ------------------------------------------------------------------

std::vector<std::string> headerLines(const CompareChoices& c, const CompareHeader& header, std::string_view status) {
  const std::string k = constantShortName(c.constant);
  std::vector<std::string> h;
  h.push_back("Recorded for " + header.userName);
  h.push_back("from Orvale on " + header.dateText);
  h.emplace_back(status);
  if (c.output == CompareOutput::Higher) {
    // The Higher column heads sit over the two values and the SameRef column, and the next line
    // puts the metal names under them.
    h.push_back("     lg " + k + "     lg " + k + "  SameRef Ligand");
    h.push_back(rightAligned(c.name1, 10) + rightAligned(c.name2, 10));
  } else {
    h.push_back("  Ratio      Ref.  lg " + k + "  lg " + k + "  Ligand");
    h.push_back("    " + k + rightAligned(c.name1, 18) + "  " + c.name2);
  }
  return h;
}

std::string clipboardText(CompareOutput output, const std::vector<std::string>& header,
                          const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < header.size(); ++i) {
    // A blank line separates the three record lines from the column heads at index 3.
    if (i == 3) text += "\r\n";
    text += cut(header[i], 92) + "\r\n";
  }
  // Both outputs stop before the text would pass the clipboard buffer's size.
  for (const auto& line : lines) {
    // Ratio lines lose their first 11 characters, which are the sort key and its blank; a line of
    // 11 characters or fewer becomes empty.
    const std::string l = output == CompareOutput::Higher ? line : cut(line.size() > 11 ? line.substr(11) : "", 92);
    // The two characters counted are the CRLF; the text ends at the first line that would pass the
    // limit, and no later lines are tried.
    if (text.size() + l.size() + 2 > kClipboardLimit) break;
    text += l + "\r\n";
  }
  return text;
}

std::string editorQuestion(bool textEditor) {
  return textEditor ? "Results on Clipboard - click Yes to call the text editor now, then click Edit/Paste\r\n"
                      "  (if No, you can still paste into a word processor)"
                    : "Results on Clipboard - click Yes to call the text editor now, then click Edit/Paste\r\n"
                      "  (if No, you can still paste into a word processor - the text is long)";
}

std::vector<std::string> metalNames(db::Database& database, int metalCount) {
  std::vector<std::string> names;
  xbase::Table& m = database.metals;
  // The metals are read in record order, so names[i] is record i + 1; the loop stops at the first
  // record that cannot be reached, and the previous order is put back.
  const int previous = m.order();
  m.selectOrder(0);
  const int pos = m.fieldPos("MFORM");
  for (int r = 1; r <= metalCount && m.go(r); ++r) names.push_back(trimmedOfControlsAndBlanks(stored(m, pos)));
  m.selectOrder(previous);
  return names;
}

// ---- the run ------------------------------------------------------------------------------

namespace {

// The orders and seek settings the comparison changes, put back as they were.
class SavedTableSettings {
 public:
  // Only the references' and ligands' orders are saved; restore() always returns the experiments
  // to order 0. env_ refers to the shared environment, so restore() writes back into it.
  explicit SavedTableSettings(db::Database& d)
      : d_(d),
        env_(d.experiments.environment()),
        softSeek_(env_.softSeek),
        exact_(env_.exact),
        refOrder_(d.references.order()),
        ligOrder_(d.ligands.order()) {}

  void restore() {
    d_.experiments.selectOrder(0);
    d_.references.selectOrder(refOrder_);
    d_.ligands.selectOrder(ligOrder_);
    env_.softSeek = softSeek_;
    env_.exact = exact_;
  }

 private:
  db::Database& d_;
  xbase::Environment& env_;
  const bool softSeek_, exact_;
  const int refOrder_, ligOrder_;
};

// The experiments in the comparison's order (the ratios also the references
// by short reference), the ligands in record order. False when an index
// cannot be opened (message shown).
bool openComparisonOrders(db::Database& d, bool ratios, platform::Dialogs& dialogs) {
  const auto open = [&](xbase::Table& table, const char* file) {
    if (table.openIndex(d.path(file))) return true;
    dialogs.inform(table.lastError());
    return false;
  };
  // The ligands are put in record order, so Run::ligand() can reach a ligand by its record number.
  d.ligands.selectOrder(0);
  // The Higher walk seeks on ligand then metal keys, with an index chosen by edition; the ratio
  // walk needs records grouped by reference and ligand.
  const char* experimentIndex = ratios                           ? "index_rl.nsx"
                                : d.edition == db::Edition::Full ? "indexlmr.nsx"
                                                                 : "index_lm.nsx";
  // The references index is opened only for ratios, and only after the experiments index has
  // opened.
  return open(d.experiments, experimentIndex) && (!ratios || open(d.references, "IndShRef.nsx"));
}

// HIGHER looks at one medium, set as if chosen on the details page.
void setHigherMedium(QueryState& q, const CompareChoices& c, CompareResult& result) {
  spec::DetailsPage page;
  // The entry is the details page's value for the chosen medium; derive() turns it into the medium
  // specification for this edition.
  page.mediumEntry = c.medium == CompareMedium::Aqueous ? 13 : 12;
  q.details.derive(page, q.database->edition);
  q.updateAllEmpty();
  // This flag lets clearComparedLists reset the details afterwards when the run has no results.
  result.detailsMediumSet = true;
}

// Without results the lists the run filled go, and so does the medium it set.
void clearComparedLists(QueryState& q, const Run& run, bool ratios, const CompareResult& result) {
  spec::clearListSilently(q, ListKind::Metal);
  // The ligand list is cleared only when the run built it; a list the user gave is kept.
  if (run.ligandListWasEmpty()) spec::clearListSilently(q, ListKind::Ligand);
  if (ratios) spec::clearListSilently(q, ListKind::Reference);
  if (result.detailsMediumSet) {
    q.details.reset();
    q.details.ListChanged = true;
  }
  match::discardExperimentList(q);
  q.updateAllEmpty();
}

// The output lines (the ratios largest lg difference first), the header and
// the clipboard text.
void fillResultTexts(CompareResult& result, const CompareChoices& c, const CompareHeader& header, Run& run,
                     bool ratios) {
  result.outcome = CompareOutcome::Results;
  result.status = foundText(c, run.count());
  result.output = std::move(run.output());
  // Ratio lines sort as text in descending order, which puts their leading diff + 20 column, and
  // so the largest difference, first.
  if (ratios) std::sort(result.output.begin(), result.output.end(), std::greater<>());
  result.header = headerLines(c, header, result.status);
  result.clipboard = clipboardText(c.output, result.header, result.output);
  // The editor is offered only when the header and the output together fit within kEditorLineLimit
  // lines.
  result.editorOffered = static_cast<int>(result.output.size() + result.header.size()) <= kEditorLineLimit;
}

// The lists the main window shows: the two metals, and summaries that say
// which comparison filled them.
void summarizeComparedLists(QueryState& q, const CompareChoices& c, bool ratios) {
  db::Database& d = *q.database;
  (void)spec::addMetalRecord(q, d, c.metal1);
  (void)spec::addMetalRecord(q, d, c.metal2);
  const std::string k = constantShortName(c.constant);
  const std::string ligands = std::to_string(q.ligands.count());
  if (ratios) {
    const std::string tail = ratioTail(c);
    // The reference count is read after the run, so it counts the references that results added.
    q.references.summaryText = "List contains " + std::to_string(q.references.count()) + " references " + tail;
    q.metals.summaryText = "List contains 2 metals " + tail;
    q.ligands.summaryText = "List contains " + ligands + " ligands " + tail;
  } else {
    const std::string tail = "values of lg " + k + " for " + c.name1 + " > values of lg " + k + " for " + c.name2 + ")";
    q.metals.summaryText = "List contains 2 metals (" + tail;
    q.ligands.summaryText = "List contains " + ligands + " ligands ((" + tail;
  }
  q.updateAllEmpty();
  match::refreshSummary(q);
}

}  // namespace

CompareResult runComparison(QueryState& q, const CompareChoices& c, const CompareHeader& header, CompareStop& stop,
                            CompareProgress& progress, platform::Dialogs& dialogs) {
  CompareResult result;
  // Without a database or both metals chosen, a default result is returned and nothing is touched.
  if (!q.database || !c.bothChosen()) return result;
  if (c.name1 == c.name2) {
    dialogs.inform(kSameMetalsText);
    result.outcome = CompareOutcome::SameMetals;
    return result;
  }
  db::Database& d = *q.database;
  const bool ratios = isRatio(c.output);

  // The tables: experiments in the comparison's order, soft seek on, exact off.
  SavedTableSettings saved(d);
  if (!openComparisonOrders(d, ratios, dialogs)) {
    saved.restore();
    return result;
  }
  xbase::Environment& env = d.experiments.environment();
  // Soft seek lets scanExtreme's partial key land on the first matching record; exact off allows a
  // key that is only the start of the index key.
  env.softSeek = true;
  env.exact = false;

  spec::BusyScope busy(q);
  // The stop flags are reset before the run, so a stop left from an earlier run does not end this
  // one.
  stop = {};
  match::discardExperimentList(q);
  q.experiments.ListOrder = ratios ? 4 : 1;
  const bool quiet = q.QuietMode;
  // Quiet mode stays on for the whole run and is put back before the results are handled.
  q.QuietMode = true;
  if (!ratios) setHigherMedium(q, c, result);

  Run run(q, c, stop, progress, dialogs);
  if (ratios)
    runRatios(run);
  else
    runHigher(run);
  q.QuietMode = quiet;
  saved.restore();

  result.count = run.count();
  // Only cancel throws results away; a run ended by abort keeps what it found when the count is
  // above zero.
  if (stop.cancel) {
    clearComparedLists(q, run, ratios, result);
    result.outcome = CompareOutcome::Cancelled;
    return result;
  }
  if (run.count() == 0) {
    clearComparedLists(q, run, ratios, result);
    dialogs.inform(kNoLigandsText);
    result.outcome = CompareOutcome::NoResults;
    return result;
  }
  fillResultTexts(result, c, header, run, ratios);
  // Both metals are added to the metal list only when there are results; without them,
  // clearComparedLists empties that list instead.
  summarizeComparedLists(q, c, ratios);
  return result;
}

// ---- before the window opens ---------------------------------------------------------------

CompareStart prepareComparison(QueryState& q, platform::Dialogs& dialogs) {
  // While busy, nothing opens. With no experiment list and no specifications other than ligands,
  // the window opens at once and keeps any ligand list as it is.
  if (q.busy) return CompareStart::Refused;
  const bool list = !q.experiments.empty();
  const bool ligands = !q.ligands.empty();
  const bool others = !q.metals.empty() || !q.references.empty() || !q.details.empty || q.AnyMetalIon;
  if (!list && !others) return CompareStart::Open;

  const auto clearOthers = [&] {
    // NoConfirm is forced on while clearing so no clear asks again, then put back to its earlier
    // value.
    const bool noConfirm = q.NoConfirm;
    q.NoConfirm = true;
    (void)spec::clearDetails(q);
    (void)spec::clearSpecification(q, ListKind::Reference, dialogs);
    (void)spec::clearSpecification(q, ListKind::Metal, dialogs);
    match::discardExperimentList(q);
    q.NoConfirm = noConfirm;
    match::refreshSummary(q);
  };
  const auto clearAll = [&] {
    const bool noConfirm = q.NoConfirm;
    q.NoConfirm = true;
    (void)spec::clearAllSpecifications(q, dialogs);
    match::discardExperimentList(q);
    q.NoConfirm = noConfirm;
    match::refreshSummary(q);
    return CompareStart::ClearedAll;
  };

  if (ligands && others) {
    // With ligands and other specifications, the user first chooses to keep the ligands and clear
    // the rest. Declining that leads to a second question about clearing everything, and declining
    // both refuses the comparison.
    if (dialogs.confirm(kKeepLigandsClearOthersQuestion)) {
      clearOthers();
      dialogs.inform(kKeptLigandsText);
      return CompareStart::KeptLigands;
    }
    if (!dialogs.confirm(kClearAllQuestion)) {
      dialogs.inform(list ? kNoComparisonListText : kNoComparisonSpecificationsText);
      return CompareStart::Refused;
    }
    return clearAll();
  }
  if (ligands) {
    // Only the ligand list and an experiment list: the comparison makes a list of its own.
    if (dialogs.confirm(kKeepLigandsQuestion)) {
      clearOthers();
      return CompareStart::KeptLigands;
    }
    return clearAll();
  }
  // Here there are no ligands but there is a list or other specifications; everything is cleared
  // only when the user agrees.
  if (!dialogs.confirm(kClearAllQuestion)) {
    dialogs.inform(list ? kNotWhileListText : kNotWhileSpecificationsText);
    return CompareStart::Refused;
  }
  return clearAll();
}

}  // namespace talvex::calc
