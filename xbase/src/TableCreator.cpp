// Creating new, empty tables (with their memo files).
#include <string>

#include "Files.h"
#include "Memo.h"
#include "TableHeader.h"
#include "textkit/ReplacementFile.h"
#include "textkit/Text.h"
#include "xbase/Table.h"

namespace xbase {

// The announced field count is checked by addField and again by finish.
TableCreator::TableCreator(std::string_view path, int fieldCount) : path_(path), expected_(fieldCount) {}

bool TableCreator::addField(std::string_view name, char type, int width, int decimals) {
  try {
    // Names are stored trimmed and in capitals, so the duplicate check below ignores case.
    const std::string n = textkit::upperAscii(textkit::trimBlanks(name));
    const char t = textkit::upperAscii(type);
    auto bad = [&](const std::string& why) {
      error_ = "Cannot add field " + std::string(name) + ": " + why + ".\rFile: " + path_;
      return false;
    };
    // At most 10 characters, so the name fits the 11-byte slot of the header descriptor.
    if (n.empty() || n.size() > 10) return bad("a field name has 1 to 10 characters");
    for (char c : n)
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return bad("bad character in the name");
    if (n[0] >= '0' && n[0] <= '9') return bad("a field name begins with a letter");
    for (const auto& f : fields_)
      if (f.name == n) return bad("the name is used twice");
    switch (t) {
      case 'C':
        if (width < 1 || width > 254) return bad("width must be 1 to 254");
        decimals = 0;
        break;
      case 'N':
      case 'F':
        if (width < 1 || width > 20) return bad("width must be 1 to 20");
        // A field with decimals needs room for the point and a leading digit. Width 5 allows at
        // most 3 decimals; 0 decimals is always accepted.
        if (decimals < 0 || (decimals > 0 && decimals > width - 2)) return bad("too many decimals");
        break;
      case 'L':
        // Logical, date and memo fields have fixed widths, and the caller's width is ignored.
        width = 1;
        decimals = 0;
        break;
      case 'D':
        width = 8;
        decimals = 0;
        break;
      case 'M':
        width = 10;
        decimals = 0;
        break;
      default: return bad("the type must be C, N, L, D or M");
    }
    // Checked after the field itself is validated, so a bad field reports its own fault first.
    if (static_cast<int>(fields_.size()) >= expected_) return bad("more fields than announced");
    fields_.push_back(FieldDef{n, t, width, decimals});
    return true;
  } catch (...) {
    error_ = "Out of memory.\rFile: " + path_;
    return false;
  }
}

// Returns 1 on success and 0 on failure, with the reason in lastError.
int TableCreator::finish() {
  try {
    if (fields_.empty()) {
      error_ = "A table needs at least one field.\rFile: " + path_;
      return 0;
    }
    if (static_cast<int>(fields_.size()) != expected_) {
      error_ = "The table was announced with " + std::to_string(expected_) + " fields but " +
               std::to_string(fields_.size()) + " were added.\rFile: " + path_;
      return 0;
    }
    bool memo = false;
    // Starts at 1 for the deletion flag byte.
    std::size_t recLen = 1;
    for (const auto& f : fields_) {
      memo = memo || f.type == 'M';
      recLen += static_cast<std::size_t>(f.width);
    }
    // The header stores the record length in 16 bits.
    if (recLen > 65535) {
      error_ = "The record is too long.\rFile: " + path_;
      return 0;
    }
    // Both files are written in full before either replaces an existing one.
    const std::string target = findFile(path_);
    // The memo file takes the table's resolved name with a .dbt extension.
    const std::string memoTarget = memo ? findFile(detail::withExtension(target, ".dbt")) : std::string();
    textkit::ReplacementFile table, memoFile;
    textkit::ReplaceOptions synced;
    synced.durability = textkit::Durability::Synced;
    // Each file is built and synced aside, and commit then puts it in place of any existing file.
    if (!table.open(target, synced) || !table.write(detail::newTableFile(fields_)) || !table.flush()) {
      error_ = "Cannot create the table (" + table.error().reason + ").\rFile: " + target;
      return 0;
    }
    if (memo && (!memoFile.open(memoTarget, synced) || !memoFile.write(detail::newMemoFile()) || !memoFile.flush())) {
      error_ = "Cannot create the memo file (" + memoFile.error().reason + ").\rFile: " + memoTarget;
      return 0;
    }
    // The table first: an empty table beside the old memo file is still whole.
    if (!table.commit()) {
      error_ = "Cannot create the table (" + table.error().reason + ").\rFile: " + target;
      return 0;
    }
    // If this fails, the new table is already in place beside the old memo file.
    if (memo && !memoFile.commit()) {
      error_ = "Cannot create the memo file (" + memoFile.error().reason + ").\rFile: " + memoTarget;
      return 0;
    }
    error_.clear();
    return 1;
  } catch (...) {
    error_ = "Cannot create the table.\rFile: " + path_;
    return 0;
  }
}

const std::string& TableCreator::lastError() const { return error_; }

}  // namespace xbase
