// The header of a dBase table file: version, record count and layout, and the
// field descriptors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/Table.h"

namespace xbase::detail {

struct Field {
  std::string name;  // upper case
  char type = 'C';
  int width = 0;
  int decimals = 0;
  int offset = 0;  // within the record, after the deletion flag byte
};

struct TableHeader {
  std::uint8_t version = 0x03;
  std::uint32_t headerLen = 0;
  std::uint32_t recLen = 0;
  std::int32_t count = 0;
  std::vector<Field> fields;
};

// Offset of the record count in the header, and the bytes of the header that
// change when records are added (version, date, count).
constexpr std::size_t kCountOffset = 4;
constexpr std::size_t kHeaderPrefix = 32;

// Reads and checks the header at the start of a table file's bytes (the whole
// file: the records it counts must be there). On failure why says what is wrong.
bool parseTableHeader(std::string_view file, TableHeader& header, std::string& why);
// The header of a new, empty table with these fields, followed by the
// end-of-file mark.
std::string newTableFile(const std::vector<FieldDef>& fields);
// Writes today's date into the header's date bytes.
void stampDate(char* header);

// Version bytes of FoxPro tables (binary memo block numbers, .fpt memo files)
// and dBase IV tables (memo blocks with their own headers).
bool foxVersion(std::uint8_t version);
bool dbase4Version(std::uint8_t version);

// A stored value without the blanks and zero bytes that pad it on the right.
std::string_view trimFieldPadding(std::string_view value);

}  // namespace xbase::detail
