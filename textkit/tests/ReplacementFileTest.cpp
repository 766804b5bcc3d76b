// The one writer of files: the content lands whole, a failure at any step
// names the file and leaves the target as it was, and no temporary file is
// left behind. Failures are provoked in ways that hold for root too: a target
// below a plain file, a folder in the target's place, and a file size limit
// in a child process.
#include "textkit/ReplacementFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

namespace fs = std::filesystem;
using textkit::ReplacementFile;
using textkit::WriteError;
using textkit::WriteStep;

class ReplacementFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / ("replacement-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  // Every file and folder below the test's folder.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder_))
      names.insert(e.path().lexically_relative(folder_).string());
    return names;
  }

  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void put(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

  fs::path folder_;
};

TEST_F(ReplacementFileTest, ContentLandsWholeAndNothingIsLeftBeside) {
  // Whole contents over an existing file, whose permissions stay.
  const std::string target = path("out.txt");
  put(target, "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  WriteError error;
  ASSERT_TRUE(textkit::replaceFile(target, "new\r\ncontent", error)) << error.message();
  EXPECT_EQ(read(target), "new\r\ncontent");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // Streamed: more than the buffer holds, a count completed at the end, and
  // nothing under the target's name until the commit.
  const std::string streamed = path("stream.bin");
  std::string expected = "????";
  ReplacementFile file;
  ASSERT_TRUE(file.open(streamed));
  EXPECT_TRUE(file.write("????"));
  for (int i = 0; i < 20000; ++i) {
    const std::string line = "record " + std::to_string(i) + "\n";
    EXPECT_TRUE(file.write(line));
    expected += line;
  }
  EXPECT_TRUE(file.writeAt(0, "2000"));
  expected.replace(0, 4, "2000");
  EXPECT_FALSE(fs::exists(streamed));
  EXPECT_EQ(entries().size(), 2u) << "the target and one temporary file";
  ASSERT_TRUE(file.commit()) << file.error().message();
  EXPECT_EQ(read(streamed), expected);

  // A temporary file of a given name; a link has the file it names replaced.
  ASSERT_TRUE(textkit::replaceFile(target, "third", error, {.temporary = path("work.tmp")})) << error.message();
  EXPECT_EQ(read(target), "third");
  fs::create_symlink("out.txt", path("link.txt"));
  ASSERT_TRUE(textkit::replaceFile(path("link.txt"), "through the link", error)) << error.message();
  EXPECT_TRUE(fs::is_symlink(path("link.txt")));
  EXPECT_EQ(read(target), "through the link");

  // Not committed: the target stays, the temporary file goes.
  {
    ReplacementFile dropped;
    ASSERT_TRUE(dropped.open(target));
    EXPECT_TRUE(dropped.write("never"));
  }
  EXPECT_EQ(read(target), "through the link");
  EXPECT_EQ(entries(), (std::set<std::string>{"out.txt", "stream.bin", "link.txt"}));
}

TEST_F(ReplacementFileTest, AFailureNamesTheFileAndLeavesTheTargetAsItWas) {
  put(path("plain"), "a plain file");
  fs::create_directories(path("folder"));
  put(path("folder/inside.txt"), "inside");
  const struct {
    const char* what;
    std::string target;
    WriteStep step;
    std::string starts;
  } cases[] = {
      {"a folder that cannot be written (below a plain file)", path("plain/t.txt"), WriteStep::Open,
       "Cannot create a temporary file beside " + path("plain/t.txt") + ": "},
      {"a folder in the target's place", path("folder"), WriteStep::Rename,
       "Cannot rename the new version over " + path("folder") + ": "},
  };
  const std::set<std::string> before = entries();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteError error;
    EXPECT_FALSE(textkit::replaceFile(c.target, "content", error));
    EXPECT_EQ(error.step, c.step);
    EXPECT_EQ(error.file, c.target);
    EXPECT_FALSE(error.reason.empty());
    EXPECT_EQ(error.message(), c.starts + error.reason);
    EXPECT_EQ(entries(), before);
  }
  EXPECT_EQ(read(path("plain")), "a plain file");
  EXPECT_EQ(read(path("folder/inside.txt")), "inside");
}

// Output that does not fit on the disk (a file size limit in a child
// process): the first failed write is kept, every later write and the commit
// fail with it, and the old file stays whole.
TEST_F(ReplacementFileTest, AFullDiskKeepsTheOldFile) {
  const std::string target = path("big.txt");
  put(target, "old");
  const std::string reportFile = folder_.string() + ".report";  // beside the folder
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    const rlimit limit{80000, 80000};
    std::string report = "setrlimit failed";
    if (::setrlimit(RLIMIT_FSIZE, &limit) == 0) {
      ReplacementFile file;
      report = file.open(target) ? "" : "open failed";
      const std::string block(50000, 'x');
      int accepted = 0;
      for (int i = 0; i < 6; ++i) accepted += file.write(block) ? 1 : 0;
      const bool committed = file.commit();
      report += std::to_string(accepted) + (committed ? " committed" : " refused") + "|" + file.error().message();
    }
    put(reportFile, report);
    ::_exit(0);
  }
  ASSERT_GT(pid, 0);
  ::waitpid(pid, nullptr, 0);
  const std::string report = read(reportFile);
  fs::remove(reportFile);
  // The second block hands the first to the system; the third, the second,
  // which passes the limit.
  EXPECT_EQ(report.substr(0, report.find('|')), "2 refused") << report;
  EXPECT_EQ(report.substr(report.find('|') + 1), "Cannot write " + target + ": " + std::strerror(EFBIG));
  EXPECT_EQ(read(target), "old");
  EXPECT_EQ(entries(), (std::set<std::string>{"big.txt"}));
}

}  // namespace
