// When a file made from the ligand table (the structure screen, the identity
// index) was loaded: its size and time and the number of ligand records. A
// changed stamp means the file or the table changed since: load again.
#pragma once

#include <cstdint>
#include <filesystem>

namespace talvex::db {

struct LigandFileStamp {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time{};
  std::int32_t records = 0;
  bool operator==(const LigandFileStamp&) const = default;
};

}  // namespace talvex::db
