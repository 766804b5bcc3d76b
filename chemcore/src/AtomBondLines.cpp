/*
 * Reads the fixed-column atom and bond lines of a molfile into StructureAtom and StructureBond,
 * and lays a property block's charges and isotopes over the atoms already read. Both parsers send
 * each unreadable field through a FieldErrors collector. The collector keeps the first code,
 * passes every bad field to the sink, and in StopAtFirst mode ends the line at once. In ReportEach
 * mode the rest of the line is still converted, and the first code is still what the parser
 * returns.
 */
#include "AtomBondLines.h"

#include <algorithm>
#include <string>

#include "chemcore/Elements.h"
#include "chemcore/MolfileFields.h"

namespace chemcore::detail {

namespace {

// A value outside 0..255 counts as a bad field instead of wrapping in the cast; for example, a
// charge field of 300 fails.
bool toByte(int v, std::uint8_t& out) {
  if (v < 0 || v > 255) return false;
  out = static_cast<std::uint8_t>(v);
  return true;
}

// Collects the bad fields of one line: remembers the first code, reports
// each, and tells the caller whether to stop.
class FieldErrors {
 public:
  FieldErrors(BadFields mode, const BadFieldSink& report) : mode_(mode), report_(report) {}
  // True when the line ends here.
  bool fail(int code, std::string_view text) {
    // Reader codes are nonzero, so first_ stays 0 until the first failure, and later failures
    // never overwrite it.
    if (!first_) first_ = code;
    if (report_) report_(code, text);
    return mode_ == BadFields::StopAtFirst;
  }
  int first() const { return first_; }

 private:
  BadFields mode_;
  // Held by reference: the collector lives only inside one parse call, while the caller's sink
  // outlives it.
  const BadFieldSink& report_;
  int first_ = 0;
};

void copyElement(StructureAtom& atom, int row) {
  const Element& e = ElementTable()[static_cast<std::size_t>(row)];
  atom.valences = e.valences;
  atom.group = e.group;
  atom.atomicWeight = e.atomicWeight;
}

}  // namespace

int parseAtomLine(std::string_view line, StructureAtom& atom, BadFields mode, const BadFieldSink& report) {
  FieldErrors errors(mode, report);
  std::string t = FieldText(line, 1, 10);
  // Both coordinates share code 10, so the returned code does not tell X from Y.
  if (!FieldReal(t, atom.X) && errors.fail(10, t)) return errors.first();
  t = FieldText(line, 11, 10);
  if (!FieldReal(t, atom.Y) && errors.fail(10, t)) return errors.first();
  const std::string symbol = FieldText(line, 32, 3);
  atom.symbol = symbol;
  int v = 0;
  t = FieldText(line, 37, 3);
  if (!(FieldInteger(t, v) && toByte(v, atom.charge)) && errors.fail(13, t)) return errors.first();
  t = FieldText(line, 40, 3);
  if (!(FieldInteger(t, v) && toByte(v, atom.stereoParity)) && errors.fail(14, t)) return errors.first();
  t = FieldText(line, 43, 3);
  if (FieldInteger(t, v) && toByte(v, atom.hydrogens)) {
    if (atom.hydrogens == 1) atom.hydrogens = 0;
  } else if (errors.fail(15, t)) {
    return errors.first();
  }
  // The symbol is looked up only after the numeric fields, so in StopAtFirst mode a bad charge is
  // reported before an unknown symbol. An unknown symbol always ends the line, even in ReportEach
  // mode, because copyElement needs a valid row.
  const int row = elementNumber(symbol);
  if (row == 0) {
    errors.fail(23, symbol);
    return errors.first();
  }
  copyElement(atom, row);
  // The mass difference (columns 35-36) names an isotope; a field that is not
  // a number is passed over, as every other column the reader does not need.
  if (FieldInteger(FieldText(line, 35, 2), v))
    atom.isotope = static_cast<std::uint16_t>(std::max(0, massFromDifference(row, v)));
  return errors.first();
}

int parseBondLine(std::string_view line, StructureBond& bond, int atomCount, BadFields mode,
                  const BadFieldSink& report) {
  FieldErrors errors(mode, report);
  int v = 0;
  std::string t = FieldText(line, 1, 3);
  // Either end outside 1..atomCount gives code 11; in ReportEach mode the bond field keeps
  // whatever value it had before.
  if (FieldInteger(t, v) && v >= 1 && v <= atomCount)
    bond.first = static_cast<std::uint16_t>(v);
  else if (errors.fail(11, t))
    return errors.first();
  t = FieldText(line, 4, 3);
  if (FieldInteger(t, v) && v >= 1 && v <= atomCount)
    bond.second = static_cast<std::uint16_t>(v);
  else if (errors.fail(11, t))
    return errors.first();
  t = FieldText(line, 7, 3);
  // A type that is not a whole number or does not fit a byte is code 12; the stereo field uses
  // code 21.
  if (!(FieldInteger(t, v) && toByte(v, bond.type)) && errors.fail(12, t)) return errors.first();
  t = FieldText(line, 10, 3);
  if (!(FieldInteger(t, v) && toByte(v, bond.stereo)) && errors.fail(21, t)) return errors.first();
  return errors.first();
}

void applyProperties(const PropertyBlock& block, Structure& s) {
  // When the block does not supersede the atom block, the charges and isotopes taken from the atom
  // lines stay as they are.
  if (!block.supersedesAtomBlock()) return;
  for (int i = 1; i <= s.A; ++i) {
    StructureAtom& atom = s.atoms[static_cast<std::size_t>(i)];
    const AtomProperties& p = block.atom(i);
    atom.charge = chargeCodeOf(p);
    // The charge is always replaced, but a zero mass leaves the isotope taken from the atom line.
    if (p.mass) atom.isotope = static_cast<std::uint16_t>(p.mass);
  }
}

}  // namespace chemcore::detail
