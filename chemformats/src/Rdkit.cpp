/*
 * Converters bracket RDKit calls with an RdkitLog, so that RDKit's error text lands in a string
 * stream instead of the global log until the object dies. A parsed molecule then goes through
 * sanitize, whose exceptions become sentences with atom numbers from 1. It gets 2-D coordinates
 * when it lacks them and has its undetermined double bonds flagged. drawingOf finally copies it
 * into a Drawing with molfile bond type and stereo codes.
 */
#include "Rdkit.h"

#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/SanitException.h>
#include <RDGeneral/RDLog.h>

#include <cmath>

namespace chemformats::detail {

// The logger in place before is kept type-erased in saved_ and put back by the destructor, so a
// log created inside another's lifetime hands the outer one back when it ends.
RdkitLog::RdkitLog() : saved_(rdErrorLog) { rdErrorLog = std::make_shared<boost::logging::rdLogger>(&stream_); }

RdkitLog::~RdkitLog() { rdErrorLog = std::static_pointer_cast<boost::logging::rdLogger>(saved_); }

std::string RdkitLog::firstMessage() const {
  std::string text = stream_.str();
  text = text.substr(0, text.find('\n'));
  // "[12:34:56] SMILES Parse Error: ..."
  if (text.starts_with("[")) {
    // Drops the time stamp up to and including "] "; text that starts with "[" but has no "] " is
    // returned unchanged.
    const auto end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

namespace {

// The exception's index counts from 0 and the words from 1, so index 2 on an N gives "atom 3 (N)";
// an index past the atoms gets no symbol.
std::string atomWords(const RDKit::ROMol& m, unsigned index) {
  std::string words = "atom " + std::to_string(index + 1);
  if (index < m.getNumAtoms()) words += " (" + m.getAtomWithIdx(index)->getSymbol() + ")";
  return words;
}

}  // namespace

// The handlers go from specific to general: in RDKit the atom and kekulize exceptions derive from
// MolSanitizeException, so its catch must stay last or it would take them all.
std::string sanitize(RDKit::RWMol& m) {
  try {
    RDKit::MolOps::sanitizeMol(m);
    return {};
  } catch (const RDKit::AtomValenceException& e) {
    return atomWords(m, e.getAtomIdx()) + " has more bonds than its valence allows";
  } catch (const RDKit::AtomKekulizeException& e) {
    return atomWords(m, e.getAtomIdx()) + " is marked aromatic but is not in a ring";
  } catch (const RDKit::KekulizeException& e) {
    std::string atoms;
    // Each index is given from 1, so the failed five-ring c1cccc1 lists " 1 2 3 4 5".
    for (unsigned i : e.getAtomIndices()) atoms += " " + std::to_string(i + 1);
    return "the aromatic atoms" + atoms + " cannot be given alternating single and double bonds";
  } catch (const RDKit::MolSanitizeException& e) {
    return e.what();
  }
}

void layOut(RDKit::RWMol& m) {
  if (!m.getRingInfo()->isInitialized()) RDKit::MolOps::findSSSR(m);
  RDDepict::compute2DCoords(m);
}

namespace {

// A double bond of no given configuration whose ends both have another
// neighbour: one that may be E or Z (a terminal =O or =NH never is).
bool openDoubleBond(const RDKit::Bond& b) {
  return b.getBondType() == RDKit::Bond::DOUBLE && b.getStereo() == RDKit::Bond::STEREONONE &&
         b.getBondDir() == RDKit::Bond::NONE && b.getBeginAtom()->getDegree() >= 2 && b.getEndAtom()->getDegree() >= 2;
}

}  // namespace

void markOpenDoubleBonds(RDKit::RWMol& m) {
  // Most molecules have none (carbonyls, imines of NH, aromatic rings): they
  // are neither copied nor ranked.
  bool any = false;
  for (const RDKit::Bond* b : m.bonds()) any = any || openDoubleBond(*b);
  if (!any) return;
  // The ranking runs on a copy, so whatever findPotentialStereoBonds sets stays off m; only its
  // STEREOANY verdicts, looked up by the same bond index, are carried over.
  RDKit::RWMol candidates(m);
  try {
    RDKit::MolOps::findPotentialStereoBonds(candidates, false);
  } catch (const std::exception&) {
    return;  // no ranks for the atoms: nothing is marked
  }
  for (RDKit::Bond* b : m.bonds()) {
    if (!openDoubleBond(*b)) continue;
    if (candidates.getBondWithIdx(b->getIdx())->getStereo() != RDKit::Bond::STEREOANY) continue;
    // A direction on a neighbouring single bond ("F/C=C/F") gives the configuration.
    bool directed = false;
    for (const RDKit::Atom* end : {b->getBeginAtom(), b->getEndAtom()})
      for (const RDKit::Bond* n : m.atomBonds(end))
        directed =
            directed || n->getBondDir() == RDKit::Bond::ENDUPRIGHT || n->getBondDir() == RDKit::Bond::ENDDOWNRIGHT;
    if (!directed) b->setStereo(RDKit::Bond::STEREOANY);
  }
}

// Only x and y are tested against 1e-4, so atoms spread out along z alone still count as without
// coordinates.
bool withoutCoordinates(const RDKit::ROMol& m) {
  if (m.getNumConformers() == 0) return true;
  const RDKit::Conformer& c = m.getConformer();
  for (unsigned i = 0; i < m.getNumAtoms(); ++i) {
    const RDGeom::Point3D& p = c.getAtomPos(i);
    if (std::abs(p.x) > 1e-4 || std::abs(p.y) > 1e-4) return false;
  }
  return true;
}

namespace {

int bondType(const RDKit::Bond& b) {
  int type = 0;
  // A molfile bond type the reader kept wins, and values outside 1 to 8 become 0 rather than
  // falling through to the RDKit type; other RDKit types, such as dative bonds, also give 0.
  if (b.getPropIfPresent("_MolFileBondType", type)) return type >= 1 && type <= 8 ? type : 0;
  switch (b.getBondType()) {
    case RDKit::Bond::SINGLE: return 1;
    case RDKit::Bond::DOUBLE: return 2;
    case RDKit::Bond::TRIPLE: return 3;
    case RDKit::Bond::AROMATIC: return 4;
    default: return 0;
  }
}

// Molfile bond stereo from what RDKit kept of a V3000 file (CFG: 1 wedge,
// 2 either, 3 hash) or from the bond's direction.
int bondStereo(const RDKit::Bond& b) {
  const bool isDouble = b.getBondType() == RDKit::Bond::DOUBLE;
  int cfg = 0;
  if (b.getPropIfPresent("_MolFileBondCfg", cfg)) {
    if (cfg == 1) return 1;
    // CFG 2 means "either": 3 on a double bond, 4 on a single one. Any other CFG value gives 0
    // without the direction being looked at.
    if (cfg == 2) return isDouble ? 3 : 4;
    if (cfg == 3) return 6;
    return 0;
  }
  switch (b.getBondDir()) {
    case RDKit::Bond::BEGINWEDGE: return 1;
    case RDKit::Bond::BEGINDASH: return 6;
    case RDKit::Bond::UNKNOWN: return 4;
    case RDKit::Bond::EITHERDOUBLE: return 3;
    default: return isDouble && b.getStereo() == RDKit::Bond::STEREOANY ? 3 : 0;
  }
}

}  // namespace

Drawing drawingOf(const RDKit::ROMol& m) {
  Drawing d;
  m.getPropIfPresent("_Name", d.name);
  const RDKit::Conformer* conf = m.getNumConformers() ? &m.getConformer() : nullptr;
  for (const RDKit::Atom* a : m.atoms()) {
    DrawnAtom atom;
    // Atomic number 0, as for '*', gets an empty symbol. Without a conformer, x and y keep
    // DrawnAtom's defaults; z is never copied.
    atom.symbol = a->getAtomicNum() == 0 ? std::string() : a->getSymbol();
    if (conf) {
      const RDGeom::Point3D& p = conf->getAtomPos(a->getIdx());
      atom.x = p.x;
      atom.y = p.y;
    }
    atom.charge = a->getFormalCharge();
    atom.radicalElectrons = static_cast<int>(a->getNumRadicalElectrons());
    atom.mass = static_cast<int>(a->getIsotope());
    d.atoms.push_back(atom);
  }
  for (const RDKit::Bond* b : m.bonds())
    d.bonds.push_back({static_cast<int>(b->getBeginAtomIdx()) + 1, static_cast<int>(b->getEndAtomIdx()) + 1,
                       bondType(*b), bondStereo(*b)});
  return d;
}

}  // namespace chemformats::detail
