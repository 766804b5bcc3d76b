// SMILES to a drawing: RDKit parses and checks it; explicit hydrogens that
// need not be atoms go, the structure is laid out in 2-D (unless CXSMILES
// brought coordinates), kekulized as the ligand table keeps rings, and its
// stereocentres get wedges.
#include <GraphMol/FileParsers/MolFileStereochem.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/SmilesParse/SmilesParse.h>

#include <cctype>
#include <climits>
#include <memory>

#include "Converters.h"
#include "Rdkit.h"

namespace chemformats::detail {

namespace {

// RDKit's "SMILES Parse Error: extra close parentheses while parsing: CC)C"
// as "extra close parentheses".
std::string parseReason(std::string logged) {
  static constexpr std::string_view kPrefix = "SMILES Parse Error: ";
  if (const auto p = logged.find(kPrefix); p != std::string::npos) logged.erase(0, p + kPrefix.size());
  for (const char* tail : {" while parsing", " for input"})
    if (const auto p = logged.find(tail); p != std::string::npos) logged.resize(p);
  return logged.empty() ? std::string("not SMILES") : logged;
}

// The atoms other than hydrogen a SMILES writes, counted from its text (the
// first word: a name may follow): organic-subset atoms, '*' and bracket atoms
// other than plain hydrogens. No structure has fewer, so more than a holder
// holds is refused before anything is parsed or laid out.
int heavyAtomsWritten(std::string_view smiles) {
  int atoms = 0;
  for (std::size_t i = 0; i < smiles.size(); ++i) {
    const char c = smiles[i];
    if (c == ' ' || c == '\t') break;
    if (c == '[') {
      std::size_t j = i + 1;
      const std::size_t digits = j;
      while (j < smiles.size() && smiles[j] >= '0' && smiles[j] <= '9') ++j;
      const bool plainHydrogen = j == digits && j < smiles.size() && smiles[j] == 'H' &&
                                 (j + 1 >= smiles.size() || !std::islower(static_cast<unsigned char>(smiles[j + 1])));
      if (!plainHydrogen) ++atoms;
      const std::size_t close = smiles.find(']', i);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (std::string_view("BCNOPSFIbcnops*").find(c) != std::string_view::npos) {
      ++atoms;
    }
  }
  return atoms;
}

}  // namespace

Converted fromSmiles(std::string_view smiles, const Capacity& capacity, const std::string& place) {
  if (const int atoms = heavyAtomsWritten(smiles); atoms > capacity.atoms)
    return {{},
            place + ": " + std::to_string(atoms) + " atoms, more than " + capacity.holder + " holds (" +
                std::to_string(capacity.atoms) + ")"};
  std::unique_ptr<RDKit::RWMol> m;
  {
    RdkitLog log;
    RDKit::SmilesParserParams params;
    params.sanitize = false;
    params.removeHs = false;
    try {
      m.reset(RDKit::SmilesToMol(std::string(smiles), params));
    } catch (const std::exception& e) {
      return {{}, place + ": the SMILES does not parse (" + parseReason(e.what()) + ")"};
    }
    if (!m) return {{}, place + ": the SMILES does not parse (" + parseReason(log.firstMessage()) + ")"};
  }
  if (m->getNumAtoms() == 0) return {{}, place + ": the SMILES holds no atoms"};
  if (const std::string problem = sanitize(*m); !problem.empty())
    return {{}, place + ": the SMILES is no valid structure: " + problem};
  if (!m->getStereoGroups().empty()) return {{}, place + ": enhanced stereo (CXSMILES groups) cannot be held"};
  // Atoms as the SMILES numbers them, before hydrogens go.
  const Capacity unlimited{INT_MAX, INT_MAX, capacity.holder};
  const auto wherever = [&](int) { return place; };
  Drawing asWritten = drawingOf(*m);
  dropMetalRadicals(asWritten);
  if (std::string no = refusal(asWritten, unlimited, wherever, place); !no.empty()) return {{}, no};

  bool stereo = false, hydrogens = false;
  for (const RDKit::Atom* a : m->atoms()) {
    stereo = stereo || a->getChiralTag() != RDKit::Atom::CHI_UNSPECIFIED;
    hydrogens = hydrogens || a->getAtomicNum() == 1;
  }
  if (stereo) RDKit::MolOps::assignStereochemistry(*m, true, true);
  markOpenDoubleBonds(*m);
  // The molecule is sanitized already; hydrogens that must stay (isotopes,
  // H2) stay.
  if (hydrogens) RDKit::MolOps::removeHs(*m, false, false, false);
  // The size as it will be held, before the layout's time is spent on it.
  if (m->getNumAtoms() > static_cast<unsigned>(capacity.atoms) ||
      m->getNumBonds() > static_cast<unsigned>(capacity.bonds)) {
    Drawing counted;
    counted.atoms.resize(m->getNumAtoms(), DrawnAtom{"C"});
    counted.bonds.resize(m->getNumBonds());
    return {{}, refusal(counted, capacity, wherever, place)};
  }
  if (withoutCoordinates(*m)) layOut(*m);
  RDKit::MolOps::Kekulize(*m, true);
  if (stereo) RDKit::WedgeMolBonds(*m, &m->getConformer());
  Drawing d = drawingOf(*m);
  dropMetalRadicals(d);
  if (std::string no = refusal(d, capacity, wherever, place); !no.empty()) return {{}, no};
  return {std::move(d), {}};
}

}  // namespace chemformats::detail
