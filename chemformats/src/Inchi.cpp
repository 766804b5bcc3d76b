// InChI to a drawing (the InChI library restores the structure, RDKit lays it
// out; stereo comes back as wedges and double-bond geometry), and a
// molecule's standard InChI and InChIKey.
#include "Inchi.h"

#include <GraphMol/MolOps.h>
#include <GraphMol/PeriodicTable.h>
#include <GraphMol/RWMol.h>
#include <inchi_api.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "Converters.h"
#include "InchiRestore.h"
#include "Rdkit.h"
#include "textkit/Text.h"

namespace chemformats::detail {

namespace {

// The determinant of the 4 x 4 matrix of rows (1 1 1 1), x, y, z.
double orientation(const std::array<RDGeom::Point3D, 4>& p) {
  const auto det3 = [](double a, double b, double c, double d, double e, double f, double g, double h, double i) {
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  };
  double det = 0;
  for (int col = 0; col < 4; ++col) {
    std::array<const RDGeom::Point3D*, 3> rest{};
    for (int k = 0, n = 0; k < 4; ++k)
      if (k != col) rest[static_cast<std::size_t>(n++)] = &p[static_cast<std::size_t>(k)];
    const double minor = det3(rest[0]->x, rest[1]->x, rest[2]->x, rest[0]->y, rest[1]->y, rest[2]->y, rest[0]->z,
                              rest[1]->z, rest[2]->z);
    det += (col % 2 == 0 ? 1 : -1) * minor;
  }
  return det;
}

struct Tetrahedral {
  int centre = 0;
  std::array<int, 4> neighbours{};  // the centre itself stands for an implicit hydrogen
  bool even = false;
};

// A wedge or hash from the centre that gives the InChI parity on the 2-D
// coordinates: the parity is the sign of the orientation of the four
// neighbours with the wedged one raised out of the plane.
void wedgeCentre(const RDKit::ROMol& m, const Tetrahedral& t, Drawing& d) {
  const RDKit::Conformer& c = m.getConformer();
  for (int slot = 0; slot < 4; ++slot) {
    const int n = t.neighbours[static_cast<std::size_t>(slot)];
    if (n == t.centre) continue;
    const RDKit::Bond* b = m.getBondBetweenAtoms(static_cast<unsigned>(t.centre), static_cast<unsigned>(n));
    if (!b || b->getBondType() != RDKit::Bond::SINGLE) continue;
    DrawnBond& drawn = d.bonds[b->getIdx()];
    if (drawn.stereo != 0) continue;
    std::array<RDGeom::Point3D, 4> p;
    for (int k = 0; k < 4; ++k)
      p[static_cast<std::size_t>(k)] = c.getAtomPos(static_cast<unsigned>(t.neighbours[static_cast<std::size_t>(k)]));
    p[static_cast<std::size_t>(slot)].z = 1;
    const double det = orientation(p);
    if (std::abs(det) < 1e-6) continue;
    drawn.first = t.centre + 1;
    drawn.second = n + 1;
    drawn.stereo = (det > 0) == t.even ? 1 : 6;
    return;
  }
}

// The average mass InChI counts isotopic shifts from.
int averageMass(int element) {
  return static_cast<int>(std::lround(RDKit::PeriodicTable::getTable()->getAtomicWeight(element)));
}

// The molecule of a restored structure, with the double-bond stereo set
// for the layout; tetrahedral centres are returned for wedging after it.
std::unique_ptr<RDKit::RWMol> moleculeOf(const RestoredInchi& s, std::vector<Tetrahedral>& centres,
                                         std::string& problem) {
  auto m = std::make_unique<RDKit::RWMol>();
  const RDKit::PeriodicTable* table = RDKit::PeriodicTable::getTable();
  const int numAtoms = static_cast<int>(s.atoms.size());
  for (int i = 0; i < numAtoms; ++i) {
    const inchi_Atom& a = s.atoms[static_cast<std::size_t>(i)];
    int element = 0;
    const std::string symbol(a.elname, ::strnlen(a.elname, ATOM_EL_LEN));
    try {
      element = table->getAtomicNumber(symbol);
    } catch (const std::exception&) {
      problem = "atom " + std::to_string(i + 1) + " (" + symbol + ") is not an element";
      return nullptr;
    }
    RDKit::Atom atom(element);
    atom.setFormalCharge(a.charge);
    atom.setNumRadicalElectrons(a.radical == INCHI_RADICAL_DOUBLET ? 1 : a.radical ? 2 : 0);
    if (a.isotopic_mass > ISOTOPIC_SHIFT_FLAG - ISOTOPIC_SHIFT_MAX &&
        a.isotopic_mass < ISOTOPIC_SHIFT_FLAG + ISOTOPIC_SHIFT_MAX)
      atom.setIsotope(static_cast<unsigned>(averageMass(element) + a.isotopic_mass - ISOTOPIC_SHIFT_FLAG));
    else if (a.isotopic_mass > 0)
      atom.setIsotope(static_cast<unsigned>(a.isotopic_mass));
    atom.setNumExplicitHs(std::max(0, static_cast<int>(a.num_iso_H[0])) + a.num_iso_H[1]);
    atom.setNoImplicit(true);
    m->addAtom(&atom, true, false);
  }
  for (int i = 0; i < numAtoms; ++i) {
    const inchi_Atom& a = s.atoms[static_cast<std::size_t>(i)];
    for (int k = 0; k < std::min<int>(a.num_bonds, MAXVAL); ++k) {
      const int j = a.neighbor[k];
      if (j < 0 || j >= numAtoms || j == i ||
          m->getBondBetweenAtoms(static_cast<unsigned>(i), static_cast<unsigned>(j)))
        continue;
      const auto type = a.bond_type[k] == INCHI_BOND_TYPE_DOUBLE   ? RDKit::Bond::DOUBLE
                        : a.bond_type[k] == INCHI_BOND_TYPE_TRIPLE ? RDKit::Bond::TRIPLE
                        : a.bond_type[k] == INCHI_BOND_TYPE_ALTERN ? RDKit::Bond::AROMATIC
                                                                   : RDKit::Bond::SINGLE;
      m->addBond(static_cast<unsigned>(i), static_cast<unsigned>(j), type);
      if (type == RDKit::Bond::AROMATIC) {
        RDKit::Bond* b = m->getBondBetweenAtoms(static_cast<unsigned>(i), static_cast<unsigned>(j));
        b->setIsAromatic(true);
        m->getAtomWithIdx(static_cast<unsigned>(i))->setIsAromatic(true);
        m->getAtomWithIdx(static_cast<unsigned>(j))->setIsAromatic(true);
      }
    }
  }
  // Deuterium and tritium counted as implicit hydrogens become atoms.
  for (int i = 0; i < numAtoms; ++i)
    for (int mass = 2; mass <= 3; ++mass)
      for (int n = 0; n < s.atoms[static_cast<std::size_t>(i)].num_iso_H[mass]; ++n) {
        RDKit::Atom h(1);
        h.setIsotope(static_cast<unsigned>(mass));
        const unsigned idx = m->addAtom(&h, true, false);
        m->addBond(static_cast<unsigned>(i), idx, RDKit::Bond::SINGLE);
      }
  for (const inchi_Stereo0D& st : s.stereo) {
    const int parity = st.parity & 7;
    if (parity != INCHI_PARITY_EVEN && parity != INCHI_PARITY_ODD) continue;
    const auto inside = [&](int atom) { return atom >= 0 && atom < numAtoms; };
    if (!std::all_of(std::begin(st.neighbor), std::end(st.neighbor), inside) ||
        (st.type == INCHI_StereoType_Tetrahedral && !inside(st.central_atom)))
      continue;
    if (st.type == INCHI_StereoType_Tetrahedral) {
      centres.push_back({st.central_atom,
                         {st.neighbor[0], st.neighbor[1], st.neighbor[2], st.neighbor[3]},
                         parity == INCHI_PARITY_EVEN});
    } else if (st.type == INCHI_StereoType_DoubleBond) {
      RDKit::Bond* b =
          m->getBondBetweenAtoms(static_cast<unsigned>(st.neighbor[1]), static_cast<unsigned>(st.neighbor[2]));
      if (!b) continue;  // a cumulene: its geometry is left to the layout
      b->setStereoAtoms(static_cast<unsigned>(st.neighbor[0]), static_cast<unsigned>(st.neighbor[3]));
      b->setStereo(parity == INCHI_PARITY_EVEN ? RDKit::Bond::STEREOTRANS : RDKit::Bond::STEREOCIS);
    }
  }
  return m;
}

bool halogen(const RDKit::Atom& a) {
  const int z = a.getAtomicNum();
  return z == 17 || z == 35 || z == 53;
}

// The InChI library gives an oxo-anion of a halogen (perchlorate, periodate)
// with its charge on the halogen and every oxygen double-bonded; RDKit takes
// a halogen of higher valence only as the neutral form it then separates
// itself. The charge goes to one of the oxygens.
void chargeOnOxygen(RDKit::RWMol& m) {
  for (RDKit::Atom* x : m.atoms()) {
    if (!halogen(*x) || x->getFormalCharge() != -1) continue;
    for (RDKit::Bond* b : m.atomBonds(x)) {
      RDKit::Atom* o = b->getOtherAtom(x);
      if (b->getBondType() != RDKit::Bond::DOUBLE || o->getAtomicNum() != 8 || o->getFormalCharge() != 0) continue;
      b->setBondType(RDKit::Bond::SINGLE);
      o->setFormalCharge(-1);
      x->setFormalCharge(0);
      break;
    }
  }
}

// RDKit writes a halogen's oxo-anion charge-separated ([Cl+3] and four
// [O-]); the InChI library knows perchlorate only with its double bonds, as
// chemists write it. Each [X+k] bonded to k oxygens [O-] gets them back.
void doubleBondsToOxygen(RDKit::RWMol& m) {
  for (RDKit::Atom* x : m.atoms()) {
    if (!halogen(*x) || x->getFormalCharge() <= 0) continue;
    for (RDKit::Bond* b : m.atomBonds(x)) {
      if (x->getFormalCharge() == 0) break;
      RDKit::Atom* o = b->getOtherAtom(x);
      if (b->getBondType() != RDKit::Bond::SINGLE || o->getAtomicNum() != 8 || o->getFormalCharge() != -1) continue;
      b->setBondType(RDKit::Bond::DOUBLE);
      o->setFormalCharge(0);
      x->setFormalCharge(x->getFormalCharge() - 1);
    }
  }
}

int inchiBondType(RDKit::Bond::BondType t) {
  switch (t) {
    case RDKit::Bond::DOUBLE: return INCHI_BOND_TYPE_DOUBLE;
    case RDKit::Bond::TRIPLE: return INCHI_BOND_TYPE_TRIPLE;
    case RDKit::Bond::AROMATIC: return INCHI_BOND_TYPE_ALTERN;
    default: return INCHI_BOND_TYPE_SINGLE;
  }
}

}  // namespace

Converted fromInchi(std::string_view inchi, const Capacity& capacity, const std::string& place) {
  const std::string text(textkit::trimSpacesAndTabs(inchi));
  if (inchiKeyShape(text))
    return {{}, place + ": an InChIKey names a structure but does not describe it; give the InChI"};
  int heavyAtoms = 0;
  if (std::string wrong = checkInchiText(text, heavyAtoms); !wrong.empty())
    return {{}, place + ": the InChI does not parse (" + wrong + ")"};
  if (heavyAtoms > capacity.atoms)
    return {{},
            place + ": " + std::to_string(heavyAtoms) + " atoms, more than " + capacity.holder + " holds (" +
                std::to_string(capacity.atoms) + ")"};
  const RestoredInchi restored = restoreInchi(text);
  if (!restored.ok) return {{}, place + ": the InChI does not parse (" + restored.message + ")"};
  if (restored.atoms.empty()) return {{}, place + ": the InChI holds no atoms"};
  std::vector<Tetrahedral> centres;
  std::string problem;
  std::unique_ptr<RDKit::RWMol> m = moleculeOf(restored, centres, problem);
  if (!m) return {{}, place + ": the InChI is no valid structure: " + problem};
  chargeOnOxygen(*m);
  if (problem = sanitize(*m); !problem.empty()) return {{}, place + ": the InChI is no valid structure: " + problem};
  markOpenDoubleBonds(*m);
  layOut(*m);
  RDKit::MolOps::Kekulize(*m, true);
  Drawing d = drawingOf(*m);
  dropMetalRadicals(d);
  for (const Tetrahedral& t : centres) wedgeCentre(*m, t, d);
  const auto wherever = [&](int) { return place; };
  if (std::string no = refusal(d, capacity, wherever, place); !no.empty()) return {{}, no};
  return {std::move(d), {}};
}

InchiResult standardInchi(const RDKit::ROMol& m, const Drawing& d) {
  RDKit::RWMol k(m);
  RDKit::MolOps::Kekulize(k, true);
  doubleBondsToOxygen(k);
  std::vector<inchi_Atom> atoms(k.getNumAtoms());
  for (const RDKit::Atom* a : k.atoms()) {
    inchi_Atom& ia = atoms[a->getIdx()];
    const std::string symbol = a->getSymbol();
    symbol.copy(ia.elname, ATOM_EL_LEN - 1);
    ia.x = d.atoms[a->getIdx()].x;
    ia.y = d.atoms[a->getIdx()].y;
    ia.charge = static_cast<S_CHAR>(a->getFormalCharge());
    ia.radical = a->getNumRadicalElectrons() == 1 ? INCHI_RADICAL_DOUBLET : INCHI_RADICAL_NONE;
    ia.isotopic_mass = static_cast<AT_NUM>(a->getIsotope());
    ia.num_iso_H[0] = static_cast<S_CHAR>(a->getTotalNumHs());
  }
  for (const RDKit::Bond* b : k.bonds()) {
    const DrawnBond& drawn = d.bonds[b->getIdx()];
    int from = drawn.first - 1, to = drawn.second - 1;
    if (atoms[static_cast<std::size_t>(from)].num_bonds >= MAXVAL) std::swap(from, to);
    inchi_Atom& ia = atoms[static_cast<std::size_t>(from)];
    if (ia.num_bonds >= MAXVAL) return {{}, {}, "an atom has more bonds than InChI takes"};
    const int j = ia.num_bonds++;
    ia.neighbor[j] = static_cast<AT_NUM>(to);
    ia.bond_type[j] = static_cast<S_CHAR>(inchiBondType(b->getBondType()));
    // Molfile bond stereo and InChI's 2-D stereo share their codes; a wedge
    // seen from its other end is negative.
    const int sign = from == drawn.first - 1 ? 1 : -1;
    ia.bond_stereo[j] = static_cast<S_CHAR>(drawn.stereo == 3 ? 3 : sign * drawn.stereo);
  }
  inchi_Input in{};
  in.atom = atoms.data();
  in.num_atoms = static_cast<AT_NUM>(atoms.size());
  std::string options;
  in.szOptions = options.data();
  inchi_Output out{};
  const int r = GetStdINCHI(&in, &out);
  InchiResult result;
  if ((r == inchi_Ret_OKAY || r == inchi_Ret_WARNING) && out.szInChI) {
    result.inchi = out.szInChI;
    char key[32] = {}, extra1[80] = {}, extra2[80] = {};
    if (GetINCHIKeyFromINCHI(out.szInChI, 0, 0, key, extra1, extra2) == INCHIKEY_OK) result.key = key;
  } else {
    result.message = out.szMessage && *out.szMessage ? out.szMessage : "the InChI library refused the structure";
  }
  FreeStdINCHI(&out);
  return result;
}

}  // namespace chemformats::detail
