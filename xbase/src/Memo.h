// The memo file of a table: dBase III and IV .dbt files and FoxPro .fpt files.
// The reading and writing of memo texts are members of the table state
// (Memo.cpp); this is the open file they work on.
#pragma once

#include <cstdint>
#include <string>

namespace xbase::detail {

struct MemoFile {
  enum class Kind { None, Dbt3, Dbt4, Fpt };
  Kind kind = Kind::None;
  int fd = -1;
  std::string path;
  std::uint32_t blockSize = 512;
  std::uint64_t size = 0;
  std::uint32_t nextFree = 1;
  // The memo file of a table opened read-only is mapped: reading a memo
  // copies it straight from the map instead of asking the system each time.
  const char* map = nullptr;
};

// Unmaps and closes the file and forgets it.
void closeMemoFile(MemoFile& memo);
// The content of a new, empty dBase III memo file.
std::string newMemoFile();

}  // namespace xbase::detail
