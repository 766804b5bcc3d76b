// A structure's identifiers: its molfile read by RDKit as RDKit reads any
// molfile (hydrogens, aromaticity and stereo from the wedges), then RDKit's
// canonical SMILES and the InChI library's standard InChI and InChIKey.
#include "chemformats/Identifiers.h"

#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>

#include <memory>

#include "Drawing.h"
#include "Inchi.h"
#include "Rdkit.h"

namespace chemformats {

Identifiers identifiersOf(const chemcore::Structure& s) {
  Identifiers ids;
  if (s.A == 0) {
    ids.message = "no structure";
    return ids;
  }
  const detail::Drawing d = detail::drawingOf(s);
  for (const detail::DrawnBond& b : d.bonds)
    if (b.type < 1 || b.type > 4) {
      ids.message = "the structure has query bonds (types 5 to 8)";
      return ids;
    }
  std::unique_ptr<RDKit::RWMol> m;
  {
    detail::RdkitLog log;
    try {
      m.reset(RDKit::MolBlockToMol(detail::v2000Text(d), true, false));
    } catch (const RDKit::MolSanitizeException&) {
      // Read again unsanitized, for the message in a chemist's words.
      std::unique_ptr<RDKit::RWMol> raw(RDKit::MolBlockToMol(detail::v2000Text(d), false, false));
      ids.message = raw ? detail::sanitize(*raw) : std::string("RDKit cannot read the structure");
      return ids;
    } catch (const std::exception& e) {
      ids.message = e.what();
      return ids;
    }
    if (!m) {
      ids.message = log.firstMessage().empty() ? "RDKit cannot read the structure" : log.firstMessage();
      return ids;
    }
  }
  const detail::InchiResult inchi = detail::standardInchi(*m, d);
  RDKit::RWMol withoutHydrogens(*m);
  RDKit::MolOps::removeHs(withoutHydrogens);
  ids.smiles = RDKit::MolToSmiles(withoutHydrogens);
  ids.inchi = inchi.inchi;
  ids.inchiKey = inchi.key;
  if (ids.inchi.empty()) ids.message = "no InChI: " + inchi.message;
  ids.ok = !ids.smiles.empty();
  return ids;
}

std::string identifiersText(const Identifiers& ids) {
  if (!ids.ok) return "Identifiers: " + ids.message + "\r\n";
  std::string text = "SMILES: " + ids.smiles + "\r\n";
  if (!ids.inchi.empty()) text += "InChI: " + ids.inchi + "\r\nInChIKey: " + ids.inchiKey + "\r\n";
  return text;
}

}  // namespace chemformats
