// The experiment list as a CSV table for spreadsheet programs and data tools:
// a header row, then one row per experiment in list order; UTF-8, commas,
// "." decimals, fields quoted where they hold a comma, a quote or a line
// break, rows ended by CR LF.
#pragma once

#include <string>
#include <vector>

#include "talvex/db/Database.h"
#include "talvex/match/ExperimentList.h"

namespace talvex::display {

// The column names of the header row.
const std::vector<std::string>& csvColumns(db::Edition edition);

// The table for list positions first .. last (kept within the list). False
// with a message when an experiment cannot be read.
[[nodiscard]] bool experimentListCsv(db::Database& database, const match::ExperimentList& list, int first, int last,
                                     db::Edition edition, std::string& csv, std::string& error);

}  // namespace talvex::display
