// Summary texts of the "Experiment List" page and the prediction of the list
// length from the cross-reference tables.
#include <string>

#include "textkit/Text.h"
#include "talvex/db/Vocabularies.h"
#include "talvex/match/Prf_Code.h"
#include "talvex/spec/CleanText.h"

namespace talvex::match {

using spec::ListKind;

namespace {

constexpr const char* kBreak = "\r\n";

// Takes the first 15 characters of SH_NAME; if they trim to nothing, takes 12 characters of
// FULL_NAME with semicolons made blanks and "..." appended. A record that cannot be reached gives
// an empty name.
std::string ligandName(db::Database& d, std::int32_t record) {
  xbase::Table& t = d.ligands;
  if (!t.go(record)) return {};
  const std::string sh = t.field("SH_NAME").substr(0, 15);
  if (!std::string(textkit::trimControlsAndBlanks(sh)).empty()) return std::string(textkit::trimControlsAndBlanks(sh));
  std::string full = t.field("FULL_NAME").substr(0, 12);
  for (char& c : full)
    if (c == ';') c = ' ';
  return std::string(textkit::trimControlsAndBlanks(full + "..."));
}

std::string metalName(db::Database& d, std::int32_t metal) {
  // Metal numbers start at 0 and records at 1, so metal m is record m+1; metal 20 reads record 21.
  if (!d.metals.go(metal + 1)) return {};
  return std::string(textkit::trimControlsAndBlanks(d.metals.field("MFORM").substr(0, 10)));
}

std::string shortReference(db::Database& d, std::int32_t record) {
  if (!d.references.go(record)) return {};
  // Year and initials fields are joined as stored, with no trimming or separator.
  return d.references.field("SHRFYR") + d.references.field("SHRFIN");
}

// " n things : a, b, c" with "etc." once the text passes the limit after a separator.
template <class NameOf>
std::string nameList(const spec::SpecificationList& l, const char* nouns, std::size_t limit, NameOf nameOf) {
  // For three ligands the text starts " 3 ligands : ". A comma follows each name but the last, and
  // once the text passes limit, "etc." ends it and the remaining names are dropped.
  std::string s = " " + std::to_string(l.count()) + " " + nouns + " : ";
  for (int i = 1; i <= l.count(); ++i) {
    s += nameOf(l.entry(i));
    if (i == l.count()) break;
    s += ", ";
    if (s.size() > limit) {
      s += "etc.";
      break;
    }
  }
  return s;
}

bool fileThere(const QueryState& q, const char* file) {
  // Gives false when no startup state is attached, so no path is built from a null pointer.
  return q.startup && xbase::fileExists(q.startup->DatabaseDir + file);
}

// Sums COUNT_LM of the records that follow a seek of the pair's key while
// both fields still equal the pair. Metal numbers 0 and 1 go to protons.
void addPair(xbase::Table& x, int lig, int met, std::int64_t& protons, std::int64_t& metals) {
  // The key joins both key forms. The loop compares trimmed field text with the plain decimal
  // numbers, so it stops at the first record of another pair or at end of file.
  const std::string key = db::ligandKey(lig) + db::metalKey(met);
  x.seek(key);
  const int lp = x.fieldPos("LIG_HIT"), mp = x.fieldPos("MET_HIT"), cp = x.fieldPos("COUNT_LM");
  const std::string ls = std::to_string(lig), ms = std::to_string(met);
  for (; !x.eof(); x.skip(1)) {
    if (std::string(textkit::trimControlsAndBlanks(x.rawField(lp))) != ls ||
        std::string(textkit::trimControlsAndBlanks(x.rawField(mp))) != ms)
      break;
    const std::int64_t n = spec::readWholeNumber(x.rawField(cp));
    if (met <= 1)
      protons += n;
    else
      metals += n;
  }
}

// Every record of a ligand from its first key on, any metal.
void addLigand(xbase::Table& x, int lig, bool anyMetalIon, std::int64_t& total) {
  // Seeking the ligand key with metal key 0 starts the scan at that ligand's first pair. With
  // anyMetalIon, records whose MET_HIT is 0 or 1 are skipped, matching addPair's proton split.
  x.seek(db::ligandKey(lig) + db::metalKey(0));
  const int lp = x.fieldPos("LIG_HIT"), mp = x.fieldPos("MET_HIT"), cp = x.fieldPos("COUNT_LM");
  const std::string ls = std::to_string(lig);
  for (; !x.eof(); x.skip(1)) {
    if (std::string(textkit::trimControlsAndBlanks(x.rawField(lp))) != ls) break;
    if (anyMetalIon && spec::readWholeNumber(x.rawField(mp)) <= 1) continue;
    total += spec::readWholeNumber(x.rawField(cp));
  }
}

void fullDatabaseCount(QueryState& q) {
  // Reset first, so every early return leaves a count of 0 that is marked as not counted.
  q.prediction.FullDatabaseCount = 0;
  q.prediction.fullDatabaseCounted = false;
  if (!fileThere(q, db::kFullCrossRefTableFile) || !fileThere(q, db::kFullCrossRefIndexFile)) return;
  xbase::Table& x = q.fullCrossReference;
  const std::string dir = q.startup->DatabaseDir;
  // The table stays open on the query state between calls and is reopened only when closed. Its
  // index is opened on every call.
  if (!x.isOpen() && !x.open(dir + db::kFullCrossRefTableFile)) return;
  if (!x.openIndex(dir + db::kFullCrossRefIndexFile)) return;
  q.prediction.fullDatabaseCounted = true;
  std::int64_t protons = 0, metals = 0, total = 0;
  // Both lists sum every ligand-metal pair. Ligands alone sum all pairs of each ligand. Metals
  // alone pair each metal with every ligand from 1 to LigandCount. With neither list the total
  // stays 0.
  if (!q.ligands.empty() && !q.metals.empty()) {
    for (const auto lig : q.ligands.entries())
      for (const auto met : q.metals.entries()) addPair(x, lig, met, protons, metals);
    total = protons + metals;
  } else if (!q.ligands.empty()) {
    for (const auto lig : q.ligands.entries()) addLigand(x, lig, q.AnyMetalIon, total);
  } else if (!q.metals.empty()) {
    for (const auto met : q.metals.entries())
      for (int lig = 1; lig <= q.startup->LigandCount; ++lig) addPair(x, lig, met, protons, metals);
    total = protons + metals;
  }
  q.prediction.FullDatabaseCount = total;
}

bool fullYearSpan(const QueryState& q) {
  // An inactive range, or no startup state, counts as covering every year.
  if (!q.yearRange.active || !q.startup) return true;
  return q.yearRange.low <= q.startup->OldestYear && q.yearRange.high >= q.startup->NewestYear;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so replacement text is never searched again and a
  // to containing from cannot loop.
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
}

}  // namespace

std::string ligandSummary(const QueryState& q) {
  const auto& l = q.ligands;
  if (l.empty() || !q.database) return " (no ligands specified) ";
  if (l.count() == 1) return " Ligand : " + ligandName(*q.database, l.entry(1));
  // One ligand gets a singular label. More ligands go through nameList with a 45-character limit.
  return nameList(l, "ligands", 45, [&](std::int32_t r) { return ligandName(*q.database, r); });
}

std::string metalSummary(const QueryState& q) {
  const auto& l = q.metals;
  // With no metal list, the AnyMetalIon choice decides between two fixed texts.
  if (l.empty() || !q.database) return q.AnyMetalIon ? " Any metal except H+/D+ " : " (no metals specified) ";
  if (l.count() == 1) return " Metal : " + metalName(*q.database, l.entry(1));
  return nameList(l, "metals", 45, [&](std::int32_t m) { return metalName(*q.database, m); });
}

std::string referenceSummary(const QueryState& q) {
  // Only the Full edition has reference text; every other edition gets an empty string.
  if (q.edition != db::Edition::Full) return {};
  const auto& l = q.references;
  if (l.empty() || !q.database) {
    // With no reference list, a year range is shown only when its text is non-blank and it narrows
    // the database's span. For example, 1950-1995 in a 1900-2000 database gives "Year range : 1950
    // to 1995".
    if (std::string(textkit::trimControlsAndBlanks(q.yearRange.text)).empty() || fullYearSpan(q))
      return " (no references specified) ";
    if (q.yearRange.low == q.yearRange.high) return "Year range : " + std::to_string(q.yearRange.low);
    return "Year range : " + std::to_string(q.yearRange.low) + " to " + std::to_string(q.yearRange.high);
  }
  if (l.count() == 1) return " Reference : " + shortReference(*q.database, l.entry(1));
  std::string s = " " + std::to_string(l.count()) + " references : ";
  for (int i = 1; i <= l.count(); ++i) {
    s += shortReference(*q.database, l.entry(i));
    if (i == l.count()) break;
    s += ", ";
    // Past 35 characters the text ends with "etc. to" and the last reference, so both the first
    // and the last of the list stay visible.
    if (s.size() > 35) {
      s += "etc. to " + shortReference(*q.database, l.entry(l.count()));
      break;
    }
  }
  return s;
}

std::string detailsSummary(QueryState& q) {
  spec::DetailsSpec& d = q.details;
  const std::string& key = d.DetailsKey;
  // DetailsKey has fixed positions: 0 method, 1 medium, 2-5 concentration, 6 calibration, 7-12 low
  // and high temperature, 13-16 flags, 17-18 recommendations, 19 comment marker, 20-21 constant
  // name. A wrong length, all blanks or all '?' means nothing is specified.
  if (key.size() != 22 || key == std::string(22, ' ') || key == std::string(22, '?')) {
    d.empty = true;
    return " (no experimental details specified) ";
  }
  const bool full = q.edition == db::Edition::Full;
  std::string items;
  // Each part after the first is preceded by " // ".
  const auto item = [&](const std::string& text) {
    if (!items.empty()) items += " // ";
    items += text;
  };
  if (key[0] != '?' && key[0] != ' ') {
    // methodEntry maps the letter to an index into methodCodes; 0 or less gives an empty code but
    // still shows the letter.
    const int e = db::methodEntry(key[0]);
    const std::string code =
        e > 0 ? std::string(textkit::trimControlsAndBlanks(db::methodCodes()[static_cast<std::size_t>(e)].substr(0, 3)))
              : "";
    item("Mtd=" + code + " (" + key[0] + ")");
  }
  if (key[1] != '?' && key[1] != ' ') {
    if (key[1] == 'M') {
      item("Mdm=Any Aq");
    } else {
      // Letters from 'A' (65) map to medium entries from 1. Entries outside 1..13 give an empty
      // code, and only the Full edition also shows the letter.
      const int e = key[1] - 64;
      const std::string code =
          e >= 1 && e <= 13
              ? std::string(textkit::trimControlsAndBlanks(db::mediumCodes()[static_cast<std::size_t>(e)].substr(0, 6)))
              : "";
      item(full ? "Mdm=" + code + " (" + key[1] + ")" : "Mdm=" + code);
    }
  }
  // Concentration is shown unless all four characters are '?', so a blank field yields "Conc="
  // with empty text.
  if (key.substr(2, 4) != "????") item("Conc=" + std::string(textkit::trimControlsAndBlanks(key.substr(2, 4))));
  if (key[6] != '?' && key[6] != ' ')
    item(key[6] == 'M' ? std::string("Calib=A/M") : "Calib=" + std::string(1, key[6]));
  if (key.substr(7, 6) != "??????") {
    const std::string lo = std::string(textkit::trimControlsAndBlanks(key.substr(7, 3))),
                      hi = std::string(textkit::trimControlsAndBlanks(key.substr(10, 3)));
    // A high of "999" leaves the upper side open and a low of "-99" the lower side. For example,
    // lo "25" and hi "999" give "25<=Tmp", while an exact kind or equal bounds give "Tmp=25".
    if (d.tempExact || lo == hi)
      item("Tmp=" + lo);
    else if (hi == "999")
      item(lo + "<=Tmp");
    else if (lo == "-99")
      item("Tmp<=" + hi);
    else
      item(lo + "<=Tmp<=" + hi);
  }
  {
    std::string f;
    const char* letters[] = {"T/", "I/", "H/", "M/"};
    // Each '1' among positions 13-16 adds its letter and a slash, and the trailing slash is then
    // cut. For example, "1001" gives "Flags : T/M".
    for (int i = 0; i < 4; ++i)
      if (key[static_cast<std::size_t>(13 + i)] == '1') f += letters[i];
    if (!f.empty()) item("Flags : " + f.substr(0, f.size() - 1));
  }
  {
    std::string r;
    if (key[17] == '1') r += "R/";
    if (key[18] == '1') r += "T/";
    if (!r.empty()) item("Recomm. : " + r.substr(0, r.size() - 1));
  }
  const std::string name = key.substr(20, 2);
  if (name != "??" && name != "  ") {
    // ConstRangeKey holds the low bound in its first 6 characters and the high bound in the next
    // 6. A key shorter than 12 has no high bound.
    const std::string lo = std::string(textkit::trimControlsAndBlanks(d.ConstRangeKey.substr(0, 6)));
    const std::string hi =
        d.ConstRangeKey.size() >= 12 ? std::string(textkit::trimControlsAndBlanks(d.ConstRangeKey.substr(6, 6))) : "";
    if (d.constExact || (!lo.empty() && lo == hi)) {
      item(name + "=" + lo + " ");
    } else {
      // A one-sided kind drops the other bound. With the low kind alone, lo 5 and hi 12 give "5<="
      // followed by the name.
      const bool highOnly = d.constHighKind && !d.constLowKind;
      const bool lowOnly = d.constLowKind && !d.constHighKind;
      std::string t;
      if (!highOnly && !lo.empty()) t += lo + "<=";
      t += name;
      if (!lowOnly && !hi.empty()) t += "<=" + hi;
      item(t);
    }
  }
  if (key[19] == 'y') item("Com : " + std::string(textkit::trimControlsAndBlanks(d.CommentKey)));
  // details.empty is set on both paths, so refreshSummary's later checks see the state of the key
  // just summarised.
  d.empty = false;
  return " Experimental details : " + items;
}

void computePrediction(QueryState& q) {
  Prediction& p = q.prediction;
  p.PredictedMetalCount = p.PredictedProtonCount = p.PredictedCount = 0;
  // Counts are reset first, so a missing database or startup state leaves a prediction of 0.
  if (!q.database || !q.startup) return;
  db::Database& d = *q.database;
  const bool anyLigand = !q.ligands.empty(), anyMetal = !q.metals.empty();
  // Metals alone: Count_M of each metal's record, with numbers 0 and 1 going to protons. Ligands
  // alone: COUNT_H and COUNT_O of each ligand, with COUNT_H left out under AnyMetalIon. Both: pair
  // sums from the cross-reference index. Neither: 0.
  if (anyMetal && !anyLigand) {
    for (const auto met : q.metals.entries()) {
      if (!d.metals.go(met + 1)) continue;
      const std::int64_t n = spec::readWholeNumber(d.metals.field("Count_M"));
      (met > 1 ? p.PredictedMetalCount : p.PredictedProtonCount) += n;
    }
  } else if (anyLigand && !anyMetal) {
    xbase::Table& t = d.ligands;
    const int hp = t.fieldPos("COUNT_H"), op = t.fieldPos("COUNT_O");
    for (const auto lig : q.ligands.entries()) {
      if (!t.go(lig)) continue;
      if (!q.AnyMetalIon) p.PredictedProtonCount += spec::readWholeNumber(t.rawField(hp));
      p.PredictedMetalCount += spec::readWholeNumber(t.rawField(op));
    }
  } else if (anyLigand && anyMetal) {
    xbase::Table& x = d.crossReference;
    // If the cross-reference table is closed or its index will not open, the counts stay 0.
    if (x.isOpen() && x.openIndex(d.path("indxrflm.nsx")))
      for (const auto lig : q.ligands.entries())
        for (const auto met : q.metals.entries()) addPair(x, lig, met, p.PredictedProtonCount, p.PredictedMetalCount);
  }
  p.PredictedCount = p.PredictedMetalCount + p.PredictedProtonCount;
}

void refreshSummary(QueryState& q) {
  q.updateAllEmpty();
  q.LigandSummary = ligandSummary(q);
  q.MetalSummary = metalSummary(q);
  q.ReferenceSummary = referenceSummary(q);
  q.DetailsSummary = detailsSummary(q);
  // AllEmpty is recomputed after detailsSummary, which has just set details.empty.
  q.updateAllEmpty();
  const bool full = q.edition == db::Edition::Full;
  const bool listEmpty = q.experiments.empty();
  std::string s = listEmpty ? std::string("Current specifications are :")
                            : "Experiment list contains " + std::to_string(q.experiments.count()) + " experiments for ";
  s += kBreak + q.LigandSummary + kBreak + q.MetalSummary + kBreak;
  if (full) s += q.ReferenceSummary + kBreak;
  s += q.DetailsSummary + kBreak;

  if (listEmpty && q.startup) {
    Prediction& p = q.prediction;
    const bool crossReference = fileThere(q, db::kCrossRefTableFile) && fileThere(q, "indxrflm.nsx");
    // Without the cross-reference files, the prediction becomes the database's experiment count
    // and no prediction text is added.
    if (!crossReference) {
      p.PredictedMetalCount = p.PredictedProtonCount = 0;
      p.PredictedCount = q.startup->ExperimentCount;
    } else {
      // The counts are recomputed only when a ligand or metal list changed or no prediction is
      // held. Reference and details edits keep the old counts.
      const bool recompute = q.ligands.ListChanged || q.metals.ListChanged || p.PredictedCount == 0;
      if (recompute) computePrediction(q);
      // Editions other than Full count matches in the full cross-reference table on every refresh,
      // for the closing note.
      if (!full) fullDatabaseCount(q);
      if (recompute || !full) {
        q.ligands.ListChanged = q.metals.ListChanged = q.references.ListChanged = false;
        q.details.ListChanged = false;
      }
      const bool specified = !q.AllEmpty;
      bool added = false;
      if (p.PredictedCount > 0 && specified) {
        // Says "at most" whenever details, references or a narrowed year range could remove some
        // of the counted experiments.
        const bool plain = q.details.empty && q.references.empty() && fullYearSpan(q);
        std::string t = std::string(kBreak) + "The list for these specifications will contain " +
                        std::to_string(p.PredictedCount) + (plain ? " experiment " : " experiment at most");
        if (p.PredictedCount == 1) {
          t += p.PredictedMetalCount > 0 ? ", for a metal ion" : ", for hydrogen/deuterium";
          t += kBreak;
        } else {
          // Plural form: 12 experiments made of 4 protons and 8 metals gives "...contain 12
          // experiments (4 for hydrogen/deuterium and 8 for metal ions)".
          replaceAll(t, "experiment ", "experiments ");
          if (p.PredictedMetalCount == 0)
            t += std::string(", for hydrogen/deuterium only") + kBreak;
          else if (p.PredictedProtonCount > 0)
            t += " (" + std::to_string(p.PredictedProtonCount) + " for hydrogen/deuterium and " +
                 std::to_string(p.PredictedMetalCount) + " for metal ions)" + kBreak;
          else
            t += kBreak;
        }
        // A warning is appended when the prediction exceeds what ExperimentList can hold.
        if (p.PredictedCount > ExperimentList::kCapacity)
          t += std::string(kBreak) + " (but you cannot have more than " + std::to_string(ExperimentList::kCapacity) +
               " experiments in the list)";
        s += t;
        added = true;
      } else if (p.PredictedCount == 0 && specified) {
        s += kBreak;
        // A zero prediction with a ligand or metal list means nothing matches. With only
        // references or details given, there is no count to offer.
        s += !q.ligands.empty() || !q.metals.empty()
                 ? "The experiment list for these specifications would be empty !"
                 : "The length of the experiment list for these specifications cannot be predicted";
        s += kBreak;
        added = true;
      }
      // The full-database note is added only after a prediction line was written, and only if that
      // count succeeded.
      if (added && !full && p.fullDatabaseCounted) {
        const std::int64_t n = p.FullDatabaseCount;
        s += kBreak;
        if (n == 0)
          s += " (even with Orvale, there are currently no matching experiments";
        else if (n == 1)
          s += " (with Orvale, there is currently 1 matching experiment";
        else if (p.PredictedCount == 0)
          s += " (with Orvale, there are " + std::to_string(n) + " matching experiments";
        else
          s += " (with Orvale, there are currently " + std::to_string(n) + " matching experiments";
        s += std::string(kBreak) + "      for this ligand/metal list)";
      }
    }
  }
  q.SpecSummary = s;
}

void pageLeft(QueryState& q, ListKind k) {
  // Rebuilds the summary only when the page being left changed its list.
  if (q.list(k).ListChanged) refreshSummary(q);
}

bool detailsPageLeft(QueryState& q, spec::DetailsPage& page, std::string* error) {
  // Refused while busy. derive reports whether the page changed the details, and its reason for a
  // refusal is copied to error when error is given.
  if (q.busy) return false;
  std::string why;
  const bool changed = q.details.derive(page, q.edition, &why);
  if (!changed) {
    if (!why.empty() && error) *error = why;
    return false;
  }
  q.updateAllEmpty();
  // A real change discards any existing list before the summary is rebuilt.
  if (!q.experiments.empty()) discardExperimentList(q);
  refreshSummary(q);
  return true;
}

void pageEntered(QueryState& q, ListKind k) {
  auto& l = q.list(k);
  // Only the ligand page restores its saved change flag on entry; every other list starts
  // unchanged.
  if (k == ListKind::Ligand)
    l.ListChanged = l.SavedListChanged;
  else
    l.ListChanged = false;
}

void detailsPageEntered(QueryState& q) { q.details.ListChanged = false; }

}  // namespace talvex::match
