/*
 * Checks that startup reads the settings file's own section and that saveSetting rewrites only the
 * value it changes, keeping other sections, comments, blank lines and CRLF endings byte for byte.
 * It also checks that a malformed or read-only settings file is reported through one scripted
 * dialog and never written. Each test gets a fresh folder from SetUp, and TearDown gives the file
 * back its owner permissions before the folder is removed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ScriptedDialogs.h"
#include "talvex/session/TalvexSubs.h"
#include "talvex/demodb/TestSupport.h"

namespace fs = std::filesystem;
using namespace talvex;

namespace {
// Binary mode keeps the "\r\n" endings, so the byte-exact comparisons below see them.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct SettingsTest : ::testing::Test {
  void SetUp() override {
    dir = testsupport::freshTestFolder("orvale-ini");
    ini = dir / "norwell.ini";
  }
  void TearDown() override {
    // Adds back the permissions the read-only case takes away before the folder is deleted.
    fs::permissions(ini, fs::perms::owner_all, std::filesystem::perm_options::add);
    fs::remove_all(dir);
  }
  fs::path dir, ini;
  platform::ScriptedDialogs dialogs;
  session::StartupState state;
};
}  // namespace

TEST_F(SettingsTest, ReadsOwnSectionAndKeepsOthers) {
  std::ofstream(ini, std::ios::binary)
      << "; shared settings\r\n[Equivane]\r\nx=1\r\n\r\n[talvex]\r\nwork path = /data/lists\r\n"
         "Metals=/CuNiZn/\r\n";
  // The section "[talvex]" and the key "work path" are matched although their case and spacing
  // differ from the names used when saving.
  session::initStartup(state, db::Edition::Mini, dir.string(), "help", ini.string(), dialogs);
  // The work path is given a trailing slash, and the slashes around "/CuNiZn/" are dropped for
  // OwnMetalGroup.
  EXPECT_EQ(state.WorkPath, "/data/lists/");
  EXPECT_EQ(state.OwnMetalGroup, "CuNiZn");
  // Only the Metals line changes; the [Equivane] section, the comment line and the spaces around
  // "=" in the work path line stay as they were.
  ASSERT_TRUE(session::saveSetting(state, "Metals", "/CoFe/", dialogs));
  EXPECT_EQ(readAll(ini),
            "; shared settings\r\n[Equivane]\r\nx=1\r\n\r\n[talvex]\r\nwork path = /data/lists\r\nMetals=/CoFe/\r\n");
  // A second program's section is added after the others.
  session::initStartup(state, db::Edition::Full, dir.string(), "help", ini.string(), dialogs);
  EXPECT_NE(readAll(ini).find("[OrvaleQuery]\r\nWork Path=\r\nMetals=//\r\n"), std::string::npos);
  // No dialog was shown by either startup.
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SettingsTest, BadOrReadOnlyFilesAreReportedAndLeftAlone) {
  const std::string bad = "[Talvex]\r\nthis line is not a setting\r\n";
  std::ofstream(ini, std::ios::binary) << bad;
  session::initStartup(state, db::Edition::Mini, dir.string(), "help", ini.string(), dialogs);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_NE(dialogs.shown[0].find(ini.string()), std::string::npos);
  EXPECT_NE(dialogs.shown[0].find("line 2"), std::string::npos);
  // The work path falls back to the start folder when the file cannot be read.
  EXPECT_EQ(state.WorkPath, state.StartDir);
  // After a bad file the setting is refused, and the file keeps its bad text.
  EXPECT_FALSE(session::saveSetting(state, "Work Path", "/x", dialogs));
  EXPECT_EQ(readAll(ini), bad);

  std::ofstream(ini, std::ios::binary | std::ios::trunc) << "[Other]\r\nk=v\r\n";
  fs::permissions(ini, fs::perms::owner_read);
  dialogs.shown.clear();
  // The Mini section is missing here and would have to be added, but the file cannot be written.
  session::initStartup(state, db::Edition::Mini, dir.string(), "help", ini.string(), dialogs);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_NE(dialogs.shown[0].find("read-only"), std::string::npos);
  EXPECT_EQ(readAll(ini), "[Other]\r\nk=v\r\n");
}
