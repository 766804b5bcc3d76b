// Reading an experiment with its ligand, metal and reference, and the text
// export of both editions on the demo databases, compared byte for byte with
// files written by hand from the demo data.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ScriptedDialogs.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/display/RecordTexts.h"
#include "talvex/display/TextExport.h"
#include "talvex/session/UseDatabase.h"

namespace fs = std::filesystem;
using namespace talvex;
using talvex::db::Edition;

namespace {

// The demo data written as both editions and opened once for the whole binary.
struct DemoDatabases {
  // A temporary folder that holds both written databases and the settings file; the destructor
  // removes it.
  fs::path start;
  // Index 0 is the full edition and index 1 the mini edition, matching full() and mini().
  session::StartupState state[2];
  db::Database db[2];
  platform::SilentDialogs silent;

  DemoDatabases() {
    // The process id keeps the folder apart from other test binaries running at the same time. A
    // folder left by an earlier run with the same id is cleared first.
    start = fs::temp_directory_path() / ("orvale-display-" + std::to_string(::getpid()));
    fs::remove_all(start);
    fs::create_directories(start);
    const demodb::Dataset& full = testsupport::demoData();
    std::string error;
    demodb::WriteOptions fo;
    // Structures are left out of both databases.
    fo.withStructures = false;
    EXPECT_TRUE(demodb::writeDatabase(full, (start / "OrvaleQuery").string(), fo, error)) << error;
    demodb::WriteOptions mo;
    mo.edition = Edition::Mini;
    mo.withStructures = false;
    // The mini database is written from a subset of the demo data but is given the whole set for
    // its cross references.
    mo.fullForCrossReference = &full;
    EXPECT_TRUE(demodb::writeDatabase(demodb::miniSubset(full), (start / "Talvex").string(), mo, error)) << error;
    for (int i = 0; i < 2; ++i) {
      db::SilentIndexProgress progress;
      // Each edition is started on the same folder with a trailing slash, then opened. A database
      // that is not Ready fails the test here.
      session::initStartup(state[i], i == 0 ? Edition::Full : Edition::Mini, start.string() + "/", "help",
                           (start / "norwell.ini").string(), silent);
      EXPECT_EQ(session::useDatabase(state[i], db[i], progress, silent, session::SystemLocale{}),
                session::UseDatabaseResult::Ready);
    }
  }
  ~DemoDatabases() {
    // Closes the databases before deleting the folder that holds their files.
    for (auto& d : db) d.closeAll();
    fs::remove_all(start);
  }
  db::Database& full() { return db[0]; }
  db::Database& mini() { return db[1]; }
};

DemoDatabases& demo() {
  // Built on the first call and shared by every later test, so the databases are written once per
  // run. Tests must therefore not change them.
  static DemoDatabases d;
  return d;
}

// The lines of a file written by hand (LF line ends, one after the last line).
std::vector<std::string> expectedLines(const std::string& name) {
  // Opened in binary mode, so a carriage return in the file stays at the end of its line and must
  // match the export.
  std::ifstream in(std::string(ORVALE_DISPLAY_EXPECTED_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

void expectSameLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  // Lines are compared up to the shorter count first, so a missing or extra line still reports the
  // lines that differ before the count check.
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
    EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
  EXPECT_EQ(actual.size(), expected.size());
}

match::ExperimentList listOf(std::initializer_list<std::int32_t> records) {
  match::ExperimentList list;
  // The entries are experiment record numbers in list order. The range exports below count
  // positions from 1 in this order.
  list.entries = records;
  return list;
}

// A fixed date, so the headers match the files written by hand.
const char* const kDate = "Monday, 07 March, 1994 at 10:15:00";

}  // namespace

TEST(ExperimentRecord, ReadsTheExperimentWithItsLigandMetalAndReference) {
  display::ExperimentRecord e;
  // Record 73 links to ligand 5 and metal 20, and its reference fields come back with the number
  // of the matching reference record.
  ASSERT_TRUE(display::readExperiment(demo().full(), 73, e));
  EXPECT_EQ(e.experimentRecord, 73);
  EXPECT_EQ(e.ligandRecord, 5);
  EXPECT_EQ(e.metalNumber, 20);
  EXPECT_EQ(e.REFYR, "1967");
  EXPECT_EQ(e.REFIN, "PSa");
  EXPECT_EQ(e.TEMP.substr(0, 3), "37 ");
  EXPECT_EQ(e.BETA[0].substr(0, 13), "MHL=ML+H 3.6 ");
  EXPECT_EQ(e.BETA[1].substr(0, 14), "MHL2=ML2+H 4.2");
  EXPECT_EQ(e.BETA[2].find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(e.COMM2.substr(0, 42), "and mixed complexes with other amino acids");
  EXPECT_EQ(e.SH_NAME.substr(0, 4), "His ");
  // The full name is the 100-character field, with the acid form in the last three characters.
  EXPECT_EQ(e.FULL_NAME.size(), 100u);
  EXPECT_EQ(e.FULL_NAME.substr(97), " HL");
  EXPECT_EQ(e.MFORM.substr(0, 5), "Cu++ ");
  EXPECT_EQ(e.referenceRecord, 48);  // references are stored newest first
  EXPECT_EQ(e.SHRFYR + e.SHRFIN, "1967PSa");
  EXPECT_EQ(e.JOURNL.substr(0, 25), "J. Chem. Soc. A, 1967, 82");

  ASSERT_TRUE(display::readExperiment(demo().full(), 1, e));
  // Record 1 carries data flags 0 and 2 and IUPAC code "R".
  EXPECT_EQ(e.IFLAG, (std::array<bool, 4>{true, false, true, false}));
  EXPECT_EQ(e.IUPAC, "R");
  EXPECT_EQ(e.referenceRecord, 71);

  // Record 0 and a number past the table both fail.
  EXPECT_FALSE(display::readExperiment(demo().full(), 0, e));
  EXPECT_FALSE(display::readExperiment(demo().full(), 100000, e));

  // The mini edition has no references, calibration or flags; its medium is the six-character code.
  ASSERT_TRUE(display::readExperiment(demo().mini(), 27, e));
  EXPECT_EQ(e.ligandRecord, 4);
  EXPECT_EQ(e.MEDIUM, "KNO3  ");
  EXPECT_EQ(e.referenceRecord, 0);
  EXPECT_TRUE(e.REFYR.empty() && e.CALIB.empty() && e.IUPAC.empty());
}

TEST(TextExport, FullEditionRangeByteForByte) {
  const match::ExperimentList list = listOf({1, 2, 15, 28, 21, 41, 73, 136, 630, 742});
  const display::ExportHeader header{"Test User", kDate, "Software version = 5.4  Data version = 26.12",
                                     "Specification line one\r\nSpecification line two\r\n"};
  std::vector<std::string> lines;
  std::string error;
  // Positions 1 to 10 cover the whole ten-entry list.
  ASSERT_TRUE(display::exportRange(demo().full(), list, 1, 10, header, "", lines, error)) << error;
  expectSameLines(lines, expectedLines("full_range.txt"));
}

TEST(TextExport, SingleExperimentListsK2WhenTheDetailsAskForIt) {
  std::vector<std::string> lines;
  std::string error;
  // Experiment 28 stores both K2 and B2. Asking for K2 puts K2 on the experiment line, which is
  // line index 6.
  ASSERT_TRUE(display::exportSingle(demo().full(), 28, "K2", lines, error)) << error;
  expectSameLines(lines, expectedLines("full_single_k2.txt"));

  // Any other constant name lists B2.
  for (const char* name : {"", "K1", "B2", "??"}) {
    ASSERT_TRUE(display::exportSingle(demo().full(), 28, name, lines, error));
    EXPECT_NE(lines[6].find("K1=2.80   B2=5.0    1953KLa"), std::string::npos) << name << ": " << lines[6];
  }
  // A record past the table makes the export fail.
  EXPECT_FALSE(display::exportSingle(demo().full(), 99999, "", lines, error));
}

// The second constant on the experiment line: B2 unless the details ask for
// K2, and whichever of the two is stored when only one is, whatever was asked.
TEST(TextExport, TheSecondConstantStoredIsNeverLeftOut) {
  const struct {
    std::int32_t record;  // demo experiment
    const char* constantName;
    const char* expected;
  } cases[] = {
      {28, "", "K1=2.80   B2=5.0    1953KLa"},    // both stored
      {28, "K2", "K1=2.80   K2=(2.2)  1953KLa"},  // both stored, K2 asked for
      {353, "", "K1=1.0    K2=(0.6)  1967AWa"},   // K2 only
      {353, "K2", "K1=1.0    K2=(0.6)  1967AWa"}, {750, "", "K1=ca.3   B2=5.5    1957MAa"},  // B2 only
      {750, "K2", "K1=ca.3   B2=5.5    1957MAa"},
  };
  // When only one second constant is stored, it appears whatever name was asked for.
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(display::exportSingle(demo().full(), c.record, c.constantName, lines, error)) << error;
    ASSERT_GT(lines.size(), 6u);
    EXPECT_NE(lines[6].find(c.expected), std::string::npos) << c.record << " '" << c.constantName << "': " << lines[6];
  }
}

TEST(TextExport, MiniEditionSelectedRangeByteForByte) {
  const match::ExperimentList list = listOf({5, 6, 14, 27, 179});
  const display::ExportHeader header{"Test User", kDate, "Software version = 5.14  Data version = 26.12",
                                     "Mini summary"};
  std::vector<std::string> lines;
  std::string error;
  // Positions 2 to 5 of a five-entry list, so the export is a selected range.
  ASSERT_TRUE(display::exportRange(demo().mini(), list, 2, 5, header, "", lines, error)) << error;
  expectSameLines(lines, expectedLines("mini_range.txt"));
}

TEST(TextExport, RangeIsKeptWithinTheListAndNamedByWhetherItIsWhole) {
  const match::ExperimentList list = listOf({15, 28});
  const display::ExportHeader header{"U", kDate, "V", ""};
  std::vector<std::string> lines;
  std::string error;
  // 0 to 9 is kept to 1 to 2, which is the whole list, so the header has no "Selected".
  ASSERT_TRUE(display::exportRange(demo().full(), list, 0, 9, header, "", lines, error));
  EXPECT_EQ(lines.front(), "START Experiments recorded for U");
  // Two lines follow the END line.
  EXPECT_EQ(lines[lines.size() - 3], "END Experiments recorded for U");
  ASSERT_TRUE(display::exportRange(demo().full(), list, 2, 2, header, "", lines, error));
  EXPECT_EQ(lines.front(), "START Selected experiments recorded for U");
  // A full-edition export always has its references before the END lines.
  const auto refs = std::find(lines.begin(), lines.end(), "REFERENCES");
  const auto end = std::find(lines.begin(), lines.end(), "END Selected experiments recorded for U");
  EXPECT_TRUE(refs < end && end != lines.end());
  // An empty list has nothing to export, so the call fails.
  EXPECT_FALSE(display::exportRange(demo().full(), match::ExperimentList{}, 1, 1, header, "", lines, error));
}

TEST(TextExport, JoiningForTheClipboard) {
  // joinLines puts the separator only between lines, while terminatedLines puts it after each
  // line, the last included.
  EXPECT_EQ(display::joinLines({"a", "", "b "}, "\r\n"), "a\r\n\r\nb ");
  EXPECT_EQ(display::terminatedLines({"a", "b"}, "\r\n"), "a\r\nb\r\n");
  EXPECT_EQ(display::joinLines({}, "\r\n"), "");
}

TEST(TextExport, NotesSharedWithThePrintedList) {
  display::FootnoteState notes;
  // With nothing noted the notes are empty, without even their heading.
  EXPECT_TRUE(display::explanatoryNotes(notes).empty());

  display::ExperimentRecord e;
  e.IUPAC = "#";
  notes.noteFlags(e);
  EXPECT_TRUE(display::explanatoryNotes(notes).empty()) << "\"#\" is no evaluation";
  e.IUPAC = "P";
  e.IFLAG = {false, false, false, true};
  // Flag index 3 adds the ternary-complex line, and code "P" brings in the evaluation heading.
  notes.noteFlags(e);
  const std::vector<std::string> expected = {
      "EXPLANATORY NOTES",           "", "   DATA Flags are :- ", "", "        M  Data for TERNARY Complexes", "",
      "   EVALUATION Flags are :- ", ""};
  EXPECT_EQ(display::explanatoryNotes(notes), expected);

  // Legends exist for N, S and P only; any other letter gives an empty text.
  EXPECT_EQ(display::evaluationLegend('N'), "        N or Neg signifies EVALUATION RATING = Negative by Editor");
  EXPECT_EQ(display::evaluationLegend('S'), "        S or Sus signifies EVALUATION RATING = Suspicious by Abstractor");
  EXPECT_EQ(display::evaluationLegend('P'), "        P or Pos signifies EVALUATION RATING = Positive by Editor");
  EXPECT_EQ(display::evaluationLegend('X'), "");
  // Data-flag index 0 is the temperature flag.
  EXPECT_EQ(display::dataFlagLegend(0), "T  Data at other TEMPERATURES");
}

TEST(TextExport, HeaderFromTheProgramState) {
  session::StartupState s;
  s.Version = "5.4";
  s.DataVersion = "26.12";
  s.UserName = "Jane Doe";
  QueryState q;
  q.SpecSummary = "Summary";
  // The header takes the name and versions from the startup state, the summary from the query
  // state and the date as passed.
  const display::ExportHeader h = display::exportHeader(s, q, kDate);
  EXPECT_EQ(h.userName, "Jane Doe");
  EXPECT_EQ(h.dateText, kDate);
  EXPECT_EQ(h.versionLine, "Software version = 5.4  Data version = 26.12");
  EXPECT_EQ(h.specSummary, "Summary");
  // The mini edition names Mini-Orvale in the from line.
  EXPECT_EQ(display::fromLine(Edition::Mini, kDate), std::string("    from Mini-Orvale on ") + kDate);

  spec::DetailsSpec d;
  EXPECT_EQ(display::exportConstantName(d), "");
  // With 20 characters ahead of it, the trailing "K2" is the name returned, while a default key
  // gives an empty name.
  d.DetailsKey = std::string(20, '?') + "K2";
  EXPECT_EQ(display::exportConstantName(d), "K2");
}

// The user name of the headers comes from the settings file, else the login name.
TEST(TextExport, UserNameFromTheSettingsElseTheLogin) {
  const fs::path folder = testsupport::freshTestFolder("orvale-display");
  const fs::path ini = folder / "norwell.ini";
  // The settings file has an [OrvaleQuery] section with a user name, which the full edition reads.
  std::ofstream(ini) << "[OrvaleQuery]\nWork Path=\nUser Name=Jane Doe\n";
  platform::SilentDialogs silent;
  session::StartupState s;
  session::initStartup(s, Edition::Full, folder.string(), "help", ini.string(), silent);
  EXPECT_EQ(s.UserName, "Jane Doe");

  // USER is saved so it can be put back for the tests that run after this one.
  const char* saved = std::getenv("USER");
  const std::string savedUser = saved ? saved : "";
  ::setenv("USER", "chemist", 1);
  // The mini edition finds no user name in this file, so the login name from USER is used.
  session::initStartup(s, Edition::Mini, folder.string(), "help", ini.string(), silent);  // no "User Name" there
  EXPECT_EQ(s.UserName, "chemist");
  if (saved)
    ::setenv("USER", savedUser.c_str(), 1);
  else
    ::unsetenv("USER");
  fs::remove_all(folder);
}

// Table bytes are Windows-1252: the export is UTF-8 and its columns count characters, not bytes.
TEST(TextExport, Windows1252FieldsBecomeUtf8AndKeepTheirColumns) {
  const fs::path start = testsupport::freshTestFolder("orvale-display");
  // Only the first ligand's data is kept, and three fields are then given single bytes outside
  // ASCII.
  demodb::Dataset data = demodb::firstLigands(testsupport::demoData(), 1);
  data.ligands[0].fullName = "glycin\xE9";
  data.metals[20].formula = "Cu\xB2+";
  // Experiment index 10 is record 11. It must use metal 20 for the changed formula to show on its
  // line.
  ASSERT_EQ(data.experiments[10].metal, 20);
  data.experiments[10].comm1 =
      "at 25\xB0"
      "C";
  std::string error;
  demodb::WriteOptions options;
  options.withStructures = false;
  ASSERT_TRUE(demodb::writeDatabase(data, (start / "OrvaleQuery").string(), options, error)) << error;
  platform::SilentDialogs silent;
  session::StartupState state;
  db::Database database;
  db::SilentIndexProgress progress;
  session::initStartup(state, Edition::Full, start.string() + "/", "help", (start / "norwell.ini").string(), silent);
  ASSERT_EQ(session::useDatabase(state, database, progress, silent, session::SystemLocale{}),
            session::UseDatabaseResult::Ready);

  std::vector<std::string> lines;
  ASSERT_TRUE(display::exportSingle(database, 11, "", lines, error)) << error;
  // Each byte outside ASCII becomes two UTF-8 bytes.
  EXPECT_EQ(lines[2], "glycin\xC3\xA9");
  // The formula's column is padded by characters, so its extra byte does not shift KNO3 or any
  // later column.
  EXPECT_EQ(lines[6],
            "Cu\xC2\xB2+       gl  KNO3   25\xC2\xB0"
            "C  0.1M C      R K1=8.19   B2=15.16  1993SKa    (11)");
  // The first comment is the line after the experiment line.
  EXPECT_EQ(lines[7],
            "at 25\xC2\xB0"
            "C");
  // Closes the database before removing the folder that holds its files.
  database.closeAll();
  fs::remove_all(start);
}
