// A V3000 molfile record to a drawing: RDKit reads it as it stands (no
// sanitizing: bond types, wedges, charges and coordinates are kept as the
// file gives them); what the structures cannot hold is refused at its line.
#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/SubstanceGroup.h>

#include <memory>
#include <vector>

#include "Converters.h"
#include "Rdkit.h"
#include "textkit/Text.h"

namespace chemformats::detail {

namespace {

// Where things stand in the record, as line numbers from 1.
struct V3000Lines {
  std::vector<int> atoms;  // the line of each atom entry, in file order
  int sgroups = 0;         // "BEGIN SGROUP"
  int enhancedStereo = 0;  // the first "MDLV30/STE..." collection, else "BEGIN COLLECTION"
  int rgroups = 0;         // "BEGIN RGROUP"
};

V3000Lines linesOf(std::string_view record) {
  V3000Lines at;
  bool inAtoms = false, continued = false;
  int collection = 0;
  const std::vector<std::string_view> lines = textkit::splitLines(record);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = textkit::trimSpacesAndTabs(lines[i]);
    const int number = static_cast<int>(i + 1);
    const bool continues = line.ends_with("-");
    if (!line.starts_with("M  V30 ")) {
      continued = false;
      continue;
    }
    const std::string_view body = textkit::trimSpacesAndTabs(line.substr(7));
    if (body.starts_with("BEGIN ATOM")) {
      inAtoms = true;
    } else if (body.starts_with("END ATOM")) {
      inAtoms = false;
    } else if (inAtoms && !continued) {
      at.atoms.push_back(number);
    }
    if (body.starts_with("BEGIN SGROUP") && !at.sgroups) at.sgroups = number;
    if (body.starts_with("BEGIN RGROUP") && !at.rgroups) at.rgroups = number;
    if (body.starts_with("BEGIN COLLECTION") && !collection) collection = number;
    if (body.starts_with("MDLV30/STE") && !at.enhancedStereo) at.enhancedStereo = number;
    continued = continues;
  }
  if (!at.enhancedStereo) at.enhancedStereo = collection;
  return at;
}

}  // namespace

Converted fromV3000(std::string_view record, int firstLine, const Capacity& capacity, std::string_view place) {
  const V3000Lines lines = linesOf(record);
  const auto line = [&](int inRecord) { return inRecord ? firstLine + inRecord - 1 : 0; };
  std::unique_ptr<RDKit::RWMol> m;
  {
    RdkitLog log;
    try {
      m.reset(RDKit::MolBlockToMol(std::string(record), false, false, true));
    } catch (const std::exception& e) {
      return {{}, at(place, firstLine) + ": the V3000 molfile cannot be read (" + std::string(e.what()) + ")"};
    }
    if (!m) {
      const std::string why = log.firstMessage();
      return {{}, at(place, firstLine) + ": the V3000 molfile cannot be read" + (why.empty() ? "" : " (" + why + ")")};
    }
  }
  if (lines.rgroups) return {{}, at(place, line(lines.rgroups)) + ": R-group definitions cannot be held"};
  if (!RDKit::getSubstanceGroups(*m).empty() || lines.sgroups)
    return {{}, at(place, line(lines.sgroups)) + ": Sgroups (abbreviations, brackets, data) cannot be held"};
  if (!m->getStereoGroups().empty())
    return {{},
            at(place, line(lines.enhancedStereo)) + ": enhanced stereo (absolute, AND and OR groups) cannot be held"};
  const auto atomPlace = [&](int k) {
    return at(place, k >= 1 && k <= static_cast<int>(lines.atoms.size())
                         ? line(lines.atoms[static_cast<std::size_t>(k - 1)])
                         : 0);
  };
  for (const RDKit::Atom* a : m->atoms())
    if (a->hasQuery())
      return {{},
              atomPlace(static_cast<int>(a->getIdx()) + 1) + ": atom " + std::to_string(a->getIdx() + 1) +
                  " is a query atom (an atom list or an any-atom), which cannot be held"};
  Drawing d = drawingOf(*m);
  if (std::string no = refusal(d, capacity, atomPlace, at(place, 0)); !no.empty()) return {{}, no};
  if (d.atoms.size() > 1 && withoutCoordinates(*m)) {
    // Laid out on a copy: the layout needs rings, which a sanitized copy has.
    RDKit::RWMol copy(*m);
    (void)sanitize(copy);
    try {
      layOut(copy);
    } catch (const std::exception& e) {
      return {{},
              at(place, firstLine) + ": the structure has no coordinates and cannot be laid out (" + e.what() + ")"};
    }
    const Drawing laid = drawingOf(copy);
    for (std::size_t i = 0; i < d.atoms.size(); ++i) {
      d.atoms[i].x = laid.atoms[i].x;
      d.atoms[i].y = laid.atoms[i].y;
    }
  }
  return {std::move(d), {}};
}

}  // namespace chemformats::detail
