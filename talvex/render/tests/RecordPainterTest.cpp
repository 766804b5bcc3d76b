/*
 * Tests how records, condensed pages and printed lists are drawn from the demo database. The
 * painters write into canvases whose text logs record each text with its colour, style, page and
 * top, and the tests check those logs instead of pixels. Tracking carries the last ligand, metal
 * and short reference, so a record drawn after a similar one shows repeated items in black and
 * marks its caption "(continued)". Every test shares one demo database, which demo() writes and
 * opens on its first call. The helpers read experiments and look up logged texts.
 */
#include "talvex/render/RecordPainter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <filesystem>

#include "talvex/demodb/TestSupport.h"
#include "talvex/session/OpenedDatabase.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/session/TalvexSubs.h"
#include "talvex/session/UseDatabase.h"

namespace talvex::render {
namespace {

namespace fs = std::filesystem;

// The full demo database, written and opened once for the binary.
testsupport::OpenedDatabase& demo() {
  // As a function-local static, the database is built on the first call and lives until the
  // program ends, so every test in the binary reads the same files.
  static testsupport::OpenedDatabase d("orvale-render", testsupport::demoData());
  return d;
}

match::ExperimentList listOf(int first, int last) {
  match::ExperimentList list;
  for (int r = first; r <= last; ++r) list.entries.push_back(r);
  return list;
}

ExperimentRecord experiment(int record) {
  ExperimentRecord e;
  // A failed read only records the failure, and the function still returns the experiment as it
  // stands.
  EXPECT_TRUE(display::readExperiment(demo().database, record, e)) << record;
  return e;
}

// Returns the first logged text equal to text, or nullptr when there is none.
const CanvasText* find(const std::vector<CanvasText>& log, const QString& text) {
  const auto it = std::find_if(log.begin(), log.end(), [&](const CanvasText& t) { return t.text == text; });
  return it == log.end() ? nullptr : &*it;
}

// These are the colours the log records for new items (red), repeated items (black) and labels
// (blue).
const QColor kRed(255, 0, 0), kBlack(0, 0, 0), kBlue(0, 0, 255);

TEST(FullRecord, RepeatedItemsTurnBlackAndTheCaptionSaysContinued) {
  // Records 1 and 2: glycine with H+, from two different references.
  const ExperimentRecord first = experiment(1), second = experiment(2);
  ASSERT_EQ(first.ligandRecord, second.ligandRecord);
  // Metal number 0 is the metal drawn as "H", the proton.
  ASSERT_EQ(first.metalNumber, 0);
  std::vector<CanvasText> lmLog, dataLog, commLog;
  QImage a(436, 128, QImage::Format_RGB32), b(436, 150, QImage::Format_RGB32), c(624, 56, QImage::Format_RGB32);
  QPainter pa(&a), pb(&b), pc(&c);
  RecordCanvas lm(&pa, false, {}), data(&pb, false, {}), comm(&pc, false, {});
  lm.setTextLog(&lmLog);
  data.setTextLog(&dataLog);
  comm.setTextLog(&commLog);
  // Sets up the state as if record 1 had just been drawn. The metal then counts as repeated and
  // turns black. The reference "1951KIa" differs from "1958DGa", so it stays red, and the caption
  // reads "(continued)".
  Tracking after;
  after.lastLigand = first.ligandRecord;
  after.lastMetal = first.metalNumber;
  after.lastShortReference = "1958DGa";
  const auto texts = drawFullRecord(lm, data, comm, second, after, db::Edition::Full, RecordForm::List);
  EXPECT_EQ(texts.caption, "Metal Ion, Reference and Ligand (continued)");
  EXPECT_EQ(texts.kMsg, "K1=[HL]/[H][L]      K2=[H2L]/[H][HL]      Beta2=[H2L]/[H]^2[L]");
  ASSERT_NE(find(lmLog, "H"), nullptr);
  EXPECT_EQ(find(lmLog, "H")->colour, kBlack);  // the same metal as before
  ASSERT_NE(find(lmLog, "1951KIa"), nullptr);
  EXPECT_EQ(find(lmLog, "1951KIa")->colour, kRed);  // a new reference
  // Ten blanks come before the label, as the painter writes it.
  const QString shortRefLabel = QString(10, ' ') + " Short Reference : ";
  ASSERT_NE(find(lmLog, shortRefLabel), nullptr);
  EXPECT_EQ(find(lmLog, shortRefLabel)->colour, kBlue);
  // The name split at ";" with its second part on a line of its own.
  const CanvasText* name = find(lmLog, "2-aminoethanoic acid");
  const CanvasText* rest = find(lmLog, "glycine");
  ASSERT_TRUE(name && rest);
  // A larger top means a lower line, so "glycine" is drawn below the first part of the name.
  EXPECT_GT(rest->top, name->top);
  // Data: the constants in red with their labels, the free energy of K1.
  ASSERT_NE(find(dataLog, "9.78   "), nullptr);
  EXPECT_EQ(find(dataLog, "9.78   ")->colour, kRed);
  EXPECT_TRUE(std::any_of(dataLog.begin(), dataLog.end(), [](const CanvasText& t) {
    // Only the start of the free-energy text is compared, and it must be drawn in green.
    return t.text.startsWith("=9.78) = -55.82") && t.colour == QColor(0, 128, 0);
  }));
  EXPECT_NE(find(dataLog, "25\u00B0C"), nullptr);
  EXPECT_NE(find(commLog, " Data at other TEMPERATURES"), nullptr);

  // Without a preceding experiment everything is new: the metal is red.
  lmLog.clear();
  // An empty Tracking has no previous ligand or metal, so nothing counts as repeated.
  const auto fresh = drawFullRecord(lm, data, comm, second, {}, db::Edition::Full, RecordForm::List);
  EXPECT_EQ(fresh.caption, "Metal Ion, Reference and Ligand");
  EXPECT_EQ(find(lmLog, "H")->colour, kRed);
}

TEST(FullRecord, BrowseFormNamesTheMetalAndLigandNumbers) {
  const ExperimentRecord e = experiment(2);
  std::vector<CanvasText> log;
  // Null painters draw nothing, but the canvases still log their texts.
  RecordCanvas lm(nullptr, false, {}), data(nullptr, false, {}), comm(nullptr, false, {});
  lm.setTextLog(&log);
  Tracking same;
  same.lastLigand = e.ligandRecord;
  same.lastMetal = e.metalNumber;
  const auto texts = drawFullRecord(lm, data, comm, e, same, db::Edition::Full, RecordForm::Browse);
  EXPECT_EQ(texts.caption, "Metal Ion, Reference and Ligand");  // never "(continued)"
  EXPECT_NE(find(log, "          (metal 0)"), nullptr);
  EXPECT_NE(find(log, "   (ligand " + QString::number(e.ligandRecord) + ")"), nullptr);
  EXPECT_EQ(find(log, "H")->colour, kRed);  // always red in the browse form
}

TEST(CondensedPage, BandsPositionTextAndTheListEnd) {
  auto& d = demo();
  const match::ExperimentList list = listOf(1, 40);
  CondensedBands bands;
  CondensedPage page;
  // Starting at position 1 of the 40-entry list, the page holds positions 1 to 30.
  const QImage image = renderCondensedPage(d.database, list, 1, 600, 1, {}, bands, page);
  EXPECT_EQ(page.last, 30);
  EXPECT_EQ(page.positionText, "  Nos. 1 to 30 of 40 in list ");
  ASSERT_EQ(bands.experiments.size(), 30u);
  ASSERT_FALSE(bands.ligands.empty());
  EXPECT_EQ(bands.ligands.front().ligand, experiment(1).ligandRecord);
  for (std::size_t i = 1; i < bands.experiments.size(); ++i)
    EXPECT_GE(bands.experiments[i].top, bands.experiments[i - 1].bottom - 20) << i;
  // The returned image is cut to the height actually used.
  EXPECT_EQ(image.height(), page.finalY);
  EXPECT_GT(page.finalY, bands.experiments.back().bottom - 20);

  // Reusing bands and page for a second render replaces their contents. Positions 35 to 40 leave
  // six bands, not 36.
  const QImage end = renderCondensedPage(d.database, list, 35, 600, 1, {}, bands, page);
  EXPECT_EQ(page.last, 40);
  EXPECT_EQ(page.positionText, "  Nos. 35 to 40 of 40 in list  ");
  EXPECT_EQ(bands.experiments.size(), 6u);
  EXPECT_FALSE(end.isNull());
}

TEST(PrintedList, BreaksPagesRepeatsTheHeaderAndClosesWithReferencesAndNotes) {
  auto& d = demo();
  const match::ExperimentList list = listOf(1, 12);
  QImage page(800, 1100, QImage::Format_RGB32);
  QPainter painter(&page);
  std::vector<CanvasText> log;
  int newPages = 0;
  PrintJob job;
  job.painter = &painter;
  job.newPage = [&] {
    ++newPages;
    return true;
  };
  // A limit of 600 forces the twelve experiments onto more than one page.
  job.pageLimit = 600;
  job.log = &log;
  PrintHeaders headers{"Selected experiments printed for Tester",
                       " (1 to 12) from Orvale on Sunday, 13 December, 2026",
                       "Software version = 5.4",
                       {"Current specifications are :", "  ligands 1"}};
  const int pages = printList(job, d.database, list, 1, 12, headers);
  EXPECT_GT(pages, 1);
  // newPage is called only between pages, so a job of n pages calls it n − 1 times.
  EXPECT_EQ(newPages, pages - 1);
  // No colour is ever set on the printer.
  for (const auto& t : log) EXPECT_FALSE(t.colour.isValid()) << t.text.toStdString();
  // The header: START on the first page only, the page number on each.
  ASSERT_NE(find(log, "START  Selected experiments printed for Tester"), nullptr);
  EXPECT_EQ(find(log, "START  Selected experiments printed for Tester")->style, Style::Bold);
  // The plain title without "START" first appears as the header repeated on page 2.
  const CanvasText* again = find(log, "Selected experiments printed for Tester");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->page, 2);
  EXPECT_NE(find(log, "Page : 1"), nullptr);
  EXPECT_EQ(find(log, "Page : 2")->page, 2);
  EXPECT_NE(find(log, "  ligands 1"), nullptr);
  // The closing sections, in order, after the last block.
  const auto at = [&](const QString& text) {
    const auto it = std::find_if(log.begin(), log.end(), [&](const CanvasText& t) { return t.text == text; });
    return it - log.begin();
  };
  const auto references = at("REFERENCES"), notes = at("EXPLANATORY NOTES"),
             end = at("END   " + QString::fromStdString(headers.first));
  const auto last = static_cast<std::ptrdiff_t>(log.size());
  EXPECT_LT(references, notes);
  EXPECT_LT(notes, end);
  // A text is logged after the END banner, and the last one is the header's second line.
  EXPECT_LT(end, last);
  EXPECT_NE(find(log, "  1958DGa"), nullptr);
  EXPECT_EQ(log.back().text.toStdString(), headers.second);
  // No block runs past the page limit by more than one block.
  for (auto i = decltype(references){0}; i < references; ++i)
    EXPECT_LT(log[static_cast<std::size_t>(i)].top, job.pageLimit + 300)
        << log[static_cast<std::size_t>(i)].text.toStdString();
  // Nothing is written below the page's end, the closing sections included.
  for (const auto& t : log) EXPECT_LT(t.top, job.pageLimit * 20 / 17) << t.text.toStdString();
  // A ligand continued from the previous page says so.
  EXPECT_NE(find(log, " (continued) Ligand :  "), nullptr);
}

}  // namespace
}  // namespace talvex::render
