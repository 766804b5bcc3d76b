// The own structure library: an SD file "StrucLibrary.sdf" in a folder of
// the user's (the work folder unless the user chose another; any SD file of
// this layout for "orvale library"), written,
// listed, read and pruned by the class/structure window. Each record is
//   the structure name
//   the record's line count, A + B + 6
//   an empty line
//   the counts A and B, each right-aligned in 3 columns
//   A atom lines: X and Y right-aligned in 10 columns, eleven blanks, the symbol
//   B bond lines: first atom, second atom, bond type, each in 3 columns
//   "M  END"
//   "$$$$"
// so that the molfile reader reads its records by number. Every change is
// written whole to the work copy "NewStrucLibrary.sdf" in the same folder
// and renamed over the library, so an interrupted save leaves the library as
// it was. The functions below take the library file's path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chemcore/Structure.h"

namespace talvex::spec {

inline constexpr const char* kLibraryFile = "StrucLibrary.sdf";
inline constexpr const char* kLibraryWorkFile = "NewStrucLibrary.sdf";
inline constexpr int kLibraryListCapacity = 99;

// The folder with a trailing separator ("" stays "").
std::string libraryFolderPath(std::string_view folder);
std::string libraryFilePath(std::string_view folder);
// The folder part of a path the user chose in a file dialog: up to and
// including its last "/" (or "\").
std::string folderOfChosenPath(std::string_view path);
// The folder holds a library file.
bool libraryExists(std::string_view folder);

// One listed entry.
struct LibraryEntry {
  int position = 0;   // index in the sorted list (from 0), as the list box shows it
  int record = 0;     // record number in file order (from 1)
  int firstLine = 0;  // line number of the record's name (from 1)
  std::string name;   // trimmed
};

struct LibraryListing {
  bool found = false;                 // the library file exists and could be read
  std::vector<LibraryEntry> entries;  // at most 99, sorted by name without regard to case
  bool more = false;                  // the library holds more records than the list shows
  // A record that does not have the layout above: the records before it are
  // listed, and message names the file and the line.
  bool damaged = false;
  std::string message;
};

// Reads a library file: each record's name and line count, at most 99
// records.
LibraryListing listLibrary(const std::string& library);

// The library record of a structure under a name (lines end in CR LF).
// Coordinates are written in up to 15 significant digits, or with 4
// decimals where that would not fit the 10 columns.
std::string libraryRecordText(const chemcore::Structure& s, std::string_view name);

enum class LibraryAdd { Added, AlreadyThere, Damaged, Failed };
// Appends a structure under a name, or creates the library with it. Refused
// (AlreadyThere) when a name in the library contains the name, and
// (Damaged) when the library is damaged; message says why (the system's
// texts for the first two).
LibraryAdd addToLibrary(const std::string& library, const chemcore::Structure& s, std::string_view name,
                        std::string& message);

enum class LibraryRemove { Removed, LibraryDeleted, Changed, Failed };
// Removes the entry (from its name line through its "$$$$" line). The last
// entry takes the library file with it (LibraryDeleted). Changed when the
// file no longer holds that name at that record (list it again).
LibraryRemove removeFromLibrary(const std::string& library, const LibraryEntry& entry, std::string& message);

// The name dialog "Name for Library Structure": the name it starts with, and
// "Add to Library": a blank name is refused with its message, else the name
// is the trimmed text.
std::string libraryNameProposal(std::string_view currentName);
[[nodiscard]] bool acceptLibraryName(std::string_view typed, std::string& name, std::string& message);

// Texts of the library's dialogs and messages.
inline constexpr const char* kSaveLibraryCaption = "Save Structure to Own Structure Library";
inline constexpr const char* kOpenLibraryCaption = "Open Own Structure Library";
inline constexpr const char* kLibraryFilter = "Structure Library (*.sdf)|*.sdf";
inline constexpr const char* kNameDialogCaption = "Name for Library Structure";
inline constexpr const char* kUnnamedStructure = "Unnamed Structure";
inline constexpr const char* kAddToLibraryCaption = "Add to Library";
inline constexpr const char* kAbandonAdditionCaption = "Abandon Library Addition";
inline constexpr const char* kNeedNameText = "You must have a name for your structure !";
inline constexpr const char* kAlreadyContainsText = "Library already contains ";  // + name
inline constexpr const char* kNoLibraryHereText = "No file containing own structures in this directory";
inline constexpr const char* kNothingHighlightedText = "No structure has been highlighted for removal from the library";
inline constexpr const char* kEraseQuestion =
    "Erase highlighted structure from library ? Confirm by clicking Yes now ...";
inline constexpr const char* kLibraryEmptyText = "Your library file is empty and will be deleted";
inline constexpr const char* kLibraryListHint = "To load a library structure, double-click on its name in the list.";
std::string addedToLibraryText(std::string_view name);  // "Added " + name + " to library"
std::string
libraryTooLongText();  // "This list can only show the first 99 structures (your library has more than that)"

}  // namespace talvex::spec
