// The databases written by orvale makedb: real dBase files whose counts agree
// with their experiments, for both editions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "talvex/db/Tables.h"
#include "talvex/demodb/Dataset.h"
#include "talvex/demodb/WriteDatabase.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
using namespace talvex::demodb;
using talvex::db::Edition;

namespace {

// Strips only blanks, not tabs, from both ends. An all-blank string comes out empty:
// find_first_not_of gives npos and erases everything, then find_last_not_of gives npos, and npos +
// 1 wraps to 0.
std::string trim(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Builds both editions once per suite by running the tool into a per-process temporary folder. It
// also reads the demo data set that several tests compare the databases against.
class MakeDb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps concurrent runs apart, and remove_all clears what an earlier run of the
    // same id left behind.
    start_ = fs::temp_directory_path() / ("orvale-makedb-" + std::to_string(::getpid()));
    fs::remove_all(start_);
    // The tool's standard output is discarded. Only a zero status from the shell lets the suite go
    // on.
    const std::string cmd = std::string(ORVALE_EXECUTABLE) + " makedb " + start_.string() + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string error;
    ASSERT_TRUE(readDemoData(ORVALE_DEMO_DATA_DIR, demo_, error)) << error;
  }
  static void TearDownTestSuite() { fs::remove_all(start_); }

  // The full edition lives in the OrvaleQuery subfolder and the mini edition in Talvex.
  static std::string full(const std::string& f) { return (start_ / "OrvaleQuery" / f).string(); }
  static std::string mini(const std::string& f) { return (start_ / "Talvex" / f).string(); }

  static fs::path start_;
  static Dataset demo_;
};
fs::path MakeDb::start_;
Dataset MakeDb::demo_;

// Counts of experiments per ligand (protons / others), per metal and per pair.
struct Counts {
  std::map<int, int> h, o, metal;
  std::map<std::pair<int, int>, int> pair;
};

// Tallies one table of experiment records. For example, a record with LIGANDID 7 and METALNUM 1
// adds one to h[7], metal[1] and pair{7,1}. Any METALNUM of 1 or less counts as a proton
// experiment and anything above as "others".
Counts countExperiments(const std::string& path) {
  Counts c;
  xbase::Table t;
  EXPECT_TRUE(t.open(path)) << t.lastError();
  for (t.first(); !t.eof(); t.skip()) {
    // std::stoi throws on a blank or non-numeric field, which fails the test rather than counting
    // a zero.
    const int l = std::stoi(t.field("LIGANDID"));
    const int m = std::stoi(t.field("METALNUM"));
    (m <= 1 ? c.h : c.o)[l]++;
    c.metal[m]++;
    c.pair[{l, m}]++;
  }
  return c;
}

}  // namespace

// These are lower bounds only, so a larger demo data set still passes. Every ligand must carry a
// structure.
TEST_F(MakeDb, DemoHasTheRequiredSize) {
  EXPECT_GE(demo_.ligands.size(), 40u);
  EXPECT_GE(demo_.metals.size(), 33u);
  EXPECT_GE(demo_.references.size(), 60u);
  EXPECT_GE(demo_.experiments.size(), 500u);
  std::set<std::string> classes;
  for (const auto& l : demo_.ligands) {
    EXPECT_TRUE(l.hasStructure) << l.key;
    // Each character of classCodes counts as one class, so 15 distinct characters are required
    // across all ligands.
    for (char c : l.classCodes) classes.insert(std::string(1, c));
  }
  EXPECT_GE(classes.size(), 15u);
}

TEST_F(MakeDb, CountsAgreeWithTheExperimentsInBothEditions) {
  for (const Edition ed : {Edition::Full, Edition::Mini}) {
    // Picks the edition's folder, so the same checks run unchanged on both editions.
    const auto at = [&](const std::string& f) { return ed == Edition::Full ? full(f) : mini(f); };
    const Counts c = countExperiments(at(talvex::db::experimentTableFile(ed)));
    // An empty tally would make every comparison below pass vacuously.
    ASSERT_FALSE(c.pair.empty());

    xbase::Table lig;
    ASSERT_TRUE(lig.open(at(talvex::db::ligandTableFile(ed, true)))) << lig.lastError();
    for (lig.first(); !lig.eof(); lig.skip()) {
      // The ligand's record number is its LIGANDID. A ligand with no experiments must show 0, not
      // be missing from the map.
      const int n = lig.recNo();
      EXPECT_EQ(std::stoi(lig.field("COUNT_H")), c.h.count(n) ? c.h.at(n) : 0) << n;
      EXPECT_EQ(std::stoi(lig.field("COUNT_O")), c.o.count(n) ? c.o.at(n) : 0) << n;
      // field() returns the text at its full stored width, padding included, so this checks the
      // column width.
      EXPECT_EQ(lig.field("FULL_NAME").size(), 100u);
      EXPECT_GT(std::stoi(lig.field("ATOMS")), 0);
    }

    xbase::Table met;
    ASSERT_TRUE(met.open(at(talvex::db::metalTableFile(ed))));
    // The last two metal records are placeholders: the final one's MFORM starts with "_Vn " and
    // the one before it is "_Spare".
    met.last();
    EXPECT_EQ(trim(met.field("MFORM")).substr(0, 4), "_Vn ");
    met.skip(-1);
    EXPECT_EQ(trim(met.field("MFORM")), "_Spare");
    for (met.first(); !met.eof(); met.skip()) {
      // Placeholder records are skipped. An all-blank MFORM trims to "", whose [0] is the
      // terminating '\0', so it is not skipped.
      if (trim(met.field("MFORM"))[0] == '_') continue;
      // Metal numbers are one below record numbers: record 1, H+ as checked below, holds metal 0.
      const int m = met.recNo() - 1;
      EXPECT_EQ(std::stoi(met.field("COUNT_M")), c.metal.count(m) ? c.metal.at(m) : 0) << m;
    }
    // The loop above left the table at its end, so this goes back to record 1.
    met.go(1);
    EXPECT_EQ(trim(met.field("MFORM")), "H+");

    xbase::Table xref;
    ASSERT_TRUE(xref.open(at(talvex::db::kCrossRefTableFile)));
    // One cross-reference record is expected for each distinct ligand–metal pair seen in the
    // experiments.
    EXPECT_EQ(static_cast<std::size_t>(xref.recordCount()), c.pair.size());
    for (xref.first(); !xref.eof(); xref.skip()) {
      const std::pair<int, int> p{std::stoi(xref.field("LIG_HIT")), std::stoi(xref.field("MET_HIT"))};
      // at() throws for a pair that no experiment has, so an extra cross-reference record fails
      // the test.
      EXPECT_EQ(std::stoi(xref.field("COUNT_LM")), c.pair.at(p));
    }
  }
}

// The mini edition also ships the full database's cross-reference table with its index. It is
// searched by the ligand key followed by the metal key.
TEST_F(MakeDb, MiniEditionCarriesTheFullDatabasesPairCounts) {
  xbase::Table xf;
  ASSERT_TRUE(xf.open(mini(talvex::db::kFullCrossRefTableFile)));
  ASSERT_TRUE(xf.openIndex(mini(talvex::db::kFullCrossRefIndexFile))) << xf.lastError();
  const Counts miniCounts = countExperiments(mini("Expt32m.dbf"));
  // Every mini pair exists in the full database at least as often.
  for (const auto& [p, n] : miniCounts.pair) {
    // ASSERT stops the loop before field() is read on a failed seek.
    ASSERT_TRUE(xf.seek(talvex::db::ligandKey(p.first) + talvex::db::metalKey(p.second)));
    EXPECT_GE(std::stoi(xf.field("COUNT_LM")), n);
  }
}

// SHRFYR values are compared as strings, which gives year order for equal-width years. "9999" lets
// the first record pass.
TEST_F(MakeDb, ReferencesNewestFirstAndAuthorListsComplete) {
  xbase::Table ref;
  ASSERT_TRUE(ref.open(full("Rref_Win.dbf")));
  EXPECT_EQ(static_cast<std::size_t>(ref.recordCount()), demo_.references.size());
  std::string previous = "9999";
  std::map<std::string, std::string> journalOf;
  for (ref.first(); !ref.eof(); ref.skip()) {
    EXPECT_LE(ref.field("SHRFYR"), previous);
    previous = ref.field("SHRFYR");
    // The key is year plus initials. The author lists below are read as 7-character slices that
    // must each match one of these keys.
    journalOf[ref.field("SHRFYR") + ref.field("SHRFIN")] = ref.field("JOURNL");
  }
  // Each author's short references: AUTH_LIST holds the latest and the
  // earliest, the continuation record the rest, AUTH_CNT in all.
  xbase::Table auth, lists;
  ASSERT_TRUE(auth.open(full("Auth_Win.dbf")));
  ASSERT_TRUE(lists.open(full("Auth_Ref.dbf")));
  int withContinuation = 0;
  for (auth.first(); !auth.eof(); auth.skip()) {
    const int count = std::stoi(auth.field("AUTH_CNT"));
    std::string all = auth.field("AUTH_LIST");
    // A positive AUTH_NUM is the record number of the continuation in Auth_Ref, whose AUTH_LIST is
    // appended.
    const int next = std::stoi(auth.field("AUTH_NUM"));
    if (next > 0) {
      ++withContinuation;
      ASSERT_TRUE(lists.go(next));
      all += lists.field("AUTH_LIST");
    }
    // Slice k covers characters 7k to 7k+6. With AUTH_CNT 3, the slices start at 0, 7 and 14, and
    // each must be a known reference.
    for (int k = 0; k < count; ++k) EXPECT_TRUE(journalOf.count(all.substr(7 * k, 7))) << auth.field("AUTH_NAM") << k;
    if (count > 1) {
      // The first 4 characters of the first two slices are their years, and the first may not be
      // older than the second.
      EXPECT_GE(all.substr(0, 4), all.substr(7, 4));
    }
  }
  // At least one author must need a continuation record, so that path is exercised.
  EXPECT_GT(withContinuation, 0);
}

TEST_F(MakeDb, StoredStructuresEndWithTheirConnectionTable) {
  xbase::Table lig;
  ASSERT_TRUE(lig.open(full("Ligef32fs.dbf")));
  for (lig.first(); !lig.eof(); lig.skip()) {
    const int a = std::stoi(lig.field("ATOMS")), b = std::stoi(lig.field("BONDS"));
    const std::string s = lig.field("STRUC");
    std::size_t pos = 0;
    // Each pass moves pos past the next CR LF. After ATOMS + BONDS passes it sits at the start of
    // the line after them.
    for (int k = 0; k < a + b; ++k) pos = s.find("\r\n", pos) + 2;
    // That line holds the atom count and twice the bond count. For example, ATOMS 5 and BONDS 4
    // give "5,8".
    EXPECT_EQ(s.substr(pos, s.find("\r\n", pos) - pos), std::to_string(a) + "," + std::to_string(2 * b));
  }
}

// Dumps every record of every .dbf file of both editions as text. An external Python script then
// compares the dump against its own reading of the same files.
TEST_F(MakeDb, IndependentReaderFindsTheSameRecords) {
  for (const std::string edition : {"OrvaleQuery", "Talvex"}) {
    const fs::path folder = start_ / edition;
    const fs::path dump = start_ / (edition + "-dump");
    fs::create_directories(dump);
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() != ".dbf") continue;
      xbase::Table t;
      ASSERT_TRUE(t.open(entry.path().string())) << t.lastError();
      std::ofstream out(dump / (entry.path().filename().string() + ".txt"), std::ios::binary);
      for (t.first(); !t.eof(); t.skip()) {
        for (int f = 1; f <= t.fieldCount(); ++f) {
          std::string v = t.field(f);
          const char type = t.fieldType(f);
          if (type == 'N') {
            char buf[64];
            // Numbers are rewritten with 6 decimals so both readers agree on form. A blank numeric
            // field stays empty rather than becoming 0.
            std::snprintf(buf, sizeof buf, "%.6f", trim(v).empty() ? 0.0 : std::stod(v));
            v = trim(v).empty() ? "" : buf;
          } else if (type == 'M') {
            std::string e;
            // CR and LF in memos are escaped so each record stays on one dump line.
            for (char c : v) e += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
            v = e;
          } else {
            v.erase(v.find_last_not_of(' ') + 1);
          }
          // The 0x1f unit separator goes between fields and cannot be mistaken for field text.
          out << (f > 1 ? "\x1f" : "") << v;
        }
        out << "\n";
      }
    }
    const std::string cmd = "/usr/bin/python3 " + std::string(ORVALE_TESTS_DIR) + "/dbf_compare.py " + folder.string() +
                            " " + dump.string();
    // The script's zero exit status is the only signal of agreement.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
}

TEST(MakeDbSynthetic, DeterministicAndConsistent) {
  Dataset demo;
  std::string error;
  ASSERT_TRUE(readDemoData(ORVALE_DEMO_DATA_DIR, demo, error)) << error;
  const SyntheticSize size = syntheticSizeFor(3000);
  // The same seed and size are used twice, so the two data sets must match record for record.
  const Dataset a = syntheticData(42, size, demo.ligands);
  const Dataset b = syntheticData(42, size, demo.ligands);
  ASSERT_EQ(a.experiments.size(), 3000u);
  EXPECT_EQ(a.ligands.size(), 300u);
  for (std::size_t i = 0; i < a.experiments.size(); ++i) {
    ASSERT_EQ(a.experiments[i].ligand, b.experiments[i].ligand);
    ASSERT_EQ(a.experiments[i].k1, b.experiments[i].k1);
  }
  std::set<std::string> refs;
  // insert().second is false on a duplicate, so every year plus initials must be unique.
  for (const auto& r : a.references) EXPECT_TRUE(refs.insert(r.year + r.initials).second) << r.year << r.initials;
  // Every experiment must point at one of those references.
  for (const auto& e : a.experiments) EXPECT_TRUE(refs.count(e.year + e.initials));
  for (const auto& l : a.ligands) {
    chemcore::ConnectionTable ct;
    EXPECT_TRUE(chemcore::buildConnectionTable(l.structure, ct, error)) << error;
  }
  // The metal groups find their members here too: every code of the three fixed groups, a leading "0"
  // stored as a blank, belongs to one metal.
  std::set<std::string> codes;
  // Blank codes may repeat; every non-blank code must be unique.
  for (const auto& m : a.metals) EXPECT_TRUE(m.code.empty() || codes.insert(m.code).second) << m.code;
  for (const char* code : {"47", "49", "48", "C4", " 8", " 5", "71"}) EXPECT_TRUE(codes.count(code)) << code;
}

TEST(StartOfName, LocantsAndPrefixesGo) {
  const std::pair<const char*, const char*> cases[] = {
      {"2,2'-bipyridine", "BIPYRIDINE"},
      {"1,10-phenanthroline", "PHENANTHROLINE"},
      {"N,N-dimethylglycine", "DIMETHYLGLYCINE"},
      {"L-histidine", "HISTIDINE"},
      {"trans-1,2-diaminocyclohexane-N,N,N',N'-tetraacetic acid", "DIAMINOCYCLOHEXANE-N,N,N',N'-TETRAACETIC ACID"},
      {"(+)-tartaric acid; x", "TARTARIC ACID"},
      {"acetic acid", "ACETIC ACID"},
  };
  // Per these cases, the form is upper case with leading locants and prefixes removed, and text
  // from a semicolon on is dropped.
  for (const auto& [name, form] : cases) EXPECT_EQ(startOfNameForm(name), form) << name;
}
