/*
 * Tests that text and PDF exports fed to importer::importExports build an OrvaleQuery database in
 * the start folder, which is then opened as a user would open it and exported again for
 * comparison. A typical test writes a fixture with writeText, imports it with runImport, opens the
 * result through Opened, and compares recordLines of exportOf with recordLines of the fixture.
 * snapshot records a folder's files and bytes so tests can show that failed, refused or cancelled
 * imports change nothing. The last test calls the importer's name, author and metal-code helpers
 * directly.
 */
#include "talvex/importer/Import.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "ExportFixtures.h"
#include "Internal.h"
#include "pdftext/FixedPitchPdf.h"
#include "platform/Dialogs.h"
#include "talvex/db/Database.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/display/TextExport.h"
#include "talvex/importer/ExportReader.h"
#include "talvex/session/UseDatabase.h"
#include "textkit/ReplacementFile.h"
#include "xbase/Table.h"

namespace {

namespace fs = std::filesystem;
using namespace talvex;
using importer::ImportOptions;
using importer::ImportReport;
using importer::StructureMode;

// Every line gets a trailing "\n", including the last, and an empty vector gives "". Comparing two
// joined results therefore compares the lines one by one.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// ASSERT_TRUE in a void helper returns only from this helper. The calling test still runs on after
// a failed write, with the failure already recorded.
void writeText(const fs::path& p, const std::string& text) {
  textkit::WriteError error;
  ASSERT_TRUE(textkit::replaceFile(p.string(), text, error));
}

// StructureMode::None keeps the imports from making structures out of ligand names. Tests pass
// Edition::Mini only where the mini edition is wanted.
ImportOptions withoutStructures(db::Edition edition = db::Edition::Full) {
  ImportOptions o;
  o.edition = edition;
  o.structures = StructureMode::None;
  return o;
}

// The empty progress argument gives no cancel request, so only the cancelling case in
// BadInputLeavesTheTargetAsItWas can stop an import partway.
bool runImport(const std::vector<std::string>& inputs, const fs::path& start, const ImportOptions& options,
               ImportReport& report) {
  return importer::importExports(inputs, start.string(), options, {}, report);
}

// A database opened as "Use Database" opens it.
struct Opened {
  session::StartupState state;
  db::Database database;
  platform::SilentDialogs silent;
  // start + "/" gives the startup a folder path ending in a separator, and the ini file is kept
  // inside the test folder. Any result other than Ready fails the test but still constructs the
  // object.
  Opened(const fs::path& start, db::Edition edition) {
    db::SilentIndexProgress progress;
    session::initStartup(state, edition, start.string() + "/", "help", (start / "norwell.ini").string(), silent);
    EXPECT_EQ(session::useDatabase(state, database, progress, silent, session::SystemLocale{}),
              session::UseDatabaseResult::Ready);
  }
  // Tables are closed when the object leaves scope. In OwnExportPrintedToPdfComesBack the inner
  // block closes the source database before the import reads the PDF.
  ~Opened() { database.closeAll(); }
};

// The text export of the given experiments, as a list in this order.
std::vector<std::string> exportOf(db::Database& database, const std::vector<std::int32_t>& records) {
  // List positions 1 to records.size() are exported in the given order. A failed export records a
  // test failure and still returns whatever lines were produced.
  match::ExperimentList list;
  list.entries = records;
  std::vector<std::string> lines;
  std::string error;
  EXPECT_TRUE(display::exportRange(database, list, 1, static_cast<int>(records.size()),
                                   {"Test User", "today", "Software version", "summary"}, "", lines, error))
      << error;
  return lines;
}

// The record lines of an export: from its first ligand block to the rule
// before its END line, without blank lines and without the explanatory
// notes (whose legends the published exports word differently), and the
// record numbers of its experiments.
struct RecordLines {
  std::vector<std::string> lines;
  std::vector<std::int32_t> records;
};
// Example: a "START" header, a rule of 80 '*', record lines, then "END" give one section holding
// the rule and the record lines. Notes are skipped from "EXPLANATORY NOTES" up to the next rule of
// 76 or more '-', and that rule itself is kept.
std::vector<RecordLines> recordLines(const std::vector<std::string>& all) {
  std::vector<RecordLines> sections;
  bool in = false, notes = false;
  for (const std::string& raw : all) {
    // Trimming trailing blanks lets rules and exact headings be recognised however far the lines
    // are padded.
    const std::string l = std::string(textkit::trimTrailingBlanks(raw));
    if (l.rfind("Experiment list contains", 0) == 0 || l.rfind("START", 0) == 0) {
      sections.emplace_back();
      in = false;
    }
    if (!in && l.size() >= 76 && l.find_first_not_of('*') == std::string::npos) in = true;
    if (!in) continue;
    if (l.rfind("END", 0) == 0) {
      in = false;
      continue;
    }
    if (l == "EXPLANATORY NOTES") notes = true;
    if (l.size() >= 76 && l.find_first_not_of('-') == std::string::npos) notes = false;
    if (l.empty() || notes) continue;
    // Record lines that come before any header still get a section of their own.
    if (sections.empty()) sections.emplace_back();
    sections.back().lines.push_back(l);
  }
  // Headers with no star rule after them, such as a title block, leave empty sections, and these
  // are dropped.
  std::erase_if(sections, [](const RecordLines& r) { return r.lines.empty(); });
  return sections;
}

// Compares equal for two folders only when they hold the same paths with the same bytes. A missing
// folder gives "(none)".
std::string snapshot(const fs::path& folder) {
  std::string s;
  if (!fs::exists(folder)) return "(none)";
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) files.push_back(e.path());
  // Sorting is needed because directory iteration order is unspecified, and snapshots taken at
  // different times must compare equal.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    s += f.string() + "\n";
    if (fs::is_regular_file(f)) {
      std::ifstream in(f, std::ios::binary);
      std::ostringstream b;
      b << in.rdbuf();
      s += b.str();
    }
  }
  return s;
}

TEST(Import, ExportTextBecomesTheDatabaseItCameFrom) {
  const fs::path start = testsupport::freshTestFolder("import");
  writeText(start / "cu.txt", joined(importer::testing::fullExportLines()));
  ImportReport report;
  ASSERT_TRUE(runImport({(start / "cu.txt").string()}, start, withoutStructures(), report)) << report.error;
  ASSERT_EQ(report.files.size(), 1u);
  const importer::FileReport& f = report.files[0];
  EXPECT_TRUE(f.unplaced.empty()) << f.unplaced.front();
  ASSERT_EQ(f.sections.size(), 2u);
  EXPECT_EQ(f.sections[0].declared, 4);
  EXPECT_EQ(f.sections[0].imported, 4);
  EXPECT_EQ(f.sections[1].imported, 1);
  EXPECT_EQ(f.ligandsNew, 3);
  EXPECT_EQ(f.metalsNew, 2);
  EXPECT_EQ(f.referencesNew, 5);
  EXPECT_EQ(report.experiments, 5);

  Opened db(start, db::Edition::Full);
  // Experiments under their own record numbers; the numbers between are deleted records.
  xbase::Table& expts = db.database.experiments;
  // The record count is the highest record number imported (104268), because records are stored
  // under their own numbers.
  EXPECT_EQ(expts.recordCount(), 104268);
  ASSERT_TRUE(expts.go(1887));
  EXPECT_FALSE(expts.deleted());
  EXPECT_EQ(expts.field("B2VAL"), " 5.86 ");
  ASSERT_TRUE(expts.go(1886));
  EXPECT_TRUE(expts.deleted());
  // Hydrogen and deuterium first, then the metals as written, with their group codes.
  ASSERT_TRUE(db.database.metals.go(3));
  EXPECT_EQ(std::string(textkit::trimTrailingBlanks(db.database.metals.field("MFORM"))), "Cu++");
  ASSERT_TRUE(db.database.metals.go(1));
  EXPECT_EQ(std::string(textkit::trimTrailingBlanks(db.database.metals.field("MFORM"))), "H+");

  // Exported again, every record line comes back as it was.
  const auto original = recordLines(importer::testing::fullExportLines());
  ASSERT_EQ(original.size(), 2u);
  for (const std::vector<std::int32_t>& records :
       {std::vector<std::int32_t>{641, 1887, 104268, 12}, std::vector<std::int32_t>{77}}) {
    const auto again = recordLines(exportOf(db.database, records));
    ASSERT_EQ(again.size(), 1u);
    // The four-record list is compared with the first fixture section and the single record 77
    // with the second.
    const auto& want = original[records.size() == 4 ? 0 : 1].lines;
    std::vector<std::string> got = again[0].lines;
    // The list positions of the second section start at 1 again; 104268 runs into 4526 in the file.
    if (records.size() == 4) {
      // In lines showing (104268), the last four characters are replaced with "4526" to match how
      // the fixture prints that line.
      for (auto& l : got)
        if (l.find("(104268)") != std::string::npos) l = l.substr(0, l.size() - 4) + "4526";
    }
    EXPECT_EQ(joined(got), joined(want));
  }
  fs::remove_all(start);
}

TEST(Import, ASecondImportAddsOnlyWhatIsNew) {
  const fs::path start = testsupport::freshTestFolder("import");
  std::vector<std::string> lines = importer::testing::fullExportLines();
  writeText(start / "a.txt", joined(lines));
  ImportReport report;
  ASSERT_TRUE(runImport({(start / "a.txt").string()}, start, withoutStructures(), report)) << report.error;

  // The same file again, with one experiment changed and one added.
  for (auto& l : lines) {
    // Only the line of record 1887 is changed, with its K1 text going from 3.53 to 3.60.
    if (l.find("(1887)") != std::string::npos) l.replace(l.find("K1=3.53"), 7, "K1=3.60");
  }
  auto extra = std::find(lines.begin(), lines.end(), std::string(77, '-') + "");
  std::vector<std::string> added = lines;
  // The line for record 12 is copied as record 13 and inserted right after it behind a rule of 77
  // dashes, so that it reads as one more experiment in the first section.
  const auto at = std::find_if(added.begin(), added.end(),
                               [](const std::string& l) { return l.find("(12)") != std::string::npos; });
  ASSERT_NE(at, added.end());
  std::string twin = *at;
  twin.replace(twin.find("   (12)"), 7, "   (13)");
  added.insert(at + 1, {std::string(77, '-'), twin});
  (void)extra;
  writeText(start / "b.txt", joined(added));
  ImportReport second;
  ASSERT_TRUE(runImport({(start / "b.txt").string()}, start, withoutStructures(), second)) << second.error;
  const importer::SectionReport& s = second.files[0].sections[0];
  // The first section now holds five experiments: 13 is new, 641, 104268 and 12 match what is
  // stored, and 1887 differs.
  EXPECT_EQ(s.imported, 1);
  EXPECT_EQ(s.alreadyPresent, 3);
  EXPECT_EQ(s.differing, 1);
  EXPECT_EQ(second.files[0].ligandsNew, 0);
  EXPECT_EQ(second.files[0].ligandsReused, 3);
  EXPECT_EQ(second.files[0].referencesReused, 5);
  ASSERT_EQ(second.conflicts.size(), 1u);
  EXPECT_EQ(second.conflicts[0].record, 1887);
  EXPECT_NE(second.conflicts[0].incoming.find("K1=3.60"), std::string::npos);
  EXPECT_NE(second.conflicts[0].stored.find("K1=3.53"), std::string::npos);
  EXPECT_NE(second.conflicts[0].where.find("line "), std::string::npos);
  EXPECT_EQ(second.experiments, 6);

  Opened db(start, db::Edition::Full);
  ASSERT_TRUE(db.database.experiments.go(1887));
  // On a conflict the stored value stays. The incoming one appears only in report.conflicts.
  EXPECT_EQ(db.database.experiments.field("K1VAL"), "3.53  ");  // the stored one is kept
  ASSERT_TRUE(db.database.experiments.go(13));
  EXPECT_EQ(db.database.experiments.field("K1VAL"), "ca.3  ");
  fs::remove_all(start);
}

// Our own export of a database, printed to PDF in a fixed-pitch font and
// imported again, gives the same records.
TEST(Import, OwnExportPrintedToPdfComesBack) {
  const fs::path start = testsupport::freshTestFolder("import");
  // The first 12 ligands of the demo data keep the source database, and with it the PDF, small.
  const demodb::Dataset data = demodb::firstLigands(testsupport::demoData(), 12);
  demodb::WriteOptions wo;
  wo.withStructures = false;
  std::string error;
  ASSERT_TRUE(demodb::writeDatabase(data, (start / "source" / "OrvaleQuery").string(), wo, error)) << error;
  std::vector<std::int32_t> all;
  std::vector<std::string> exported;
  {
    Opened source(start / "source", db::Edition::Full);
    // Every record number from 1 to the count is exported, so the import must bring back each of
    // them.
    for (std::int32_t r = 1; r <= source.database.experiments.recordCount(); ++r) all.push_back(r);
    exported = exportOf(source.database, all);
  }
  ASSERT_TRUE(pdftext::testing::writeFixedPitchPdf((start / "export.pdf").string(), exported));
  ImportReport report;
  // The target folder is created before the import runs.
  fs::create_directories(start / "target");
  ASSERT_TRUE(runImport({(start / "export.pdf").string()}, start / "target", withoutStructures(), report))
      << report.error;
  ASSERT_EQ(report.files.size(), 1u);
  EXPECT_TRUE(report.files[0].pdf);
  EXPECT_TRUE(report.files[0].unplaced.empty()) << report.files[0].unplaced.front();
  EXPECT_EQ(report.experiments, static_cast<int>(all.size()));
  Opened imported(start / "target", db::Edition::Full);
  // The same records; references of one year may come in another order (an import orders them by code, as
  // the original database did, the demo data do not).
  const auto byCodeWithinYears = [](std::vector<std::string> lines) {
    const auto refs = std::find(lines.begin(), lines.end(), "REFERENCES");
    std::sort(refs == lines.end() ? refs : refs + 1, lines.end(), [](const std::string& a, const std::string& b) {
      return a.substr(0, 6) != b.substr(0, 6) ? a.substr(0, 6) > b.substr(0, 6) : a < b;
    });
    return joined(lines);
  };
  EXPECT_EQ(byCodeWithinYears(recordLines(exportOf(imported.database, all))[0].lines),
            byCodeWithinYears(recordLines(exported)[0].lines));
  fs::remove_all(start);
}

TEST(Import, MiniEditionExports) {
  const fs::path start = testsupport::freshTestFolder("import");
  writeText(start / "mini.txt", joined(importer::testing::miniExportLines()));
  ImportReport report;
  // A mini-edition export is refused by a full-edition import, and no database folder is created.
  EXPECT_FALSE(runImport({(start / "mini.txt").string()}, start, withoutStructures(), report));
  EXPECT_NE(report.error.find("mini.txt is an export of the mini edition"), std::string::npos) << report.error;
  EXPECT_FALSE(fs::exists(start / "OrvaleQuery"));
  ASSERT_TRUE(runImport({(start / "mini.txt").string()}, start, withoutStructures(db::Edition::Mini), report))
      << report.error;
  EXPECT_EQ(report.experiments, 2);
  Opened db(start, db::Edition::Mini);
  // The mini fixture's two experiments are read back as records 5 and 6.
  const auto again = recordLines(exportOf(db.database, {5, 6}));
  EXPECT_EQ(joined(again[0].lines), joined(recordLines(importer::testing::miniExportLines())[0].lines));
  fs::remove_all(start);
}

// Bad input names the file and leaves the target byte for byte as it was.
TEST(Import, BadInputLeavesTheTargetAsItWas) {
  const fs::path start = testsupport::freshTestFolder("import");
  writeText(start / "good.txt", joined(importer::testing::fullExportLines()));
  ImportReport report;
  ASSERT_TRUE(runImport({(start / "good.txt").string()}, start, withoutStructures(), report)) << report.error;
  // Every failing case below must leave this exact snapshot of the database folder.
  const std::string before = snapshot(start / "OrvaleQuery");

  const std::string pdf = pdftext::testing::fixedPitchPdf(importer::testing::fullExportLines());
  pdftext::testing::PrintOptions locked;
  locked.encrypted = true;
  // FF FE followed by each character and a zero byte is UTF-16 little-endian text with its
  // byte-order mark.
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("SC-Database\r\n")) utf16 += std::string{c, '\0'};
  // Each case is imported after good.txt, so a bad second file must also keep the good first
  // file's data from being written.
  const struct {
    const char* name;
    std::string content;
    const char* says;
  } cases[] = {
      {"letter.pdf", pdftext::testing::fixedPitchPdf({"Dear colleague,", "see the attached constants."}),
       "no experiments of a text export"},
      {"locked.pdf", pdftext::testing::fixedPitchPdf({"SC-Database"}, locked), "encrypted"},
      {"damaged.pdf", pdf.substr(0, pdf.size() / 2), "damaged"},
      {"utf16.txt", utf16, "UTF-16"},
      {"mini.txt", joined(importer::testing::miniExportLines()), "mini edition"},
      {"binary.txt",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       "not a text file"},
  };
  for (const auto& c : cases) {
    writeText(start / c.name, c.content);
    // A fresh report is used for each case, so the error checked comes from this import only.
    ImportReport r;
    EXPECT_FALSE(runImport({(start / "good.txt").string(), (start / c.name).string()}, start, withoutStructures(), r))
        << c.name;
    EXPECT_NE(r.error.find(c.name), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << c.name << ": " << r.error;
    EXPECT_EQ(snapshot(start / "OrvaleQuery"), before) << c.name;
  }

  // A missing input, a target of the other edition, a folder that cannot be written.
  ImportReport r;
  EXPECT_FALSE(runImport({(start / "nothing.txt").string()}, start, withoutStructures(), r));
  EXPECT_NE(r.error.find("nothing.txt: no such file or folder"), std::string::npos) << r.error;
  fs::create_directories(start / "other" / "OrvaleQuery");
  // A file with this name in the target folder is enough for the import to treat that database as
  // the mini edition and refuse.
  writeText(start / "other" / "OrvaleQuery" / "Expt32m.dbf", "x");
  EXPECT_FALSE(runImport({(start / "good.txt").string()}, start / "other", withoutStructures(), r));
  EXPECT_NE(r.error.find("mini edition"), std::string::npos) << r.error;
  // The root user ignores permission bits, so the read-only case runs only for other users.
  if (::geteuid() != 0) {
    fs::permissions(start / "OrvaleQuery", fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(runImport({(start / "good.txt").string()}, start, withoutStructures(), r));
    EXPECT_NE(r.error.find("not writable"), std::string::npos) << r.error;
    // Write permission is restored before the snapshot and before remove_all at the end.
    fs::permissions(start / "OrvaleQuery", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(snapshot(start / "OrvaleQuery"), before);
  }
  // Cancelled after reading: nothing changes either.
  importer::ImportProgress cancelling;
  // Because cancellation is requested at once, the import stops after reading and reports
  // cancelled.
  cancelling.cancelRequested = [] { return true; };
  EXPECT_FALSE(
      importer::importExports({(start / "good.txt").string()}, start.string(), withoutStructures(), cancelling, r));
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(snapshot(start / "OrvaleQuery"), before);
  // No work folder whose name begins with ".orvale-import" may remain in the start folder after a
  // cancelled import.
  for (const auto& e : fs::directory_iterator(start))  // no folder of the import left behind
    EXPECT_NE(e.path().filename().string().rfind(".orvale-import", 0), 0u) << e.path();
  fs::remove_all(start);
}

// Metal codes: a group's usual ion takes the group's code (so that ticking
// the group finds it), every other metal a code of its own. Author names and
// name pieces as the reference lines and ligand names write them.
TEST(Import, MetalCodesAuthorsAndNamePieces) {
  using importer::detail::authorNames;
  // Names are split at commas, and a trailing "et al", "et al." or " +" is dropped.
  EXPECT_EQ(authorNames("B Gorski,G Buklanov et al"), (std::vector<std::string>{"B Gorski", "G Buklanov"}));
  EXPECT_EQ(authorNames("R Alieva,F Chyragov,I Babamly et al."),
            (std::vector<std::string>{"R Alieva", "F Chyragov", "I Babamly"}));
  EXPECT_EQ(authorNames("T Kiss,E Farkas,H Kozlowski,Z Siatecki +"),
            (std::vector<std::string>{"T Kiss", "E Farkas", "H Kozlowski", "Z Siatecki"}));
  using importer::detail::metalCode;
  // With an empty second argument, Gd+++ and Mg++ take the fixed codes shown, while Gd++ and Na+
  // take the codes expected here.
  EXPECT_EQ(metalCode("Gd+++", {}), "38");
  EXPECT_EQ(metalCode("Gd++", {}), "Gd");
  EXPECT_EQ(metalCode("Mg++", {}), " 5");
  EXPECT_EQ(metalCode("Na+", {}), "54");
  // When the element's own code is already in the given set, a letter-and-digit code is returned,
  // as Cu++ gives "C1" and Am(Not3,4) gives "A1".
  EXPECT_EQ(metalCode("Cu++", {"Cu"}), "C1");
  EXPECT_EQ(metalCode("UO2++", {}), "U ");
  EXPECT_EQ(metalCode("Am(Not3,4)", {"Am"}), "A1");
  // The whole name comes first, without its ";". It is then split only at ", ", so the comma in
  // "2,2'" stays inside its piece.
  EXPECT_EQ(importer::detail::namePieces("1,4,7-Triazaheptane, 2,2'Iminobis(ethylamine), diethylenetriamine;"),
            (std::vector<std::string>{"1,4,7-Triazaheptane, 2,2'Iminobis(ethylamine), diethylenetriamine",
                                      "1,4,7-Triazaheptane", "2,2'Iminobis(ethylamine)", "diethylenetriamine"}));
  // The line break becomes a space, and the trailing ".;" is removed from the whole name and from
  // the last piece.
  EXPECT_EQ(importer::detail::namePieces("Pyrocatechol Violet,\n3-[3,4-Dihydroxyphenyl]-b.;"),
            (std::vector<std::string>{"Pyrocatechol Violet, 3-[3,4-Dihydroxyphenyl]-b", "Pyrocatechol Violet",
                                      "3-[3,4-Dihydroxyphenyl]-b"}));
}

}  // namespace
