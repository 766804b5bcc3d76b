// The class/structure window TSrch_Struc without its widgets: one function
// per handler over the ligand page (ClassCodes, the class description and
// the StructureSelection the window mirrors) and the one structure record
// of the program (SdfMol: the query structure and its connection table).
// The window reads its controls into the page, calls the function and
// shows the page's state again; file dialogs, the name dialog and the
// structure editor reach the logic through the small interfaces below.
//
// Also here: the ten pre-drawn structures of "templates.sdf", and what
// "&Omit Structures" / "&Show Structures" do to a drawn-structure
// specification.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "chemcore/SdfMol.h"
#include "platform/Dialogs.h"
#include "talvex/spec/LigandSearch.h"
#include "talvex/spec/StructureLibrary.h"
#include "talvex/spec/StructureSelection.h"

namespace talvex::spec {

// ---- showing and closing -------------------------------------------------------

// FormShow: with structures omitted the window opens in class mode without
// its mode buttons; otherwise it shows the structure panel with the bond
// group at "Any bond type". "Add Displayed Structure to Library" is enabled
// only while a structure is chosen, the clear button also while a class is.
void classStructureFormShow(LigandPage& page, bool showStructures);
// LigClassBtnClick / LigStrucBtnClick: class list or structure panel.
void LigClassBtnClick(LigandPage& page);
void LigStrucBtnClick(LigandPage& page);

// FormClose (also "Return to Main Window", which hides the library panel
// first). With a structure: the bond-type setting is taken from the bond
// group, the structure is read again from its source unless it was read
// since the window last closed (ligand displays use the same structure
// record), the main window shows it (with structures shown) and "Search" is
// enabled. With a class, "Search" is enabled; the main window's structure
// picture is hidden.
void classStructureFormClose(LigandPage& page, chemcore::SdfMol& mol, bool showStructures, platform::Dialogs& dialogs);
void ssCloseBitBtnClick(LigandPage& page, chemcore::SdfMol& mol, bool showStructures, platform::Dialogs& dialogs);

// ---- classes ---------------------------------------------------------------------

// LClListBoxDblClick on item (0 = "any ligand class (i.e. cancel)"): the key
// becomes the item's code and the label its trimmed text (of a "donor" line
// the part from its 13th character); item 0 chooses nothing. The structure
// and its pictures go. False for an item outside the list.
bool LClListBoxDblClick(LigandPage& page, int item);
// The label a class item gives.
std::string classLabel(int item);

// ---- structures ------------------------------------------------------------------

// The common steps after the source of a query structure is known: record
// `record` of `path` (or of clipboardText when path is "ClipBoard") is read
// into the structure record. On success the structure becomes the key "@"
// under its name (fallbackName when it has none), and the source is kept;
// on failure the reader's message and "Structure data not found for this
// template" are shown, the buttons released and the pictures hidden, and
// the earlier choice stays. preDrawn is the pre-drawn number to record.
bool chooseStructure(LigandPage& page, chemcore::SdfMol& mol, const StructureSource& source, int preDrawn,
                     std::string_view fallbackName, platform::Dialogs& dialogs);

// The chosen structure in mol: read again from its source unless it was read
// since the window last closed. False (nothing said) when no structure is
// chosen; false with the reader's message when it cannot be read again.
bool chosenStructure(LigandPage& page, chemcore::SdfMol& mol, platform::Dialogs& dialogs);

// SearchButton1Click ... SearchButton10Click (n from 1): pressed down, record
// n of the templates file is chosen; pressed while down, the structure is
// cleared as by "Clear Class/Structure " — kept on No, the button staying down.
bool SearchButtonClick(LigandPage& page, chemcore::SdfMol& mol, int n, const std::string& templatesFile,
                       platform::Dialogs& dialogs);
// A saved experiment list brings back its pre-drawn structure (1-10 only):
// the button goes down and its record is read. False for other numbers.
bool restorePreDrawn(LigandPage& page, chemcore::SdfMol& mol, int preDrawn, const std::string& templatesFile,
                     platform::Dialogs& dialogs);

// IsisDrawBitBtnClick, after the open dialog (kMolfileDialogCaption,
// kMolfileDialogFile, kMolfileDialogFilter, starting in the work folder):
// record 1 of the chosen file. A V2000 or V3000 molfile, a SMILES file or an
// InChI are read alike (chemformats).
bool chooseMolfile(LigandPage& page, chemcore::SdfMol& mol, const std::string& path, platform::Dialogs& dialogs);
// A structure given as text (a SMILES, an InChI or molfile text), as a
// pasted structure: it is kept as the clipboard source.
bool chooseStructureText(LigandPage& page, chemcore::SdfMol& mol, std::string_view text, platform::Dialogs& dialogs);

// The structure editor and the clipboard it leaves its molfile on.
struct StructureEditor {
  virtual bool present() = 0;  // "Molvane.exe" is there to be started
  virtual bool start() = 0;    // started without waiting
  virtual std::string clipboardText() = 0;
  virtual ~StructureEditor() = default;
};
// DrawEditorBitBtnClick: without the editor, "Molvane.exe not present".
// Otherwise it is started, the picture cleared, the buttons released, and
// "Your structure is ready" waits for the user to come back; then record 1
// of the clipboard text is chosen (named "Molvane struc" when nameless).
bool DrawEditorBitBtnClick(LigandPage& page, chemcore::SdfMol& mol, StructureEditor& editor,
                           platform::Dialogs& dialogs);
// The clipboard text the editor left, read as its hand-off.
bool chooseEditorText(LigandPage& page, chemcore::SdfMol& mol, std::string_view clipboardText,
                      platform::Dialogs& dialogs);

// ssAbortBitBtnClick ("Clear Class/Structure "): with nothing chosen "No
// class/structure selected"; a structure is given up only on Yes to
// kCancelStructureQuestion, a class without asking. True when cleared.
bool ssAbortBitBtnClick(LigandPage& page, platform::Dialogs& dialogs);

// ---- the own structure library -------------------------------------------------

// The file dialogs the library needs; each returns the chosen path, or
// nothing when the user cancels.
struct LibraryFileDialogs {
  // "Save Structure to Own Structure Library" (kLibraryFile, kLibraryFilter) in folder.
  virtual std::optional<std::string> chooseLibraryToSave(const std::string& folder) = 0;
  // "Open Own Structure Library" in folder.
  virtual std::optional<std::string> chooseLibraryToOpen(const std::string& folder) = 0;
  virtual ~LibraryFileDialogs() = default;
};
// The name dialog TStruc_Name ("Name for Library Structure"): shows the
// proposal, returns the accepted name ("Add to Library", through
// acceptLibraryName) or nothing ("Abandon Library Addition").
struct LibraryNameDialog {
  virtual std::optional<std::string> askName(const std::string& proposal) = 0;
  virtual ~LibraryNameDialog() = default;
};

// OwnStrucBitBtnClick ("Load From/Show Structure Library"): the library of
// the remembered folder, else of the work folder, else of a folder the user
// opens; listed in StrucListBox (damage and more than 99 entries are told).
// A chosen folder without a library: kNoLibraryHereText, and the folder is
// forgotten.
bool OwnStrucBitBtnClick(LigandPage& page, const std::string& workPath, LibraryFileDialogs& files,
                         platform::Dialogs& dialogs);
// Lists the library of the remembered folder again (the panel shows it).
void listLibraryAgain(LigandPage& page, platform::Dialogs& dialogs);
// StrucListBoxDblClick on list position `position` (from 0).
bool StrucListBoxDblClick(LigandPage& page, chemcore::SdfMol& mol, int position, platform::Dialogs& dialogs);
// StrucSaveBitBtnClick ("Add Displayed Structure to Library"): the library of
// the remembered folder, else of the work folder, else one the user saves;
// the name dialog; then the structure is added (or refused with the
// library's message). Once added the library is listed again when its panel
// shows, else "Added <name> to library" is shown.
bool StrucSaveBitBtnClick(LigandPage& page, chemcore::SdfMol& mol, const std::string& workPath,
                          LibraryFileDialogs& files, LibraryNameDialog& names, platform::Dialogs& dialogs);
// LibDelBitBtnClick ("Erase Structure From Library") on the highlighted list
// position (-1 for none): asks kEraseQuestion, removes the entry and lists
// again; the last entry deletes the library ("Your library file is empty and
// will be deleted"), hides the panel and disables the library button.
bool LibDelBitBtnClick(LigandPage& page, int position, platform::Dialogs& dialogs);
// LibAbortBitBtnClick ("Hide Structure Library").
void LibAbortBitBtnClick(LigandPage& page);

// ---- "&Omit Structures" / "&Show Structures" ----------------------------------

// Structures turned off: a drawn-structure specification is put aside and
// the label reads " no ligand class/structure chosen".
void omitStructures(LigandPage& page);
// Structures turned on: the specification put aside comes back (read again
// from its source) unless a class was chosen meanwhile; either way nothing
// stays aside. True when it came back.
bool showStructures(LigandPage& page, chemcore::SdfMol& mol, platform::Dialogs& dialogs);

// ---- the pre-drawn structures ----------------------------------------------------

// The hints of SearchButton1 ... SearchButton10, in button order.
const std::array<const char*, 10>& preDrawnStructureNames();
// The ten records of "templates.sdf", button n reading record n.
std::string_view templatesText();
// Writes the templates file (the program's TemplatesFile) through a
// temporary file renamed over it; false with a message.
[[nodiscard]] bool writeTemplatesFile(const std::string& path, std::string& error);

// Texts.
inline constexpr const char* kClassStructureCaption = "Specify Ligands by Search Structure or by Class";
inline constexpr const char* kClassListNote1 = "Double click on any class to select it for matching";
inline constexpr const char* kClassListNote2 = "       or close window to recall main program";
inline constexpr const char* kStructureNotFoundText = "Structure data not found for this template";
inline constexpr const char* kNothingSelectedText = "No class/structure selected";
inline constexpr const char* kCancelStructureQuestion =
    "Do you really want to cancel this structure ? Confirm by clicking Yes now ...";
inline constexpr const char* kEditorMissingText = "Molvane.exe not present";
inline constexpr const char* kEditorProgram = "Molvane.exe";
inline constexpr const char* kStructureReadyText = "Your structure is ready";
inline constexpr const char* kMolfileDialogCaption = "Open pre-recorded .mol file (e.g. from IsisDraw)";
inline constexpr const char* kMolfileDialogFile = "IsisDraw.mol";
inline constexpr const char* kMolfileDialogFilter = "mol file (*.mol)|*.mol";
inline constexpr const char* kOwnStructureName = "own structure";
inline constexpr const char* kEditorStructureName = "Molvane struc";
inline constexpr const char* kSpecifiedStructureLabel = "Specified structure";
inline constexpr const char* kStructureHelpTopic = "Sub_structure_Searching";

}  // namespace talvex::spec
