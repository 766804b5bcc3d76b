// "Use Database" on small databases written by the makedb library: which
// index files are built, in what order, and what the user is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "talvex/demodb/Dataset.h"
#include "talvex/demodb/WriteDatabase.h"
#include "platform/ScriptedDialogs.h"
#include "talvex/db/LigandScreen.h"
#include "talvex/session/UseDatabase.h"
#include "talvex/demodb/TestSupport.h"

namespace fs = std::filesystem;
using namespace talvex;
using talvex::db::Edition;

namespace {

// Counts begin, end and gauge calls and keeps each message text, so a test can check that one
// progress display framed a build and which files it reported, in order.
struct RecordingProgress : db::IndexProgress {
  std::vector<std::string> messages;
  int begins = 0, ends = 0, gauges = 0;
  void begin() override { ++begins; }
  void message(std::string_view t) override { messages.emplace_back(t); }
  void gauge(std::int64_t, std::int64_t) override { ++gauges; }
  void end() override { ++ends; }
};

// The first six ligands of the demo data, built once in a function-local static and shared by
// every test; tests that change it take a copy first.
const talvex::demodb::Dataset& demo() {
  static const talvex::demodb::Dataset d = talvex::demodb::firstLigands(testsupport::demoData(), 6);
  return d;
}

// The progress texts of a first "Use Database", in the order of the checks,
// written out rather than taken from the catalogue the program uses.
std::vector<std::string> ligandAndMetalTexts(const char* metal) {
  // Each entry stands for one built file, so a text listed twice means two index files on the same
  // field.
  const std::string w = "Wait - indexing ";
  return {w + "ligand file",
          w + "ligand file on emp. formula",
          w + "ligand file on emp. formula",
          w + "ligand file on full (IUPAC) name",
          w + "ligand file on full (IUPAC) name",
          w + "ligand file on start of full (IUPAC) name",
          w + "ligand file on short name",
          w + "ligand file on short name",
          w + "ligand file on start of short name",
          w + "ligand file on ligand class",
          w + "ligand file on ligand class",
          w + "ligand file on CAS number",
          w + "ligand file on CAS number",
          w + "ligand file on structures",
          w + "ligand file on identity",
          w + metal,
          w + metal};
}

std::vector<std::string> fullBuildTexts() {
  const std::string w = "Wait - indexing ", x = w + "expt. file on ";
  // The full edition adds reference, author and experiment indexes, then writes and indexes the
  // publication table, and finally the cross-reference index.
  std::vector<std::string> t = ligandAndMetalTexts("metal file");
  for (const char* what : {"reference file on years", "reference file on short refs", "reference file on journal names",
                           "reference file on author names", "author file", "author file"})
    t.push_back(w + what);
  for (const char* what : {"ligands/metals/references",
                           "ligands/metals/references",
                           "metals/ligands/references",
                           "references/ligands/metals",
                           "references/metals/ligands",
                           "metals",
                           "reference year",
                           "short reference",
                           "method",
                           "medium",
                           "calibration",
                           "recommendation",
                           "concentration",
                           "temperature",
                           "flags",
                           "flags",
                           "flags",
                           "flags",
                           "K1",
                           "K2",
                           "B2",
                           "comment"})
    t.push_back(x + what);
  t.push_back("WAIT - writing file Publications.dbf");
  t.push_back(w + "publication file");
  t.push_back(w + "cross-reference file on ligand/metal");
  return t;
}

std::vector<std::string> miniBuildTexts() {
  const std::string w = "Wait - indexing ", x = w + "expt. file on ";
  // The Mini edition has only ten experiment indexes and no reference, author or publication
  // files.
  std::vector<std::string> t = ligandAndMetalTexts("metal file");
  for (const char* what : {"ligands/metals", "metals/ligands", "metals", "medium", "concentration", "temperature", "K1",
                           "K2", "B2", "comment"})
    t.push_back(x + what);
  t.push_back(w + "cross-reference file on ligand/metal");
  return t;
}

class UseDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start = testsupport::freshTestFolder("orvale-usedb");
    settings = (start / "norwell.ini").string();
  }
  void TearDown() override { fs::remove_all(start); }

  void write(Edition e, const talvex::demodb::Dataset& data, bool xref = true) {
    talvex::demodb::WriteOptions o;
    o.edition = e;
    o.crossReference = xref;
    std::string error;
    // A failed ASSERT inside this void helper only returns from the helper, so the test goes on
    // and its later checks fail.
    ASSERT_TRUE(talvex::demodb::writeDatabase(data, (start / db::editionInfo(e).programName).string(), o, error))
        << error;
  }

  // A fresh program start: new state, then "Use Database".
  session::UseDatabaseResult run(Edition e) {
    // Closing first makes each run open the tables again, as a new program start would.
    database.closeAll();
    session::initStartup(state, e, start.string(), "help", settings, dialogs);
    // The recorder is replaced so that its messages and counts describe this run only.
    progress = RecordingProgress{};
    return session::useDatabase(state, database, progress, dialogs, locale);
  }

  std::vector<std::string> catalogueFiles(Edition e) const {
    std::vector<std::string> files;
    // Takes the file names that db::indexFiles lists for the edition, so the tests follow that
    // catalogue rather than a list of their own.
    for (const auto& f : db::indexFiles(e, true)) files.push_back(f.file);
    return files;
  }

  // The same folder initStartup sets as DatabaseDir, for example StartDir + "OrvaleQuery/" for the
  // full edition.
  fs::path dir(Edition e) const { return start / db::editionInfo(e).programName; }

  fs::path start;
  std::string settings;
  session::StartupState state;
  db::Database database;
  RecordingProgress progress;
  platform::ScriptedDialogs dialogs;
  session::SystemLocale locale;
};

}  // namespace

TEST_F(UseDatabaseTest, FreshDatabaseBuildsEveryFileInOrder) {
  for (const Edition e : {Edition::Full, Edition::Mini}) {
    write(e, e == Edition::Full ? demo() : talvex::demodb::miniSubset(demo()));
    // Both editions are written into the same start folder, each into its own program folder.
    ASSERT_EQ(run(e), session::UseDatabaseResult::Ready);
    EXPECT_TRUE(dialogs.unexpected.empty());
    for (const auto& f : catalogueFiles(e)) EXPECT_TRUE(xbase::fileExists((dir(e) / f).string())) << f;
    // The whole build is framed by one begin and one end, however many files it builds.
    EXPECT_EQ(progress.begins, 1);
    EXPECT_EQ(progress.ends, 1);
    EXPECT_GT(progress.gauges, 0);
    // One "Wait - indexing" text per built file, in the order of the checks.
    EXPECT_EQ(progress.messages, e == Edition::Full ? fullBuildTexts() : miniBuildTexts());
    EXPECT_EQ(state.LigandCount,
              static_cast<int>(e == Edition::Full ? demo().ligands.size()
                                                  : talvex::demodb::miniSubset(demo()).ligands.size()));
    EXPECT_FALSE(state.DataVersion.empty());
    EXPECT_EQ(state.VersionSummary, "Software version = " + state.Version + "  Data version = " + state.DataVersion);
    // MetalCount leaves out four of the metal records, one of them the version record: with N
    // records it is N - 4, and the test without a version record gives (N - 1) - 3, the same
    // count.
    EXPECT_EQ(state.MetalCount + 1 + 3, static_cast<int>(demo().metals.size()));
  }
  EXPECT_TRUE(state.PublicationsExist || state.Edition == Edition::Mini);
}

TEST_F(UseDatabaseTest, OnlyTheMissingFileIsRebuilt) {
  write(Edition::Full, demo());
  ASSERT_EQ(run(Edition::Full), session::UseDatabaseResult::Ready);
  // This is the file reported as "expt. file on flags", as the next check shows.
  fs::remove(dir(Edition::Full) / "IndExpF3.nsx");
  ASSERT_EQ(run(Edition::Full), session::UseDatabaseResult::Ready);
  EXPECT_EQ(progress.messages, std::vector<std::string>{"Wait - indexing expt. file on flags"});
  EXPECT_TRUE(fs::exists(dir(Edition::Full) / "IndExpF3.nsx"));
  // Nothing missing: no progress display at all.
  ASSERT_EQ(run(Edition::Full), session::UseDatabaseResult::Ready);
  // With nothing missing the progress display is never begun.
  EXPECT_EQ(progress.begins, 0);
  EXPECT_TRUE(progress.messages.empty());
}

TEST_F(UseDatabaseTest, NoCrossReferenceTableNoCrossReferenceIndex) {
  // The database is written without its cross-reference table.
  write(Edition::Full, demo(), false);
  ASSERT_EQ(run(Edition::Full), session::UseDatabaseResult::Ready);
  EXPECT_FALSE(state.CrossReferenceExists);
  EXPECT_FALSE(xbase::fileExists((dir(Edition::Full) / "indxrflm.nsx").string()));
}

TEST_F(UseDatabaseTest, ReindexDeletesEverythingAndTheNextUseRebuildsIt) {
  const auto full = demo();
  talvex::demodb::WriteOptions o;
  o.edition = Edition::Mini;
  // The Mini tables are written with a cross-reference table taken from the full data, together
  // with the index file indxlm_f.nsx that must survive a reindex unchanged.
  o.fullForCrossReference = &full;
  std::string error;
  ASSERT_TRUE(talvex::demodb::writeDatabase(talvex::demodb::miniSubset(full), dir(Edition::Mini).string(), o, error))
      << error;
  ASSERT_EQ(run(Edition::Mini), session::UseDatabaseResult::Ready);
  const fs::path shipped = dir(Edition::Mini) / "indxlm_f.nsx";
  ASSERT_TRUE(fs::exists(shipped));
  const auto shippedSize = fs::file_size(shipped);

  // What users keep beside their tables: a sub-folder (even one named like an
  // index file), a file without an extension, other files.
  fs::create_directories(dir(Edition::Mini) / "backups" / "old");
  // A folder whose name ends in ".nsx" must be kept, so deletion cannot go by the extension alone.
  fs::create_directories(dir(Edition::Mini) / "saved.nsx");
  std::ofstream(dir(Edition::Mini) / "README") << "notes";
  std::ofstream(dir(Edition::Mini) / "notes.txt") << "notes";

  bool cleared = false;
  // Two Yes answers are queued, one for each question reindexDatabase asks.
  dialogs.answerYes(2);
  // The callback must run; the tests show it is called only when the reindex goes ahead.
  ASSERT_TRUE(session::reindexDatabase(state, database, dialogs, true, [&] { cleared = true; }));
  EXPECT_TRUE(cleared);
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.shown.back(),
            "All index files have been deleted - they will be rewritten when you use the database");
  for (const auto& f : catalogueFiles(Edition::Mini)) EXPECT_FALSE(fs::exists(dir(Edition::Mini) / f)) << f;
  EXPECT_FALSE(fs::exists(dir(Edition::Mini) / "LigScreen.nsx"));
  EXPECT_FALSE(fs::exists(dir(Edition::Mini) / "LigIdent.nsx"));
  // The database is marked closed, so the next use opens it again.
  EXPECT_FALSE(state.DatabaseOpened);
  ASSERT_TRUE(fs::exists(shipped));
  EXPECT_EQ(fs::file_size(shipped), shippedSize);
  for (const char* kept : {"backups/old", "saved.nsx", "README", "notes.txt", "XRefLM_f.dbf", "Expt32m.dbf"})
    EXPECT_TRUE(fs::exists(dir(Edition::Mini) / kept)) << kept;

  progress = RecordingProgress{};
  // Called without a new startup, so the state kept from before the reindex is used.
  ASSERT_EQ(session::useDatabase(state, database, progress, dialogs, locale), session::UseDatabaseResult::Ready);
  for (const auto& f : catalogueFiles(Edition::Mini)) EXPECT_TRUE(fs::exists(dir(Edition::Mini) / f)) << f;
  // Every catalogue file is rebuilt, plus the two extra texts for the structure screen and the
  // identity index.
  EXPECT_EQ(progress.messages.size(), catalogueFiles(Edition::Mini).size() + 2)
      << "and the structure screen and the identity index";
  EXPECT_TRUE(fs::exists(dir(Edition::Mini) / "LigScreen.nsx"));
  EXPECT_TRUE(fs::exists(dir(Edition::Mini) / "LigIdent.nsx"));
  EXPECT_EQ(fs::file_size(shipped), shippedSize);
}

TEST_F(UseDatabaseTest, ReindexAsksAndStopsOnNo) {
  write(Edition::Full, demo());
  ASSERT_EQ(run(Edition::Full), session::UseDatabaseResult::Ready);
  dialogs.answerNo();
  // A No to the first question stops the reindex.
  EXPECT_FALSE(session::reindexDatabase(state, database, dialogs, true, {}));
  dialogs.answerYes();
  dialogs.answerNo();
  // Yes to the first question and No to the second also stops it; the second question is the last
  // one asked.
  EXPECT_FALSE(session::reindexDatabase(state, database, dialogs, true, {}));
  EXPECT_EQ(
      dialogs.asked.back(),
      "Reindexing will cancel your current list and/or specifications ? \r\nConfirm that you do want to reindex by "
      "clicking Yes now ...");
  // After a refusal the index files remain and the database stays open.
  EXPECT_TRUE(fs::exists(dir(Edition::Full) / "index_lm.nsx"));
  EXPECT_TRUE(state.DatabaseOpened);
}

TEST_F(UseDatabaseTest, PublicationsGroupJournalsIgnoringCase) {
  auto data = demo();
  // Two references differ only in the case of "Chem"/"chem", two share one year, and one name
  // begins with digits.
  data.references = {
      {"1990", "ABa", "J. Chem. Soc., 12, 100", {"Able A."}},
      {"1985", "ABb", "J. chem. Soc., 10, 5", {"Able A."}},
      {"1970", "CDa", "Talanta, 3, 7", {"Cole C."}},
      {"1970", "CDb", "Talanta, 3, 9", {"Cole C."}},
      {"1964", "EFa", "123 Jubilee Volume, p. 12", {"Eve E."}},
  };
  for (auto& e : data.experiments) {
    // Every experiment is pointed at the first new reference (1990, ABa), so each one cites a
    // reference in the list above.
    e.year = "1990";
    e.initials = "ABa";
  }
  write(Edition::Full, data);
  ASSERT_EQ(run(Edition::Full), session::UseDatabaseResult::Ready);
  ASSERT_TRUE(state.PublicationsExist);
  xbase::Table pub;
  ASSERT_TRUE(pub.open((dir(Edition::Full) / "Publications.dbf").string())) << pub.lastError();
  // Five references fall into three journal groups, because the two spellings of J. Chem. Soc. are
  // grouped as one.
  ASSERT_EQ(pub.recordCount(), 3);
  struct Row {
    std::string journal;
    int count, from;
    std::string to;
  };
  std::vector<Row> rows;
  for (pub.first(); !pub.eof(); pub.skip()) {
    // The TO field is padded with spaces on the left, so it is trimmed there; JOURNL is trimmed on
    // the right, and std::stoi skips leading blanks by itself.
    std::string to = pub.field("TO");
    to.erase(0, to.find_first_not_of(' '));
    rows.push_back({pub.field("JOURNL").substr(0, pub.field("JOURNL").find_last_not_of(' ') + 1),
                    std::stoi(pub.field("J_COUNT")), std::stoi(pub.field("FROM")), to});
  }
  ASSERT_EQ(rows.size(), 3u);
  // Journal-name order; a name that begins with digits keeps them, and the
  // group takes the spelling of its first record in that order.
  EXPECT_EQ(rows[0].journal, "123 Jubilee Volume,");
  EXPECT_EQ(rows[0].to, "");
  EXPECT_EQ(rows[1].journal, "J. chem. Soc.");
  EXPECT_EQ(rows[1].count, 2);
  EXPECT_EQ(rows[1].from, 1985);
  // The group spans 1985 to 1990, so FROM is 1985 and TO is "1990".
  EXPECT_EQ(rows[1].to, "1990");
  EXPECT_EQ(rows[2].journal, "Talanta");
  EXPECT_EQ(rows[2].count, 2);
  EXPECT_EQ(rows[2].to, "");  // all in one year
  EXPECT_TRUE(fs::exists(dir(Edition::Full) / "IndRefUJ.nsx"));
}

TEST_F(UseDatabaseTest, MetalTableWithoutVersionRecord) {
  auto data = demo();
  // The last metal record is the version record; without it the data version and the summary are
  // empty, while the software version is still shown.
  data.metals.pop_back();  // the version record
  write(Edition::Full, data);
  ASSERT_EQ(run(Edition::Full), session::UseDatabaseResult::Ready);
  EXPECT_EQ(state.DataVersion, "");
  EXPECT_EQ(state.VersionLine, "Version 5.4");
  EXPECT_EQ(state.VersionSummary, "");
  // Two records are left out here rather than three, which matches the version record being gone.
  EXPECT_EQ(state.MetalCount + 1 + 2, static_cast<int>(data.metals.size()));
  EXPECT_EQ(session::versionNumbersText(state), "Software version = 5.4\r\n\r\nData version = ");
}

TEST_F(UseDatabaseTest, StaleIndexesKeepTheUserOnTheTitleWindow) {
  write(Edition::Full, demo());
  ASSERT_EQ(run(Edition::Full), session::UseDatabaseResult::Ready);
  const auto table = dir(Edition::Full) / "Expt32f.dbf";
  // Setting the index file 24 hours older than its table is what makes it stale.
  fs::last_write_time(dir(Edition::Full) / "index_lm.nsx", fs::last_write_time(table) - std::chrono::hours(24));
  // Stale indexes are reported and not rebuilt, and the user is not taken further.
  ASSERT_EQ(run(Edition::Full), session::UseDatabaseResult::Stale);
  EXPECT_EQ(dialogs.shown.back(), session::kStaleIndexesText);
  // Asking again only repeats the message.
  EXPECT_EQ(session::useDatabase(state, database, progress, dialogs, locale), session::UseDatabaseResult::Stale);
}

TEST_F(UseDatabaseTest, MissingTablesAndMissingTotalsTerminate) {
  write(Edition::Full, demo());
  // With one table missing the program must end rather than build indexes.
  fs::remove(dir(Edition::Full) / "Auth_Ref.dbf");
  EXPECT_EQ(run(Edition::Full), session::UseDatabaseResult::Terminate);
  EXPECT_EQ(dialogs.shown.back(), "Can't find database files !! Terminating ....");

  auto data = demo();
  data.experiments.clear();
  // Written again into the same folder, with no experiments, so the ligand table has no experiment
  // totals.
  write(Edition::Full, data);
  EXPECT_EQ(run(Edition::Full), session::UseDatabaseResult::Terminate);
  EXPECT_EQ(dialogs.shown.back(), "Ligand file needs experiment totals!! Terminating ....");
}

TEST_F(UseDatabaseTest, RegionalMessages) {
  write(Edition::Mini, talvex::demodb::miniSubset(demo()));
  locale.decimalSeparator = ',';
  ASSERT_EQ(run(Edition::Mini), session::UseDatabaseResult::Ready);
  ASSERT_FALSE(dialogs.shown.empty());
  // rfind with position 0 tests whether the text starts with the warning; the run still ends
  // Ready.
  EXPECT_EQ(dialogs.shown[0].rfind("Your computer uses   ','   instead of   '.'  (point)", 0), 0u);
}

TEST_F(UseDatabaseTest, ReadOnlyStartFolderAndSettings) {
  // A folder that cannot be written makes the start read-only.
  session::initStartup(state, Edition::Full, "/proc", "help", settings, dialogs);
  EXPECT_TRUE(state.ReadOnlyMedia);
  session::initStartup(state, Edition::Full, start.string(), "help", settings, dialogs);
  EXPECT_FALSE(state.ReadOnlyMedia);
  // A new section with the two keys.
  std::ifstream in(settings);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A new settings file gets only the program's section, with an empty work path and "//" for
  // metals.
  EXPECT_EQ(text, "[OrvaleQuery]\r\nWork Path=\r\nMetals=//\r\n");
  EXPECT_EQ(state.WorkPath, state.StartDir);
  EXPECT_EQ(state.DatabaseDir, state.StartDir + "OrvaleQuery/");
}

TEST_F(UseDatabaseTest, ATableThatIsNotADbaseFileEndsWithItsName) {
  write(Edition::Full, demo());
  std::ofstream(dir(Edition::Full) / "Metal32f.dbf", std::ios::binary | std::ios::trunc) << "this is not a table";
  // A table that cannot be read as dBase ends the run, and the message names that file.
  EXPECT_EQ(run(Edition::Full), session::UseDatabaseResult::Terminate);
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_NE(dialogs.shown.back().find("Metal32f.dbf"), std::string::npos) << dialogs.shown.back();
}

// The structure screen beside the index files: built by the first "Use
// Database", left alone while it fits the ligand table, built again when it
// is damaged, cut short, or made for another table.
TEST_F(UseDatabaseTest, StructureScreenIsBuiltAndRebuiltWhenItDoesNotFit) {
  write(Edition::Full, demo());
  ASSERT_EQ(run(Edition::Full), session::UseDatabaseResult::Ready);
  const fs::path screen = dir(Edition::Full) / "LigScreen.nsx";
  ASSERT_TRUE(fs::exists(screen));
  const auto size = fs::file_size(screen);
  const auto records = static_cast<std::uintmax_t>(demo().ligands.size());
  // The file is a 64-byte header plus one key of fixed size per ligand, so with 6 ligands and
  // k-byte keys the size is 64 + 6k.
  EXPECT_EQ((size - 64) % records, 0u) << "a header and one key per ligand";
  EXPECT_TRUE(db::ligandScreenCurrent(database));

  // Each kind of damage must make the screen no longer current; the next run must then rebuild
  // only the screen, to its first size.
  const auto damage = [&](const std::function<void()>& how) {
    how();
    EXPECT_FALSE(db::ligandScreenCurrent(database));
    ASSERT_EQ(run(Edition::Full), session::UseDatabaseResult::Ready);
    EXPECT_EQ(progress.messages, std::vector<std::string>{"Wait - indexing ligand file on structures"});
    EXPECT_EQ(fs::file_size(screen), size);
    EXPECT_TRUE(db::ligandScreenCurrent(database));
  };
  // Cut short by 10 bytes.
  damage([&] { fs::resize_file(screen, size - 10); });
  damage([&] {
    std::fstream f(screen, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(16);
    f.put('\x7f');  // another ligand count
  });
  // Removed entirely.
  damage([&] { fs::remove(screen); });

  // Nothing to do once it fits.
  ASSERT_EQ(run(Edition::Full), session::UseDatabaseResult::Ready);
  // A screen that fits gives no progress text at all.
  EXPECT_TRUE(progress.messages.empty());
}
