// "Is this ligand in the database?": the ligands that are the compound of the
// chosen structure, found through the identity index (talvex/db/
// LigandIdentity.h) and put on the ligand list — the class/structure
// window's "Find Identical Ligands" and "orvale ligands --identical". The
// index finds the ligands that are the same compound whatever the drawing,
// the atom order or the protonation; their InChIKeys then tell which are the
// structure to the last detail (stereo, isotopes, charge) and which are
// another form of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chemcore/SdfMol.h"
#include "chemformats/Identifiers.h"
#include "platform/Dialogs.h"
#include "talvex/db/Database.h"
#include "talvex/db/LigandIdentity.h"
#include "talvex/spec/LigandSearch.h"
#include "talvex/spec/Specifications.h"

namespace talvex::spec {

struct IdenticalLigand {
  std::int32_t record = 0;
  bool sameInchiKey = false;  // the same InChIKey as the structure (else another form of the compound)
};

enum class IdentityOutcome { Found, NoneFound, NoIndex, NoStructure, Busy };

struct IdentitySearchResult {
  IdentityOutcome outcome = IdentityOutcome::NoStructure;
  std::vector<IdenticalLigand> ligands;  // in record order
  std::string inchiKey;                  // of the structure; empty when it has none
};

// IdenticalBitBtnClick: the structure chosen on the page (read again from its
// source unless it was read since the window last closed) is looked up; the
// ligands found are added to the ligand list as a search adds them (the
// summary reads "  identical : " and the structure's name) and a message says
// how many there are, how many share the structure's InChIKey and, when the
// list did not take them all, how many were added and why the others were not
// (already listed, deleted, cited by no experiment, the list full). Without a
// chosen structure: kNoStructureChosenText; without a usable index:
// kNoIdentityIndexText. Nothing happens while the specifications are busy.
IdentitySearchResult IdenticalBitBtnClick(Specifications& s, db::Database& database, db::LigandIdentity& index,
                                          LigandPage& page, chemcore::SdfMol& mol, platform::Dialogs& dialogs);

// The canonical SMILES, InChI and InChIKey of a ligand record's stored
// structure (not ok, with the reason, when it has none); the ligand table is
// left on the record.
chemformats::Identifiers ligandIdentifiers(db::Database& database, std::int32_t record);

// What became of the ligands a look-up found: put on the list, or why not.
struct IdenticalLigandsListed {
  int added = 0;
  int alreadyListed = 0;
  int deleted = 0;  // records carrying the deletion mark
  int uncited = 0;  // cited by no experiment (the full edition lists none of those)
  int noRoom = 0;   // the list was full
};

// The message after a look-up that found `found` ligands, `same` of them with
// the structure's InChIKey; when not all of them went on the list, how many
// did and why the others did not.
std::string identicalLigandsText(int found, int same, const IdenticalLigandsListed& listed);

inline constexpr const char* kNoStructureChosenText = "No structure chosen to look for";
inline constexpr const char* kNoIdentityIndexText =
    "The identity index (LigIdent.nsx) is missing or does not fit the ligand file: \"Use Database\" builds it where "
    "the database folder can be written";
inline constexpr const char* kNoIdenticalLigandText = "No ligand of the database is this compound";
inline constexpr const char* kIdenticalButtonCaption = "Find Identical Ligands";

}  // namespace talvex::spec
