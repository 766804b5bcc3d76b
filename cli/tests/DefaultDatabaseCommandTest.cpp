// The database a command uses without --db, and a --db folder the user may
// not write in: the query program's start folder (the user's own copy of the
// demo database, made on first use); a database that cannot be indexed where
// it is is refused with one message, one that is indexed already is used.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "OrvaleRunner.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  int status = -1;
  std::string out, errors;
};

// Runs a shell command line ("ORVALE" stands for the tool) and keeps its
// standard output and standard error apart.
Result shell(const std::string& line, const fs::path& errors) {
  std::string command = line;
  for (std::size_t at; (at = command.find("ORVALE")) != std::string::npos;) command.replace(at, 6, ORVALE_EXECUTABLE);
  Result r;
  std::FILE* pipe = ::popen(("{ " + command + " ; } 2>" + errors.string()).c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) r.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.errors = orvaletest::fileText(errors);
  return r;
}

class DefaultDatabaseCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("orvale-default-db-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    for (const char* d : {"home", "data", "here"}) fs::create_directories(root / d);
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
      if (e.is_directory(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
  }
  // A command run from `from` as a user whose data folder is root/data.
  Result run(const std::string& arguments, const fs::path& from) const {
    return shell("cd " + from.string() + " && HOME=" + (root / "home").string() +
                     " XDG_DATA_HOME=" + (root / "data").string() + " ORVALE " + arguments,
                 root / "errors");
  }
  fs::path root;
};

int countLines(const std::string& text) {
  int lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines;
}

}  // namespace

TEST_F(DefaultDatabaseCommand, WithoutDbTheUsersCopyOfTheDemoIsMadeAndUsed) {
  if (!fs::exists(fs::path(ORVALE_EXECUTABLE).parent_path().parent_path() / "demo/OrvaleQuery"))
    GTEST_SKIP() << "this build has no demo database";
  const fs::path copy = root / "data/orvale";
  Result r = run("match --ligand 1 --metal 0,1", root / "here");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.out.find("experiments"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(copy / "OrvaleQuery/Expt32f.dbf"));
  EXPECT_TRUE(fs::exists(copy / "OrvaleQuery/index_lm.nsx")) << "the index files are made in the copy";
  EXPECT_FALSE(fs::exists(copy / "Talvex")) << "only the edition's database is copied";
  EXPECT_NE(r.errors.find("copied to " + copy.string() + "/OrvaleQuery"), std::string::npos) << r.errors;
  EXPECT_EQ(countLines(r.errors), 1) << r.errors;

  // The second use takes the copy as it is.
  const std::string first = r.out;
  r = run("match --ligand 1 --metal 0,1", root / "here");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, first);
  EXPECT_EQ(r.errors, "");

  r = run("match --edition mini --ligand 1 --metal 0,1", root / "here");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(fs::exists(copy / "Talvex/Expt32m.dbf"));

  // A database in the current folder comes first, as for the query program.
  ASSERT_EQ(shell("ORVALE makedb --tiny " + (root / "tiny").string(), root / "errors").status, 0);
  fs::remove_all(copy);
  r = run("match --ligand 1 --metal 0,1", root / "tiny");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(fs::exists(root / "tiny/OrvaleQuery/index_lm.nsx")) << "the current folder's database was used";
  EXPECT_FALSE(fs::exists(copy / "OrvaleQuery")) << "nothing is copied when the current folder holds a database";
}

TEST_F(DefaultDatabaseCommand, AFolderTheUserMayNotWriteIn) {
  // As root the tool runs as the user nobody; as anyone else the folders
  // lose their write permission.
  const bool root_ = ::geteuid() == 0;
  if (root_ && std::system("command -v setpriv >/dev/null 2>&1") != 0) GTEST_SKIP() << "setpriv is not installed";
  const std::string asUser = root_ ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const fs::path bare = root / "bare", indexed = root / "indexed";
  ASSERT_EQ(shell("ORVALE makedb --tiny " + bare.string(), root / "errors").status, 0);
  ASSERT_EQ(shell("ORVALE makedb --tiny " + indexed.string(), root / "errors").status, 0);
  // The first use by a user who may write there makes the index files.
  Result r = shell("ORVALE match --db " + indexed.string() + " --ligand 1 --metal 0,1", root / "errors");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string expected = r.out;
  if (!root_)
    for (const fs::path& d : {bare, indexed, bare / "OrvaleQuery", indexed / "OrvaleQuery"})
      fs::permissions(d, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);

  const auto matchIn = [&](const fs::path& start) {
    return shell(
        "cd " + root.string() + " && " + asUser + "ORVALE match --db " + start.string() + " --ligand 1 --metal 0,1",
        root / "errors");
  };
  r = matchIn(bare);
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(countLines(r.errors), 1) << "one message, not one per index file or record:\n" << r.errors;
  EXPECT_NE(r.errors.find("cannot be made there (Permission denied)"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("are missing"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find((bare / "OrvaleQuery").string()), std::string::npos) << r.errors;
  EXPECT_FALSE(fs::exists(bare / "OrvaleQuery/index_lm.nsx"));

  r = matchIn(indexed);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.out, expected) << "a database indexed already is used as it stands";
  EXPECT_EQ(r.errors, "");
}
