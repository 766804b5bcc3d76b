// The reference page's searches on the synthetic full-scale database (30,000
// references, 20,000 authors) as the window runs them, list filled, each
// against SQLite answering the same selection on the same rows with
// equivalent indexes.
//
//   build/bench/bench_reference_search                 (makes the database once in /tmp)
//   ORVALE_BENCH_DB=START_DIR build/bench/bench_reference_search
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SqliteCopy.h"
#include "SyntheticSession.h"
#include "talvex/session/UseDatabase.h"
#include "talvex/spec/ReferenceSearch.h"
#include "textkit/Text.h"

namespace fs = std::filesystem;
using namespace talvex;
using spec::MatchMethod;

namespace {

using Opened = bench::SyntheticSession;
Opened& opened() { return bench::syntheticSession(); }
// Both ends come from the opened session's state, so every search here is bounded by the oldest
// and newest years the synthetic database holds.
spec::YearSpan span(const Opened& o) { return {o.state.OldestYear, o.state.NewestYear}; }

// Search texts taken from the data: the journal name, first author and short
// reference of the reference in the middle of the table.
struct Probe {
  // journal and author are lower-cased up to the first comma (the whole field when there is none);
  // shortRef joins the trimmed SHRFYR and SHRFIN fields, which the SQLite queries split again
  // after its first four characters.
  std::string journal, author, shortRef;
};

const Probe& probe() {
  // Computed once, on first use; it moves the shared references table to order 0 and to its middle
  // record, and leaves it there.
  static const Probe p = [] {
    xbase::Table& t = opened().database.references;
    t.selectOrder(0);
    // With 30,000 records this goes to record 15,000.
    t.go(t.recordCount() / 2);
    Probe r;
    const std::string journal(textkit::trimBlanks(t.field("JOURNL")));
    r.journal = textkit::lowerAscii(journal.substr(0, journal.find(',')));
    const std::string authors(textkit::trimBlanks(t.field("AUTHOR")));
    r.author = textkit::lowerAscii(authors.substr(0, authors.find(',')));
    r.shortRef =
        std::string(textkit::trimBlanks(t.field("SHRFYR"))) + std::string(textkit::trimBlanks(t.field("SHRFIN")));
    return r;
  }();
  return p;
}

// Stands in for the authors window: instead of waiting on a user, showModal accepts the authors at
// once through acceptAuthors, using the Specifications that s points to, which must be set before
// the search runs.
struct AcceptAll : spec::AuthorsWindow {
  spec::Specifications* s = nullptr;
  void showModal(spec::AuthorsWindowState& w) override {
    spec::acceptAuthors(*s, opened().database, w, opened().dialogs);
  }
};

// Each iteration searches with a fresh copy of the filled page and reads the number of references
// found from s.references.
void runPage(benchmark::State& state, const spec::ReferencePage& filled) {
  Opened& o = opened();
  spec::Specifications s;
  s.NoConfirm = true;
  AcceptAll window;
  window.s = &s;
  spec::AuthorsWindowState authors;
  int found = 0;
  for (auto _ : state) {
    // The copy is taken inside the loop so every iteration starts from the same filled fields,
    // whatever searchReferences does to its page.
    spec::ReferencePage page = filled;
    (void)spec::searchReferences(s, o.database, span(o), page, authors, window, o.dialogs);
    found = s.references.count();
    benchmark::DoNotOptimize(found);
  }
  // The counter reports the count from the last iteration.
  state.counters["references"] = found;
}

void BM_JournalStart(benchmark::State& state) { runPage(state, {probe().journal, "", "", "", MatchMethod::Start}); }
void BM_AuthorExact(benchmark::State& state) { runPage(state, {"", probe().author, "", "", MatchMethod::Exact}); }
void BM_AuthorStart(benchmark::State& state) {
  // Only the first four letters of the author, so the prefix search can match several author
  // names.
  runPage(state, {"", probe().author.substr(0, 4), "", "", MatchMethod::Start});
}
void BM_ShortRefExact(benchmark::State& state) { runPage(state, {"", "", probe().shortRef, "", MatchMethod::None}); }
void BM_ShortRefStart(benchmark::State& state) {
  // The first four characters are the SHRFYR part, so the start search covers one year.
  runPage(state, {"", "", probe().shortRef.substr(0, 4), "", MatchMethod::None});
}
// The year range alone: the widest it may be, over the newest (fullest) years.
void BM_YearsOnly(benchmark::State& state) {
  const int newest = span(opened()).newest;
  // With a newest year of 2020 this is "2015-2020".
  runPage(state, {"", "", "", std::to_string(newest - 5) + "-" + std::to_string(newest), MatchMethod::None});
}
// A journal anywhere within a year range: every reference read and tested.
void BM_JournalAnywhereYears(benchmark::State& state) {
  const int newest = span(opened()).newest;
  // The journal loses its first letter and gets a leading "*"; with 2020 as the newest year the
  // open range reads "2000-".
  runPage(state, {"*" + probe().journal.substr(1), "", "", std::to_string(newest - 20) + "-", MatchMethod::Any});
}

// ---- SQLite ----------------------------------------------------------------------

sqlite3* sqliteDatabase() {
  // Built once, in memory, from the same rows the page searches.
  static sqlite3* db = [] {
    sqlite3* d = nullptr;
    sqlite3_open(":memory:", &d);
    Opened& o = opened();
    bench::loadTable(d, "refs", o.database.references, {"SHRFYR", "SHRFIN", "JOURNL", "AUTHOR"});
    // An index on the expression lower(JOURNL), so the prefix range on lower(JOURNL) can use it.
    bench::exec(d, "CREATE INDEX refs_jn ON refs(lower(JOURNL))");
    // SHRFYR DESC matches the ORDER BY of the year queries, so they can read rows in index order.
    bench::exec(d, "CREATE INDEX refs_sr ON refs(SHRFYR DESC, SHRFIN)");
    // The author table's short reference lists as rows (name, short reference).
    bench::exec(d, "CREATE TABLE auth_refs(name TEXT, shrf TEXT)");
    xbase::Table continuation;
    // Holds the AUTH_LIST text that goes on beyond what an author row holds; without this table
    // the benchmark stops.
    if (!continuation.open(o.database.path(db::kAuthorRefTableFile))) std::abort();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d, "INSERT INTO auth_refs VALUES(?,?)", -1, &st, nullptr);
    // All the inserts go into one transaction.
    bench::exec(d, "BEGIN");
    xbase::Table& a = o.database.authors;
    a.selectOrder(0);
    for (a.first(); !a.eof(); a.skip()) {
      const std::string name = textkit::lowerAscii(textkit::trimBlanks(a.field("AUTH_NAM")));
      const int count = std::atoi(a.field("AUTH_CNT").c_str());
      std::string list = a.field("AUTH_LIST");
      // Each entry is seven characters, so an author row's list is cut or padded to fourteen,
      // exactly two entries.
      list.resize(14, ' ');
      const int more = std::atoi(a.field("AUTH_NUM").c_str());
      // AUTH_NUM is the record number of the continuation row; its list is appended only when it
      // is positive and that record can be reached.
      if (more > 0 && continuation.go(more)) list += continuation.field("AUTH_LIST");
      // Stops at AUTH_CNT entries or at the end of the text: with a count of 3 and no continuation
      // only two entries are read.
      for (int k = 0; k < count && (k + 1) * 7 <= static_cast<int>(list.size()); ++k) {
        const std::string shrf = list.substr(k * 7, 7);
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, shrf.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
      }
    }
    sqlite3_finalize(st);
    bench::exec(d, "COMMIT");
    // The name index is created after the rows are in.
    bench::exec(d, "CREATE INDEX auth_refs_name ON auth_refs(name)");
    return d;
  }();
  return db;
}

// Runs the statement with its text parameters and reads every row's record number.
void runSql(benchmark::State& state, const char* sql, const std::vector<std::string>& parameters) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(sqliteDatabase(), sql, -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(sqliteDatabase()));
    std::abort();
  }
  int rows = 0;
  for (auto _ : state) {
    sqlite3_reset(st);
    for (std::size_t i = 0; i < parameters.size(); ++i)
      sqlite3_bind_text(st, static_cast<int>(i + 1), parameters[i].c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::int64_t> records;
    while (sqlite3_step(st) == SQLITE_ROW) records.push_back(sqlite3_column_int64(st, 0));
    rows = static_cast<int>(records.size());
    benchmark::DoNotOptimize(records.data());
  }
  sqlite3_finalize(st);
  state.counters["references"] = rows;
}

std::string afterPrefix(std::string prefix) {
  // Raises the last character by one to make an exclusive upper bound: "chem" becomes "chen", so
  // >= "chem" and < "chen" takes every string that starts with "chem".
  prefix.back() = static_cast<char>(prefix.back() + 1);
  return prefix;
}

void BM_SqliteJournalStart(benchmark::State& state) {
  runSql(state, "SELECT rowid FROM refs WHERE lower(JOURNL) >= ?1 AND lower(JOURNL) < ?2 LIMIT 1999",
         {probe().journal, afterPrefix(probe().journal)});
}
void BM_SqliteAuthorExact(benchmark::State& state) {
  runSql(state,
         "SELECT r.rowid FROM auth_refs a JOIN refs r ON r.SHRFYR = substr(a.shrf, 1, 4) AND r.SHRFIN = substr(a.shrf, "
         "5, 3) WHERE a.name = ?1 "
         "ORDER BY r.rowid",
         {probe().author});
}
void BM_SqliteAuthorStart(benchmark::State& state) {
  const std::string p = probe().author.substr(0, 4);
  // DISTINCT because authors sharing the prefix can list the same reference.
  runSql(state,
         "SELECT DISTINCT r.rowid FROM auth_refs a JOIN refs r ON r.SHRFYR = substr(a.shrf, 1, 4) AND r.SHRFIN = "
         "substr(a.shrf, 5, 3) "
         "WHERE a.name >= ?1 AND a.name < ?2 ORDER BY r.rowid LIMIT 1999",
         {p, afterPrefix(p)});
}
void BM_SqliteShortRefExact(benchmark::State& state) {
  // The short reference names a single reference, so one row is enough.
  runSql(state, "SELECT rowid FROM refs WHERE SHRFYR = ?1 AND SHRFIN = ?2 LIMIT 1",
         {probe().shortRef.substr(0, 4), probe().shortRef.substr(4)});
}
void BM_SqliteShortRefStart(benchmark::State& state) {
  runSql(state, "SELECT rowid FROM refs WHERE SHRFYR = ?1 ORDER BY SHRFYR DESC, SHRFIN LIMIT 1999",
         {probe().shortRef.substr(0, 4)});
}
void BM_SqliteYearsOnly(benchmark::State& state) {
  const int newest = span(opened()).newest;
  // The years are bound as text, so BETWEEN compares SHRFYR as text.
  runSql(state, "SELECT rowid FROM refs WHERE SHRFYR BETWEEN ?1 AND ?2 ORDER BY SHRFYR DESC, SHRFIN LIMIT 1999",
         {std::to_string(newest - 5), std::to_string(newest)});
}
void BM_SqliteJournalAnywhereYears(benchmark::State& state) {
  const int newest = span(opened()).newest;
  // instr finds the journal without its first letter anywhere in the lower-cased field, between
  // newest-20 and newest.
  runSql(state, "SELECT rowid FROM refs WHERE instr(lower(JOURNL), ?1) > 0 AND SHRFYR BETWEEN ?2 AND ?3 LIMIT 1999",
         {probe().journal.substr(1), std::to_string(newest - 20), std::to_string(newest)});
}

}  // namespace

// Each search is registered just ahead of its SQLite counterpart, so the two report side by side.
BENCHMARK(BM_JournalStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteJournalStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuthorExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteAuthorExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuthorStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteAuthorStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortRefExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteShortRefExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortRefStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteShortRefStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteYearsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalAnywhereYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteJournalAnywhereYears)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
