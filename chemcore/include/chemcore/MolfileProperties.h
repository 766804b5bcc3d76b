// The property block of a V2000 molfile (the lines between the bond block and
// "M  END"): "M  CHG", "M  RAD" and "M  ISO" give charges, radicals and
// isotope masses. Where any of them is present, the charges and radicals of
// the atom block no longer count (they are taken as 0), as the format says;
// an "M  ISO" mass replaces the atom block's mass difference of its atom.
// Shared by the query program's readers and the structure editor's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chemcore {

// What the property block says about one atom.
struct AtomProperties {
  int charge = 0;        // -3..+3 once accepted
  bool radical = false;  // a doublet radical
  int mass = 0;          // isotope mass number; 0 when none is given
};

class PropertyBlock {
 public:
  // For a structure of atomCount atoms; holder, when given, is named in the
  // messages about what cannot be held ("... cannot be held by the editor").
  explicit PropertyBlock(int atomCount, std::string_view holder = {});
  // Reads one line of the block; lines other than CHG, RAD and ISO are passed
  // over. False with a message (without the line number) when the line is
  // malformed, names an atom outside 1..atomCount, or gives what the
  // structure cannot hold: a charge beyond 3, a radical other than a doublet,
  // or an atom with both a charge and a radical.
  [[nodiscard]] bool read(std::string_view line, std::string& error);
  // True once a CHG, RAD or ISO line was read: the atom block's charges and
  // radicals are then superseded.
  bool supersedesAtomBlock() const { return superseded_; }
  // The properties of atom k (1-based).
  const AtomProperties& atom(int k) const { return atoms_[static_cast<std::size_t>(k - 1)]; }

 private:
  bool fail(std::string_view text, std::string& error) const;

  std::vector<AtomProperties> atoms_;
  std::string holder_;
  bool superseded_ = false;
};

// The molfile charge code (0 none, 1 = +3, 2 = +2, 3 = +1, 4 doublet radical,
// 5 = -1, 6 = -2, 7 = -3) of an atom's properties.
std::uint8_t chargeCodeOf(const AtomProperties& p);
// The formal charge (-3..+3) a charge code stands for; 0 for a radical.
int chargeOfCode(std::uint8_t code);

// The mass number of an isotope given in the atom block as a mass difference
// from the element's atomic weight rounded; 0 for difference 0.
int massFromDifference(int element, int difference);
// The reverse: the difference an isotope mass gives; 0 for mass 0.
int differenceFromMass(int element, int mass);

// The message texts for a property line the structures cannot hold.
inline constexpr std::string_view kBadPropertyLineText = "Incorrect charge, radical or isotope property line";
inline constexpr std::string_view kChargeBeyondText = "Charge beyond 3 cannot be held";
inline constexpr std::string_view kRadicalKindText = "Radical other than a doublet cannot be held";
inline constexpr std::string_view kChargedRadicalText = "An atom with both a charge and a radical cannot be held";

}  // namespace chemcore
