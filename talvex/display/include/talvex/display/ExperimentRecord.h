// One experiment of the database with its ligand, metal and reference, read
// from the open tables, and the tracking state the displays keep between
// experiments.
//
// Text fields are converted from the tables' Windows-1252 bytes to UTF-8 as
// they are read (plain ASCII, which is what the tables hold in practice, is
// unchanged); blank padding is kept. Column rules that count characters
// (FULL_NAME's character 99, "first 40 characters") count UTF-8 characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "talvex/db/Database.h"

namespace talvex::display {

// One experiment with its ligand, metal and reference, fields as stored (not trimmed).
struct ExperimentRecord {
  std::int32_t experimentRecord = 0;  // record number in the experiment table
  int ligandRecord = 0;               // LIGANDID
  int metalNumber = 0;                // METALNUM (metal record = metalNumber + 1)
  // experiment fields (empty when the edition has none)
  std::string REFYR, REFIN, METHOD, MEDIUM, TEMP, CONC, CALIB, K1VAL, K2VAL, B2VAL, COMM1, COMM2, IUPAC;
  std::array<std::string, 4> BETA;  // BETA1..BETA4
  std::array<bool, 4> IFLAG{};      // IFLAG1..IFLAG4 ("T" stored)
  // ligand
  std::string EMPFORM, FULL_NAME, SH_NAME, CAS_NO, CLASS, OLDLIGID;
  // metal
  std::string MFORM;
  // reference (full edition; found by seeking the short reference); referenceRecord 0 when not found
  std::int32_t referenceRecord = 0;
  std::string SHRFYR, SHRFIN, JOURNL, AUTHOR;
};

// Reads experiments one after the other: the field positions and the reference table's short-reference order
// are looked up once. The reader positions the experiment, ligand, metal and reference tables; the reference
// table's current order is given back after each seek.
class ExperimentReader {
 public:
  explicit ExperimentReader(db::Database& database);
  // False when the experiment record does not exist. A missing ligand, metal or reference leaves its fields empty.
  [[nodiscard]] bool read(std::int32_t record, ExperimentRecord& out);
  // Reads reference record `record` into the reference fields of `out` (referenceRecord 0 when there is none).
  [[nodiscard]] bool readReference(std::int32_t record, ExperimentRecord& out);

 private:
  void findReference(ExperimentRecord& out);
  db::Database& database_;
  int referenceOrder_ = -1;  // the short-reference order of the reference table; 0 when it cannot be opened
};

// Reads experiment `record` and its ligand, metal and reference from the open tables of `database`
// (restoring nothing; positions the tables). False when the record does not exist.
[[nodiscard]] bool readExperiment(db::Database& database, std::int32_t record, ExperimentRecord& out);

// Tracking state kept between experiments (repeated items drawn black instead of red).
struct Tracking {
  int lastLigand = 0;
  int lastMetal = -1;
  std::string lastShortReference;
};

}  // namespace talvex::display
