// The page "Specify Ligands": its entry boxes with their key rules, the
// normalisation of a typed formula, the ligand search by formula, name, CAS
// number and class (exact, at the start, anywhere, falling back by itself),
// the class-only search and the details box of a listed ligand.
//
// The window holds a LigandPage, calls ligandBoxKey() from the boxes' key
// filters and LigDoNewClick() from "Search"; the search writes its patterns
// back into the page so that the boxes show what was searched.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Dialogs.h"
#include "talvex/db/Database.h"
#include "talvex/spec/PageKeys.h"
#include "talvex/spec/Specifications.h"
#include "talvex/spec/StructureSelection.h"

namespace talvex::spec {

// The three entry boxes that take part in the search.
enum class LigandBox { EmpFrm, Name, Cas };
// Where Enter moves the focus: the next box, or the "Search" button.
enum class LigandFocus { EmpFrm, Name, Cas, SearchButton };

struct LigandPage {
  std::string sEmpFrm;  // "Empirical Formula :"
  std::string sName;    // "Name (short/full):"
  std::string sCAS;     // "CAS Number :"
  MatchMethod matchMethod = MatchMethod::None;
  // The class/structure key: one class code, "@" for a drawn structure,
  // empty for none; with the text the class/structure window gives for it.
  std::string ClassCodes;
  std::string classDescription;
  bool casMsgVisible = true;             // CAS_msg "(not all CAS numbers correct)"
  bool fullDetailsLabelVisible = false;  // FullDetailsLabel
  bool searchEnabled = false;            // LigDoNew and its menu item
  // What the class/structure window chose and shows (ClassStructure.h).
  StructureSelection classStructure;

  // The text of one of the three boxes.
  std::string& text(LigandBox box);
};

// ---- entry boxes -------------------------------------------------------------

int ligandBoxMaxLength(LigandBox box);  // 20 / 25 / 11
bool ligandBoxAccepts(LigandBox box, char c);
LigandFocus enterMovesTo(LigandBox box);

// The key filter of a box: a key the box does not accept is dropped
// (false); an accepted one enables "Search". Backspace is always accepted.
// Escape empties the box and is consumed (false).
bool ligandBoxKey(LigandPage& page, LigandBox box, char key);
// A whole text as the box would hold it once typed: characters the box does
// not accept dropped, cut to the box's length.
std::string ligandBoxText(LigandBox box, std::string_view typed);

// ---- classes -----------------------------------------------------------------

struct LigandClass {
  char code;         // the character stored in CLASS; blank for "any"
  const char* line;  // the line of the class list
};
// The class list as SetLgCls fills it: 33 lines.
const std::array<LigandClass, 33>& SetLgCls();
// A class's name as the details box shows it: its line trimmed, the text up
// to and including "donors" and the blank after it removed.
std::string ligandClassName(char code);

// The class/structure window (shown modally by "Specify Class/Structure").
// It sets ClassCodes and the class description of the page.
struct ClassStructureWindow {
  virtual void showModal(LigandPage& page) = 0;
  virtual ~ClassStructureWindow() = default;
};
// LigClListSeeClick: shows the window; refused while a search runs.
bool LigClListSeeClick(const Specifications& s, LigandPage& page, ClassStructureWindow& window);
// Chooses a class of the list as the window's class list does: ClassCodes
// becomes its code and the description its class name (trimmed); the blank
// code chooses none. False for a code not in the list.
bool chooseLigandClass(LigandPage& page, char code);

// The sub-structure test of a drawn-structure specification ("@"): true when
// the drawn structure occurs in the ligand at the table's current record.
struct StructureTest {
  virtual bool LigandMatches(db::Database& database) = 0;
  virtual ~StructureTest() = default;
};

// ---- the search --------------------------------------------------------------

// Tidies a typed formula: capitals after digit runs, "C6" as "C6H", and the
// element groups in C, H, N, O, then alphabetical order.
std::string NormaliseFormula(std::string_view text);

enum class LigandSearchResult {
  NothingToMatch,  // no formula, name, CAS number or class
  Refused,         // another search or match is running
  Cancelled,       // the class question was answered Cancel
  Failed,          // an index file could not be opened (message shown)
  Searched,
};

struct LigandSearchOptions {
  // The drawn-structure test; without one a "@" specification matches nothing.
  StructureTest* structure = nullptr;
};

// LigDoNewClick / LigDoNew1Click: the ligand search of one click of "Search".
LigandSearchResult LigDoNewClick(Specifications& s, db::Database& database, LigandPage& page,
                                 platform::Dialogs& dialogs, const LigandSearchOptions& options = {});
// LQuit_BtnClick: the Abort button of a running search.
inline void LQuit_BtnClick(Specifications& s) { s.AbortRequested = true; }

// LigSpecClrClick: empties the boxes, the method and the class or structure
// choice (forgetting one put aside by "&Omit Structures"), then clears the
// list as the user does (asking first).
bool LigSpecClrClick(Specifications& s, LigandPage& page, platform::Dialogs& dialogs);

// ---- details -----------------------------------------------------------------

// The last line of the details box: why no structure window was shown.
enum class StructureNote { Suppressed, NoStructureData, NotAvailable };
// Where the details were asked for: a line of the ligand list, or a row of the
// browse grid (whose box names the record number and accession number, ends
// with a line break and leaves the ligand table on the record).
enum class DetailsOrigin { LigandList, Browse };
inline constexpr const char* kStructureFromNameText = "Structure : from the name (made by OPSIN at import, not drawn)";
// The text of the details box of a ligand record; a ligand with a structure
// also shows its canonical SMILES, InChI and InChIKey before the note, and
// kStructureFromNameText when the structure was made from its name (an
// imported ligand).
std::string ligandDetailsText(db::Database& database, std::int32_t record, StructureNote note,
                              DetailsOrigin origin = DetailsOrigin::LigandList);

// Message texts.
inline constexpr const char* kNoLigandSpecificationText = "No ligand specification to match !";
inline constexpr const char* kNoLigandMethodText =
    "You had not selected a method for matching - the Exact button has been set for you (that way you get most "
    "chance of a suitable match)";
inline constexpr const char* kCasWildcardText = "You cannot use a wildcard * in the middle of a CAS number";
// What a press on the empty list shows.
inline constexpr const char* kNoDetailsText = "No ligands for which to show details";
inline constexpr const char* kAddClassQuestion =
    "Add all ligands in this class to the ligand list ? Confirm by clicking Yes now, or click No to use this class "
    "as a filter ...";

}  // namespace talvex::spec
