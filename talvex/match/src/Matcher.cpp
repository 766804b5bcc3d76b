// "Match Specifications", the matcher with its strategies and record tests,
// cancelling and discarding the experiment list, and the list commands.
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "textkit/Text.h"
#include "talvex/db/Vocabularies.h"
#include "talvex/match/Prf_Code.h"
#include "talvex/spec/CleanText.h"
#include "xbase/Fts.h"

namespace talvex::match {

namespace {

// Joins every decimal digit and skips everything else, signs and points included. For example, "19
// 85" gives 1985, "-3.5" gives 35, and empty text gives 0.
int wholeOf(std::string_view v) {
  int n = 0;
  for (char c : v)
    if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
  return n;
}

// A whole number as text: optional sign and at least one digit, after blanks.
bool readsAsWhole(std::string_view v, int& value) {
  v = textkit::trimControlsAndBlanks(v);
  std::size_t i = 0;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) ++i;
  // Only the first character after the sign is checked. For example, "+25C" passes here, and its
  // value is left to readWholeNumber.
  if (i >= v.size() || v[i] < '0' || v[i] > '9') return false;
  value = spec::readWholeNumber(v);
  return true;
}

bool logicalTrue(std::string_view raw) {
  // Only a first character of T, t, Y or y counts as true; empty text is false.
  return !raw.empty() && (raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y');
}

// Field positions of the experiment table, looked up once per run. The constant position stays 0
// when no constant name is given, and raw() reads position 0 as an empty field.
struct Fields {
  int lig = 0, met = 0, refyr = 0, refin = 0, method = 0, medium = 0, temp = 0, conc = 0, calib = 0, constant = 0,
      comm1 = 0, comm2 = 0, iupac = 0;
  int flag[4] = {0, 0, 0, 0};
  explicit Fields(const xbase::Table& t, const std::string& constantName) {
    lig = t.fieldPos("LIGANDID");
    met = t.fieldPos("METALNUM");
    refyr = t.fieldPos("REFYR");
    refin = t.fieldPos("REFIN");
    method = t.fieldPos("METHOD");
    medium = t.fieldPos("MEDIUM");
    temp = t.fieldPos("TEMP");
    conc = t.fieldPos("CONC");
    calib = t.fieldPos("CALIB");
    if (!constantName.empty()) constant = t.fieldPos(constantName + "VAL");
    comm1 = t.fieldPos("COMM1");
    comm2 = t.fieldPos("COMM2");
    iupac = t.fieldPos("IUPAC");
    for (int k = 0; k < 4; ++k) flag[k] = t.fieldPos("IFLAG" + std::to_string(k + 1));
  }
};

// One run of the matcher over the experiment table.
class Run {
 public:
  // seen_ has recordCount plus 2 slots, so every record number up to recordCount indexes it
  // directly; a negative count is treated as 0. The comment phrase is upper-cased once here.
  // Reference checks are left out under the References strategy because that scan already walks
  // only the listed references.
  Run(QueryState& q, platform::Dialogs& dialogs, Strategy strategy)
      : q_(q),
        d_(*q.database),
        t_(q.database->experiments),
        dialogs_(dialogs),
        f_(t_, q.details.constantName),
        full_(q.edition == db::Edition::Full),
        strategy_(strategy),
        seen_(static_cast<std::size_t>(std::max(0, t_.recordCount())) + 2, false) {
    const auto& ds = q.details;
    phrase_ = textkit::upperAscii(std::string(textkit::trimControlsAndBlanks(ds.CommentKey)));
    checkYears_ = full_ && (q.yearRange.active || !q.references.empty());
    checkReferences_ = full_ && !q.references.empty() && strategy != Strategy::References;
  }

  bool ended() const { return ended_; }
  MatchResult result() const { return result_; }

  // Tests the current record, adds it when it passes, yields and advances
  // the gauge. Returns false when every scan must end.
  bool visit(bool candidate = true) {
    // A record that is not a candidate is not tested but still yields to the interface and
    // advances the gauge.
    if (candidate && test()) {
      const std::int32_t r = t_.recNo();
      q_.experiments.entries.push_back(r);
      seen_[static_cast<std::size_t>(r)] = true;
      if (q_.matchWindow) q_.matchWindow->matchMessage(foundText(q_.experiments.count()));
      // The record that fills the list is kept; the Full result then ends every scan.
      if (q_.experiments.full()) {
        dialogs_.inform(kExperimentListFullText);
        result_ = MatchResult::Full;
        ended_ = true;
      }
    }
    dialogs_.yieldToUi();
    ++gauge_;
    if (q_.matchWindow) q_.matchWindow->gauge(gauge_);
    // A stop request is noticed after each visited record and ends the run with Stopped.
    if (!ended_ && q_.MatchStopRequested) {
      result_ = MatchResult::Stopped;
      ended_ = true;
    }
    return !ended_;
  }

  // Scans the current order from the current record while cond() holds;
  // only records for which candidate() holds are tested.
  template <class Cond, class Candidate>
  void scan(Cond cond, Candidate candidate) {
    // The scan ends at the first record where cond() fails. This relies on the open index keeping
    // equal keys together.
    while (!ended_ && !t_.eof() && cond()) {
      if (!visit(candidate())) return;
      t_.skip(1);
    }
  }
  // All records are candidates in this overload.
  template <class Cond>
  void scan(Cond cond) {
    scan(cond, [] { return true; });
  }

  std::string_view raw(int pos) const { return pos ? t_.rawField(pos) : std::string_view{}; }

 private:
  bool test() {
    const std::int32_t r = t_.recNo();
    // Record numbers outside seen_ are rejected before seen_ is indexed.
    if (r <= 0 || static_cast<std::size_t>(r) >= seen_.size()) return false;
    // 1. any metal ion
    if (q_.AnyMetalIon && wholeOf(raw(f_.met)) <= 1) return false;
    // 2. year window and reference list
    if (checkYears_) {
      const int year = wholeOf(raw(f_.refyr));
      if (year < q_.MatchYearLow || year > q_.MatchYearHigh) return false;
    }
    if (checkReferences_ && !referenceListed()) return false;
    // 3. details
    if (!q_.details.empty && !detailsPass()) return false;
    // 4. not yet in the list
    return !seen_[static_cast<std::size_t>(r)];
  }

  // Results are cached by the raw year and initials, so each pair is sought in the reference table
  // once per run. The seek key follows the short-reference index that runMatcher opens first.
  bool referenceListed() {
    std::string key(raw(f_.refyr));
    key += raw(f_.refin);
    const auto it = refCache_.find(key);
    if (it != refCache_.end()) return it->second;
    xbase::Table& refs = d_.references;
    bool listed = false;
    if (refs.seek(xbase::descendKey(std::string(raw(f_.refyr))) + std::string(raw(f_.refin))))
      listed = q_.references.contains(refs.recNo());
    refCache_.emplace(std::move(key), listed);
    return listed;
  }

  // Each given detail must hold. Method, calibration, COMM2, the flags and IUPAC are tested only
  // in the full edition.
  bool detailsPass() const {
    const spec::DetailsSpec& ds = q_.details;
    if (full_ && !ds.method.empty() && textkit::trimControlsAndBlanks(raw(f_.method)) != ds.method) return false;
    if (!ds.medium.empty()) {
      const std::string_view m = raw(f_.medium);
      // A medium of "a" means aqueous. The full edition accepts one letter from A to H; the mini
      // edition asks isAqueousMedium.
      if (std::string(textkit::trimControlsAndBlanks(ds.medium)) == "a") {
        if (full_) {
          const std::string_view v = textkit::trimControlsAndBlanks(m);
          if (v.size() != 1 || v[0] < 'A' || v[0] > 'H') return false;
        } else if (!db::isAqueousMedium(db::Edition::Mini, textkit::trimControlsAndBlanks(m))) {
          return false;
        }
      } else if (textkit::trimControlsAndBlanks(m) != textkit::trimControlsAndBlanks(ds.medium)) {
        return false;
      }
    }
    if (!ds.concText.empty()) {
      const std::string c = std::string(
          textkit::trimControlsAndBlanks(spec::CleanNumberText(textkit::trimControlsAndBlanks(raw(f_.conc)))));
      if (c.empty()) return false;
      if (ds.concNumeric) {
        double v = 0;
        // A numeric ionic strength compares values, so "0.10" and "0.1" both match 0.1.
        if (!spec::readPlainNumber(c, v) || v != ds.concValue) return false;
      } else if (c != ds.concText) {
        return false;
      }
    }
    if (full_ && !ds.calibration.empty()) {
      const std::string_view c = textkit::trimControlsAndBlanks(raw(f_.calib));
      // Asking for calibration M also accepts A.
      if (ds.calibration == "M") {
        if (c != "M" && c != "A") return false;
      } else if (c != ds.calibration) {
        return false;
      }
    }
    if (ds.tempGiven) {
      int v = 0;
      if (!readsAsWhole(spec::CleanNumberText(textkit::trimControlsAndBlanks(raw(f_.temp))), v)) return false;
      // Both temperature bounds are inclusive, and a temperature that does not read as a whole
      // number fails.
      if (v < ds.tempLow || v > ds.tempHigh) return false;
    }
    if (ds.constantGiven) {
      const std::string_view stored = textkit::trimControlsAndBlanks(raw(f_.constant));
      if (std::string(textkit::trimControlsAndBlanks(spec::CleanNumberText(stored))).empty()) return false;
      double v = 0;
      if (!spec::readPlainNumber(spec::CleanConstantText(stored), v)) return false;
      if (v < ds.constLow || v > ds.constHigh) return false;
    }
    if (ds.commentGiven) {
      std::string c = textkit::upperAscii(textkit::trimControlsAndBlanks(raw(f_.comm1)));
      // The two comments are joined with no separator, so the phrase can span the join.
      if (full_) c += textkit::upperAscii(textkit::trimControlsAndBlanks(raw(f_.comm2)));
      if (c.find(phrase_) == std::string::npos) return false;
    }
    if (full_) {
      for (int k = 0; k < 4; ++k)
        if (ds.flags[k] && !logicalTrue(raw(f_.flag[k]))) return false;
      if (ds.iupacRecommended && textkit::trimControlsAndBlanks(raw(f_.iupac)) != "R") return false;
      if (ds.iupacProvisional && textkit::trimControlsAndBlanks(raw(f_.iupac)) != "T") return false;
    }
    return true;
  }

  QueryState& q_;
  db::Database& d_;
  xbase::Table& t_;
  platform::Dialogs& dialogs_;
  Fields f_;
  bool full_;
  Strategy strategy_;
  std::vector<bool> seen_;  // the records on the list; one bit each, cleared at every run
  std::string phrase_;
  bool checkYears_ = false, checkReferences_ = false;
  std::unordered_map<std::string, bool> refCache_;
  std::int64_t gauge_ = 0;
  bool ended_ = false;
  MatchResult result_ = MatchResult::Complete;
};

// Restores what the matcher changes on shared tables and switches.
struct Restore {
  // The destructor runs on every return from runMatcher after construction, failures included. It
  // puts experiments back in record order and references in their saved order, and restores both
  // switches.
  xbase::Environment& env;
  bool softSeek, exact;
  xbase::Table& experiments;
  xbase::Table& references;
  int refOrder;
  ~Restore() {
    experiments.selectOrder(0);
    references.selectOrder(refOrder);
    env.softSeek = softSeek;
    env.exact = exact;
  }
};

// The gauge's maximum: the predicted count when ligands or metals are listed,
// else the number of references, else every experiment.
std::int64_t gaugeMaximum(const QueryState& q) {
  // Ligand or metal lists use the predicted count, otherwise the reference count, otherwise the
  // startup experiment count.
  if (!q.ligands.empty() || !q.metals.empty()) return q.prediction.PredictedCount;
  if (!q.references.empty()) return q.references.count();
  return q.startup->ExperimentCount;
}

// The years a record must lie in: the listed references' years (newest first
// in the table), else the year range, else the database's years.
void setMatchYears(QueryState& q) {
  db::Database& d = *q.database;
  // Entry 1 is the newest reference and the last entry the oldest. For example, listed years 2001
  // down to 1975 give a window of 1975 to 2001.
  if (q.edition == db::Edition::Full && !q.references.empty() && d.references.isOpen()) {
    d.references.go(q.references.entry(1));
    q.MatchYearHigh = wholeOf(d.references.field("SHRFYR"));
    d.references.go(q.references.entry(q.references.count()));
    q.MatchYearLow = wholeOf(d.references.field("SHRFYR"));
  } else if (q.yearRange.active) {
    q.MatchYearLow = q.yearRange.low;
    q.MatchYearHigh = q.yearRange.high;
  } else {
    q.MatchYearLow = q.startup->OldestYear;
    q.MatchYearHigh = q.startup->NewestYear;
  }
}

// Opens an index file of the database as the table's order; false, with the
// table's message shown, when it cannot be opened.
bool openOrder(db::Database& d, xbase::Table& table, const std::string& file, platform::Dialogs& dialogs) {
  if (table.openIndex(d.path(file))) return true;
  dialogs.inform(table.lastError());
  return false;
}

// The rows each strategy walks through the experiment table. Every scan
// returns false when an index it needs cannot be opened.
class StrategyScans {
 public:
  StrategyScans(QueryState& q, platform::Dialogs& dialogs, Run& run)
      : q_(q),
        d_(*q.database),
        t_(d_.experiments),
        dialogs_(dialogs),
        run_(run),
        ds_(q.details),
        ligPos_(t_.fieldPos("LIGANDID")),
        metPos_(t_.fieldPos("METALNUM")) {}

  // Only IonicStrength and FullScan cannot fail, because they open no experiment index.
  bool scan(Strategy strategy) {
    switch (strategy) {
      case Strategy::None: return true;
      case Strategy::References: return scanReferences();
      case Strategy::LigandsAnyMetal:
      case Strategy::LigandsMetals: return scanLigands(strategy);
      case Strategy::Metals: return scanMetals();
      case Strategy::Constant: return scanConstant();
      case Strategy::Temperature: return scanTemperature();
      case Strategy::Medium: return scanMedium();
      case Strategy::Method: return scanMethod();
      case Strategy::Calibration: return scanCalibration();
      case Strategy::IonicStrength: scanIonicStrength(); return true;
      case Strategy::Recommendation: return scanRecommendation();
      case Strategy::DataFlag: return scanDataFlag();
      case Strategy::FullScan: scanTable([] { return true; }); return true;
    }
    return true;
  }

 private:
  // The raw field is trimmed before comparing; the value given is not.
  bool fieldEquals(int pos, std::string_view value) const {
    return textkit::trimControlsAndBlanks(run_.raw(pos)) == value;
  }

  bool openExperimentOrder(const std::string& file) { return openOrder(d_, t_, file, dialogs_); }

  // The index-driven rows: open one index of the experiment table, go to the
  // key (the first record when there is none) and take the records from there
  // while holds() is true.
  template <class Holds>
  bool scanIndex(const std::string& file, const std::optional<std::string>& key, const Holds& holds) {
    // runMatcher has turned softSeek on before any scan begins. holds() then ends the walk at the
    // first record that does not belong.
    if (!openExperimentOrder(file)) return false;
    if (key)
      t_.seek(*key);
    else
      t_.first();
    run_.scan(holds);
    return true;
  }

  // The row that walks the whole table in record order, testing every record.
  template <class Holds>
  void scanTable(const Holds& holds) {
    // Order 0 walks the table in record order with no index.
    t_.selectOrder(0);
    t_.first();
    run_.scan([] { return true; }, holds);
  }

  // The experiments of each listed reference, by year and initials.
  bool scanReferences() {
    if (!openExperimentOrder("IndExpRi.nsx")) return false;
    const int yrPos = t_.fieldPos("REFYR"), inPos = t_.fieldPos("REFIN");
    for (const auto ref : q_.references.entries()) {
      if (run_.ended()) break;
      if (!d_.references.go(ref)) continue;
      // The untrimmed values build the seek key, while the trimmed views, which point into year
      // and initials, bound the scan.
      const std::string year = d_.references.field("SHRFYR"), initials = d_.references.field("SHRFIN");
      const std::string_view y = textkit::trimControlsAndBlanks(year), i = textkit::trimControlsAndBlanks(initials);
      t_.seek(xbase::descendKey(year) + initials);
      run_.scan([&] { return fieldEquals(yrPos, y) && fieldEquals(inPos, i); });
    }
    return true;
  }

  // The experiments of each listed ligand, with any metal or with each listed metal.
  bool scanLigands(Strategy strategy) {
    // When references are listed in the full edition, a different ligand index file is opened.
    const bool withRefs = q_.edition == db::Edition::Full && !q_.references.empty();
    if (!openExperimentOrder(withRefs ? "indexlmr.nsx" : "index_lm.nsx")) return false;
    if (strategy == Strategy::LigandsAnyMetal) {
      scanLigandsWithAnyMetal();
    } else {
      scanLigandMetalPairs();
    }
    return true;
  }

  void scanLigandsWithAnyMetal() {
    // Turned off before the ligand-only seeks; Restore puts back the setting from runMatcher when
    // the run ends.
    t_.environment().exact = false;
    for (const auto lig : q_.ligands.entries()) {
      if (run_.ended()) break;
      const std::string l = std::to_string(lig);
      t_.seek(db::ligandKey(lig));
      run_.scan([&] { return fieldEquals(ligPos_, l); });
    }
  }

  void scanLigandMetalPairs() {
    for (const auto lig : q_.ligands.entries()) {
      const std::string l = std::to_string(lig), lk = db::ligandKey(lig);
      for (const auto met : q_.metals.entries()) {
        if (run_.ended()) break;
        const std::string m = std::to_string(met);
        t_.seek(lk + db::metalKey(met));
        run_.scan([&] { return fieldEquals(ligPos_, l) && fieldEquals(metPos_, m); });
      }
      // Ending the run also stops the outer loop over ligands.
      if (run_.ended()) break;
    }
  }

  // The experiments of each listed metal; the list comes out in metal order.
  bool scanMetals() {
    if (!openExperimentOrder("index_mt.nsx")) return false;
    q_.experiments.ListOrder = 2;
    for (const auto met : q_.metals.entries()) {
      if (run_.ended()) break;
      const std::string m = std::to_string(met);
      t_.seek(db::metalKey(met));
      // An end of file after a seek stops all the remaining metals, not just this one.
      if (t_.eof()) break;
      run_.scan([&] { return fieldEquals(metPos_, m); });
    }
    return true;
  }

  bool scanConstant() {
    // The Constant strategy is chosen only when the low and high bounds are equal, so constLow,
    // formatted by fixed2, is the one value sought.
    const std::string key = textkit::upperAscii(textkit::trimControlsAndBlanks(spec::fixed2(ds_.constLow)));
    const int pos = t_.fieldPos(ds_.constantName + "VAL");
    return scanIndex("IndExp" + ds_.constantName + ".nsx", key, [&] {
      const std::string_view stored = textkit::trimControlsAndBlanks(run_.raw(pos));
      // A plain number is compared as it stands: cleaning and capitals leave it so.
      if (spec::isPlainNumberText(stored) && stored.find('-', 1) == std::string_view::npos) return stored == key;
      return spec::CleanConstantText(textkit::upperAscii(stored)) == key;
    });
  }

  bool scanTemperature() {
    // The key is the decimal text of tempLow, so a stored "25" matches 25 but "25.0" does not.
    const std::string key = std::to_string(ds_.tempLow);
    const int pos = t_.fieldPos("TEMP");
    return scanIndex("IndExpTm.nsx", key,
                     [&] { return textkit::upperAscii(textkit::trimControlsAndBlanks(run_.raw(pos))) == key; });
  }

  bool scanMedium() {
    const std::string_view m = textkit::trimControlsAndBlanks(ds_.medium);
    const int pos = t_.fieldPos("MEDIUM");
    // The seek uses the medium as typed, while the scan compares its trimmed form.
    return scanIndex("IndExpMd.nsx", ds_.medium, [&] { return fieldEquals(pos, m); });
  }

  bool scanMethod() {
    const int pos = t_.fieldPos("METHOD");
    return scanIndex("IndExpMe.nsx", ds_.method, [&] { return fieldEquals(pos, ds_.method); });
  }

  bool scanCalibration() {
    const int pos = t_.fieldPos("CALIB");
    // For M, the scan seeks "A" and holds() stays true, so it runs to the end of the index;
    // detailsPass then keeps only M and A.
    const bool activity = ds_.calibration == "M";
    return scanIndex("IndExpCa.nsx", activity ? std::string("A") : ds_.calibration,
                     [&] { return activity || fieldEquals(pos, ds_.calibration); });
  }

  // The text index only answers whether the typed text occurs in CONC;
  // without it the same test is made directly, by the index's rule (the
  // experiment text indexes ignore letter case).
  void scanIonicStrength() {
    const int handle = xbase::FtsOpen(d_.path("IndExpCn.ia").c_str(), 16, 3);
    const int pos = t_.fieldPos("CONC");
    const std::string pattern = ds_.concText;
    std::string text;
    scanTable([&] {
      text.assign(run_.raw(pos));
      // A handle above zero means the text index opened; otherwise each record's CONC is tested
      // directly.
      if (handle > 0) return xbase::FtsVerify(handle, text.c_str(), pattern.c_str(), 3) == 1;
      return xbase::textMatches(text, pattern, xbase::VerifyMode::Anywhere, xbase::LetterCase::Ignored);
    });
    if (handle > 0) static_cast<void>(xbase::FtsClose(handle));  // opened to verify: only the handle goes
  }

  bool scanRecommendation() {
    const int pos = t_.fieldPos("IUPAC");
    // Provisional walks the index from its first record; otherwise the scan starts at the
    // descending key of "R". Either walk stops at the first IUPAC of "#", and detailsPass applies
    // the R or T test.
    const std::optional<std::string> key =
        ds_.iupacProvisional ? std::nullopt : std::optional<std::string>(xbase::descendKey("R"));
    return scanIndex("IndExpRe.nsx", key, [&] { return !fieldEquals(pos, "#"); });
  }

  // The first flag asked for; the others are tested record by record.
  bool scanDataFlag() {
    // k lands on the first requested flag among the first three, or on the fourth if none of them
    // is set. The scan runs from the index's first record while that flag reads true.
    int k = 0;
    while (k < 3 && !ds_.flags[k]) ++k;
    const int pos = t_.fieldPos("IFLAG" + std::to_string(k + 1));
    return scanIndex("IndExpF" + std::to_string(k + 1) + ".nsx", std::nullopt,
                     [&] { return logicalTrue(run_.raw(pos)); });
  }

  QueryState& q_;
  db::Database& d_;
  xbase::Table& t_;
  platform::Dialogs& dialogs_;
  Run& run_;
  const spec::DetailsSpec& ds_;
  const int ligPos_, metPos_;
};

}  // namespace

std::string foundText(int count) { return "Found " + std::to_string(count) + " experiments matching specification"; }

// Tried in this priority: listed references when reference-driven, ligands, metals, then the
// details. Among the details, a single constant value comes first, then a single temperature, then
// a medium other than "a", and so on. For example, a constant range of 2.5 to 3.0 is not Constant
// and falls through to the later tests.
Strategy chooseStrategy(const QueryState& q) {
  if (q.AllEmpty) return Strategy::None;
  const bool full = q.edition == db::Edition::Full;
  if (q.referenceDriven() && !q.references.empty()) return Strategy::References;
  if (!q.ligands.empty()) return q.metals.empty() ? Strategy::LigandsAnyMetal : Strategy::LigandsMetals;
  if (!q.metals.empty()) return Strategy::Metals;
  const spec::DetailsSpec& d = q.details;
  if (!d.empty) {
    if (d.constantGiven && d.constLow == d.constHigh) return Strategy::Constant;
    if (d.tempGiven && d.tempLow == d.tempHigh) return Strategy::Temperature;
    if (!d.medium.empty() && std::string(textkit::trimControlsAndBlanks(d.medium)) != "a") return Strategy::Medium;
    if (full && !d.method.empty()) return Strategy::Method;
    if (full && !d.calibration.empty()) return Strategy::Calibration;
    if (!d.concText.empty()) return Strategy::IonicStrength;
    if (full && d.anyRecommendation) return Strategy::Recommendation;
    if (full && d.anyFlag) return Strategy::DataFlag;
  }
  return Strategy::FullScan;
}

// Busy, NoSpecification and Failed are returned before the list is cleared. Past that point the
// list is rebuilt and the match window is told when the run ends.
MatchResult runMatcher(QueryState& q, platform::Dialogs& dialogs, Strategy* chosen) {
  if (chosen) *chosen = Strategy::None;
  if (q.busy) return MatchResult::Busy;
  q.updateAllEmpty();
  if (q.AllEmpty) {
    dialogs.inform(kNoSpecificationToMatchText);
    return MatchResult::NoSpecification;
  }
  if (!q.database || !q.startup || !q.database->experiments.isOpen()) {
    dialogs.inform("The experiment table is not open");
    return MatchResult::Failed;
  }
  db::Database& d = *q.database;
  xbase::Table& t = d.experiments;

  const std::int64_t gaugeMax = gaugeMaximum(q);
  // Cleared here so that a stop requested earlier does not end this run.
  q.MatchStopRequested = false;
  spec::BusyScope busy(q);
  if (q.matchWindow) {
    q.matchWindow->matchStarted(gaugeMax);
    q.matchWindow->matchMessage(foundText(0));
  }

  q.experiments.clear();
  // Order 1 is the default; scanMetals changes it to 2.
  q.experiments.ListOrder = 1;
  setMatchYears(q);

  xbase::Environment& env = t.environment();
  // Captures the settings before they change, so the destructor can restore them on every later
  // return.
  Restore restore{env, env.softSeek, env.exact, t, d.references, d.references.order()};
  env.softSeek = true;
  env.exact = true;

  const Strategy strategy = chooseStrategy(q);
  if (chosen) *chosen = strategy;

  const auto finish = [&](MatchResult r) {
    if (q.matchWindow) q.matchWindow->matchEnded();
    return r;
  };

  // Records found by their experiments' indexes are checked against the
  // listed references through the reference table's own index.
  if (q.edition == db::Edition::Full && !q.references.empty() && strategy != Strategy::References &&
      !openOrder(d, d.references, "IndShRef.nsx", dialogs))
    return finish(MatchResult::Failed);

  // Built after the reference index is opened, because referenceListed seeks through it.
  Run run(q, dialogs, strategy);
  if (!StrategyScans(q, dialogs, run).scan(strategy)) return finish(MatchResult::Failed);
  return finish(run.result());
}

MatchResult matchSpecifications(QueryState& q, platform::Dialogs& dialogs) {
  if (q.busy) return MatchResult::Busy;
  q.updateAllEmpty();
  // A year range alone passes here; the matcher then finds nothing to match.
  if (q.AllEmpty && !q.yearRange.active) {
    dialogs.inform(q.edition == db::Edition::Full
                       ? "You must specify either ligands or metals or references or experimental details first\r\n"
                       : "You must specify either ligands or metals or experimental details first\r\n");
    return MatchResult::NoSpecification;
  }
  if (!q.experiments.empty()) {
    discardExperimentList(q);
    refreshSummary(q);
  }
  MatchResult r = runMatcher(q, dialogs);
  // The scan may have brought the whole experiment table into the program's
  // size; the displays that follow read only the records listed.
  if (q.database) q.database->experiments.releaseMappedPages();
  refreshSummary(q);
  // Any other result that leaves the list empty, Stopped included, is reported as Empty.
  if (r != MatchResult::NoSpecification && r != MatchResult::Failed && q.experiments.empty()) {
    dialogs.inform(kNoExperimentsMatchText);
    r = MatchResult::Empty;
  }
  return r;
}

void discardExperimentList(QueryState& q) {
  q.experiments.clear();
  q.updateAllEmpty();
  if (q.matchWindow) q.matchWindow->experimentListDiscarded();
}

// NoConfirm skips the empty-list message, the confirmation and the closing hint. With NoConfirm
// set, even an empty list is discarded and the call returns true.
bool cancelExperimentList(QueryState& q, platform::Dialogs& dialogs) {
  if (q.busy) return false;
  if (q.experiments.empty() && !q.NoConfirm) {
    dialogs.inform("No experiment list to cancel");
    return false;
  }
  if (!q.NoConfirm &&
      !dialogs.confirm("Do you really want to clear the experiment list ? Confirm by clicking Yes now ..."))
    return false;
  discardExperimentList(q);
  refreshSummary(q);
  if (q.window)
    for (auto k : {spec::ListKind::Ligand, spec::ListKind::Metal, spec::ListKind::Reference})
      q.window->updateListButtons(k);
  if (!q.AllEmpty && !q.NoConfirm)
    dialogs.inform(
        "This has not cleared the specifications, so if you do not want to use them, click on Clear All "
        "Specifications now, or clear them individually");
  return true;
}

ListCommands listCommands(const QueryState& q) {
  ListCommands c;
  const bool full = q.edition == db::Edition::Full;
  c.ProtonateVisible = c.SortVisible = full;
  // While busy, only the visibility of Protonate and Sort is set.
  if (q.busy) return c;
  const bool specified = !q.AllEmpty || q.yearRange.active;
  // With no list, or with the condensed display showing the browsed list, matching and clearing
  // need a specification, and reloading is always offered.
  if (q.experiments.empty() || q.condensedShowsBrowsed) {
    c.MatchSpecifications = specified;
    c.CancelListAllSpecifications = specified;
    c.ReloadExperimentList = true;
    return c;
  }
  const bool browsed = q.experiments.fromBrowse;
  // A list that came from browsing cannot be matched, protonated or sorted.
  c.MatchSpecifications = specified && !browsed;
  c.CancelListAllSpecifications = true;
  c.ProtonateExperimentList = full && !browsed;
  c.SortExperimentList = full && !browsed;
  c.ExperimentDataToPrinter = c.ExperimentDataToDisk = c.ExperimentDataToClipboard = true;
  c.SaveExperimentList = c.ReloadExperimentList = c.CancelExperimentList = true;
  c.FullDisplay = c.CondensedDisplay = true;
  return c;
}

}  // namespace talvex::match
