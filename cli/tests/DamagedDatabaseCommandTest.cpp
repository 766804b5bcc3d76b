// The catalogue of damaged databases through "orvale match" and "orvale
// browse": each ends with a message naming the damaged file, a non-zero or
// normal exit, never a crash.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
  int status = -1;   // the exit status; -1 when the tool ended by a signal
  std::string text;  // standard output and standard error
};

// Runs a shell command line around the tool ("ORVALE" stands for it).
Result shell(const std::string& line) {
  std::string command = line;
  for (std::size_t at; (at = command.find("ORVALE")) != std::string::npos;) command.replace(at, 6, ORVALE_EXECUTABLE);
  Result r;
  std::FILE* pipe = ::popen(("{ " + command + " ; } 2>&1").c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) r.text.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

fs::path inFolder(const fs::path& dir, const std::string& name) {
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string a = e.path().filename().string(), b = name;
    for (auto* s : {&a, &b})
      for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (a == b) return e.path();
  }
  return dir / name;
}

void cutToHalf(const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }

class DamagedDatabaseCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pristine_ = fs::temp_directory_path() / ("orvale-damaged-command-" + std::to_string(::getpid()));
    fs::remove_all(pristine_);
    ASSERT_EQ(shell("ORVALE makedb --tiny " + pristine_.string() + " > /dev/null").status, 0);
    // The first use builds the index files.
    ASSERT_EQ(shell("ORVALE match --db " + pristine_.string() + " --ligand 1 --metal 0,1 > /dev/null").status, 0);
  }
  static void TearDownTestSuite() { fs::remove_all(pristine_); }

  void SetUp() override {
    start = pristine_.string() + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(start);
    fs::copy(pristine_, start, fs::copy_options::recursive);
    dir = start / "OrvaleQuery";
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(start);
  }
  void fresh() {
    fs::remove_all(start);
    fs::copy(pristine_, start, fs::copy_options::recursive);
  }

  std::string match() const { return "ORVALE match --db " + start.string() + " --ligand 1 --metal 0,1"; }
  std::string browse() const {
    return "ORVALE browse --db " + start.string() + " --table ligands --order short-name --rows 3";
  }

  static fs::path pristine_;
  fs::path start, dir;
};
fs::path DamagedDatabaseCommand::pristine_;

}  // namespace

TEST_F(DamagedDatabaseCommand, EveryCaseNamesTheFileAndNeverCrashes) {
  enum Through { Match = 1, Browse = 2, Both = 3 };
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir)> damage;
    const char* named;
    Through through = Both;  // the commands that read the damaged file
  };
  const Case cases[] = {
      {"experiment table cut short", [](const fs::path& d) { cutToHalf(inFolder(d, "Expt32f.dbf")); }, "Expt32f.dbf"},
      {"memo file cut short", [](const fs::path& d) { cutToHalf(inFolder(d, "Ligef32fs.dbt")); }, "Ligef32fs.dbt"},
      {"memo file missing", [](const fs::path& d) { fs::remove(inFolder(d, "Ligef32fs.dbt")); }, "Ligef32fs.dbt"},
      {"record count larger than the file",
       [](const fs::path& d) {
         const fs::path p = inFolder(d, "Expt32f.dbf");
         std::string bytes = readBytes(p);
         bytes[5] = static_cast<char>(static_cast<unsigned char>(bytes[5]) + 4);  // 1024 records more
         writeBytes(p, bytes);
       },
       "Expt32f.dbf"},
      {"an index of another table over the experiments' ligand/metal index",
       [](const fs::path& d) {
         fs::copy_file(inFolder(d, "IndMetal.nsx"), inFolder(d, "index_lm.nsx"), fs::copy_options::overwrite_existing);
       },
       "index_lm.nsx", Match},
      {"an index of another table over the ligands' start-of-short-name index",
       [](const fs::path& d) {
         fs::copy_file(inFolder(d, "IndRefJn.nsx"), inFolder(d, "IndLigUS.nsx"), fs::copy_options::overwrite_existing);
       },
       "IndLigUS.nsx", Browse},
      {"a text index of another field over an .ia",
       [](const fs::path& d) {
         fs::copy_file(inFolder(d, "Metal32f.IA"), inFolder(d, "IndLigSN.IA"), fs::copy_options::overwrite_existing);
       },
       "IndLigSN.IA"},
  };
  for (const Case& c : cases) {
    for (const bool viaMatch : {true, false}) {
      if (!(c.through & (viaMatch ? Match : Browse))) continue;
      SCOPED_TRACE(std::string(c.what) + (viaMatch ? " (match)" : " (browse)"));
      fresh();
      c.damage(dir);
      const Result r = shell(viaMatch ? match() : browse());
      EXPECT_NE(r.status, -1) << r.text;
      EXPECT_NE(r.text.find(c.named), std::string::npos) << r.text;
    }
  }
}

// A read-only database folder: the index file that cannot be written is
// named. Root writes anywhere, so as root the tool runs as the user nobody.
TEST_F(DamagedDatabaseCommand, AReadOnlyDatabaseFolderNamesTheIndexItCannotWrite) {
  fs::remove(inFolder(dir, "IndExpF3.nsx"));
  fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  std::string as;
  if (::geteuid() == 0) {
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    const std::string table = inFolder(dir, "Expt32f.dbf").string();
    if (shell(as + "test -r " + table + " && " + as + "ORVALE help > /dev/null").status != 0)
      GTEST_SKIP() << "running as root, and the user nobody cannot run the tool on the test folder " << dir;
  }
  const Result r = shell(as + match());
  EXPECT_NE(r.status, -1);
  EXPECT_NE(r.text.find("IndExpF3.nsx"), std::string::npos) << r.text;
  EXPECT_FALSE(fs::exists(dir / "IndExpF3.nsx"));
}

// A full disk (a small file size limit, SIGXFSZ ignored) while the index
// files are built: a file is named, the tool ends normally, and no index is
// left half-written: with room again the next run matches.
TEST_F(DamagedDatabaseCommand, AFullDiskWhileIndexing) {
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string ext = e.path().extension().string();
    if (ext == ".nsx" || ext == ".IA" || ext == ".ia") fs::remove(e.path());
  }
  const Result full = shell("trap '' XFSZ; ulimit -f 4; " + match());
  EXPECT_NE(full.status, -1) << full.text;
  EXPECT_NE(full.text.find("File: " + dir.string() + "/"), std::string::npos) << full.text;
  const Result again = shell(match());
  EXPECT_EQ(again.status, 0) << again.text;
  const Result reference = shell("ORVALE match --db " + pristine_.string() + " --ligand 1 --metal 0,1");
  EXPECT_EQ(again.text, reference.text);
}
