/*
 * Defines both editions' names and file suffixes, the field layout of every table, and the
 * fixed-width keys that join the tables. File names are built from a stem, the edition's suffix
 * character and ".dbf". The field lists are returned in table order, and the full edition has
 * experiment fields the mini edition lacks.
 */
#include "talvex/db/Tables.h"

#include <cstdio>

namespace talvex::db {

namespace {
const EditionInfo kFull{"OrvaleQuery", "5.4", "Orvale", 'f'};
const EditionInfo kMini{"Talvex", "5.14", "Mini-Orvale", 'm'};

// C builds a character field, N a numeric one with optional decimals, and L a one-byte logical.
xbase::FieldDef C(const char* name, int width) { return {name, 'C', width, 0}; }
xbase::FieldDef N(const char* name, int width, int decimals = 0) { return {name, 'N', width, decimals}; }
xbase::FieldDef L(const char* name) { return {name, 'L', 1, 0}; }

// Pads on the left with blanks: rightJustified(42, 5) gives "   42". The 16-byte buffer caps the
// result at 15 characters.
std::string rightJustified(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%*d", width, value);
  return buf;
}
}  // namespace

// Any edition other than Full gets the mini info.
const EditionInfo& editionInfo(Edition e) { return e == Edition::Full ? kFull : kMini; }

// With suffix 'f' the full experiment table is "Expt32f.dbf"; with 'm' the mini one is
// "Expt32m.dbf".
std::string experimentTableFile(Edition e) { return std::string("Expt32") + editionInfo(e).suffix + ".dbf"; }

std::string ligandTableFile(Edition e, bool withStructures) {
  // The structure variant adds "s", so the full edition gives "Ligef32fs.dbf" versus
  // "Ligef32f.dbf".
  return std::string("Ligef32") + editionInfo(e).suffix + (withStructures ? "s" : "") + ".dbf";
}

std::string metalTableFile(Edition e) { return std::string("Metal32") + editionInfo(e).suffix + ".dbf"; }

std::vector<xbase::FieldDef> experimentFields(Edition e) {
  const bool full = e == Edition::Full;
  std::vector<xbase::FieldDef> f{C("LIGANDID", kLigandIdWidth), C("METALNUM", kMetalNumWidth)};
  if (full) {
    // The full layout has REFYR, REFIN, METHOD and a one-character MEDIUM, while the mini layout
    // has only a six-character MEDIUM.
    f.insert(f.end(), {C("REFYR", 4), C("REFIN", 3), C("METHOD", 1), C("MEDIUM", 1)});
  } else {
    f.push_back(C("MEDIUM", 6));
  }
  f.insert(f.end(), {C("TEMP", 5), C("CONC", 6)});
  if (full) f.push_back(C("CALIB", 1));
  f.insert(f.end(), {C("K1VAL", 6), C("K2VAL", 6), C("B2VAL", 6), C("BETA1", 30), C("BETA2", 30), C("BETA3", 30),
                     C("BETA4", 30), C("COMM1", 76)});
  if (full) {
    // COMM2, the four IFLAG logicals and IUPAC exist only in the full layout.
    f.insert(f.end(), {C("COMM2", 76), L("IFLAG1"), L("IFLAG2"), L("IFLAG3"), L("IFLAG4"), C("IUPAC", 1)});
  }
  return f;
}

std::vector<xbase::FieldDef> ligandFields(bool withStructures) {
  std::vector<xbase::FieldDef> f;
  // LIGNUM leads only the table without structures; the structure table instead ends with ATOMS,
  // BONDS, the STRUC memo and STRUCSRC.
  if (!withStructures) f.push_back(N("LIGNUM", 5));
  f.insert(f.end(),
           {C("EMPFORM", 20), C("FULL_NAME", kFullNameWidth), C("SH_NAME", 15), C("CAS_NO", kCasWidth), C("CLASS", 2),
            N("COUNT_H", 5), N("COUNT_O", 5), C("OLDLIGID", 6), C("LGUCNM", 60), C("LGUCSN", 20)});
  if (withStructures) f.insert(f.end(), {N("ATOMS", 3), N("BONDS", 3), {"STRUC", 'M', 10, 0}, C("STRUCSRC", 1)});
  return f;
}

std::vector<xbase::FieldDef> metalFields() { return {C("MCODE", 2), C("MFORM", 20), N("COUNT_M", 5)}; }

std::vector<xbase::FieldDef> referenceFields() {
  return {C("SHRFYR", 4), C("SHRFIN", 3), C("JOURNL", 40), C("AUTHOR", 100)};
}

std::vector<xbase::FieldDef> authorFields() {
  return {C("AUTH_NAM", 30), N("AUTH_CNT", 4), C("AUTH_LIST", 2 * kShortRefWidth), N("AUTH_NUM", 6)};
}

std::vector<xbase::FieldDef> authorRefFields() { return {C("AUTH_LIST", kAuthorRefListWidth)}; }

std::vector<xbase::FieldDef> crossRefFields() {
  return {C("LIG_HIT", kLigandIdWidth), C("MET_HIT", kMetalNumWidth), N("COUNT_LM", 5)};
}

std::vector<xbase::FieldDef> publicationsFields() {
  return {C("JOURNL", 40), N("J_COUNT", 4), N("FROM", 4), N("TO", 4)};
}

// Without LIGNUM every later ligand field sits one place earlier, hence -1 when structures are
// available.
int ligandFieldShift(bool structuresAvailable) { return structuresAvailable ? -1 : 0; }

// Adds the enumerator's value to 2 plus the shift: enumerator 0 gives 2 without structures and 1
// with them.
int ligandFieldPosition(LigandField f, int shift) { return 2 + static_cast<int>(f) + shift; }

// Keys are padded to the widths of the LIGANDID and METALNUM fields: ligandKey(42) is 42
// right-justified in kLigandIdWidth characters.
std::string ligandKey(int ligandNumber) { return rightJustified(ligandNumber, kLigandIdWidth); }
std::string metalKey(int metalNumber) { return rightJustified(metalNumber, kMetalNumWidth); }

}  // namespace talvex::db
