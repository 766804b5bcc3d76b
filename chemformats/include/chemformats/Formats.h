// The structure formats chemists paste and other programs write: V3000
// molfiles, SMILES (a ".smi" file or the text itself) and InChI. Each is read
// into the molfile text the programs exchange (V2000, "M  CHG" lines and all),
// which the query program's and the editor's readers then read as they read
// any molfile; a structure without coordinates is laid out in 2-D.
//
// Nothing here shows a message: a conversion that fails says why and where.
#pragma once

#include <string>
#include <string_view>

namespace chemformats {

enum class Format { Molfile, MolfileV3000, Smiles, InChI };

// What a text holds: a molfile when its fourth line is a counts line or an
// "M  END" line comes (V3000 when the counts line or a "M  V30" line says
// so); InChI when its first line that is not blank starts with "InChI=";
// SMILES when every line that is not blank starts with a word of SMILES
// characters (a name may follow). Anything else counts as a molfile, so that
// the molfile reader names what is wrong with it.
Format detectFormat(std::string_view text);
// "molfile", "V3000 molfile", "SMILES", "InChI".
std::string_view formatName(Format format);

// The file dialogs' second filter, beside each program's own "*.mol" one.
inline constexpr const char* kOtherFormatsFilter =
    "Molfiles, SD files, SMILES or InChI (*.mol *.sdf *.smi *.smiles *.inchi *.ich *.txt)";

// Who takes the structure, and how much it holds: messages name it.
struct Capacity {
  int atoms = 0;
  int bonds = 0;
  std::string holder;  // "the query structure", "the editor"
};
// The query program's structure record (and the query table's limits are
// the reader's business, as for any molfile).
Capacity queryCapacity();

struct Conversion {
  bool ok = false;
  Format format = Format::Molfile;
  std::string molfile;  // the text to read: the input itself for a V2000 molfile
  int record = 1;       // the record of molfile to read
  std::string message;  // when !ok: the problem and the place, e.g. "x.smi, line 2: ..."
};

// The molfile text for record `record` (from 1: the SD record of a molfile,
// the line of a SMILES file) of text. `place` names the source in messages
// (a file name, "the clipboard"). A V2000 molfile is handed on unchanged.
// Refused with a message: a SMILES or InChI that does not parse or is no
// valid structure, an InChIKey, a record that is not there ("Your data are
// not in this file !"), and what the structures cannot hold — query atoms,
// Sgroups and enhanced stereo of a V3000 molfile, atoms that are not
// elements of the element table, charges beyond 3, radicals other than
// doublets, charged radicals, more atoms or bonds than the capacity.
Conversion toMolfile(std::string_view text, int record, const Capacity& capacity, std::string_view place);

}  // namespace chemformats
