// The ligand page's search on the synthetic full-scale database (9,999
// ligands), end to end as the window runs it (boxes prepared, passes run,
// list filled, summary written), each against SQLite answering the same
// selection on the same rows: B-tree indexes for exact and start, LIKE for
// anywhere.
//
//   build/bench/bench_ligand_search                  (makes the database once in /tmp)
//   ORVALE_BENCH_DB=START_DIR build/bench/bench_ligand_search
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
#include "talvex/spec/LigandSearch.h"
#include "textkit/Text.h"

namespace fs = std::filesystem;
using namespace talvex;

namespace {

using Opened = bench::SyntheticSession;
// Every case and the SQLite copy read this one shared session, so the database is opened once per
// process however many benchmarks run.
Opened& opened() { return bench::syntheticSession(); }

using textkit::trimmedOfControlsAndBlanks;

// A field of a ligand record in the middle of the table, trimmed.
std::string sample(const char* field) {
  xbase::Table& t = opened().database.ligands;
  // Order 0 is selected before the jump, so the record chosen does not depend on whatever order
  // was left selected; with 9,999 records it goes to 9,999 / 2 = 4,999 by integer division.
  t.selectOrder(0);
  t.go(t.recordCount() / 2);
  return trimmedOfControlsAndBlanks(t.field(field));
}

// Column picks which box of the page (or the class choice) receives the text; Kind picks the match
// method and the wildcards that pageFor adds.
enum class Column { Formula, Name, Cas, Class };
enum class Kind { Exact, Start, Any };

struct Case {
  std::string name;
  Column column;
  Kind kind;
  std::string text;  // the pattern without wildcards
};

const std::vector<Case>& cases() {
  // The cases are built once, on the first call, from the middle record, so each exact case asks
  // for a value taken from the table. The vector is static because main registers pointers into
  // it, and they must stay valid while the benchmarks run.
  static const std::vector<Case> c = [] {
    // The short name is lower-cased here because the SQLite copy stores names lower-cased, so both
    // sides are given the same text.
    const std::string formula = sample("EMPFORM"), shortName = textkit::lowerAscii(sample("SH_NAME"));
    const std::string cas = sample("CAS_NO");
    return std::vector<Case>{
        {"formula_exact", Column::Formula, Kind::Exact, formula},
        {"formula_start", Column::Formula, Kind::Start, formula.substr(0, 5)},
        // A piece from inside the formula, never empty however short the formula.
        {"formula_any", Column::Formula, Kind::Any, formula.size() > 3 ? formula.substr(1, 3) : formula},
        {"name_exact", Column::Name, Kind::Exact, shortName},
        {"name_start", Column::Name, Kind::Start, shortName.substr(0, 3)},
        {"name_any", Column::Name, Kind::Any, shortName.substr(1, 3)},
        {"cas_exact", Column::Cas, Kind::Exact, cas},
        {"cas_start", Column::Cas, Kind::Start, cas.substr(0, 4)},
        {"cas_any", Column::Cas, Kind::Any, cas.substr(1, 4)},
        {"class_only", Column::Class, Kind::Any, "G"},
    };
  }();
  return c;
}

// The page as the user fills it for a case.
spec::LigandPage pageFor(const Case& c) {
  spec::LigandPage page;
  // Exact passes the text as it is; Start appends one star; Any puts a star on each side, so "abc"
  // becomes "abc*" or "*abc*".
  const std::string typed = c.kind == Kind::Exact ? c.text : c.kind == Kind::Start ? c.text + "*" : "*" + c.text + "*";
  page.matchMethod = c.kind == Kind::Exact   ? spec::MatchMethod::Exact
                     : c.kind == Kind::Start ? spec::MatchMethod::Start
                                             : spec::MatchMethod::Any;
  switch (c.column) {
    case Column::Formula: page.sEmpFrm = typed; break;
    case Column::Name: page.sName = typed; break;
    case Column::Cas: page.sCAS = typed; break;
    // The class case fills no text box: it hands the first character of the text to
    // chooseLigandClass.
    case Column::Class: spec::chooseLigandClass(page, c.text[0]); break;
  }
  return page;
}

void BM_LigandSearch(benchmark::State& state, const Case* c) {
  Opened& o = opened();
  spec::Specifications s;
  int found = 0;
  for (auto _ : state) {
    // The specifications are reset at the top of each iteration, so each search starts empty
    // instead of adding to the previous hits, and count() reports this search alone.
    s.resetAll();
    // The page is rebuilt inside the timed loop, so the time includes preparing the boxes as the
    // window does.
    spec::LigandPage page = pageFor(*c);
    if (spec::LigDoNewClick(s, o.database, page, o.dialogs) != spec::LigandSearchResult::Searched) {
      state.SkipWithError("the search did not run");
      return;
    }
    found = s.ligands.count();
  }
  // found keeps the last iteration's count; every iteration runs the same search.
  state.counters["found"] = found;
}

// The same rows in SQLite: trimmed values, names lower-cased, one row per
// ligand cited by an experiment (the full edition lists no others).
sqlite3* sqlite() {
  // Built on the first call, which comes before the timed loop, so filling and indexing the copy
  // are never timed.
  static sqlite3* db = [] {
    sqlite3* s = nullptr;
    sqlite3_open(":memory:", &s);
    bench::exec(s,
                "CREATE TABLE lig(rec INTEGER PRIMARY KEY, empform TEXT, fullname TEXT, shname TEXT, ucname TEXT, "
                "ucshname TEXT, cas TEXT, class TEXT, line TEXT)");
    xbase::Table& t = opened().database.ligands;
    // One transaction around all inserts, so the rows are not committed one at a time.
    bench::exec(s, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(s, "INSERT INTO lig VALUES(?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    t.selectOrder(0);
    for (t.first(); !t.eof(); t.skip()) {
      // Rows whose COUNT_H and COUNT_O add up to zero are left out of the copy.
      if (std::atoi(t.field("COUNT_H").c_str()) + std::atoi(t.field("COUNT_O").c_str()) == 0) continue;
      // The eight values go to parameters 2 to 9 in column order after rec; the last is built from
      // the untrimmed fields, so SQLite returns the same list line the page shows.
      const std::string values[] = {
          trimmedOfControlsAndBlanks(t.field("EMPFORM")),
          textkit::lowerAscii(trimmedOfControlsAndBlanks(t.field("FULL_NAME"))),
          textkit::lowerAscii(trimmedOfControlsAndBlanks(t.field("SH_NAME"))),
          textkit::lowerAscii(trimmedOfControlsAndBlanks(t.field("LGUCNM"))),
          textkit::lowerAscii(trimmedOfControlsAndBlanks(t.field("LGUCSN"))),
          trimmedOfControlsAndBlanks(t.field("CAS_NO")),
          trimmedOfControlsAndBlanks(t.field("CLASS")),
          spec::LigandLine(t.field("CAS_NO"), t.field("EMPFORM"), t.field("SH_NAME"), t.field("FULL_NAME"))};
      // rec is the table's record number, so ORDER BY rec returns rows in record order.
      sqlite3_bind_int(st, 1, t.recNo());
      // SQLITE_TRANSIENT makes SQLite copy each string, since values is rebuilt for the next row.
      for (int i = 0; i < 8; ++i) sqlite3_bind_text(st, i + 2, values[i].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      // Resetting lets the one prepared insert serve every row.
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    bench::exec(s, "COMMIT");
    // Every searched column but class gets a B-tree index; the class case runs with LIKE.
    for (const char* column : {"empform", "fullname", "shname", "ucname", "ucshname", "cas"})
      bench::exec(s, std::string("CREATE INDEX lig_") + column + " ON lig(" + column + ")");
    return s;
  }();
  return db;
}

std::string sqlFor(const Case& c) {
  const auto where = [&](const char* column) {
    const std::string col(column);
    switch (c.kind) {
      case Kind::Exact: return col + " = ?1";
      // A range instead of LIKE lets the index serve a start search: the rows kept are those at or
      // above the pattern and below the pattern followed by char(255).
      case Kind::Start: return "(" + col + " >= ?1 AND " + col + " < ?1 || char(255))";
      case Kind::Any: break;
    }
    return col + " LIKE '%' || ?1 || '%'";
  };
  std::string condition;
  switch (c.column) {
    case Column::Formula: condition = where("empform"); break;
    case Column::Name:
      // Anywhere searches look only in the full and short names; exact and start searches also
      // look in the two uc name columns.
      condition = c.kind == Kind::Any ? "(" + where("fullname") + " OR " + where("shname") + ")"
                                      : "(" + where("fullname") + " OR " + where("ucname") + " OR " + where("shname") +
                                            " OR " + where("ucshname") + ")";
      break;
    case Column::Cas: condition = where("cas"); break;
    case Column::Class: condition = where("class"); break;
  }
  // Answers are capped at 1,499 rows in record order.
  return "SELECT rec, line FROM lig WHERE " + condition + " ORDER BY rec LIMIT 1499";
}

void BM_SqliteLigandSearch(benchmark::State& state, const Case* c) {
  sqlite3* db = sqlite();
  sqlite3_stmt* st = nullptr;
  // The statement is prepared once, outside the loop, so each timed iteration only binds, steps
  // and collects.
  if (sqlite3_prepare_v2(db, sqlFor(*c).c_str(), -1, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    return;
  }
  int found = 0;
  for (auto _ : state) {
    std::vector<std::pair<int, std::string>> list;
    sqlite3_bind_text(st, 1, c->text.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
      list.emplace_back(sqlite3_column_int(st, 0), reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_reset(st);
    found = static_cast<int>(list.size());
    benchmark::DoNotOptimize(list);
  }
  sqlite3_finalize(st);
  state.counters["found"] = found;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Each case is registered twice, for the page and for SQLite, under the same case name, with a
  // pointer into the static vector.
  for (const Case& c : cases()) {
    benchmark::RegisterBenchmark(("BM_LigandSearch/" + c.name).c_str(), BM_LigandSearch, &c)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_SqliteLigandSearch/" + c.name).c_str(), BM_SqliteLigandSearch, &c)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
