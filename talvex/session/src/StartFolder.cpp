/*
 * Decides which folder holds the database folder: the current folder first, then the user's data
 * folder, copying the demo database there when neither has one. startFolderPlaces gathers the
 * candidate places, and databaseStartFolder walks them in that order, returning the folder with
 * flags for found and copied.
 */
#include "talvex/session/StartFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace talvex::session {

namespace fs = std::filesystem;

namespace {

// The error_code overload turns an unreadable path into "not a folder" instead of an exception.
bool isFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Every file and folder of `from` that `to` lacks, each copied file made
// writable by its owner (an installed demo's files are read-only).
bool copyFolder(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) return false;
  // The loop stops at the first iteration error, and the function then returns false.
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path target = to / it->path().filename();
    if (it->is_directory(ec)) {
      if (!copyFolder(it->path(), target)) return false;
    } else if (!fs::exists(target, ec)) {
      if (!fs::copy_file(it->path(), target, ec)) return false;
      // A failed permission change is cleared, so it does not count as a failed copy.
      fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
      ec.clear();
    }
  }
  return !ec;
}

}  // namespace

StartFolderPlaces startFolderPlaces(const std::string& buildDemo) {
  StartFolderPlaces places;
  std::error_code ec;
  places.current = fs::current_path(ec).string();
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // XDG_DATA_HOME counts only when absolute; with neither it nor HOME set, userData stays empty
  // and no copy is made.
  if (dataHome && *dataHome == '/')
    places.userData = (fs::path(dataHome) / "orvale").string();
  else if (home && *home)
    places.userData = (fs::path(home) / ".local/share/orvale").string();
  // /proc/self/exe gives the running binary, so <prefix>/bin/x maps to <prefix>/share/orvale/demo
  // whenever <prefix>/share/orvale exists.
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  const fs::path installed = ec ? fs::path() : program.parent_path().parent_path() / "share/orvale/demo";
  places.demo = !installed.empty() && isFolder(program.parent_path().parent_path() / "share/orvale")
                    ? installed.string()
                    : buildDemo;
  return places;
}

StartFolder databaseStartFolder(const std::string& databaseFolder, const StartFolderPlaces& places) {
  StartFolder start{places.current, false, false};
  if (isFolder(fs::path(places.current) / databaseFolder)) {
    start.found = true;
    return start;
  }
  if (places.userData.empty()) return start;
  const fs::path user(places.userData);
  if (isFolder(user / databaseFolder)) return {places.userData, true, false};
  const fs::path source = fs::path(places.demo) / databaseFolder;
  if (places.demo.empty() || !isFolder(source)) return start;
  // The copy goes to "<name>.partial", with any leftover removed first, and is renamed only once
  // complete.
  const fs::path partial = user / (databaseFolder + ".partial");
  std::error_code ec;
  fs::remove_all(partial, ec);
  // The comma expression renames first and then tests the rename's error code.
  if (!copyFolder(source, partial) || (fs::rename(partial, user / databaseFolder, ec), ec)) {
    fs::remove_all(partial, ec);
    return start;
  }
  // Loose files beside the demo database, such as templates.sdf, are copied when absent; their
  // errors are ignored because the database is already in place.
  for (fs::directory_iterator it(places.demo, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileError;
    const fs::path target = user / it->path().filename();
    if (it->is_regular_file(fileError) && !fs::exists(target, fileError)) {
      fs::copy_file(it->path(), target, fileError);
      fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, fileError);
    }
  }
  return {places.userData, true, true};
}

}  // namespace talvex::session
