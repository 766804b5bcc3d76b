// Molfile text for tests: atom, bond and counts lines in their columns.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chemcore/ConnectionTable.h"
#include "chemcore/SdfMol.h"

namespace chemcore::testing {

inline std::string atom(const char* symbol, int charge = 0, double x = 0, double y = 0) {
  char line[96];
  std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s%2d%3d%3d%3d%3d%3d%3d%3d%3d%3d%3d%3d", x, y, 0.0, symbol, 0,
                charge, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  return line;
}

inline std::string bond(int first, int second, int type = 1) {
  char line[32];
  std::snprintf(line, sizeof line, "%3d%3d%3d%3d", first, second, type, 0);
  return line;
}

inline std::string counts(int atoms, int bonds) {
  char line[64];
  std::snprintf(line, sizeof line, "%3d%3d  0  0  0  0  0  0  0  0999 V2000", atoms, bonds);
  return line;
}

inline std::string header(const std::string& name) { return name + "\n  chemcore tests\n\n"; }

inline std::string join(const std::vector<std::string>& lines) {
  std::string r;
  for (const auto& l : lines) r += l + "\n";
  return r;
}

inline std::string molfile(const std::string& name, const std::vector<std::string>& atoms,
                           const std::vector<std::string>& bonds) {
  return header(name) + counts(static_cast<int>(atoms.size()), static_cast<int>(bonds.size())) + "\n" + join(atoms) +
         join(bonds) + "M  END\n";
}

// Reads record of text as a file named source would be read; r is the result.
inline std::unique_ptr<SdfMol> readMolfile(const std::string& text, ReadResult& r, int record = 1,
                                           const char* source = "q.mol") {
  auto mol = std::make_unique<SdfMol>();
  r = ReadSdfText(*mol, source, text, record, SdfSource::File);
  return mol;
}

// A small structure: its molfile text and its stored connection table.
struct Mol {
  std::vector<const char*> atoms;
  std::vector<std::array<int, 3>> bonds;  // first, second, type

  std::vector<std::string> atomLines() const {
    std::vector<std::string> r;
    for (const char* a : atoms) r.push_back(atom(a));
    return r;
  }
  std::vector<std::string> bondLines() const {
    std::vector<std::string> r;
    for (const auto& b : bonds) r.push_back(bond(b[0], b[1], b[2]));
    return r;
  }
  std::string text() const { return molfile("m", atomLines(), bondLines()); }
  // The table as the database stores it and the search reads it back.
  std::string stored() const {
    chemcore::MolRecord rec{"m", atomLines(), bondLines()};
    chemcore::ConnectionTable ct;
    std::string error;
    EXPECT_TRUE(chemcore::buildConnectionTable(rec, ct, error)) << error;
    return chemcore::storedStructureText(rec, ct);
  }
};

inline Mol chain(const char* element, int n, int type = 1) {
  Mol m;
  for (int i = 0; i < n; ++i) m.atoms.push_back(element);
  for (int i = 1; i < n; ++i) m.bonds.push_back({i, i + 1, type});
  return m;
}

// Ring bonds drawn as aromatic (type 4) or as alternating single and double bonds.
enum class RingBonds { Aromatic, Alternating };

inline Mol ring(const char* element, int n, RingBonds bonds) {
  Mol m = chain(element, n);
  m.bonds.push_back({n, 1, 1});
  for (int i = 0; i < n; ++i)
    m.bonds[static_cast<std::size_t>(i)][2] = bonds == RingBonds::Aromatic ? 4 : (i % 2 ? 2 : 1);
  return m;
}

}  // namespace chemcore::testing
