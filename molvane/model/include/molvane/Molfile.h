// SdfMolEd: the editor's molfile writer (the exchange text the query program
// reads) and reader (a molfile as the new structure or as an addition).
#pragma once

#include <string>
#include <string_view>

#include "molvane/EditorStructure.h"

namespace molvane {

// The 11-character author mark of line 2 in written files.
inline constexpr std::string_view kAuthorMark = "MolvaneUser";
inline constexpr std::string_view kOwnStructureName = "Own structure";

// Which form of the exchange text is written.
enum class ExchangeTarget {
  Clipboard,           // line 2 empty, line 3 "Structure from Molvane" (closing the editor)
  File,                // line 2 full, line 3 "File : <name> from Molvane"
  ClipboardAfterSave,  // line 2 empty, line 3 as in the file
};

struct WriteOptions {
  ExchangeTarget target = ExchangeTarget::Clipboard;
  std::string lastFileName;  // bare name of the last file opened, "" when none
  bool modified = false;     // edited with the mouse since loading: line 1 becomes "Own structure"
};

// The molfile text, CR LF after every line, from the save coordinates as they
// stand (the caller runs MolScaleToSave first; Editor::exchangeText does).
// Hydrogen counts are written as 0. Charged and radical atoms are also listed
// in "M  CHG" and "M  RAD" lines before "M  END", as other programs read them.
std::string MolfileText(const EditorStructure& s, const WriteOptions& options);

// The result of reading a molfile.
struct MolReadResult {
  bool ok = false;
  std::string message;  // the message to show when !ok: reader message + ": line " + n, or a capacity message
  int code = 0;         // reader code 1..23 when one applies
  int line = 0;
};

// Reads the first record of a molfile (or SD file) into out, replacing it only
// on success. Header, counts, atom and bond fields as the editor keeps them;
// "M  CHG", "M  RAD" and "M  ISO" property lines set the charge codes and
// mass differences (they supersede the atom block's charges and radicals, as
// the format says). Refused with a message: more than 499 atoms or bonds, a
// field that is not a number, an unknown symbol, a bond naming a missing atom,
// an atom bonded to itself or a bond given twice, a file that ends inside the
// blocks, a charge beyond +-3, a radical other than a doublet, a charged
// radical, an isotope beyond the mass difference's columns. An empty text reads as
// an empty structure. keepName: the structure already had a name, which stays.
// Save coordinates come from the file; work and screen positions are left for
// MolScale. The chemistry is recomputed.
[[nodiscard]] MolReadResult ReadEditorMolfile(std::string_view text, EditorStructure& out);

// Writes text to path through a temporary file in the same folder renamed over
// the target; false with a message naming the file when that fails.
[[nodiscard]] bool writeFileAtomic(const std::string& path, std::string_view text, std::string& error);

// "Only .mol files can be loaded - try again" unless the extension (first 4
// characters, upper-cased) is ".MOL", or names a SMILES or InChI file
// (".SMI", ".INC", ".ICH", ".TXT"); "" when it may be loaded.
std::string openRefusal(std::string_view fileName);
// The bare name of a path (after the last "/" or "\").
std::string bareFileName(std::string_view path);
// The name a save writes: the bare name as typed, with ".mol" added when it has
// no extension.
std::string saveFileName(std::string_view path);

}  // namespace molvane
