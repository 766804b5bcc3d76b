// Sorting the experiment list through a work table and protonating it.
#include <filesystem>

#include "talvex/match/ListOperations.h"
#include "talvex/match/Prf_Code.h"
#include "talvex/spec/CleanText.h"
#include "textkit/Text.h"
#include "xbase/Table.h"

namespace talvex::match {

namespace fs = std::filesystem;

namespace {

// Pairs the caption shown for a sort order with the key expression that the work table's index is
// built on. Entries are reached by the order number minus one.
struct SortOrderInfo {
  const char* caption;
  const char* key;
};

// Six entries, matching the range 1 to 6 that sortExperimentList accepts. The keys name the work
// table's columns created in sortThrough, and Descend(SORTRFYR) puts newer years first. The last
// entry keys on SORTK1 alone; its descending direction comes from the index options, not from the
// key.
constexpr SortOrderInfo kSortOrders[] = {
    {"by Ligand / Metal / Reference", "SORTLIG+SORTMET+Descend(SORTRFYR)+SORTRFIN"},
    {"by Metal / Ligand / Reference", "SORTMET+SORTLIG+Descend(SORTRFYR)+SORTRFIN"},
    {"by Ligand / Reference / Metal", "SORTLIG+Descend(SORTRFYR)+SORTRFIN+SORTMET"},
    {"by Reference / Ligand / Metal", "Descend(SORTRFYR)+SORTRFIN+SORTLIG+SORTMET"},
    {"by Reference / Metal / Ligand", "Descend(SORTRFYR)+SORTRFIN+SORTMET+SORTLIG"},
    {"by log K1 Value (descending)", "SORTK1"},
};

// An empty work path falls back to the current directory.
std::string folderOf(const std::string& workPath) { return workPath.empty() ? std::string(".") : workPath; }

// "-999.999" for a blank K1VAL, else the cleaned value with three decimals
// in 8 characters (values beyond the field's width are held at its edge).
std::string sortK1(std::string_view k1) {
  const std::string cleaned = spec::CleanConstantText(k1);
  double v = -999.999;
  // The value is cleaned before the blank test runs. A blank or unreadable value stays at
  // -999.999.
  if (!std::string(textkit::trimBlanks(k1)).empty() && !spec::readPlainNumber(cleaned, v)) v = -999.999;
  // Clamping keeps the text inside the 8-character SORTK1 field. For example, 12345.6 becomes
  // "9999.999" and 4.5 becomes "   4.500".
  if (v < -999.999) v = -999.999;
  if (v > 9999.999) v = 9999.999;
  char text[32];
  std::snprintf(text, sizeof text, "%8.3f", v);
  return text;
}

// Writes the work table and its index in `folder` and reads the list back in
// index order. False with a message when a file could not be written.
bool sortThrough(QueryState& q, const std::string& folder, SortOrder order, std::string& error) {
  const std::string table = (fs::path(folder) / "sortlist.dbf").string();
  const std::string index = (fs::path(folder) / "Ind_Sort.nsx").string();
  // Uses the error_code overloads, so a missing file or a failed removal does not throw. It runs
  // on every exit after the creator is built, so the work files do not outlast the call.
  const auto removeFiles = [&] {
    std::error_code ec;
    fs::remove(table, ec);
    fs::remove(index, ec);
  };
  {
    // The block limits the creator's lifetime, so it is gone before the table is opened below. The
    // six fields are numbered 1 to 6 in the order they are added, which is the order the replace
    // calls use.
    xbase::TableCreator creator(table, 6);
    if (!creator.addField("EXPNO", 'N', 7) || !creator.addField("SORTLIG", 'C', 4) ||
        !creator.addField("SORTMET", 'C', 3) || !creator.addField("SORTRFYR", 'C', 4) ||
        !creator.addField("SORTRFIN", 'C', 3) || !creator.addField("SORTK1", 'N', 8, 3) || creator.finish() == 0) {
      error = creator.lastError();
      removeFiles();
      return false;
    }
  }
  xbase::Environment env;
  xbase::Table work(env);
  xbase::Table& experiments = q.database->experiments;
  const int ligand = experiments.fieldPos("LIGANDID"), metal = experiments.fieldPos("METALNUM");
  const int year = experiments.fieldPos("REFYR"), initials = experiments.fieldPos("REFIN");
  const int k1 = experiments.fieldPos("K1VAL");
  // A field position that is not above zero yields empty text instead of a read.
  const auto field = [&](int pos) { return pos > 0 ? std::string(experiments.rawField(pos)) : std::string(); };
  // Once ok turns false, the remaining records are skipped and the message comes from
  // work.lastError().
  bool ok = work.open(table, xbase::Share::Exclusive, xbase::Access::ReadWrite);
  for (const auto record : q.experiments.entries) {
    if (!ok) break;
    // A zero record number, or a record the table cannot go to, is left out, so the sorted list
    // can be shorter than before.
    if (record == 0 || !experiments.go(record)) continue;
    // EXPNO holds the experiment's record number, which is the only value read back after sorting.
    ok = work.appendBlank() && work.replace(1, std::to_string(record)) && work.replace(2, field(ligand)) &&
         work.replace(3, field(metal)) && work.replace(4, field(year)) && work.replace(5, field(initials)) &&
         work.replace(6, sortK1(field(k1))) && work.commit();
  }
  xbase::IndexOptions options;
  // Only the log K1 order builds a descending index, because its key has no Descend() of its own.
  options.descending = order == SortOrder::LogK1Descending;
  ok = ok && work.createIndex(index, kSortOrders[static_cast<int>(order) - 1].key, options);
  std::vector<std::int32_t> sorted;
  if (ok) {
    sorted.reserve(q.experiments.entries.size());
    // Walking the open index from first to eof visits records in key order. The padded EXPNO text
    // is trimmed before atol turns it into a number.
    for (work.first(); !work.eof(); work.skip(1))
      sorted.push_back(static_cast<std::int32_t>(std::atol(std::string(textkit::trimBlanks(work.field(1))).c_str())));
  }
  if (!ok) error = work.lastError();
  // Both indexes and the table are closed on the failure path as well; their results are ignored.
  static_cast<void>(work.closeAllIndexes());
  static_cast<void>(work.close());
  removeFiles();
  if (!ok) return false;
  // The list is replaced only after a full success; on failure it keeps its old order.
  q.experiments.entries = std::move(sorted);
  return true;
}

}  // namespace

// The order must be 1 to 6, as sortExperimentList checks before it uses either table entry.
const char* sortCaption(SortOrder order) { return kSortOrders[static_cast<int>(order) - 1].caption; }
const char* sortKeyExpression(SortOrder order) { return kSortOrders[static_cast<int>(order) - 1].key; }

// Returns Refused for an order outside 1 to 6, for a list already in that order when not forced,
// and when a long sort is declined. Returns Cancelled when no writable folder is chosen, and
// Failed when writing or indexing fails.
SortResult sortExperimentList(QueryState& q, int order, platform::Dialogs& dialogs,
                              const SortFolderChooser& chooseFolder, bool forced) {
  if (order < 1 || order > 6) {
    dialogs.inform(kSortOrderInvalidText);
    return SortResult::Refused;
  }
  // The order chosen is the last chosen one, whether or not the list is sorted now.
  q.LastSortOrder = order;
  // The forced flag skips this check; protonateExperimentList uses it to re-sort into the last
  // chosen order.
  if (!forced && order == q.experiments.ListOrder) {
    dialogs.inform(kAlreadyInOrderText);
    return SortResult::Refused;
  }
  // Lists of more than 1000 experiments need a confirmation first.
  if (q.experiments.count() > 1000 && !dialogs.confirm(kLongSortQuestion)) return SortResult::Refused;
  std::string folder = folderOf(q.startup->WorkPath);
  // Repeats until the folder is writable. Each pass shows the message again, and a missing chooser
  // or an empty answer cancels the sort.
  while (!directoryWritable(folder)) {
    dialogs.inform(kWriteProtectedSortText);
    if (!chooseFolder) return SortResult::Cancelled;
    folder = chooseFolder(folder);
    if (folder.empty()) return SortResult::Cancelled;
  }
  std::string error;
  if (!sortThrough(q, folder, static_cast<SortOrder>(order), error)) {
    dialogs.inform(error, platform::Severity::Error);
    return SortResult::Failed;
  }
  // ListOrder changes only when the sort succeeded.
  q.experiments.ListOrder = order;
  return SortResult::Sorted;
}

// Fills an empty reference list from the listed experiments and adds H+ to the metal list. It then
// matches again and re-sorts into the last chosen order. Returns NotNeeded when neither list
// changed.
ProtonateResult protonateExperimentList(QueryState& q, platform::Dialogs& dialogs,
                                        const SortFolderChooser& chooseFolder) {
  bool changed = false;
  db::Database& database = *q.database;
  if (q.references.empty()) {
    // The references of the listed experiments, through the short-reference
    // order (Descend(SHRFYR) + SHRFIN), opened for this and closed again.
    xbase::Table& refs = database.references;
    // The reference table's order and record are saved so they can be put back after the
    // short-reference index is closed.
    const int savedOrder = refs.order();
    const std::int32_t savedRecord = refs.recNo();
    if (refs.openIndex(database.path("IndShRef.nsx"))) {
      xbase::Table& experiments = database.experiments;
      // QuietMode is raised for the additions and reset to its earlier value afterwards.
      const bool quiet = q.QuietMode;
      q.QuietMode = true;
      // Only the first 1998 listed experiments are looked up.
      const std::size_t n = std::min<std::size_t>(q.experiments.entries.size(), 1998);
      for (std::size_t i = 0; i < n; ++i) {
        if (!experiments.go(q.experiments.entries[i])) continue;
        const std::string year = experiments.field("REFYR"), initials = experiments.field("REFIN");
        // The key is the descending form of the year followed by the initials, matching the
        // index's order. A reference that is not found is skipped.
        if (!refs.seek(xbase::descendKey(year) + initials)) continue;
        const std::int32_t record = refs.recNo();
        spec::addReference(q, record, spec::referenceLineOf(database, record), dialogs);
        // Puts refs back on the found record after the two calls.
        refs.go(record);
      }
      q.QuietMode = quiet;
      static_cast<void>(refs.closeCurrentIndex());
    }
    refs.selectOrder(savedOrder);
    // The saved record is restored only when it lies within 1 to recordCount.
    if (savedRecord >= 1 && savedRecord <= refs.recordCount()) refs.go(savedRecord);
    // The summary and the changed flag are set even when the index could not be opened and nothing
    // was added.
    const int count = q.references.count();
    q.references.summaryText = count == 1 ? std::string("List contains 1 reference")
                                          : "List contains " + std::to_string(count) + " references";
    q.references.ListChanged = true;
    changed = true;
  }
  if (q.metals.empty()) {
    q.AnyMetalIon = false;
    q.metals.add(spec::MetalLine("H+"), 0);
    q.metals.summaryText = "List contains H+ for protonation";
    changed = true;
  } else if (q.metals.entry(1) != 0) {
    q.metals.add(spec::MetalLine("H+"), 0);
    q.metals.summaryText += " plus H+ for protonation";
    changed = true;
  }
  if (!changed) {
    dialogs.inform(kProtonationNotNecessaryText);
    return ProtonateResult::NotNeeded;
  }
  q.metals.ListChanged = true;
  q.updateAllEmpty();
  discardExperimentList(q);
  refreshSummary(q);
  const MatchResult r = runMatcher(q, dialogs);
  refreshSummary(q);
  // Complete, Full and Stopped all count as success, so a partial list still goes on to be sorted.
  if (r != MatchResult::Complete && r != MatchResult::Full && r != MatchResult::Stopped)
    return ProtonateResult::MatchFailed;
  // Set before the forced re-sort, which overwrites it when it succeeds. The re-sort's result is
  // ignored.
  q.experiments.ListOrder = 3;
  if (q.experiments.count() > 1) sortExperimentList(q, q.LastSortOrder, dialogs, chooseFolder, true);
  return ProtonateResult::Protonated;
}

}  // namespace talvex::match
