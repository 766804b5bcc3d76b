/*
 * Handlers of the class/structure window, acting on a LigandPage: they set the ligand search key
 * ClassCodes ("@" for a drawn structure, one class code character for a class, empty for nothing),
 * its description, and the StructureSelection flags that this window and the main window show.
 * Choosing a structure reads it into the shared SdfMol through readSource and keeps its source.
 * Closing, saving and restoring then read it again whenever structureRead is false, because the
 * SdfMol may have held another ligand since. The library handlers locate the library folder, list
 * it, append records, remove them and list again. "&Omit Structures" moves a drawn-structure
 * choice into suspended, and "&Show Structures" reads it back.
 */
#include "talvex/spec/ClassStructure.h"

#include "chemformats/ReadStructure.h"
#include "textkit/Text.h"

namespace talvex::spec {

namespace {

// Any non-empty ClassCodes other than "@" counts as a class, so structureChosen and classChosen
// never both hold.
bool structureChosen(const LigandPage& page) { return page.ClassCodes == "@"; }
bool classChosen(const LigandPage& page) { return !page.ClassCodes.empty() && page.ClassCodes != "@"; }

// The key, description and label of nothing chosen; the buttons up and the
// pictures hidden.
void chooseNothing(LigandPage& page) {
  // Unlike clearChoice, this keeps source, structureRead and suspended; callers that drop the
  // structure reset source themselves.
  StructureSelection& s = page.classStructure;
  page.ClassCodes.clear();
  page.classDescription.clear();
  s.label = kNoClassStructureText;
  s.preDrawn = 0;
  s.pressedButton = 0;
  s.pictureVisible = false;
  s.mainPictureVisible = false;
  s.addToLibraryEnabled = false;
  s.clearEnabled = false;
}

bool readSource(chemcore::SdfMol& mol, const StructureSource& source, platform::Dialogs& dialogs, bool quiet = false) {
  // The path, the record (from 1) and the clipboard text all go to ReadStructure; for a file path
  // the clipboard text is empty.
  const chemcore::ReadResult r = chemformats::ReadStructure(mol, source.path, source.record, source.clipboardText);
  // An empty file reads as an empty structure: nothing to search for.
  const bool ok = r.ok && mol.CurrentStructure.A > 0;
  // A message is shown even after a successful read, as information unless its kind is Error;
  // every caller in this file leaves quiet false.
  if (!quiet && !r.message.empty())
    dialogs.inform(r.message, r.kind == chemcore::MessageKind::Error ? platform::Severity::Error
                                                                     : platform::Severity::Information);
  return ok;
}

void showListing(LigandPage& page, const LibraryListing& listing, platform::Dialogs& dialogs) {
  StructureSelection& s = page.classStructure;
  // A damaged listing still replaces the entries, so the list box shows the records before the
  // damaged one.
  s.libraryEntries = listing.entries;
  s.libraryPanelVisible = true;
  if (listing.damaged) dialogs.inform(listing.message, platform::Severity::Warning);
  if (listing.more) dialogs.inform(libraryTooLongText());
}

// The library folder for an action: the remembered one, else the work
// folder; a folder without a library asks the user through choose.
template <class Choose>
bool locateLibrary(StructureSelection& s, const std::string& workPath, Choose choose) {
  // An empty folder means none was needed yet, so the work folder is tried first.
  if (s.libraryFolder.empty()) s.libraryFolder = libraryFolderPath(workPath);
  if (libraryExists(s.libraryFolder)) return true;
  // A cancelled dialog stops the action; the folder remembered so far stays set.
  const std::optional<std::string> chosen = choose(s.libraryFolder);
  if (!chosen) return false;
  // The chosen folder is not checked here: opening checks it again, while saving may create the
  // library there.
  s.libraryFolder = folderOfChosenPath(*chosen);
  return true;
}

}  // namespace

// ClassCodes and the description live on the page and are left as they are; source, structureRead
// and the put-aside choice go.
void clearChoice(StructureSelection& s) {
  s.label = kNoClassStructureText;
  s.source = {};
  s.preDrawn = 0;
  s.structureRead = false;
  s.pressedButton = 0;
  s.pictureVisible = false;
  s.mainPictureVisible = false;
  s.addToLibraryEnabled = false;
  s.clearEnabled = false;
  s.suspended.reset();
}

// ---- showing and closing -------------------------------------------------------

void classStructureFormShow(LigandPage& page, bool showStructures) {
  StructureSelection& s = page.classStructure;
  // Without structures the window shows only the class list and hides the two mode buttons.
  s.modeButtonsVisible = showStructures;
  s.classMode = !showStructures;
  // Each showing with structures starts on "Any bond type".
  if (showStructures) s.exactBondTypeChosen = false;
  s.addToLibraryEnabled = structureChosen(page);
  s.clearEnabled = structureChosen(page) || classChosen(page);
  s.libraryPanelVisible = false;
}

void LigClassBtnClick(LigandPage& page) { page.classStructure.classMode = true; }
void LigStrucBtnClick(LigandPage& page) { page.classStructure.classMode = false; }

void classStructureFormClose(LigandPage& page, chemcore::SdfMol& mol, bool showStructures, platform::Dialogs& dialogs) {
  StructureSelection& s = page.classStructure;
  if (structureChosen(page)) {
    // The setting in force changes only when the window closes on a structure; a class keeps the
    // earlier value.
    s.bondTypeMatching = s.exactBondTypeChosen ? chemcore::BondTypeMatching::Exact : chemcore::BondTypeMatching::Any;
    // The structure record may hold a ligand shown since: the query again.
    if (!s.structureRead && !readSource(mol, s.source, dialogs)) dialogs.inform(kStructureNotFoundText);
    s.mainPictureVisible = showStructures;
    page.searchEnabled = true;
  } else {
    s.mainPictureVisible = false;
    // With nothing chosen, searchEnabled keeps its value.
    if (classChosen(page)) page.searchEnabled = true;
  }
  // Reset so that the next close or save reads the source again before trusting mol.
  s.structureRead = false;
}

void ssCloseBitBtnClick(LigandPage& page, chemcore::SdfMol& mol, bool showStructures, platform::Dialogs& dialogs) {
  page.classStructure.libraryPanelVisible = false;
  classStructureFormClose(page, mol, showStructures, dialogs);
}

// ---- classes ---------------------------------------------------------------------

std::string classLabel(int item) {
  const auto& list = SetLgCls();
  // Item 0 and out-of-range items give an empty label.
  if (item <= 0 || item >= static_cast<int>(list.size())) return {};
  const std::string_view line = list[static_cast<std::size_t>(item)].line;
  // A line containing "donor" loses its first 12 characters before trimming; a line of 12
  // characters or fewer becomes empty.
  if (line.find("donor") != std::string_view::npos)
    return std::string(textkit::trimControlsAndBlanks(line.substr(std::min<std::size_t>(12, line.size()))));
  return std::string(textkit::trimControlsAndBlanks(line));
}

bool LClListBoxDblClick(LigandPage& page, int item) {
  const auto& list = SetLgCls();
  // Item 0 is accepted: it clears the choice and chooses no class.
  if (item < 0 || item >= static_cast<int>(list.size())) return false;
  chooseNothing(page);
  if (item > 0) {
    page.classStructure.label = classLabel(item);
    // The key is the item's single code character.
    page.ClassCodes = std::string(1, list[static_cast<std::size_t>(item)].code);
    page.classDescription = page.classStructure.label;
    page.classStructure.clearEnabled = true;
  }
  return true;
}

// ---- structures ------------------------------------------------------------------

bool chooseStructure(LigandPage& page, chemcore::SdfMol& mol, const StructureSource& source, int preDrawn,
                     std::string_view fallbackName, platform::Dialogs& dialogs) {
  StructureSelection& s = page.classStructure;
  // On failure the earlier choice's ClassCodes, label and source stay, and only the picture and
  // the pressed button are dropped.
  if (!readSource(mol, source, dialogs)) {
    dialogs.inform(kStructureNotFoundText);
    s.pressedButton = 0;
    s.pictureVisible = false;
    s.mainPictureVisible = false;
    s.structureRead = false;  // closing reads the earlier choice's structure again
    return false;
  }
  std::string name = mol.CurrentStructure.StructureName;
  // A structure read without a name gets the fallback name, written back into mol so that a
  // library proposal starts from it.
  if (name.empty()) {
    name = std::string(fallbackName);
    mol.CurrentStructure.StructureName = name;
  }
  s.label = name;
  s.source = source;
  s.preDrawn = preDrawn;
  s.structureRead = true;
  s.pictureVisible = true;
  s.mainPictureVisible = true;
  s.returnEnabled = true;
  s.addToLibraryEnabled = true;
  s.clearEnabled = true;
  page.ClassCodes = "@";
  page.classDescription = name;
  return true;
}

bool chosenStructure(LigandPage& page, chemcore::SdfMol& mol, platform::Dialogs& dialogs) {
  StructureSelection& s = page.classStructure;
  if (!structureChosen(page)) return false;
  // A failed read leaves structureRead false, so the next call tries again.
  if (!s.structureRead) s.structureRead = readSource(mol, s.source, dialogs);
  return s.structureRead;
}

bool ssAbortBitBtnClick(LigandPage& page, platform::Dialogs& dialogs) {
  if (page.ClassCodes.empty()) {
    dialogs.inform(kNothingSelectedText);
    return false;
  }
  // Only a drawn structure asks for confirmation; a class is cleared at once.
  if (structureChosen(page) && !dialogs.confirm(kCancelStructureQuestion)) return false;
  chooseNothing(page);
  // Dropping the source keeps a later close from reading the cancelled structure.
  page.classStructure.source = {};
  return true;
}

bool SearchButtonClick(LigandPage& page, chemcore::SdfMol& mol, int n, const std::string& templatesFile,
                       platform::Dialogs& dialogs) {
  if (n < 1 || n > 10) return false;
  StructureSelection& s = page.classStructure;
  // Clicking the pressed button again acts as Clear; after a No the button stays down.
  if (s.pressedButton == n) return ssAbortBitBtnClick(page, dialogs);  // kept: the button stays down
  // Set before the read; chooseStructure puts it back to 0 when the read fails.
  s.pressedButton = n;
  // Button n reads record n of the templates file and records n as preDrawn, which restorePreDrawn
  // accepts later.
  return chooseStructure(page, mol, {templatesFile, n, {}}, n, kOwnStructureName, dialogs);
}

bool restorePreDrawn(LigandPage& page, chemcore::SdfMol& mol, int preDrawn, const std::string& templatesFile,
                     platform::Dialogs& dialogs) {
  // The same choice as a click on button n, without the toggle.
  if (preDrawn < 1 || preDrawn > 10) return false;
  page.classStructure.pressedButton = preDrawn;
  return chooseStructure(page, mol, {templatesFile, preDrawn, {}}, preDrawn, kOwnStructureName, dialogs);
}

bool chooseMolfile(LigandPage& page, chemcore::SdfMol& mol, const std::string& path, platform::Dialogs& dialogs) {
  page.classStructure.pressedButton = 0;
  // A molfile is read at its first record.
  return chooseStructure(page, mol, {path, 1, {}}, kFromMolfile, kOwnStructureName, dialogs);
}

bool chooseStructureText(LigandPage& page, chemcore::SdfMol& mol, std::string_view text, platform::Dialogs& dialogs) {
  page.classStructure.pressedButton = 0;
  // Text given directly is read as clipboard record 1 and marked kFromMolfile.
  return chooseStructure(page, mol, {std::string(chemcore::kClipBoardSource), 1, std::string(text)}, kFromMolfile,
                         kOwnStructureName, dialogs);
}

bool DrawEditorBitBtnClick(LigandPage& page, chemcore::SdfMol& mol, StructureEditor& editor,
                           platform::Dialogs& dialogs) {
  if (!editor.present()) {
    dialogs.inform(kEditorMissingText);
    return false;
  }
  (void)editor.start();
  page.classStructure.pictureVisible = false;
  page.classStructure.pressedButton = 0;
  dialogs.inform(kStructureReadyText);
  return chooseEditorText(page, mol, editor.clipboardText(), dialogs);
}

bool chooseEditorText(LigandPage& page, chemcore::SdfMol& mol, std::string_view clipboardText,
                      platform::Dialogs& dialogs) {
  page.classStructure.pressedButton = 0;
  return chooseStructure(page, mol, {std::string(chemcore::kClipBoardSource), 1, std::string(clipboardText)},
                         kFromEditor, kEditorStructureName, dialogs);
}

// ---- the own structure library -------------------------------------------------

bool OwnStrucBitBtnClick(LigandPage& page, const std::string& workPath, LibraryFileDialogs& files,
                         platform::Dialogs& dialogs) {
  StructureSelection& s = page.classStructure;
  // A folder chosen in the dialog may still hold no library, hence the check that follows.
  if (!locateLibrary(s, workPath, [&](const std::string& folder) { return files.chooseLibraryToOpen(folder); }))
    return false;
  if (!libraryExists(s.libraryFolder)) {
    dialogs.inform(kNoLibraryHereText);
    // Forgotten so that the next action starts from the work folder again.
    s.libraryFolder.clear();
    return false;
  }
  showListing(page, listLibrary(libraryFilePath(s.libraryFolder)), dialogs);
  return true;
}

void listLibraryAgain(LigandPage& page, platform::Dialogs& dialogs) {
  showListing(page, listLibrary(libraryFilePath(page.classStructure.libraryFolder)), dialogs);
}

bool StrucListBoxDblClick(LigandPage& page, chemcore::SdfMol& mol, int position, platform::Dialogs& dialogs) {
  const StructureSelection& s = page.classStructure;
  if (position < 0 || position >= static_cast<int>(s.libraryEntries.size())) return false;
  // The record number in file order is read, not the list position: with names sorted, position 0
  // may be record 3.
  const LibraryEntry entry = s.libraryEntries[static_cast<std::size_t>(position)];
  page.classStructure.pressedButton = 0;
  return chooseStructure(page, mol, {libraryFilePath(s.libraryFolder), entry.record, {}}, kFromLibrary,
                         kOwnStructureName, dialogs);
}

bool StrucSaveBitBtnClick(LigandPage& page, chemcore::SdfMol& mol, const std::string& workPath,
                          LibraryFileDialogs& files, LibraryNameDialog& names, platform::Dialogs& dialogs) {
  StructureSelection& s = page.classStructure;
  if (!structureChosen(page)) return false;
  // The structure record may hold a ligand shown since the structure was read.
  if (!s.structureRead) {
    if (!readSource(mol, s.source, dialogs)) {
      dialogs.inform(kStructureNotFoundText);
      return false;
    }
    s.structureRead = true;
  }
  // If the chosen folder has no library yet, addToLibrary creates it.
  if (!locateLibrary(s, workPath, [&](const std::string& folder) { return files.chooseLibraryToSave(folder); }))
    return false;
  // The proposal starts from the structure's current name.
  const std::optional<std::string> name = names.askName(libraryNameProposal(mol.CurrentStructure.StructureName));
  if (!name) return false;
  std::string accepted, message;
  if (!acceptLibraryName(*name, accepted, message)) {
    dialogs.inform(message);
    return false;
  }
  // The accepted name also becomes the structure's name.
  mol.CurrentStructure.StructureName = accepted;
  switch (addToLibrary(libraryFilePath(s.libraryFolder), mol.CurrentStructure, accepted, message)) {
    case LibraryAdd::Added: break;
    case LibraryAdd::AlreadyThere: dialogs.inform(message); return false;
    case LibraryAdd::Damaged:
    case LibraryAdd::Failed: dialogs.inform(message, platform::Severity::Error); return false;
  }
  // A library now exists, so its button is enabled.
  s.libraryButtonEnabled = true;
  // An open panel is listed again instead of showing the "Added" message.
  if (s.libraryPanelVisible)
    listLibraryAgain(page, dialogs);
  else
    dialogs.inform(message);
  return true;
}

bool LibDelBitBtnClick(LigandPage& page, int position, platform::Dialogs& dialogs) {
  StructureSelection& s = page.classStructure;
  // A position of -1 or beyond the list means nothing is highlighted.
  if (position < 0 || position >= static_cast<int>(s.libraryEntries.size())) {
    dialogs.inform(kNothingHighlightedText);
    return false;
  }
  if (!dialogs.confirm(kEraseQuestion)) return false;
  std::string message;
  const LibraryEntry& entry = s.libraryEntries[static_cast<std::size_t>(position)];
  // The entry refers into libraryEntries, which listLibraryAgain replaces only after
  // removeFromLibrary has returned.
  switch (removeFromLibrary(libraryFilePath(s.libraryFolder), entry, message)) {
    case LibraryRemove::Removed: listLibraryAgain(page, dialogs); return true;
    case LibraryRemove::LibraryDeleted:
      dialogs.inform(message);
      s.libraryEntries.clear();
      s.libraryPanelVisible = false;
      s.libraryButtonEnabled = false;
      return true;
    // Both cases list the file again, so the box matches what the file now holds.
    case LibraryRemove::Changed:
    case LibraryRemove::Failed:
      dialogs.inform(message, platform::Severity::Error);
      listLibraryAgain(page, dialogs);
      return false;
  }
  // Reached only for a value outside the four cases.
  return false;
}

void LibAbortBitBtnClick(LigandPage& page) { page.classStructure.libraryPanelVisible = false; }

// ---- "&Omit Structures" / "&Show Structures" ----------------------------------

void omitStructures(LigandPage& page) {
  // Only a drawn structure is put aside; a class stays chosen.
  if (!structureChosen(page)) return;
  StructureSelection& s = page.classStructure;
  // Holds everything needed to restore the choice without the window.
  StructureSelection::Suspended aside{page.ClassCodes,    page.classDescription, s.label, s.source, s.preDrawn,
                                      s.bondTypeMatching, s.exactBondTypeChosen};
  chooseNothing(page);
  s.source = {};
  // Replaces any choice put aside earlier.
  s.suspended = std::move(aside);
}

bool showStructures(LigandPage& page, chemcore::SdfMol& mol, platform::Dialogs& dialogs) {
  StructureSelection& s = page.classStructure;
  if (!s.suspended) return false;
  // Taken out before the checks, so a class chosen meanwhile or an unreadable source discards it.
  const StructureSelection::Suspended aside = std::move(*s.suspended);
  s.suspended.reset();
  if (!page.ClassCodes.empty()) return false;
  if (!readSource(mol, aside.source, dialogs)) {
    dialogs.inform(kStructureNotFoundText);
    return false;
  }
  page.ClassCodes = aside.classCodes;
  page.classDescription = aside.classDescription;
  s.label = aside.label;
  s.source = aside.source;
  s.preDrawn = aside.preDrawn;
  s.bondTypeMatching = aside.bondTypeMatching;
  s.exactBondTypeChosen = aside.exactBondTypeChosen;
  // Only the ten pre-drawn numbers press a button again.
  s.pressedButton = aside.preDrawn >= 1 && aside.preDrawn <= 10 ? aside.preDrawn : 0;
  s.mainPictureVisible = true;
  s.addToLibraryEnabled = true;
  s.clearEnabled = true;
  return true;
}

}  // namespace talvex::spec
