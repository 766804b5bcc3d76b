// An InChI's structure from the InChI library, with the library kept at arm's
// length: the text is checked first (its prefix, characters, formula and
// numbers), and the library then works in a child process of its own, so that
// a fault or an endless loop inside it on malformed text ends the child only.
#pragma once

#include <inchi_api.h>

#include <string>
#include <string_view>
#include <vector>

namespace chemformats::detail {

// What the library restored of an InChI: its atoms and 0-D stereo, or a
// message why there is nothing.
struct RestoredInchi {
  bool ok = false;
  std::vector<inchi_Atom> atoms;
  std::vector<inchi_Stereo0D> stereo;
  std::string message;
};

// "" when the InChI text may go to the library; otherwise what is wrong with
// it ("the formula layer ... is malformed", "the number 44444 is larger than
// any structure holds"). heavyAtoms gets the atoms other than hydrogen that
// the formula layer counts.
std::string checkInchiText(std::string_view inchi, int& heavyAtoms);

// The library's restoration of a checked InChI, given at most timeoutMs to
// answer.
RestoredInchi restoreInchi(const std::string& inchi, int timeoutMs = 10000);

}  // namespace chemformats::detail
