// A V3000 molfile record to a drawing: RDKit reads it as it stands (no
// sanitizing: bond types, wedges, charges and coordinates are kept as the
// file gives them); what the structures cannot hold is refused at its line.
#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/SubstanceGroup.h>

#include <algorithm>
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
  int counts = 0;          // the first "COUNTS" line
  long atomCount = 0;      // what it gives, -1 when it is no number
  long bondCount = 0;
  // The first atom and bond blocks: each entry's index (and a bond's atoms).
  struct Entry {
    int line = 0;
    long index = -1, first = -1, second = -1;
  };
  std::vector<Entry> atomEntries, bondEntries;
  int atomBlockEnd = 0, bondBlockEnd = 0;  // their "END ATOM" / "END BOND" lines
};

// A count of a COUNTS line: -1 when it is no number, capped at a million.
long countField(std::string_view& fields) {
  fields = textkit::trimSpacesAndTabs(fields);
  const std::size_t end = std::min(fields.find_first_of(" \t"), fields.size());
  const std::string_view word = fields.substr(0, end);
  fields.remove_prefix(end);
  if (word.empty() || word.size() > 12) return -1;
  long value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return -1;
    value = std::min(value * 10 + (c - '0'), 1000000L);
  }
  return value;
}

V3000Lines linesOf(std::string_view record) {
  V3000Lines at;
  bool inAtoms = false, inBonds = false, continued = false;
  int atomBlocks = 0, bondBlocks = 0;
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
      ++atomBlocks;
    } else if (body.starts_with("END ATOM")) {
      inAtoms = false;
      if (atomBlocks == 1) at.atomBlockEnd = number;
    } else if (inAtoms && !continued) {
      at.atoms.push_back(number);
      if (atomBlocks == 1) {
        std::string_view fields = body;
        at.atomEntries.push_back({number, countField(fields)});
      }
    }
    if (body.starts_with("BEGIN BOND")) {
      inBonds = true;
      ++bondBlocks;
    } else if (body.starts_with("END BOND")) {
      inBonds = false;
      if (bondBlocks == 1) at.bondBlockEnd = number;
    } else if (inBonds && !continued && bondBlocks == 1) {
      std::string_view fields = body;
      V3000Lines::Entry e{number, countField(fields)};
      (void)countField(fields);  // the bond type
      e.first = countField(fields);
      e.second = countField(fields);
      at.bondEntries.push_back(e);
    }
    if (body.starts_with("COUNTS") && !at.counts) {
      at.counts = number;
      std::string_view fields = body.substr(6);
      at.atomCount = countField(fields);
      at.bondCount = countField(fields);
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
  // Counts the structure cannot hold are refused before RDKit reads (and
  // makes room for) them.
  if (lines.counts && lines.atomCount > capacity.atoms)
    return {{},
            at(place, line(lines.counts)) + ": " + std::to_string(lines.atomCount) + " atoms, more than " +
                capacity.holder + " holds (" + std::to_string(capacity.atoms) + ")"};
  if (lines.counts && lines.bondCount > capacity.bonds)
    return {{},
            at(place, line(lines.counts)) + ": " + std::to_string(lines.bondCount) + " bonds, more than " +
                capacity.holder + " holds (" + std::to_string(capacity.bonds) + ")"};
  // The blocks against the counts line and each other, named at their lines
  // (RDKit's own messages name none).
  const std::string countsAt = "the counts line (line " + std::to_string(line(lines.counts)) + ")";
  if (lines.counts && lines.atomBlockEnd && lines.atomCount >= 0 &&
      static_cast<long>(lines.atomEntries.size()) != lines.atomCount)
    return {{},
            at(place, line(lines.atomBlockEnd)) + ": the atom block holds " + std::to_string(lines.atomEntries.size()) +
                " atoms, " + countsAt + " gives " + std::to_string(lines.atomCount)};
  if (lines.counts && lines.bondBlockEnd && lines.bondCount >= 0 &&
      static_cast<long>(lines.bondEntries.size()) != lines.bondCount)
    return {{},
            at(place, line(lines.bondBlockEnd)) + ": the bond block holds " + std::to_string(lines.bondEntries.size()) +
                " bonds, " + countsAt + " gives " + std::to_string(lines.bondCount)};
  for (const V3000Lines::Entry& b : lines.bondEntries)
    for (const long atom : {b.first, b.second})
      if (std::none_of(lines.atomEntries.begin(), lines.atomEntries.end(),
                       [&](const V3000Lines::Entry& a) { return a.index == atom && atom >= 0; }))
        return {{},
                at(place, line(b.line)) + ": bond " + std::to_string(b.index) + " joins atom " +
                    (atom < 0 ? std::string("(no number)") : std::to_string(atom)) +
                    ", which the atom block does not hold"};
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
  // A metal ion's radical is nothing the structures hold (and nothing a
  // chemist drew): dropped, as for SMILES, InChI and V2000 molfiles.
  dropMetalRadicals(d);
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
    // Without coordinates a double bond's configuration is what CFG says,
    // not what the layout happened to draw.
    markOpenDoubleBonds(copy);
    for (std::size_t j = 0; j < d.bonds.size(); ++j)
      if (d.bonds[j].stereo == 0 &&
          copy.getBondWithIdx(static_cast<unsigned>(j))->getStereo() == RDKit::Bond::STEREOANY)
        d.bonds[j].stereo = 3;
  }
  return {std::move(d), {}};
}

}  // namespace chemformats::detail
