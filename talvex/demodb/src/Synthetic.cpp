// A full-scale data set for benchmarks: deterministic from its seed.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "talvex/demodb/Dataset.h"
#include "talvex/spec/MetalSearch.h"

namespace talvex::demodb {

namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // Every call advances the state by a fixed step and mixes it, so a seed fixes the whole
  // sequence; all later draws depend on how many values were taken before.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Reduces modulo n, so n must be positive; below(4) yields 0 to 3.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // Keeps the top 53 bits of a draw and scales them to a fraction that is at least 0 and below 1.
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  bool chance(double p) { return unit() < p; }
  // Skewed towards small values: a few ligands and references carry many experiments.
  int skewed(int n) { return std::min(n - 1, static_cast<int>(n * unit() * unit())); }

 private:
  std::uint64_t state_;
};

// Values longer than the buffer are cut short by snprintf; the formats used here give short
// numbers.
std::string format(const char* fmt, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

const char* const kSyllables[] = {"ba",  "ker", "mo",  "li", "san", "to",  "ri", "wen", "dal", "ga", "hu",  "ne",
                                  "por", "sti", "val", "ze", "kor", "min", "ha", "lu",  "fer", "ro", "chi", "tan"};
const char* const kJournals[] = {"J. Am. Chem. Soc.",
                                 "Inorg. Chem.",
                                 "J. Chem. Soc., Dalton Trans.",
                                 "Helv. Chim. Acta",
                                 "Acta Chem. Scand.",
                                 "J. Inorg. Nucl. Chem.",
                                 "Talanta",
                                 "Anal. Chim. Acta",
                                 "Inorg. Chim. Acta",
                                 "J. Coord. Chem.",
                                 "Polyhedron",
                                 "Z. Anorg. Allg. Chem.",
                                 "Aust. J. Chem.",
                                 "Can. J. Chem.",
                                 "J. Solution Chem.",
                                 "Thermochim. Acta",
                                 "Bull. Chem. Soc. Jpn.",
                                 "Monatsh. Chem.",
                                 "Gazz. Chim. Ital.",
                                 "Russ. J. Inorg. Chem.",
                                 "J. Phys. Chem.",
                                 "Eur. J. Inorg. Chem.",
                                 "Dalton Trans.",
                                 "J. Chem. Eng. Data"};
const char* const kElementsForCodes = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Reads n as base-24 digits, one syllable per digit, with two syllables for even n and three for
// odd n. For example, n = 25 gives "ker", "ker", "ba", which becomes "Kerkerba" once the first
// letter is capitalized.
std::string surname(int n) {
  std::string s;
  int k = n;
  const int syllables = 2 + n % 2;
  for (int i = 0; i < syllables; ++i) {
    s += kSyllables[k % 24];
    k /= 24;
  }
  s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

// Counts of the elements of a Hill formula such as "C2H5NO2".
std::map<std::string, int> parseFormula(const std::string& f) {
  std::map<std::string, int> counts;
  std::size_t i = 0;
  while (i < f.size()) {
    // Characters outside an element symbol, such as charges or dots, are skipped.
    if (!std::isupper(static_cast<unsigned char>(f[i]))) {
      ++i;
      continue;
    }
    std::string sym(1, f[i++]);
    while (i < f.size() && std::islower(static_cast<unsigned char>(f[i]))) sym += f[i++];
    int n = 0;
    while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) n = n * 10 + (f[i++] - '0');
    // A missing count means 1, and a repeated symbol adds up: "C2H5NO2" gives C 2, H 5, N 1, O 2.
    counts[sym] += n == 0 ? 1 : n;
  }
  return counts;
}

// Hill order: carbon first, then hydrogen, then the other symbols alphabetically by map order.
// Without carbon every symbol, hydrogen included, is alphabetical. Counts of 1 are written without
// a digit and counts of 0 or less are dropped, so {C 4, H 10, N 1, O 2} gives "C4H10NO2".
std::string hillFormula(const std::map<std::string, int>& counts) {
  std::string f;
  const auto add = [&](const std::string& sym, int n) {
    if (n <= 0) return;
    f += sym;
    if (n > 1) f += std::to_string(n);
  };
  const bool carbon = counts.count("C") > 0;
  if (carbon) {
    add("C", counts.at("C"));
    if (counts.count("H")) add("H", counts.at("H"));
  }
  for (const auto& [sym, n] : counts)
    if (!carbon || (sym != "C" && sym != "H")) add(sym, n);
  return f;
}

// first is a 1-based column; a line shorter than first yields 0.
double column(const std::string& line, std::size_t first, std::size_t count) {
  return line.size() >= first ? std::atof(line.substr(first - 1, count).c_str()) : 0.0;
}

// A template structure with a chain of carbons added at a carbon that still
// carries a hydrogen.
chemcore::MolRecord withChain(const chemcore::MolRecord& base, int chain, Random& rng, bool& added) {
  chemcore::MolRecord m = base;
  added = false;
  if (chain == 0) return m;
  // order[k] sums the bond types at atom k (1-based) from the three-character atom and type
  // columns of each bond line; slot 0 is unused.
  const int a = static_cast<int>(m.atomLines.size());
  std::vector<int> order(a + 1, 0);
  for (const auto& b : m.bondLines) {
    const int x = std::atoi(b.substr(0, 3).c_str()), y = std::atoi(b.substr(3, 3).c_str());
    const int t = std::atoi(b.substr(6, 3).c_str());
    if (x >= 1 && x <= a) order[x] += t;
    if (y >= 1 && y <= a) order[y] += t;
  }
  std::vector<int> candidates;
  // A candidate has an element column starting with C (but not Cl or Cu) and a bond-order sum
  // below 4, so it still carries at least one hydrogen.
  for (int k = 1; k <= a; ++k)
    if (m.atomLines[k - 1].substr(31, 3).find('C') == 0 && m.atomLines[k - 1].substr(31, 3) != "Cl " && order[k] < 4 &&
        m.atomLines[k - 1].substr(31, 2) != "Cu")
      candidates.push_back(k);
  // With no candidate the copy is returned unchanged and added stays false, so the caller leaves
  // the formula and name alone.
  if (candidates.empty()) return m;
  int at = candidates[rng.below(static_cast<int>(candidates.size()))];
  double x = column(m.atomLines[at - 1], 1, 10), y = column(m.atomLines[at - 1], 11, 10);
  // Each new carbon is placed 1.3 further along x, with y alternating ±0.75 to form a zigzag, and
  // gets a single bond to the previous atom. For chain 2 from (0, 0) this gives (1.3, 0.75) then
  // (2.6, 0).
  for (int k = 0; k < chain; ++k) {
    x += 1.3;
    y += (k % 2 == 0) ? 0.75 : -0.75;
    char line[96];
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f C   0  0  0  0  0  0  0  0  0  0  0  0", x, y, 0.0);
    m.atomLines.emplace_back(line);
    const int newAtom = static_cast<int>(m.atomLines.size());
    std::snprintf(line, sizeof line, "%3d%3d%3d  0", at, newAtom, 1);
    m.bondLines.emplace_back(line);
    at = newAtom;
  }
  added = true;
  return m;
}

const char* const kAlkyl[] = {"", "methyl", "ethyl", "propyl", "butyl", "pentyl", "hexyl"};

// Metals: hydrogen, deuterium, then numbered ions with distinct codes: first the codes of the
// lanthanides, alkali metals and alkaline earths (a leading "0" stored as a blank), so that the metal
// groups find them, then codes of a capital and a small letter.
void addMetals(std::uint64_t seed, const SyntheticSize& size, Dataset& d) {
  // Metal index 0 is H+ and index 1 is D+; experiments and writeDatabase use these indexes
  // directly.
  d.metals.push_back({"H ", "H+"});
  d.metals.push_back({"D ", "D+"});
  std::string groupCodes;
  for (std::string_view g : {spec::kLanthanideCodes, spec::kAlkaliMetalCodes, spec::kAlkalineEarthCodes})
    groupCodes += g;
  for (int i = 2; i < size.metals; ++i) {
    const std::size_t g = 2 * static_cast<std::size_t>(i - 2);
    // Index i takes the (i-2)th two-character group code while any are left, then a capital from
    // (i/26)%26 and a small letter from i%26: i = 30 gives "Be" when the group codes are used up.
    std::string code = g < groupCodes.size()
                           ? groupCodes.substr(g, 2)
                           : std::string{kElementsForCodes[(i / 26) % 26], static_cast<char>('a' + i % 26)};
    if (code[0] == '0') code[0] = ' ';
    // The charge has 1 to 3 plus signs by i%3: i = 30 gives "M30+" and i = 31 gives "M31++".
    d.metals.push_back({code, "M" + std::to_string(i) + std::string(1 + i % 3, '+')});
  }
  // The three trailing entries lie past the size.metals range that experiments draw from, so they
  // never get experiments.
  d.metals.push_back({"", "_Spare"});
  d.metals.push_back({"", "_Spare"});
  d.metals.push_back({"", "_Vn S" + std::to_string(seed % 1000)});
}

// Ligand i (from 0): a template with a chain added, or a plain one when no
// template has a structure.
Ligand syntheticLigand(int i, const std::vector<const Ligand*>& bases, Random& rng) {
  Ligand l;
  char buf[64];
  // i = 0 gives key "s1" and old id "100001".
  l.key = "s" + std::to_string(i + 1);
  std::snprintf(buf, sizeof buf, "%06d", 100000 + i + 1);
  l.oldLigId = buf;
  if (bases.empty()) {
    l.shortName = "Lig" + std::to_string(i + 1);
    l.fullName = "synthetic ligand " + std::to_string(i + 1);
    l.acidForm = "L";
    l.empForm = "C2H6O";
  } else {
    const Ligand& b = *bases[rng.below(static_cast<int>(bases.size()))];
    // The chain length is 0 to 6, which matches both the kAlkyl prefixes and the six spare atoms
    // and bonds that addLigands requires of a base.
    const int chain = rng.below(7);
    bool added = false;
    l.structure = withChain(b.structure, chain, rng, added);
    l.structure.name = l.key;
    l.hasStructure = true;
    auto counts = parseFormula(b.empForm);
    // Each added carbon turns an H into a CH3 group, a net gain of one C and two H.
    if (added) {
      counts["C"] += chain;
      counts["H"] += 2 * chain;
    }
    l.empForm = hillFormula(counts);
    // The base name is cut at its first ';', and surname(i) is added to set ligands from the same
    // base apart.
    l.fullName = (added ? std::string(kAlkyl[chain]) + "-" : std::string()) +
                 b.fullName.substr(0, b.fullName.find(';')) + " " + surname(i);
    l.shortName = b.shortName.substr(0, 12) + "-" + std::to_string(i % 1000);
    l.acidForm = b.acidForm;
    l.classCodes = b.classCodes;
  }
  // One ligand in ten has no CAS number; the others get random digits in the CAS layout.
  if (!rng.chance(0.1)) {
    std::snprintf(buf, sizeof buf, "%d-%02d-%d", 1000 + rng.below(900000), rng.below(100), rng.below(10));
    l.cas = buf;
  }
  return l;
}

// Ligands from the templates with structures that leave room for a chain.
void addLigands(const SyntheticSize& size, const std::vector<Ligand>& templates, Random& rng, Dataset& d) {
  std::vector<const Ligand*> bases;
  // A base needs room for six more atoms and bonds so that any chain still stays within 200 atoms
  // and 100 bonds.
  for (const auto& t : templates)
    if (t.hasStructure && t.structure.atomLines.size() + 6 <= 200 && t.structure.bondLines.size() + 6 <= 100)
      bases.push_back(&t);
  for (int i = 0; i < size.ligands; ++i) d.ligands.push_back(syntheticLigand(i, bases, rng));
}

// Author names with one or two initials.
std::vector<std::string> syntheticAuthors(const SyntheticSize& size) {
  std::vector<std::string> names;
  for (int i = 0; i < size.authors; ++i) {
    std::string initials{static_cast<char>('A' + i % 26), '.'};
    // Every third author gets a second initial: i = 27 gives "Likerba B.B.".
    if (i % 3 == 0) initials += std::string{static_cast<char>('A' + (i / 26) % 26), '.'};
    names.push_back(surname(i) + " " + initials);
  }
  return names;
}

// References: every author cites at most 38 references.
void addReferences(const SyntheticSize& size, Random& rng, Dataset& d) {
  const std::vector<std::string> authorNames = syntheticAuthors(size);
  std::vector<int> authorUse(size.authors, 0);
  std::map<std::string, int> perYear;
  for (int i = 0; i < size.references; ++i) {
    Reference r;
    // Years run back at most 85 from a fixed latest year, and the squared fraction makes recent
    // years most common.
    const int year = 2025 - static_cast<int>(85 * rng.unit() * rng.unit() * 1.0) - rng.below(2);
    r.year = std::to_string(year);
    const int authors = 1 + rng.below(4);
    for (int k = 0; k < authors; ++k) {
      int a = rng.skewed(size.authors);
      // A full author is replaced by up to 64 uniform picks; if all are full, or the pick is
      // already on this reference, the slot is left empty.
      for (int tries = 0; authorUse[a] >= 38 && tries < 64; ++tries) a = rng.below(size.authors);
      if (authorUse[a] >= 38) continue;
      if (std::find(r.authors.begin(), r.authors.end(), authorNames[a]) != r.authors.end()) continue;
      authorUse[a]++;
      r.authors.push_back(authorNames[a]);
    }
    // A reference always ends with at least one author, taken by index when every slot was
    // skipped.
    if (r.authors.empty()) r.authors.push_back(authorNames[i % size.authors]);
    // Initials: two capitals from the first two authors and a small letter;
    // clashes within a year are resolved below.
    const int n = perYear[r.year]++;
    // A single author supplies the capital of his second letter instead: "Kerkerba A." as the
    // first of its year gives "KEa".
    const char c2 = r.authors.size() > 1 ? r.authors[1][0] : static_cast<char>(std::toupper(r.authors[0][1]));
    r.initials = {r.authors[0][0], c2, static_cast<char>('a' + n % 26)};
    // Journals are skewed too, so the first few titles carry most references; the citation is cut
    // to 40 characters.
    const char* j = kJournals[rng.skewed(24)];
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %d, %d", j, 1 + rng.below(120), 1 + rng.below(4000));
    r.journal = std::string(buf).substr(0, 40);
    d.references.push_back(std::move(r));
  }
}

// Makes year + initials unique: steps the second capital (then the first).
void separateReferenceKeys(Dataset& d) {
  std::set<std::string> seen;
  for (auto& r : d.references) {
    // On a clash the second capital moves on cyclically, and every 26th step the first capital
    // moves as well: after "KEa" come "KFa", "KGa", and the 26th step gives "LEa".
    for (int bump = 1; !seen.insert(r.year + r.initials).second; ++bump) {
      r.initials[1] = static_cast<char>('A' + (r.initials[1] - 'A' + 1) % 26);
      if (bump % 26 == 0) r.initials[0] = static_cast<char>('A' + (r.initials[0] - 'A' + 1) % 26);
    }
  }
}

// One experiment of a skewed ligand and reference, with the odd value and
// comment the real data has.
Experiment syntheticExperiment(const SyntheticSize& size, const std::vector<Reference>& references, Random& rng) {
  static const char* const temps[] = {"25", "25", "25", "20", "37", "30", "25.0", "18", "?", "<30"};
  static const char* const concs[] = {"0.1", "0.1", "0.15", "1.0", "0.5", "3.0", "0", "0.2", "?", "ca.0.1"};
  Experiment e;
  // Ligand numbers are 1-based and metal numbers are indexes into d.metals: 30% H+, 2% D+, and the
  // rest among 2 to size.metals-1.
  e.ligand = 1 + rng.skewed(size.ligands);
  const double r = rng.unit();
  e.metal = r < 0.3 ? 0 : r < 0.32 ? 1 : 2 + rng.below(size.metals - 2);
  const Reference& ref = references[rng.skewed(size.references)];
  e.year = ref.year;
  e.initials = ref.initials;
  // Method is 'A' in 60% of cases, otherwise A to M; medium is 'E' in 50% of cases, otherwise A to
  // L. Repeated entries in temps and concs weight their common values.
  e.method = static_cast<char>('A' + (rng.chance(0.6) ? 0 : rng.below(13)));
  e.medium = static_cast<char>('A' + (rng.chance(0.5) ? 4 : rng.below(12)));
  e.temp = temps[rng.below(10)];
  e.conc = concs[rng.below(10)];
  e.calib = "UCMA"[rng.below(4)];
  // Proton constants lie between 2 and 11, the others between 1 and 21; k2 is 40% to 90% of k1.
  const double k1 = e.metal <= 1 ? 2 + 9 * rng.unit() : 1 + 20 * rng.unit();
  const double k2 = k1 * (0.4 + 0.5 * rng.unit());
  e.k1 = format("%.2f", k1);
  if (rng.chance(0.7)) {
    e.k2 = format("%.2f", k2);
    // b2 sums the rounded values so that it matches the printed ones: 5.126 and 3.004 give "5.13",
    // "3.00" and b2 "8.13".
    e.b2 = format("%.2f", std::round(k1 * 100) / 100 + std::round(k2 * 100) / 100);
  }
  // About 2.5% of k1 values get a qualifier (?, <, ca. or parentheses); b2 still comes from the
  // plain number.
  const double m = rng.unit();
  if (m < 0.01)
    e.k1 += "?";
  else if (m < 0.015)
    e.k1 = "<" + format("%.1f", k1);
  else if (m < 0.02)
    e.k1 = "ca." + format("%.0f", k1);
  else if (m < 0.025)
    e.k1 = "(" + format("%.1f", k1) + ")";
  if (rng.chance(0.1)) e.beta[0] = "B3=" + format("%.2f", k1 + k2 + 3 * rng.unit());
  // The mixed-ligand comment is drawn only when the enthalpy one is not, so comm1 holds at most
  // one of them, each with its own flag.
  if (rng.chance(0.06)) {
    e.comm1 = "DH(K1)=" + format("%.1f", -40 * rng.unit()) + " kJ/mol";
    e.flags[2] = true;
  } else if (rng.chance(0.05)) {
    e.comm1 = "also mixed-ligand complexes";
    e.flags[3] = true;
  }
  e.flags[0] = rng.chance(0.05);
  e.flags[1] = rng.chance(0.05);
  const double iu = rng.unit();
  // 2% R, 2% T, 1% P, 5% '#' and the rest blank.
  e.iupac = iu < 0.02 ? 'R' : iu < 0.04 ? 'T' : iu < 0.05 ? 'P' : iu < 0.1 ? '#' : ' ';
  return e;
}

}  // namespace

SyntheticSize syntheticSizeFor(int experiments) {
  SyntheticSize s;
  // For 100,000 experiments this gives 9,999 ligands (clamped from 10,000), 25,000 references,
  // 16,666 authors and 200 metals; small inputs still get at least 1 ligand, 1 reference and 2
  // authors.
  s.experiments = std::max(1, experiments);
  // Ligand numbers are stored in 4 characters: at most 9,999 ligands.
  s.ligands = std::clamp(experiments / 10, 1, 9999);
  s.references = std::max(1, experiments / 4);
  s.authors = std::max(2, experiments / 6);
  s.metals = 200;
  return s;
}

Dataset syntheticData(std::uint64_t seed, const SyntheticSize& size, const std::vector<Ligand>& templates) {
  // One generator feeds ligands, references and experiments in this order, so reordering these
  // steps or adding a draw changes every later value for the same seed.
  Random rng(seed);
  Dataset d;
  addMetals(seed, size, d);
  addLigands(size, templates, rng, d);
  addReferences(size, rng, d);
  // Keys are made unique before experiments copy year and initials from the references, so each
  // experiment names an existing key.
  separateReferenceKeys(d);
  for (int i = 0; i < size.experiments; ++i) d.experiments.push_back(syntheticExperiment(size, d.references, rng));
  return d;
}

}  // namespace talvex::demodb
