// The published exports of the original database (where ../shared holds
// them): every section's experiments are read, no line is left over, and our
// own export of the imported database prints the original lines again.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "pdftext/FixedPitchPdf.h"
#include "pdftext/PrintedText.h"
#include "platform/Dialogs.h"
#include "talvex/db/Database.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/display/TextExport.h"
#include "talvex/importer/ExportReader.h"
#include "talvex/importer/Import.h"
#include "talvex/session/UseDatabase.h"
#include "textkit/Text.h"

namespace {

namespace fs = std::filesystem;
using namespace talvex;

const fs::path kExports = fs::path(ORVALE_SHARED_DIR) / "formats" / "scdb" / "exports";

bool isRule(const std::string& l, char c) { return l.size() >= 76 && l.find_first_not_of(c) == std::string::npos; }

// The lines of one section from its first ligand block to its END, without
// blank lines and without the explanatory notes (the published files word the
// evaluation legend in their own way).
std::vector<std::vector<std::string>> sectionsOf(const std::vector<std::string>& all) {
  std::vector<std::vector<std::string>> sections;
  bool in = false, notes = false;
  for (const std::string& raw : all) {
    const std::string l(textkit::trimTrailingBlanks(raw));
    if (l.rfind("Experiment list contains", 0) == 0) {
      sections.emplace_back();
      in = false;
      continue;
    }
    if (!in && isRule(l, '*')) in = true;
    if (!in || sections.empty()) continue;
    if (l.rfind("END", 0) == 0) {
      in = false;
      continue;
    }
    // The published files lost the rule before REFERENCES in places (edited by hand, as their blank lines).
    if (l == "REFERENCES" && !sections.back().empty() && isRule(sections.back().back(), '-'))
      sections.back().pop_back();
    if (l == "EXPLANATORY NOTES") notes = true;
    if (isRule(l, '-')) notes = false;
    if (!l.empty() && !notes) sections.back().push_back(l);
  }
  return sections;
}

TEST(PublishedExports, ImportedWholeAndExportedAsPrinted) {
  if (!fs::is_directory(kExports)) GTEST_SKIP() << "the published exports are not here: " << kExports;
  const fs::path start = testsupport::freshTestFolder("published");
  importer::ImportOptions options;
  options.structures = importer::StructureMode::None;
  importer::ImportReport report;
  ASSERT_TRUE(importer::importExports({kExports.string()}, start.string(), options, {}, report)) << report.error;
  ASSERT_EQ(report.files.size(), 16u);
  int experiments = 0;
  for (const importer::FileReport& f : report.files) {
    EXPECT_TRUE(f.unplaced.empty()) << f.file << ": " << f.unplaced.size()
                                    << " lines unplaced, first: " << f.unplaced.front();
    for (const auto& s : f.sections) {
      EXPECT_EQ(s.read, s.declared) << f.file << ", " << s.where;
      experiments += s.read;
      if (s.cutAtLimit) {
        EXPECT_EQ(f.file.substr(f.file.size() - 6), "Cu.pdf");
      }
    }
  }
  EXPECT_EQ(report.experiments, experiments);

  platform::SilentDialogs silent;
  session::StartupState state;
  db::Database database;
  db::SilentIndexProgress progress;
  session::initStartup(state, db::Edition::Full, start.string() + "/", "help", (start / "norwell.ini").string(),
                       silent);
  ASSERT_EQ(session::useDatabase(state, database, progress, silent, session::SystemLocale{}),
            session::UseDatabaseResult::Ready);
  EXPECT_GT(state.ExperimentCount, experiments);  // the last record number: deleted records lie between

  for (const auto& entry : fs::directory_iterator(kExports)) {
    const std::string file = entry.path().string();
    pdftext::PrintedText printed;
    ASSERT_EQ(pdftext::readPrintedText(file, printed).failure, pdftext::PdfFailure::None) << file;
    std::vector<importer::SourceLine> lines;
    std::vector<std::string> asRead;
    for (const auto& l : printed.lines) {
      lines.push_back({importer::windows1252FromUtf8(l.text), l.row, l.page});
      asRead.push_back(lines.back().text);
    }
    importer::ExportText text;
    std::string error;
    ASSERT_TRUE(importer::readExportText(lines, file, {83}, text, error)) << error;
    const auto original = sectionsOf(asRead);
    ASSERT_EQ(original.size(), text.sections.size()) << file;
    for (std::size_t s = 0; s < text.sections.size(); ++s) {
      match::ExperimentList list;
      for (const auto& e : text.sections[s].experiments) list.entries.push_back(e.record);
      std::vector<std::string> exported;
      ASSERT_TRUE(display::exportRange(database, list, 1, static_cast<int>(list.entries.size()),
                                       {"user", "date", "version", "Experiment list contains"}, "", exported, error))
          << error;
      std::vector<std::string> asPrinted;
      for (const auto& l : exported)
        for (auto& p : pdftext::testing::printedLines(importer::windows1252FromUtf8(l), 83))
          asPrinted.push_back(std::move(p));
      const auto again = sectionsOf(asPrinted);
      ASSERT_EQ(again.size(), 1u);
      // For an experiment citing a reference its table lacks, the original export listed the reference its
      // search landed on (Cu.pdf: 1988SBd cited, 1988SCa listed); ours lists none.
      std::set<std::string> cited;
      for (const auto& e : text.sections[s].experiments) cited.insert(e.year + e.initials);
      std::vector<std::string> want;
      bool references = false;
      for (const std::string& l : original[s]) {
        if (l == "REFERENCES") references = true;
        if (references && l.size() > 9 && l.rfind("  ", 0) == 0 && !cited.count(l.substr(2, l.find(' ', 2) - 2))) {
          std::printf("%s: the reference listed but cited by no experiment is left out of the comparison:\n  %s\n",
                      file.c_str(), l.c_str());
          continue;
        }
        want.push_back(l);
      }
      // The first differing line says more than two long lists.
      const auto& got = again[0];
      const auto mismatch = std::mismatch(want.begin(), want.end(), got.begin(), got.end());
      if (mismatch.first != want.end() || mismatch.second != got.end()) {
        const auto at = mismatch.first - want.begin();
        ADD_FAILURE() << file << ", section " << s + 1 << ", line " << at + 1 << " of " << want.size() << "/"
                      << got.size()
                      << ":\n  printed:  " << (mismatch.first != want.end() ? *mismatch.first : std::string("(end)"))
                      << "\n  exported: " << (mismatch.second != got.end() ? *mismatch.second : std::string("(end)"));
      }
    }
  }
  database.closeAll();
  fs::remove_all(start);
}

}  // namespace
