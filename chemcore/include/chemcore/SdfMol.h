// SDFMOL: the module state around the one structure record, and the two ways
// a molfile fills it — the molfile / SD file reader (the query structure) and
// the ligand loader (a ligand's stored structure, for display).
//
// Engines show no dialogs: a read returns its message text, and the ligand
// loader hands its messages to a callback; the caller shows them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "chemcore/ConnectionTable.h"
#include "chemcore/MolfileFields.h"
#include "chemcore/Structure.h"

namespace chemcore {

// The module state the programs hold once: the current structure, the query
// table of the last molfile read (it survives later ligand loads), the target
// table of the ligand being searched, and the line list of the ligand loader.
struct SdfMol {
  Structure CurrentStructure;
  ConnectionTable QueryConnectionTable;
  ConnectionTable LigandConnectionTable;
  std::vector<std::string> LineList;
  // Why the last structure read cannot be searched for (it is shown, but the
  // query table cannot hold it); empty when it can. The query table is then
  // empty and no ligand matches it.
  std::string searchRefusal;
};

enum class MessageKind { None, Error, Information };

struct ReadResult {
  bool ok = false;
  int code = 0;  // reader code 1..23; 0 when none applies
  int line = 0;  // lines consumed when the read stopped
  MessageKind kind = MessageKind::None;
  std::string message;  // for the caller's message box; empty when nothing is to be shown
};

// Source name of the structure viewer's memo (the editor's clipboard hand-off).
inline constexpr std::string_view kClipBoardSource = "ClipBoard";

// Where the text of a read comes from: a file reads as an empty structure
// when it is empty; the memo has no such rule.
enum class SdfSource { File, Memo };

// Reads record recordNumber (from 1) of a molfile or SD file into
// CurrentStructure; on success the element list, the molecular weight and the
// QueryConnectionTable are rebuilt too. sourceName is a file path, or
// "ClipBoard" to read memoText (the viewer memo's lines) instead.
//
// Records are found by their "$$$$" separators, so data items after the
// bond block are passed over. "M  CHG", "M  RAD" and "M  ISO" lines before
// "M  END" supersede the atom block's charges and radicals (a property line
// the structure cannot hold is an error naming its line). A record that the structure
// holds but the query table cannot is read with ok true, an information
// message and searchRefusal set. An atom bonded to itself or a bond given
// twice is an error.
[[nodiscard]] ReadResult ReadSdfRecord(SdfMol& mol, std::string_view sourceName, int recordNumber,
                                       std::string_view memoText = {});

// The reader over text already in memory; sourceName only names the structure
// when its header line is empty.
[[nodiscard]] ReadResult ReadSdfText(SdfMol& mol, std::string_view sourceName, std::string_view text, int recordNumber,
                                     SdfSource source);

// Messages of the ligand loader: a caption (may be empty) and the text.
using MessageSink = std::function<void(std::string_view caption, std::string_view text)>;
inline constexpr std::string_view kLigandStructureCaption = "Ligand Structure Data";

// The fields of one ligand record that hold its structure, as text.
struct LigandStructureFields {
  std::string_view oldLigId;  // OLDLIGID
  std::string_view atoms;     // ATOMS
  std::string_view bonds;     // BONDS
  std::string_view struc;     // STRUC memo
};

// Loads a ligand's stored structure for display. Returns at once when the
// trimmed OLDLIGID equals LoadedLigandId. ATOMS = 0 sets NoStructure without
// looking at BONDS or STRUC. A bad field or line is reported through sink
// (may be empty) and makes NoStructure true; otherwise the element list is
// rebuilt. The lines of STRUC are kept in LineList.
void LoadLigandStructure(SdfMol& mol, const LigandStructureFields& fields, const MessageSink& sink);

// The same parsing without a table: the lines already in LineList, with A and
// B already set in CurrentStructure (the title window's built-in molecule).
// The element list is not rebuilt.
void LoadLigandStructureFromLineList(SdfMol& mol, const MessageSink& sink);

}  // namespace chemcore
