// A catalogue of damaged databases and surroundings: a table or memo file cut
// short or missing, a header promising more records than the file holds,
// index files of other tables copied over, a settings file of garbage, a
// folder that cannot be written and a full disk. Each ends with a message
// naming the file, loses nothing the user wrote and does not crash.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ScriptedDialogs.h"
#include "talvex/db/IndexFiles.h"
#include "talvex/demodb/Dataset.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/session/UseDatabase.h"
#include "xbase/Fts.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
using namespace talvex;
using talvex::db::Edition;

namespace {

constexpr const char* kSettingsText = "[OrvaleQuery]\r\nWork Path=\r\nMetals=/CuZn/\r\n";

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The file in the folder whose name matches ignoring case.
fs::path inFolder(const fs::path& dir, const std::string& name) { return xbase::findFile((dir / name).string()); }

void cutToHalf(const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }

// A fresh program start on the start folder: the messages it shows.
struct Outcome {
  session::UseDatabaseResult result = session::UseDatabaseResult::Ready;
  std::vector<std::string> shown;
};

class DamagedDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    start = testsupport::freshTestFolder("orvale-damaged-db");
    dir = start / "OrvaleQuery";
    settings = start / "config" / "norwell.ini";
    fs::create_directories(settings.parent_path());
    writeBytes(settings, kSettingsText);
    std::string error;
    ASSERT_TRUE(demodb::writeDatabase(demodb::firstLigands(testsupport::demoData(), 6), dir.string(), {}, error))
        << error;
    const Outcome first = run();
    ASSERT_EQ(first.result, session::UseDatabaseResult::Ready);
    ASSERT_TRUE(first.shown.empty()) << first.shown.front();
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(start);
  }

  Outcome run() {
    session::StartupState state;
    db::Database database;
    db::SilentIndexProgress progress;
    platform::ScriptedDialogs dialogs;
    session::initStartup(state, Edition::Full, start.string(), "help", settings.string(), dialogs);
    Outcome r;
    r.result = session::useDatabase(state, database, progress, dialogs, {});
    r.shown = dialogs.shown;
    database.closeAll();
    return r;
  }

  // run() in a child process after prepare() there; ran is false when
  // prepare() failed. The report holds the messages shown, one per line.
  struct ChildRun {
    bool ran = false;
    std::string report;
  };
  ChildRun runInChild(const std::function<bool()>& prepare) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipeEnds[0]);
      if (!prepare()) ::_exit(3);
      std::string out;
      for (const auto& s : run().shown) out += s + "\n";
      (void)!::write(pipeEnds[1], out.data(), out.size());
      ::_exit(0);
    }
    ::close(pipeEnds[1]);
    ChildRun r;
    char buffer[4096];
    for (ssize_t n; child > 0 && (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
      r.report.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    EXPECT_GT(child, 0) << "fork failed";
    if (child > 0 && ::waitpid(child, &status, 0) == child) {
      EXPECT_FALSE(WIFSIGNALED(status)) << "the child ended by signal " << WTERMSIG(status);
      r.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return r;
  }

  // Every index file of the catalogue that is there opens on its table (a
  // half-written file is never left under a good name).
  void expectIndexesWholeOrAbsent() {
    for (const auto& f : db::indexFiles(Edition::Full, true)) {
      const fs::path p = inFolder(dir, f.file);
      if (!fs::exists(p)) continue;
      if (f.kind == db::IndexKind::Text) {
        const int h = xbase::FtsOpen(p.c_str(), 16, 3);
        EXPECT_GT(h, 0) << f.file << ": " << xbase::FtsLastError();
        if (h > 0) (void)xbase::FtsClose(h);
        continue;
      }
      db::Database d;
      d.dir = dir.string() + "/";
      d.edition = Edition::Full;
      d.structures = true;
      const std::string table = d.path(d.tableFile(f.table));
      if (!fs::exists(table)) continue;
      xbase::Table t;
      ASSERT_TRUE(t.open(table)) << t.lastError();
      EXPECT_TRUE(t.openIndex(p.string())) << t.lastError();
    }
  }

  fs::path start, dir, settings;
};

bool mentions(const std::vector<std::string>& shown, const std::string& file) {
  for (const auto& s : shown)
    if (s.find(file) != std::string::npos) return true;
  return false;
}

std::string joined(const std::vector<std::string>& shown) {
  std::string all;
  for (const auto& s : shown) all += s + " | ";
  return all;
}

}  // namespace

// Damage to the tables is found when "Use Database" opens them: the program
// ends with a message that names the file.
TEST_F(DamagedDatabase, DamagedTablesAreNamedWhenTheDatabaseIsOpened) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir)> damage;
    const char* named;  // the file the message names
  };
  const Case cases[] = {
      {"experiment table cut short", [](const fs::path& d) { cutToHalf(inFolder(d, "Expt32f.dbf")); }, "Expt32f.dbf"},
      {"ligand table cut short", [](const fs::path& d) { cutToHalf(inFolder(d, "Ligef32fs.dbf")); }, "Ligef32fs.dbf"},
      {"memo file cut short", [](const fs::path& d) { cutToHalf(inFolder(d, "Ligef32fs.dbt")); }, "Ligef32fs.dbt"},
      {"memo file missing", [](const fs::path& d) { fs::remove(inFolder(d, "Ligef32fs.dbt")); }, "Ligef32fs.dbt"},
      {"record count larger than the file",
       [](const fs::path& d) {
         const fs::path p = inFolder(d, "Expt32f.dbf");
         std::string bytes = readBytes(p);
         std::uint32_t count = 0;
         for (int i = 0; i < 4; ++i)
           count |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4 + i])) << (8 * i);
         count += 1000;
         for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((count >> (8 * i)) & 0xff);
         writeBytes(p, bytes);
       },
       "Expt32f.dbf"},
  };
  const fs::path pristine = start / "pristine";
  fs::copy(dir, pristine, fs::copy_options::recursive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::copy(pristine, dir, fs::copy_options::recursive);
    c.damage(dir);
    const Outcome r = run();
    EXPECT_EQ(r.result, session::UseDatabaseResult::Terminate);
    EXPECT_TRUE(mentions(r.shown, c.named)) << joined(r.shown);
    EXPECT_EQ(readBytes(settings), kSettingsText);
  }
}

// A text index of another table or field copied over one of the catalogue's
// files is found by "Use Database" (entry count or letter case do not fit the
// table), named and built again.
TEST_F(DamagedDatabase, ForeignTextIndexesAreNamedAndRebuilt) {
  struct Case {
    const char* what;
    const char* source;
    const char* target;
  };
  const Case cases[] = {
      {"the metal text index over the ligands' short-name text index", "Metal32f.IA", "IndLigSN.IA"},
      {"the experiments' concentration text index over the ligands' class text index", "IndExpCn.IA", "IndLigCL.IA"},
      {"a ligand text index over the metal text index (letter case ignored)", "IndLigSN.IA", "Metal32f.IA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path target = inFolder(dir, c.target);
    fs::copy_file(inFolder(dir, c.source), target, fs::copy_options::overwrite_existing);
    const Outcome r = run();
    EXPECT_EQ(r.result, session::UseDatabaseResult::Ready);
    ASSERT_EQ(r.shown.size(), 1u) << joined(r.shown);
    EXPECT_NE(r.shown[0].find(target.string()), std::string::npos) << r.shown[0];
    // Built again: the next start finds nothing wrong.
    const Outcome again = run();
    EXPECT_TRUE(again.shown.empty()) << joined(again.shown);
    EXPECT_EQ(readBytes(settings), kSettingsText);
  }
}

// An engine index of another table copied over one of the catalogue's files:
// "Use Database" only checks that it is there; opening it on its table is
// refused with its name and the remedy (the match and search report that).
TEST_F(DamagedDatabase, AForeignEngineIndexIsNamedWhenOpened) {
  struct Case {
    const char* source;
    const char* target;
    const char* table;
  };
  const Case cases[] = {
      {"IndMetal.nsx", "index_lm.nsx", "Expt32f.dbf"},
      {"IndRefJn.nsx", "IndLigSN.nsx", "Ligef32fs.dbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    fs::copy_file(inFolder(dir, c.source), inFolder(dir, c.target), fs::copy_options::overwrite_existing);
    EXPECT_EQ(run().result, session::UseDatabaseResult::Ready);
    xbase::Table t;
    ASSERT_TRUE(t.open(inFolder(dir, c.table).string())) << t.lastError();
    EXPECT_FALSE(t.openIndex(inFolder(dir, c.target).string()));
    EXPECT_NE(t.lastError().find(c.target), std::string::npos) << t.lastError();
    EXPECT_NE(t.lastError().find("Reindex"), std::string::npos) << t.lastError();
  }
}

TEST_F(DamagedDatabase, ASettingsFileOfGarbageIsNamedAndLeftAlone) {
  std::string garbage;
  for (int i = 0; i < 512; ++i) garbage.push_back(static_cast<char>((i * 37 + 11) % 256));
  writeBytes(settings, garbage);
  const Outcome r = run();
  EXPECT_EQ(r.result, session::UseDatabaseResult::Ready);
  ASSERT_EQ(r.shown.size(), 1u) << joined(r.shown);
  EXPECT_NE(r.shown[0].find(settings.string()), std::string::npos) << r.shown[0];
  EXPECT_EQ(readBytes(settings), garbage);
}

// A read-only database folder: the index file that cannot be written is
// named. Root writes anywhere, so as root the start runs in a child process
// as the user nobody.
TEST_F(DamagedDatabase, AReadOnlyDatabaseFolderNamesTheIndexItCannotWrite) {
  fs::remove(inFolder(dir, "IndExpF3.nsx"));
  fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  std::string shown;
  if (::geteuid() != 0) {
    shown = joined(run().shown);
  } else {
    const ChildRun child = runInChild([&] {
      constexpr id_t kNobody = 65534;
      return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
             ::access(inFolder(dir, "Expt32f.dbf").c_str(), R_OK) == 0;
    });
    if (!child.ran) GTEST_SKIP() << "running as root, and the user nobody cannot read the test folder " << dir;
    shown = child.report;
  }
  EXPECT_NE(shown.find("IndExpF3.nsx"), std::string::npos) << shown;
  EXPECT_FALSE(fs::exists(dir / "IndExpF3.nsx"));
  EXPECT_EQ(readBytes(settings), kSettingsText);
}

// A full disk while index files are built (a file size limit in a child
// process, SIGXFSZ ignored): the failing file is named, no index file is left
// half-written under its name, and a later start with room builds the rest.
TEST_F(DamagedDatabase, AFullDiskLeavesNoHalfWrittenIndex) {
  for (const auto& f : db::indexFiles(Edition::Full, true)) fs::remove(inFolder(dir, f.file));
  const ChildRun child = runInChild([] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{2048, 2048};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  });
  ASSERT_TRUE(child.ran);
  const std::string& report = child.report;
  // Some index file was named as not written.
  bool named = false;
  for (const auto& f : db::indexFiles(Edition::Full, true))
    if (report.find(f.file) != std::string::npos) named = true;
  EXPECT_TRUE(named) << report;
  expectIndexesWholeOrAbsent();
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  EXPECT_EQ(readBytes(settings), kSettingsText);

  // With room again, the next start builds what is missing and is ready.
  const Outcome r = run();
  EXPECT_EQ(r.result, session::UseDatabaseResult::Ready) << joined(r.shown);
  for (const auto& f : db::indexFiles(Edition::Full, true))
    EXPECT_TRUE(xbase::fileExists((dir / f.file).string())) << f.file;
}
