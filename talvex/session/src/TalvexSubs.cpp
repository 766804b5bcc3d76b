/*
 * Fills the start-up state at launch: edition names, folders, a read-only test, settings, user
 * name and structure availability. initStartup resets the whole state and then derives each field
 * in order; saveSetting later writes single keys through the same IniFile. The version and about
 * texts read Version and DataVersion, the latter filled in by Use Database.
 */
#include "talvex/session/TalvexSubs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "xbase/Table.h"

namespace talvex::session {

namespace fs = std::filesystem;

namespace {

// An empty folder becomes "./", so every result can be joined with a file name.
std::string withSlash(std::string dir) {
  if (dir.empty()) dir = ".";
  if (dir.back() != '/') dir += '/';
  return dir;
}

// True when a file can be created in the folder (and is removed again).
bool folderWritable(const std::string& dir) {
  // Only creation is probed: a file named test.tmp is created and removed again.
  const std::string probe = dir + "test.tmp";
  std::FILE* f = std::fopen(probe.c_str(), "wb");
  if (!f) return false;
  std::fclose(f);
  std::remove(probe.c_str());
  return true;
}

// The login name: $USER, else the password entry's name; empty when neither is known.
std::string loginName() {
  // An empty $USER counts as unset.
  if (const char* user = std::getenv("USER"); user && *user) return user;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name && *entry->pw_name) return entry->pw_name;
  return {};
}

}  // namespace

// Unlike the data folder, any non-empty XDG_CONFIG_HOME is used; with no HOME the fallback is
// "./.config".
std::string defaultSettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string dir;
  if (config && *config) {
    dir = config;
  } else {
    const char* home = std::getenv("HOME");
    dir = std::string(home && *home ? home : ".") + "/.config";
  }
  return withSlash(dir) + "norwell.ini";
}

void initStartup(StartupState& s, db::Edition edition, const std::string& startDir, const std::string& helpDir,
                 const std::string& settingsPath, platform::Dialogs& dialogs) {
  const auto& info = db::editionInfo(edition);
  // Resetting the state first means a repeated call starts from defaults, including Settings and
  // SettingsWritable.
  s = StartupState{};
  s.Edition = edition;
  s.ProgramName = info.programName;
  s.Version = info.version;
  s.StartDir = withSlash(startDir);
  s.DatabaseDir = s.StartDir + s.ProgramName + "/";
  s.HelpFile = withSlash(helpDir) + s.ProgramName + ".html";
  s.BackgroundHelpFile = withSlash(helpDir) + "Backgnd.html";
  s.OverviewTopic = edition == db::Edition::Full ? "Overview_of_Orvale" : "Overview_of_Mini_Orvale";
  s.ReadOnlyMedia = !folderWritable(s.StartDir);
  s.VersionLine = "Version " + s.Version;

  // Settings: the program's section with "Work Path" and "Metals".
  s.SettingsPath = settingsPath;
  std::string error;
  // On a failed load the file is left untouched and, since load cleared its lines, every value()
  // below falls back to its default.
  if (!s.Settings.load(settingsPath, error)) {
    s.SettingsWritable = false;
    dialogs.inform(error, platform::Severity::Warning);
  } else if (!s.Settings.hasSection(s.ProgramName)) {
    s.Settings.setValue(s.ProgramName, "Work Path", "");
    s.Settings.setValue(s.ProgramName, "Metals", "//");
    std::error_code ec;
    fs::create_directories(fs::path(settingsPath).parent_path(), ec);
    if (!s.Settings.save(error)) {
      s.SettingsWritable = false;
      dialogs.inform(error, platform::Severity::Warning);
    }
  }
  const std::string work = s.Settings.value(s.ProgramName, "Work Path").value_or("");
  // An empty "Work Path" means the start folder.
  s.WorkPath = work.empty() ? s.StartDir : withSlash(work);
  std::string metals = s.Settings.value(s.ProgramName, "Metals").value_or("");
  // Every '/' is removed, so the default "//" leaves an empty metal group.
  std::erase(metals, '/');
  s.OwnMetalGroup = metals;
  // The user name comes from the settings first, then the login name, then a fixed fallback.
  s.UserName = s.Settings.value(s.ProgramName, "User Name").value_or("");
  if (s.UserName.empty()) s.UserName = loginName();
  if (s.UserName.empty()) s.UserName = "Orvale user";

  // Structures: the structure-bearing ligand table decides the field shift.
  s.StructuresAvailable = xbase::fileExists(s.DatabaseDir + db::ligandTableFile(edition, true));
  s.ShowStructures = s.StructuresAvailable;
  s.LigandFieldShift = db::ligandFieldShift(s.StructuresAvailable);
  s.TemplatesFile = s.StartDir + "templates.sdf";
  // The templates count only when structures are available.
  s.TemplatesExists = s.StructuresAvailable && xbase::fileExists(s.TemplatesFile);
}

// After the first failure, later calls return false without another warning, so each run reports a
// failure only once.
bool saveSetting(StartupState& s, const std::string& key, const std::string& value, platform::Dialogs& dialogs) {
  if (!s.SettingsWritable) return false;
  s.Settings.setValue(s.ProgramName, key, value);
  std::string error;
  if (s.Settings.save(error)) return true;
  s.SettingsWritable = false;
  dialogs.inform(error, platform::Severity::Warning);
  return false;
}

std::string versionNumbersText(const StartupState& s) {
  return "Software version = " + s.Version + "\r\n\r\nData version = " + s.DataVersion;
}

std::string aboutText(const StartupState& s) {
  std::string t = s.ProgramName + " Vn. " + s.Version;
  if (!s.DataVersion.empty()) t += "\r\n               Data Version " + s.DataVersion;
  t += "\r\n\r\nRuns on Linux desktops (X11 and Wayland) with Qt 6.";
  // Only the Full edition gets the full-database text; every other edition gets the mini-database
  // text.
  t += s.Edition == db::Edition::Full
           ? "\r\n\r\nOrvale: a database of all significant published metal-ligand stability constants."
           : "\r\n\r\nMini-Orvale: a mini-database of selected metal-ligand stability constants.";
  return t;
}

}  // namespace talvex::session
