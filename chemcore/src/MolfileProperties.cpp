/*
 * Reads the charge, radical and isotope property lines of a molfile into per-atom values held by
 * PropertyBlock, and converts between charges and the atom block's charge code and between isotope
 * masses and mass differences. A block is made for an atom count, then each line goes through
 * read, which passes over lines of other kinds; the first bad line ends with error text.
 */
#include "chemcore/MolfileProperties.h"

#include <cmath>

#include "chemcore/Elements.h"
#include "chemcore/MolfileFields.h"
#include "textkit/Text.h"

namespace chemcore {

namespace {

enum class Kind { Charge, Radical, Isotope };

// RAD values: 1 singlet, 2 doublet, 3 triplet.
constexpr int kDoublet = 2;

}  // namespace

PropertyBlock::PropertyBlock(int atomCount, std::string_view holder)
    : atoms_(static_cast<std::size_t>(atomCount > 0 ? atomCount : 0)), holder_(holder) {}

// Always returns false so that callers can write return fail(...); the holder's name is added to
// every message except the generic bad-line one.
bool PropertyBlock::fail(std::string_view text, std::string& error) const {
  error = text;
  if (!holder_.empty() && text != kBadPropertyLineText) error += " by " + holder_;
  return false;
}

bool PropertyBlock::read(std::string_view line, std::string& error) {
  Kind kind;
  if (line.starts_with("M  CHG"))
    kind = Kind::Charge;
  else if (line.starts_with("M  RAD"))
    kind = Kind::Radical;
  else if (line.starts_with("M  ISO"))
    kind = Kind::Isotope;
  else
    return true;
  // Set as soon as a property line is recognised, even if it then fails.
  superseded_ = true;
  // A count, then pairs of atom number and value, blank-separated.
  std::vector<int> numbers;
  // Example: "M  CHG  2   1  -1   3   1" gives 2, 1, -1, 3, 1: two pairs, atom 1 charge -1 and
  // atom 3 charge +1. Empty fields from repeated blanks are skipped.
  for (std::string_view f : textkit::splitFields(line.substr(6), ' ')) {
    if (f.empty()) continue;
    int v = 0;
    if (!FieldInteger(f, v)) return fail(kBadPropertyLineText, error);
    numbers.push_back(v);
  }
  // The count must match the pairs exactly: a count of 2 needs five numbers in all.
  if (numbers.empty() || numbers[0] < 0 || numbers.size() != 1 + 2 * static_cast<std::size_t>(numbers[0]))
    return fail(kBadPropertyLineText, error);
  for (std::size_t i = 1; i + 1 < numbers.size(); i += 2) {
    const int atom = numbers[i], value = numbers[i + 1];
    if (atom < 1 || atom > static_cast<int>(atoms_.size())) return fail(kBadPropertyLineText, error);
    AtomProperties& p = atoms_[static_cast<std::size_t>(atom - 1)];
    switch (kind) {
      case Kind::Charge:
        if (value < -3 || value > 3) return fail(kChargeBeyondText, error);
        p.charge = value;
        break;
      case Kind::Radical:
        if (value != 0 && value != kDoublet) return fail(kRadicalKindText, error);
        p.radical = value == kDoublet;
        break;
      case Kind::Isotope:
        if (value < 0 || value > 999) return fail(kBadPropertyLineText, error);
        p.mass = value;
        break;
    }
    // Checked after every pair, so a charge and a radical on one atom clash whichever line came
    // first.
    if (p.radical && p.charge != 0) return fail(kChargedRadicalText, error);
  }
  return true;
}

std::uint8_t chargeCodeOf(const AtomProperties& p) {
  // +3 gives 1, +2 gives 2, +1 gives 3, 0 gives 0 and -1 to -3 give 5 to 7; a radical gives 4
  // whatever the charge.
  static constexpr std::uint8_t kCodes[7] = {7, 6, 5, 0, 3, 2, 1};  // -3 .. +3
  if (p.radical) return 4;
  return p.charge >= -3 && p.charge <= 3 ? kCodes[p.charge + 3] : 0;
}

int chargeOfCode(std::uint8_t code) {
  static constexpr int kCharges[8] = {0, 3, 2, 1, 0, -1, -2, -3};
  return code < 8 ? kCharges[code] : 0;
}

namespace {

int nominalMass(int element) {
  if (element < 1 || element > kElementCount) return 0;
  return static_cast<int>(std::lround(ElementTable()[static_cast<std::size_t>(element)].atomicWeight));
}

}  // namespace

// Example: a weight of 35.45 rounds to 35, so difference 2 gives mass 37; difference 0 means no
// isotope and mass 0.
int massFromDifference(int element, int difference) { return difference == 0 ? 0 : nominalMass(element) + difference; }

int differenceFromMass(int element, int mass) { return mass == 0 ? 0 : mass - nominalMass(element); }

}  // namespace chemcore
