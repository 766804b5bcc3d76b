// The structure editor during a drag: each mouse move runs the editor's step
// and draws structure and template again into the drawing area's image. The
// goal is under 4 ms a move for a structure of 100 atoms. A charge click
// (which recomputes the implicit hydrogens) and the chemistry alone are
// measured beside them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "MainFrm.h"
#include "molvane/Editor.h"
#include "platform/Dialogs.h"

namespace {

// About 100 atoms: ten rows of ten in a zig-zag, bonded along each row and
// every other atom to the row below; a hetero atom here and there so that
// labels, hydrogens and charges are drawn too.
void build(molvane::Editor& editor) {
  constexpr int kRows = 10, kColumns = 10;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const char* symbol = (r * kColumns + c) % 7 == 3 ? "O" : ((r * kColumns + c) % 11 == 5 ? "N" : "C");
      const double x = 40 + c * 31.0, y = 40 + r * 36.0 + (c % 2 ? 18 : 0);
      if (!editor.addAtom({x, y}, symbol).ok) std::fprintf(stderr, "atom refused\n");
    }
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const int k = r * kColumns + c + 1;
      if (c + 1 < kColumns) (void)editor.addBond(k, k + 1, c % 4 == 1 ? 2 : 1);
      if (r + 1 < kRows && c % 2 == 0) (void)editor.addBond(k, k + kColumns);
    }
  (void)editor.setCharge(12, 3);
}

struct Window {
  platform::SilentDialogs dialogs;
  TMainForm form{dialogs};
  Window() {
    form.resize(700, 520);
    form.show();
    QApplication::processEvents();
    build(form.editor());
    molvane::Response redraw;
    redraw.redraw = true;
    form.apply(redraw);
  }
  QPoint atom(int k) {
    const molvane::Point p = form.editor().structure().atom(k).screen();
    return {p.x, p.y};
  }
};

// Moving one atom (move-atom mode): the atom follows the pointer.
void BM_MoveAtomDrag(benchmark::State& state) {
  Window w;
  w.form.apply(w.form.editor().pressMode(molvane::EditMode::MoveAtom));
  const QPoint start = w.atom(45);
  w.form.FormMouseDown(start, Qt::LeftButton);
  int step = 0;
  for (auto _ : state) {
    const QPoint p = start + QPoint(step % 20, (step / 20) % 20);
    w.form.MouseMoveOnForm(p, Qt::LeftButton);
    ++step;
  }
  w.form.FormMouseUp(start, Qt::LeftButton);
  state.counters["atoms"] = w.form.editor().structure().atomCount();
  state.counters["bonds"] = w.form.editor().structure().bondCount();
}
BENCHMARK(BM_MoveAtomDrag)->Unit(benchmark::kMillisecond);

// Placing a ring: the pending template follows the pointer over the
// (olive) structure.
void BM_PlaceRingDrag(benchmark::State& state) {
  Window w;
  w.form.apply(w.form.editor().pressRing(6));
  const QPoint start(200, 200);
  w.form.FormMouseDown(start, Qt::LeftButton);
  int step = 0;
  for (auto _ : state) {
    const QPoint p = start + QPoint(step % 2 ? 3 : -3, step % 3);
    w.form.MouseMoveOnForm(p, Qt::LeftButton);
    ++step;
  }
  w.form.FormMouseUp(start, Qt::LeftButton);
  if (!w.form.editor().templatePending()) state.SkipWithError("no ring was placed");
}
BENCHMARK(BM_PlaceRingDrag)->Unit(benchmark::kMillisecond);

// The same with the picture also painted onto the widget (the screen's part).
void BM_MoveAtomDragAndPaint(benchmark::State& state) {
  Window w;
  w.form.apply(w.form.editor().pressMode(molvane::EditMode::MoveAtom));
  const QPoint start = w.atom(45);
  w.form.FormMouseDown(start, Qt::LeftButton);
  int step = 0;
  for (auto _ : state) {
    w.form.MouseMoveOnForm(start + QPoint(step % 20, (step / 20) % 20), Qt::LeftButton);
    w.form.paintBox().repaint();
    ++step;
  }
  w.form.FormMouseUp(start, Qt::LeftButton);
}
BENCHMARK(BM_MoveAtomDragAndPaint)->Unit(benchmark::kMillisecond);

// A charge click: the editor's step recomputes the implicit hydrogens, then
// the picture is drawn again.
void BM_ChargeClick(benchmark::State& state) {
  Window w;
  w.form.apply(w.form.editor().pressMode(molvane::EditMode::Charge));
  const QPoint at = w.atom(56);
  for (auto _ : state) {
    w.form.FormMouseDown(at, Qt::RightButton);
    w.form.FormMouseUp(at, Qt::RightButton);
  }
}
BENCHMARK(BM_ChargeClick)->Unit(benchmark::kMillisecond);

// The chemistry alone on a copy of the structure.
void BM_RecomputeChemistry(benchmark::State& state) {
  Window w;
  molvane::EditorStructure copy = w.form.editor().structure();
  for (auto _ : state) {
    molvane::recomputeChemistry(copy);
    benchmark::DoNotOptimize(copy.MolecularWeight);
  }
}
BENCHMARK(BM_RecomputeChemistry)->Unit(benchmark::kMicrosecond);

}  // namespace
