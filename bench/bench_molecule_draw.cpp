// Drawing structures with the molecule painter into images:
//  - Ligand100MainView / Ligand100Thumbnail: a 100-atom ligand (nine rings
//    joined by amide chains, 108 bonds) in the viewer's 400 x 300 picture
//    and in a 120 x 90 thumbnail, picture cleared first;
//  - NickelComplex200: the title window's nickel complex (21 atoms) by the
//    main-view rules in a 200 x 200 picture;
//  - TitleRotationFrame: one frame of the title window's molecule: turn one
//    degree, clear, draw (200 x 200).
// After the benchmarks, RDKit draws the same molfiles with MolDraw2DCairo
// (bench/rdkit_draw.py with Debian's python3-rdkit); set ORVALE_BENCH_RDKIT=0
// to leave it out.
//
//   build/bench/bench_molecule_draw
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "chemcore/Rotation.h"
#include "chemcore/SdfMol.h"
#include "chemdraw/MoleculePainter.h"
#include "talvex/session/TitleMolecules.h"

namespace fs = std::filesystem;
using chemdraw::MoleculePainter;
using chemdraw::PictureKind;

namespace {

// Nine six-membered rings (alternating double bonds), each followed by the
// chain C-C-N-C(=O); a hydroxyl closes the last chain: 100 atoms, 108 bonds.
std::string ligand100Molfile() {
  struct Atom {
    const char* symbol;
    double x, y;
  };
  struct Bond {
    int a, b, type;
  };
  std::vector<Atom> atoms;
  std::vector<Bond> bonds;
  const auto add = [&](const char* symbol, double x, double y) {
    atoms.push_back({symbol, x, y});
    return static_cast<int>(atoms.size());
  };
  int chainEnd = 0;
  for (int unit = 0; unit < 9; ++unit) {
    const double cx = unit * 9.5;
    int ring[6];
    for (int k = 0; k < 6; ++k) {
      const double a = k * std::numbers::pi / 3;
      ring[k] = add("C", cx + 1.5 * std::cos(a), 1.5 * std::sin(a));
    }
    for (int k = 0; k < 6; ++k) bonds.push_back({ring[k], ring[(k + 1) % 6], k % 2 == 0 ? 2 : 1});
    if (chainEnd) bonds.push_back({chainEnd, ring[3], 1});
    const int c1 = add("C", cx + 2.8, 0.75), c2 = add("C", cx + 4.1, 0), n = add("N", cx + 5.4, 0.75),
              c3 = add("C", cx + 6.7, 0), o = add("O", cx + 6.7, -1.5);
    bonds.push_back({ring[0], c1, 1});
    bonds.push_back({c1, c2, 1});
    bonds.push_back({c2, n, 1});
    bonds.push_back({n, c3, 1});
    bonds.push_back({c3, o, 2});
    chainEnd = c3;
  }
  const int oh = add("O", 8 * 9.5 + 8.0, 0.75);
  bonds.push_back({chainEnd, oh, 1});

  std::string text = "ligand100\n  bench_molecule_draw\n\n";
  char line[96];
  std::snprintf(line, sizeof line, "%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n", atoms.size(), bonds.size());
  text += line;
  for (const Atom& a : atoms) {
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n", a.x, a.y, 0.0,
                  a.symbol);
    text += line;
  }
  for (const Bond& b : bonds) {
    std::snprintf(line, sizeof line, "%3d%3d%3d  0\n", b.a, b.b, b.type);
    text += line;
  }
  return text + "M  END\n";
}

std::string nickelMolfile() { return talvex::session::titleMoleculeMolfile(talvex::session::titleMolecules()[1]); }

std::unique_ptr<chemcore::SdfMol> read(const std::string& text) {
  auto mol = std::make_unique<chemcore::SdfMol>();
  if (!chemcore::ReadSdfText(*mol, "bench", text, 1, chemcore::SdfSource::File).ok) std::abort();
  return mol;
}

void drawFrames(benchmark::State& state, const chemcore::Structure& s, PictureKind kind, int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  MoleculePainter painter;
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter p(&image);
    painter.MoleculeDraw(p, s, kind, image.rect());
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

void Ligand100MainView(benchmark::State& state) {
  const auto mol = read(ligand100Molfile());
  drawFrames(state, mol->CurrentStructure, PictureKind::MainView, 400, 300);
}
BENCHMARK(Ligand100MainView)->Unit(benchmark::kMicrosecond);

void Ligand100Thumbnail(benchmark::State& state) {
  const auto mol = read(ligand100Molfile());
  drawFrames(state, mol->CurrentStructure, PictureKind::SmallPicture, 120, 90);
}
BENCHMARK(Ligand100Thumbnail)->Unit(benchmark::kMicrosecond);

void NickelComplex200(benchmark::State& state) {
  const auto mol = read(nickelMolfile());
  drawFrames(state, mol->CurrentStructure, PictureKind::MainView, 200, 200);
}
BENCHMARK(NickelComplex200)->Unit(benchmark::kMicrosecond);

void TitleRotationFrame(benchmark::State& state) {
  const auto mol = read(nickelMolfile());
  chemcore::Structure& s = mol->CurrentStructure;
  QImage image(200, 200, QImage::Format_RGB32);
  MoleculePainter painter;
  for (auto _ : state) {
    chemcore::Rotate2DRight(s);
    image.fill(Qt::white);
    QPainter p(&image);
    painter.MoleculeDraw(p, s, PictureKind::Title, image.rect());
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(TitleRotationFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const char* rdkit = std::getenv("ORVALE_BENCH_RDKIT");
  if (rdkit && std::string(rdkit) == "0") return 0;
  // The same molfiles for RDKit.
  const fs::path folder = fs::temp_directory_path() / "orvale-bench-draw";
  fs::create_directories(folder);
  std::ofstream(folder / "ligand100.mol") << ligand100Molfile();
  std::ofstream(folder / "nickel.mol") << nickelMolfile();
  std::fflush(stdout);
  const std::string command = "/usr/bin/python3 '" ORVALE_BENCH_DIR "/rdkit_draw.py' '" + folder.string() + "'";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "the RDKit comparison did not run\n");
  return 0;
}
