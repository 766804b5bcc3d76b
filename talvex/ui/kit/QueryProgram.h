// What the feature windows use of the running query program: its start-up
// state, database, query and dialogs, the settings every window shares, and
// the few things a window asks of the main window or of another feature's
// window. The program implements it; the feature folders include no window
// of another folder and reach the others only through this.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "chemdraw/MoleculePainter.h"
#include "platform/Dialogs.h"
#include "talvex/db/Database.h"
#include "talvex/db/LigandIdentity.h"
#include "talvex/db/LigandScreen.h"
#include "talvex/match/QueryState.h"
#include "talvex/session/TalvexSubs.h"
#include "talvex/spec/LigandSearch.h"

namespace chemcore {
struct SdfMol;
}
class MainLink;

class QueryProgram {
 public:
  explicit QueryProgram(platform::Dialogs& d) : dialogs(d) {}
  QueryProgram(const QueryProgram&) = delete;
  QueryProgram& operator=(const QueryProgram&) = delete;
  virtual ~QueryProgram() = default;

  talvex::session::StartupState state;
  talvex::db::Database database;
  talvex::QueryState query;  // the specifications and the experiment list
  platform::Dialogs& dialogs;

  // The view settings of every structure picture (the structure viewer's
  // controls change them).
  chemdraw::ViewSettings structureView;

  // The speciation program: the folder the user located it in (empty until
  // then), where the build put it, and a file the hand-off block also goes
  // to (tests, desktops without a shared clipboard).
  QString equivaneDir, equivaneBuildPath, handoffFile;

  // The structure editor: the folder the user located it in (empty until
  // then) and where the build put it.
  QString molvaneDir, molvaneBuildPath;

  // The ligand structure screen "Use Database" builds; the structure search
  // passes over ligands it rules out.
  talvex::db::LigandScreen ligandScreen;
  // The identity index "Use Database" builds; "Find Identical Ligands" looks
  // structures up in it.
  talvex::db::LigandIdentity ligandIdentity;

  // The list file the program was started with, reloaded (and forgotten)
  // once "Use Database" has opened the database.
  QString pendingListFile;

  // Printing goes to this PDF file without asking when set (tests, scripts).
  QString printToFile;

  // True when an experiment list or any specification exists (filled in by
  // the specification pages).
  bool hasExperimentList() const { return !query.experiments.empty(); }
  bool hasSpecifications() const { return !query.AllEmpty; }

  // The main window, or null while it is not made.
  virtual MainLink* mainLink() = 0;

  // The program's structure record (the structure viewer holds it): the
  // structure drawn, loaded or chosen last.
  virtual chemcore::SdfMol& structureRecord() = 0;
  // The structure viewer's data memo shows `text` (a molfile handed over).
  virtual void showStructureData(const QString& text) = 0;
  // Ligand details, from a line of the ligand list or a row of the browse
  // grid: with structures shown, the structure viewer (modal) when the
  // ligand's structure loads; otherwise the details box.
  virtual void showLigandDetails(std::int32_t ligandRecord, talvex::spec::DetailsOrigin origin) = 0;
  // The class/structure window of the ligand page.
  virtual talvex::spec::ClassStructureWindow& ligandClassStructure() = 0;

  // The browse page's full display shows the experiment at `record`;
  // `returnToBrowse` runs when it is left for the browse page.
  virtual void showBrowsedExperiment(std::int32_t record, std::function<void()> returnToBrowse) = 0;
  // Hides the browse page's full display when it was made.
  virtual void hideBrowsedExperiment() = 0;
  // The condensed display of the list browse's "See constants" made;
  // `closed` runs when it is closed.
  virtual void showCondensedForBrowse(talvex::spec::ListKind kind,
                                      std::function<void(talvex::spec::ListKind)> closed) = 0;
};
