/*
 * Turns chemcore structures into drawings and drawings into V2000 molfile text, with an atom
 * block, a bond block and "M  CHG", "M  RAD" and "M  ISO" lines. It also checks a drawing against
 * a Capacity and against what a V2000 molfile can hold, returning the first problem as a message.
 * Radicals on metal atoms can be cleared, either in a Drawing or directly in existing molfile or
 * SD text. refusal returns an empty string when the drawing fits.
 */
#include "Drawing.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "chemcore/Elements.h"
#include "chemcore/MolfileFields.h"
#include "chemcore/MolfileProperties.h"
#include "textkit/Text.h"

namespace chemformats::detail {

namespace {

// Gives "+3" for 3, "-2" for -2 and "0" for 0.
std::string signedNumber(int v) { return (v > 0 ? "+" : "") + std::to_string(v); }

// k counts from 1, e.g. "atom 4 (Fe)", or just "atom 4" when the symbol is empty.
std::string atomName(const Drawing& d, int k) {
  const std::string& symbol = d.atoms[static_cast<std::size_t>(k - 1)].symbol;
  return "atom " + std::to_string(k) + (symbol.empty() ? std::string() : " (" + symbol + ")");
}

// The charge column code comes from chemcore::chargeCodeOf, given the charge and whether the atom
// is a doublet; any radicalElectrons other than 1 is passed on as no radical.
std::uint8_t chargeCode(const DrawnAtom& a) {
  chemcore::AtomProperties p;
  p.charge = a.charge;
  p.radical = a.radicalElectrons == 1;
  return chemcore::chargeCodeOf(p);
}

// Property lines of one kind, at most eight atoms a line.
void propertyLines(std::string& out, const char* kind, const std::vector<std::pair<int, int>>& entries) {
  // Nineteen entries give lines of 8, 8 and 3 pairs, each line starting with its count; an empty
  // list writes no line at all.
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

// The atom count and bond count are checked before any single atom. Atom problems are placed with
// atomPlace(k), while count and bond problems are placed with wholePlace.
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
    // Only the first problem per atom is named, in this order. So an atom with charge +4 and two
    // unpaired electrons is reported for its charge.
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
  // A bond type of 0 is refused.
  for (int k = 1; k <= bonds; ++k)
    if (d.bonds[static_cast<std::size_t>(k - 1)].type == 0)
      return wholePlace + ": bond " + std::to_string(k) + " is of a kind a molfile cannot hold";
  return {};
}

// Any symbol absent from this list counts as a metal, including an empty or unknown one.
bool metal(std::string_view symbol) {
  static constexpr std::string_view kNonMetals[] = {"H",  "He", "B",  "C",  "N",  "O",  "F",  "Ne",
                                                    "Si", "P",  "S",  "Cl", "Ar", "Ge", "As", "Se",
                                                    "Br", "Kr", "Te", "I",  "Xe", "At", "Rn"};
  return std::find(std::begin(kNonMetals), std::end(kNonMetals), symbol) == std::end(kNonMetals);
}

void dropMetalRadicals(Drawing& d) {
  for (DrawnAtom& a : d.atoms)
    if (metal(a.symbol)) a.radicalElectrons = 0;
}

std::string withoutMetalRadicals(std::string_view molfile) {
  const std::vector<std::string_view> lines = textkit::splitLines(molfile);
  std::string out;
  out.reserve(molfile.size());
  std::vector<std::string> symbols;  // of the record's atoms
  std::size_t recordStart = 0;
  bool changed = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    const std::size_t inRecord = i - recordStart;
    if (line.starts_with("$$$$")) {
      recordStart = i + 1;
      symbols.clear();
    } else if (inRecord == 3) {
      int atoms = 0;
      // An unreadable or negative count leaves no symbols, so no RAD entry can match a metal.
      if (!chemcore::FieldInteger(chemcore::FieldText(line, 1, 3), atoms) || atoms < 0) atoms = 0;
      symbols.assign(static_cast<std::size_t>(std::min(atoms, 999)), std::string());
    } else if (inRecord >= 4 && inRecord - 4 < symbols.size()) {
      symbols[inRecord - 4] = std::string(textkit::trimSpacesAndTabs(chemcore::FieldText(line, 32, 3)));
    } else if (line.starts_with("M  RAD")) {
      // Pairs of atom number and value after the count: a metal's become 0.
      std::vector<int> numbers;
      bool readable = true;
      for (std::string_view f : textkit::splitFields(line.substr(6), ' ')) {
        if (f.empty()) continue;
        int v = 0;
        readable = readable && chemcore::FieldInteger(f, v);
        numbers.push_back(v);
      }
      // Only lines whose fields all read and whose count matches the number of pairs are touched.
      // E.g. "M  RAD  2   1   2   5   2" gives {2,1,2,5,2}, size 5 = 1+2*2. If atom 5 is Fe, it
      // becomes "   5   0"; the zeroed pair stays in the line and the count is kept.
      if (readable && !numbers.empty() && numbers.size() == 1 + 2 * static_cast<std::size_t>(numbers[0])) {
        bool any = false;
        for (std::size_t k = 1; k + 1 < numbers.size(); k += 2)
          if (numbers[k] >= 1 && static_cast<std::size_t>(numbers[k]) <= symbols.size() &&
              metal(symbols[static_cast<std::size_t>(numbers[k] - 1)]) && numbers[k + 1] != 0) {
            numbers[k + 1] = 0;
            any = true;
          }
        if (any) {
          char entry[16];
          std::string rewritten = "M  RAD";
          std::snprintf(entry, sizeof entry, "%3d", numbers[0]);
          rewritten += entry;
          for (std::size_t k = 1; k + 1 < numbers.size(); k += 2) {
            std::snprintf(entry, sizeof entry, " %3d %3d", numbers[k], numbers[k + 1]);
            rewritten += entry;
          }
          out += rewritten;
          out += "\n";
          changed = true;
          continue;
        }
      }
    }
    out += line;
    out += "\n";
  }
  // When nothing was rewritten, the input is returned as given, without the lines rejoined with
  // "\n".
  return changed ? out : std::string(molfile);
}

std::string v2000Text(const Drawing& d) {
  // The header is the name cut to 80 characters, a program line, and an empty comment line.
  std::string out = d.name.substr(0, 80) + "\n     Orvale         2D\n\n";
  char line[96];
  std::snprintf(line, sizeof line, "%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n", d.atoms.size(), d.bonds.size());
  out += line;
  std::vector<std::pair<int, int>> charges, radicals, isotopes;
  for (std::size_t i = 0; i < d.atoms.size(); ++i) {
    const DrawnAtom& a = d.atoms[i];
    const int number = static_cast<int>(i + 1);
    const int element = chemcore::elementNumber(a.symbol);
    // A mass difference outside -9..99 is written as 0; the ISO line below still carries every
    // nonzero mass.
    int difference = chemcore::differenceFromMass(element, a.mass);
    if (difference < -9 || difference > 99) difference = 0;  // the ISO line carries it
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s%2d%3d  0  0  0  0  0  0  0  0  0  0\n", a.x, a.y, 0.0,
                  a.symbol.c_str(), difference, chargeCode(a));
    out += line;
    if (a.charge) charges.emplace_back(number, a.charge);
    // A doublet is written as RAD value 2.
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

// The structure's atom and bond arrays are read from index 1 up to A and B. A charge code of 4
// becomes one unpaired electron, and the charge itself comes from chemcore::chargeOfCode.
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
