// What the class/structure window has chosen as the ligand search key, kept
// on the ligand page beside ClassCodes and the class description, and what
// its controls and the main window's structure picture show. The handlers
// that change it are in ClassStructure.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chemcore/Substructure.h"
#include "talvex/spec/StructureLibrary.h"

namespace talvex::spec {

inline constexpr const char* kNoClassStructureText = " no ligand class/structure chosen";

// The pre-drawn number for a structure from elsewhere than the ten
// pre-drawn ones: a molfile, the own library, the structure editor.
inline constexpr int kFromMolfile = -1;
inline constexpr int kFromLibrary = -2;
inline constexpr int kFromEditor = -3;

// Where the query structure was read from, so that it can be read again.
struct StructureSource {
  std::string path;           // a file, or "ClipBoard"
  int record = 0;             // from 1
  std::string clipboardText;  // what was read from "ClipBoard"
};

struct StructureSelection {
  std::string label = kNoClassStructureText;  // LClStrEdit of this window and of the main window
  StructureSource source;
  // 1-10 for the pre-drawn structures, kFromMolfile, kFromLibrary,
  // kFromEditor, 0 after choosing a class or clearing. Saved lists record it.
  int preDrawn = 0;
  // BondtypeGroup: "Exact bond type" chosen (else "Any bond type"), and the
  // setting in force for the search, taken from it when the window closes
  // with a structure.
  bool exactBondTypeChosen = false;
  chemcore::BondTypeMatching bondTypeMatching = chemcore::BondTypeMatching::Any;
  // The structure was read since the window was last closed.
  bool structureRead = false;

  // What the window shows.
  bool classMode = false;            // the class list (else the structure panel and the bond group)
  bool modeButtonsVisible = true;    // LigClassBtn and LigStrucBtn
  int pressedButton = 0;             // SearchButton1..10 that is down; 0 none
  bool pictureVisible = false;       // StrucSearchImage
  bool addToLibraryEnabled = false;  // StrucSaveBitBtn
  bool clearEnabled = false;         // ssAbortBitBtn
  bool returnEnabled = true;         // ssCloseBitBtn
  bool libraryButtonEnabled = true;  // OwnStrucBitBtn
  bool libraryPanelVisible = false;  // LibraryPanel with StrucListBox
  bool mainPictureVisible = false;   // the main window's StructPanelClass, Struct_Label and ImageClass

  // The own structure library: its folder (empty until first needed) and the
  // entries listed in StrucListBox.
  std::string libraryFolder;
  std::vector<LibraryEntry> libraryEntries;

  // A drawn-structure specification put aside by "&Omit Structures".
  struct Suspended {
    std::string classCodes, classDescription, label;
    StructureSource source;
    int preDrawn = 0;
    chemcore::BondTypeMatching bondTypeMatching = chemcore::BondTypeMatching::Any;
    bool exactBondTypeChosen = false;
  };
  std::optional<Suspended> suspended;
};

// Nothing chosen any more, nothing put aside: the label says so, the buttons
// are up, the pictures hidden. The library folder and its listing stay.
void clearChoice(StructureSelection& s);

}  // namespace talvex::spec
