// The structure editor's model: loading and saving a 200-atom molfile, and
// one mouse-move step of a drag on a 100-atom structure (moving an atom,
// moving the structure, moving a ring being placed), model side only: the
// window's redraw is not included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "molvane/Editor.h"
#include "molvane/Molfile.h"

namespace fs = std::filesystem;
using namespace molvane;

namespace {

// A structure of n atoms: a zigzag backbone with every third carbon carrying
// an oxygen, so that hydrogens and the element list have work to do.
Editor editorWith(int n) {
  Editor e;
  e.setDrawingArea(1600, 1200);
  int backbone = 0;
  for (int i = 1; i <= n; ++i) {
    if (i % 3 == 0) {
      const EditorAtom& a = e.structure().atom(i - 1);
      (void)e.addAtom({a.workX, a.workY + 36}, "O");
      (void)e.addBond(i - 1, i, i % 2 ? 1 : 2);
    } else {
      (void)e.addAtom({40.0 + 31 * backbone, 300.0 + (backbone % 2) * 18});
      if (backbone > 0) {
        int previous = i - 1;
        if (previous % 3 == 0) --previous;
        (void)e.addBond(previous, i);
      }
      ++backbone;
    }
  }
  return e;
}

fs::path benchFile(const char* name) {
  return fs::temp_directory_path() / ("bench-molvane-" + std::to_string(::getpid()) + "-" + name);
}

void BM_LoadMolfile200(benchmark::State& state) {
  Editor source = editorWith(200);
  const fs::path file = benchFile("load.mol");
  std::ofstream(file, std::ios::binary) << source.exchangeText(ExchangeTarget::File);
  for (auto _ : state) {
    // What "Open" does: read the file, parse it, place it in the drawing area.
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Editor e;
    e.setDrawingArea(640, 400);
    const Response r = e.openMolText(file.string(), text, Editor::LoadAs::Replace);
    benchmark::DoNotOptimize(r);
    if (e.structure().atomCount() != 200) state.SkipWithError("not loaded");
  }
  fs::remove(file);
}
BENCHMARK(BM_LoadMolfile200)->Unit(benchmark::kMicrosecond);

void BM_SaveMolfile200(benchmark::State& state) {
  Editor e = editorWith(200);
  const fs::path file = benchFile("save.mol");
  for (auto _ : state) {
    // What "Save" does: the save coordinates, the text, the file written
    // through a temporary file.
    const std::string text = e.exchangeText(ExchangeTarget::File);
    std::string error;
    if (!writeFileAtomic(file.string(), text, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(text);
  }
  fs::remove(file);
}
BENCHMARK(BM_SaveMolfile200)->Unit(benchmark::kMicrosecond);

void BM_ExchangeText200(benchmark::State& state) {
  Editor e = editorWith(200);
  for (auto _ : state) benchmark::DoNotOptimize(e.exchangeText(ExchangeTarget::Clipboard));
}
BENCHMARK(BM_ExchangeText200)->Unit(benchmark::kMicrosecond);

// One step of a move-atom drag, with the chemistry (hydrogens, element list,
// extent) recomputed as after any change.
void BM_MoveAtomStep100(benchmark::State& state) {
  Editor e = editorWith(100);
  e.pressMode(EditMode::MoveAtom);
  const Point at = e.structure().atom(50).screen();
  e.mouseMove(at, {});
  e.mouseDown(at, MouseButton::Left);
  EditorStructure copy = e.structure();
  int step = 0;
  for (auto _ : state) {
    ++step;
    const Response r = e.mouseMove({at.x + step % 7, at.y + step % 5}, {true, false});
    recomputeChemistry(copy);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_MoveAtomStep100)->Unit(benchmark::kMicrosecond);

// One step of moving the whole structure: every atom moved, chemistry recomputed.
void BM_MoveStructureStep100(benchmark::State& state) {
  Editor e = editorWith(100);
  e.pressMode(EditMode::Move);
  e.mouseDown({0, 0}, MouseButton::Left);
  int step = 0;
  for (auto _ : state) {
    ++step;
    benchmark::DoNotOptimize(e.mouseMove({step % 2, 0}, {true, false}));
  }
}
BENCHMARK(BM_MoveStructureStep100)->Unit(benchmark::kMicrosecond);

// One step of dragging a phenyl ring being placed beside a 100-atom structure.
void BM_PlaceRingStep100(benchmark::State& state) {
  Editor e = editorWith(100);
  e.pressGroup(Group::Phenyl);
  e.mouseDown({600, 100}, MouseButton::Left);
  if (!e.templatePending()) state.SkipWithError("no template");
  int step = 0;
  for (auto _ : state) {
    ++step;
    benchmark::DoNotOptimize(e.mouseMove({600 + step % 2, 100}, {true, false}));
  }
}
BENCHMARK(BM_PlaceRingStep100)->Unit(benchmark::kMicrosecond);

// Placing and confirming a ring on a bond of a 100-atom structure (the click,
// then Confirm with its fusion).
void BM_RingOnBondConfirm100(benchmark::State& state) {
  const Editor base = editorWith(100);
  for (auto _ : state) {
    Editor e = base;
    (void)e.placeTemplate(TemplateChoice::ring(6), {Placement::Kind::OnBond, {}, 0, 10});
    const EditResult r = e.confirm();
    if (!r.ok) state.SkipWithError(r.message.c_str());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_RingOnBondConfirm100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
