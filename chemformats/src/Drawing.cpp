#include "Drawing.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "chemcore/Elements.h"
#include "chemcore/MolfileProperties.h"

namespace chemformats::detail {

namespace {

std::string signedNumber(int v) { return (v > 0 ? "+" : "") + std::to_string(v); }

std::string atomName(const Drawing& d, int k) {
  const std::string& symbol = d.atoms[static_cast<std::size_t>(k - 1)].symbol;
  return "atom " + std::to_string(k) + (symbol.empty() ? std::string() : " (" + symbol + ")");
}

std::uint8_t chargeCode(const DrawnAtom& a) {
  chemcore::AtomProperties p;
  p.charge = a.charge;
  p.radical = a.radicalElectrons == 1;
  return chemcore::chargeCodeOf(p);
}

// Property lines of one kind, at most eight atoms a line.
void propertyLines(std::string& out, const char* kind, const std::vector<std::pair<int, int>>& entries) {
  for (std::size_t from = 0; from < entries.size(); from += 8) {
    const std::size_t n = std::min<std::size_t>(8, entries.size() - from);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "M  %s%3zu", kind, n);
    out += buffer;
    for (std::size_t i = from; i < from + n; ++i) {
      std::snprintf(buffer, sizeof buffer, " %3d %3d", entries[i].first, entries[i].second);
      out += buffer;
    }
    out += "\n";
  }
}

}  // namespace

std::string at(std::string_view place, int line) {
  return std::string(place) + (line > 0 ? ", line " + std::to_string(line) : std::string());
}

std::string refusal(const Drawing& d, const Capacity& capacity, const AtomPlace& atomPlace,
                    const std::string& wholePlace) {
  const int atoms = static_cast<int>(d.atoms.size()), bonds = static_cast<int>(d.bonds.size());
  if (atoms > capacity.atoms)
    return wholePlace + ": " + std::to_string(atoms) + " atoms, more than " + capacity.holder + " holds (" +
           std::to_string(capacity.atoms) + ")";
  if (bonds > capacity.bonds)
    return wholePlace + ": " + std::to_string(bonds) + " bonds, more than " + capacity.holder + " holds (" +
           std::to_string(capacity.bonds) + ")";
  for (int k = 1; k <= atoms; ++k) {
    const DrawnAtom& a = d.atoms[static_cast<std::size_t>(k - 1)];
    std::string problem;
    if (chemcore::elementNumber(a.symbol) == 0)
      problem = "is not an element of the element table (query and R-group atoms cannot be held)";
    else if (a.charge < -3 || a.charge > 3)
      problem = "has the charge " + signedNumber(a.charge) + "; charges beyond 3 cannot be held";
    else if (a.radicalElectrons > 1)
      problem = "has " + std::to_string(a.radicalElectrons) +
                " unpaired electrons; radicals other than doublets cannot be held";
    else if (a.radicalElectrons == 1 && a.charge != 0)
      problem = "is a charged radical, which cannot be held";
    if (!problem.empty()) return atomPlace(k) + ": " + atomName(d, k) + " " + problem;
  }
  for (int k = 1; k <= bonds; ++k)
    if (d.bonds[static_cast<std::size_t>(k - 1)].type == 0)
      return wholePlace + ": bond " + std::to_string(k) + " is of a kind a molfile cannot hold";
  return {};
}

void dropMetalRadicals(Drawing& d) {
  static constexpr std::string_view kNonMetals[] = {"H",  "He", "B",  "C",  "N",  "O",  "F",  "Ne",
                                                    "Si", "P",  "S",  "Cl", "Ar", "Ge", "As", "Se",
                                                    "Br", "Kr", "Te", "I",  "Xe", "At", "Rn"};
  for (DrawnAtom& a : d.atoms)
    if (std::find(std::begin(kNonMetals), std::end(kNonMetals), a.symbol) == std::end(kNonMetals))
      a.radicalElectrons = 0;
}

std::string v2000Text(const Drawing& d) {
  std::string out = d.name.substr(0, 80) + "\n     Orvale         2D\n\n";
  char line[96];
  std::snprintf(line, sizeof line, "%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n", d.atoms.size(), d.bonds.size());
  out += line;
  std::vector<std::pair<int, int>> charges, radicals, isotopes;
  for (std::size_t i = 0; i < d.atoms.size(); ++i) {
    const DrawnAtom& a = d.atoms[i];
    const int number = static_cast<int>(i + 1);
    const int element = chemcore::elementNumber(a.symbol);
    int difference = chemcore::differenceFromMass(element, a.mass);
    if (difference < -9 || difference > 99) difference = 0;  // the ISO line carries it
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s%2d%3d  0  0  0  0  0  0  0  0  0  0\n", a.x, a.y, 0.0,
                  a.symbol.c_str(), difference, chargeCode(a));
    out += line;
    if (a.charge) charges.emplace_back(number, a.charge);
    if (a.radicalElectrons == 1) radicals.emplace_back(number, 2);
    if (a.mass) isotopes.emplace_back(number, a.mass);
  }
  for (const DrawnBond& b : d.bonds) {
    std::snprintf(line, sizeof line, "%3d%3d%3d%3d\n", b.first, b.second, b.type, b.stereo);
    out += line;
  }
  propertyLines(out, "CHG", charges);
  propertyLines(out, "RAD", radicals);
  propertyLines(out, "ISO", isotopes);
  out += "M  END\n";
  return out;
}

Drawing drawingOf(const chemcore::Structure& s) {
  Drawing d;
  d.name = s.StructureName;
  for (int i = 1; i <= s.A; ++i) {
    const chemcore::StructureAtom& a = s.atoms[static_cast<std::size_t>(i)];
    d.atoms.push_back({a.symbol, a.X, a.Y, chemcore::chargeOfCode(a.charge), a.charge == 4 ? 1 : 0, a.isotope});
  }
  for (int j = 1; j <= s.B; ++j) {
    const chemcore::StructureBond& b = s.bonds[static_cast<std::size_t>(j)];
    d.bonds.push_back({b.first, b.second, b.type, b.stereo});
  }
  return d;
}

}  // namespace chemformats::detail
