// The query program's side of the speciation hand-off: the block of text
// lines that carries an experiment's constants (and, for a metal experiment,
// those of a protonation experiment of the same ligand) to the speciation
// program, which reads it at its start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "talvex/db/Database.h"

namespace talvex::calc {

inline constexpr const char* kNoProtonationText = "No protonation constants found - add them manually later";

struct HandoffBlock {
  // 11 lines, or 20 when a metal experiment goes with a protonation
  // experiment: the marker, the ligand's name, one or two experiment blocks
  // of nine lines. Fields as stored (Windows-1252 bytes), but K1 cleaned of
  // its marks, and for a ligand whose name holds "Hydroxide" beta2 too (the
  // speciation program works out its hydroxo species from both numbers).
  std::vector<std::string> lines;
  bool protonationFound = false;  // a metal experiment found its protonation experiment
  // The lines, each ended by CR LF.
  std::string text() const;
};

// Builds the block for experiment record `record` of the database's
// experiment table. A metal experiment looks for its ligand's protonation
// experiment (full edition: the first from the same reference in the
// ligand/metal/reference order; mini edition: the ligand's first) and, when
// there is none, says "No protonation constants found - add them manually
// later" and hands over its own block alone. The experiment, ligand and
// metal tables are left on the experiment's records. False with a message
// when the record or an index file cannot be read.
[[nodiscard]] bool buildHandoffBlock(db::Database& database, std::int32_t record, platform::Dialogs& dialogs,
                                     HandoffBlock& block, std::string& error);

}  // namespace talvex::calc
