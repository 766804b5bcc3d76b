// The displays on the synthetic full-scale database: one full record with its
// structure thumbnail and both dependence charts, drawn by the window and
// rendered to an image (as the screen gets it); the record's pictures alone;
// a condensed page of 30 blocks; 100 experiments printed to a PDF file
// through the print control.
//
//   build/bench/bench_display            (ORVALE_BENCH_DB=START_DIR to use another database)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <filesystem>

#include "SyntheticDatabase.h"
#include "displays/CondDisplay.h"
#include "displays/FullDisplay.h"
#include "displays/PrintControl.h"
#include "main/Talvex1.h"
#include "pages/BrowsePage.h"
#include "platform/Dialogs.h"
#include "platform/GrabTool.h"
#include "program/TalvexProgram.h"
#include "program/TitlePge.h"
#include "talvex/render/RecordPainter.h"
#include "talvex/render/Thumbnail.h"

namespace fs = std::filesystem;

namespace {

struct Session {
  platform::SilentDialogs dialogs;
  std::unique_ptr<TalvexProgram> program;
  Session() {
    TalvexProgram::Options o;
    o.edition = talvex::db::Edition::Full;
    o.startDir = QString::fromStdString(bench::syntheticStartFolder().string());
    o.helpDir = QStringLiteral("help");
    o.settingsPath = QString::fromStdString((fs::temp_directory_path() / "orvale-bench-display.ini").string());
    program = std::make_unique<TalvexProgram>(o, dialogs);
    program->titlePage()->UseDatabaseClick();
    // A list of 4,999 experiments spread over the table.
    auto& list = program->query.experiments;
    const int count = program->state.ExperimentCount;
    for (int i = 0; i < talvex::match::ExperimentList::kCapacity; ++i)
      list.entries.push_back(1 + static_cast<int>(static_cast<long long>(i) * count / list.kCapacity));
  }
};

Session& session() {
  static Session s;
  return s;
}

// The window's redraw of the next experiment and the picture of the whole
// window, charts and thumbnail included.
void BM_FullDisplayRecord(benchmark::State& state) {
  auto& p = *session().program;
  TPrf_FullDisp* full = p.fullDisplay();
  full->listMatched();
  full->showPosition(1, true);
  QImage screen(full->size(), QImage::Format_RGB32);
  int n = 1;
  for (auto _ : state) {
    n = n % p.query.experiments.count() + 1;
    full->showPosition(n, false);
    full->render(&screen);
  }
}
BENCHMARK(BM_FullDisplayRecord)->Unit(benchmark::kMillisecond);

// The three record pictures and the thumbnail, without the window.
void BM_FullRecordPictures(benchmark::State& state) {
  auto& p = *session().program;
  const auto& list = p.query.experiments;
  const talvex::render::PictureSizes sizes;
  QImage thumbnail;
  int n = 1;
  for (auto _ : state) {
    n = n % list.count() + 1;
    talvex::display::ExperimentRecord e;
    if (!talvex::display::readExperiment(p.database, list.entry(n), e)) state.SkipWithError("unreadable");
    const auto pictures =
        talvex::render::renderFullRecord(e, talvex::render::trackingBefore(p.database, list, n), p.state.Edition,
                                         talvex::render::RecordForm::List, sizes, {});
    talvex::render::drawLigandThumbnail(p.database, e.ligandRecord, {}, QSize(96, 84), 1, thumbnail);
    benchmark::DoNotOptimize(pictures.data.constBits());
  }
}
BENCHMARK(BM_FullRecordPictures)->Unit(benchmark::kMillisecond);

// A condensed page of 30 blocks (measured, then drawn).
void BM_CondensedPage(benchmark::State& state) {
  auto& p = *session().program;
  const auto& list = p.query.experiments;
  talvex::render::CondensedBands bands;
  talvex::render::CondensedPage page;
  int first = 1;
  for (auto _ : state) {
    const QImage image = talvex::render::renderCondensedPage(p.database, list, first, 590, 1, {}, bands, page);
    benchmark::DoNotOptimize(image.constBits());
    first = first + 30 > list.count() - 30 ? 1 : first + 30;
  }
  state.counters["blocks"] = static_cast<double>(bands.experiments.size());
}
BENCHMARK(BM_CondensedPage)->Unit(benchmark::kMillisecond);

// "Experiment Data to Printer" with the selection "1001-1100": the print
// control's job, 100 condensed blocks on printer pages with the references and
// notes, written to a PDF file.
void BM_PrintHundredToPdf(benchmark::State& state) {
  auto& p = *session().program;
  const fs::path pdf = fs::temp_directory_path() / "orvale-bench-print.pdf";
  p.printToFile = QString::fromStdString(pdf.string());
  TMyCP_Dlg* dialog = p.printControl();
  for (auto _ : state) {
    dialog->openModeless();
    dialog->findChild<QLineEdit*>(QStringLiteral("ExptFromTo"))->setText(QStringLiteral("1001-1100"));
    dialog->DoCPClick();
  }
  state.counters["kB"] = static_cast<double>(fs::file_size(pdf)) / 1024;
  p.printToFile.clear();
  fs::remove(pdf);
}
BENCHMARK(BM_PrintHundredToPdf)->Unit(benchmark::kMillisecond);

// "See constants for this ligand" from a ligand row of the browse grid to the
// drawn condensed display; closing it (which puts the lists back) is not
// timed. Ligands cited by experiments, taken in turn.
void BM_SeeConstantsOfLigand(benchmark::State& state) {
  auto& p = *session().program;
  auto& q = p.query;
  const auto list = q.experiments.entries;  // the other benchmarks' list, put aside
  q.experiments.entries.clear();
  std::vector<std::int32_t> cited;
  xbase::Table& ligands = p.database.ligands;
  for (std::int32_t r = 1; r <= ligands.recordCount() && cited.size() < 50; r += 37)
    if (ligands.go(r) && std::atoi(ligands.field("COUNT_O").c_str()) > 0) cited.push_back(r);
  BrowsePage& page = *p.mainWindow()->browsePage();
  page.openKind(talvex::browse::BrowseKind::Ligands);
  std::size_t n = 0, shown = 0;
  for (auto _ : state) {
    page.view().table().go(cited[n++ % cited.size()]);
    page.BrowsePopupMatchSpecClick();
    TCondDisplay* cond = p.existingCondDisplay();
    if (!cond || !cond->isVisible()) {
      state.SkipWithError("no condensed display");
      break;
    }
    benchmark::DoNotOptimize(cond->picture().constBits());
    shown += static_cast<std::size_t>(q.experiments.count());
    state.PauseTiming();
    cond->close();
    state.ResumeTiming();
  }
  state.counters["experiments"] = static_cast<double>(shown) / static_cast<double>(std::max<std::size_t>(n, 1));
  q.experiments.entries = list;
}
BENCHMARK(BM_SeeConstantsOfLigand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  platform::useOffscreenUnlessTold();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  session().program.reset();
  benchmark::Shutdown();
  return 0;
}
