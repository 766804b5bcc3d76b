// The records of an SD file as lines, for building the stored structures of
// the ligand table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace chemcore {

// One molfile record as its lines: name (header line 1), atom and bond lines as
// they stand (cut at 80 characters), except that the charges, radicals and
// isotopes of the property block are written into the atom lines' columns.
struct MolRecord {
  std::string name;
  std::vector<std::string> atomLines;
  std::vector<std::string> bondLines;
};

// Splits the text of an SD file (or one molfile) into records. Each record is
// three header lines, the counts line, the atom and bond blocks, then anything
// up to "$$$$" (or the end). Returns false with a message naming the record
// on a malformed counts line, a file that ends inside the atom or bond block,
// or a property line the atom lines cannot hold.
[[nodiscard]] bool splitSdRecords(std::string_view text, std::vector<MolRecord>& records, std::string& error);

}  // namespace chemcore
