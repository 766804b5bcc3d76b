// What the converters need of RDKit: its error log caught for messages, its
// sanitization failures in a chemist's words, 2-D layout, and an RDKit
// molecule as a drawing.
#pragma once

#include <GraphMol/RWMol.h>

#include <exception>
#include <memory>
#include <sstream>
#include <string>

#include "Drawing.h"

namespace chemformats::detail {

// While alive, RDKit's error log goes to this object instead of nowhere (or
// the terminal): the first message is RDKit's own wording of a failure.
class RdkitLog {
 public:
  RdkitLog();
  ~RdkitLog();
  RdkitLog(const RdkitLog&) = delete;
  RdkitLog& operator=(const RdkitLog&) = delete;
  // The first line logged, without its time stamp; "" when none.
  std::string firstMessage() const;

 private:
  std::ostringstream stream_;
  std::shared_ptr<void> saved_;
};

// Sanitizes m (valences, aromaticity, rings); "" or what is wrong, with atom
// numbers from 1 ("atom 3 (N) has more bonds than its valence allows").
std::string sanitize(RDKit::RWMol& m);

// 2-D coordinates for m (sanitized, or at least with its rings found) as its
// only conformer.
void layOut(RDKit::RWMol& m);

// Marks as "either" (STEREOANY) each double bond that could be E or Z but
// whose configuration m leaves open, so that the geometry a layout gives it is
// not read back as a configuration. Given configurations stay.
void markOpenDoubleBonds(RDKit::RWMol& m);

// True when every atom of m's conformer sits at the origin (or m has none).
bool withoutCoordinates(const RDKit::ROMol& m);

// The drawing of m: symbols, coordinates of its conformer, charges, radicals,
// isotopes; bond types from the molfile bond type RDKit kept, else from the
// bond's type; wedges from the molfile configuration RDKit kept, else from the
// bond's direction.
Drawing drawingOf(const RDKit::ROMol& m);

}  // namespace chemformats::detail
