// Whether a file made from the ligand table (the structure screen, the
// identity index) is still the one loaded: the database folder it was loaded
// from, the file's size and time and the number of ligand records then. A
// change means the file or the table changed since: load again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace talvex::db {

struct Database;

class LigandFileWatch {
 public:
  // Remembers the file of the database's folder as loaded now.
  void loaded(const Database& database, std::string_view file);
  void forget();
  bool isLoaded() const { return loaded_; }
  // Brings what was loaded up to date: clear() when the file is gone, load()
  // when it changed since it was loaded (or nothing is loaded), nothing when
  // it is the one loaded. True when what is loaded is usable.
  bool refresh(const Database& database, std::string_view file, const std::function<bool()>& load,
               const std::function<void()>& clear);

 private:
  struct Stamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    std::int32_t records = 0;
    bool operator==(const Stamp&) const = default;
  };
  static bool stampOf(const Database& database, std::string_view file, Stamp& stamp);
  std::string dir_;
  Stamp stamp_;
  bool loaded_ = false;
};

}  // namespace talvex::db
