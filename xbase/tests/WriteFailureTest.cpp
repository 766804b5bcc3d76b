// Failed writes: a table, index, memo or text index file that cannot be
// written is reported with its name, and a failed write never leaves a table
// header ahead of its records or a half-written file in place of a good one.
//
// The failures are provoked in a child process whose files cannot grow past a
// size limit (RLIMIT_FSIZE): writes beyond it fail as on a full disk. This
// holds for every user, root included.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "Helpers.h"
#include "textkit/Text.h"
#include "xbase/Fts.h"
#include "xbase/Table.h"

using namespace xbtest;
using xbase::Access;
using xbase::Share;
using xbase::Table;

namespace {

// Runs body in a child process in which no file can grow beyond limit bytes
// and returns the text the body returned.
std::string withFileSizeLimit(rlim_t limit, const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    const rlimit rl{limit, limit};
    const std::string out = ::setrlimit(RLIMIT_FSIZE, &rl) == 0 ? body() : "setrlimit failed";
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) out += " [child did not exit normally]";
  return out;
}

std::set<std::string> filesIn(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  return names;
}

std::string rowText(int r) { return "row " + std::to_string(r); }

}  // namespace

// Appends that do not fit: whether they fail at commit (shared: written at
// once) or at close (exclusive: written behind), the header on disk never
// counts a record the file does not hold, and the failure names the table.
TEST(WriteFailure, TableHeaderNeverCountsRecordsNotWritten) {
  for (const Share share : {Share::Exclusive, Share::Shared}) {
    SCOPED_TRACE(share == Share::Shared ? "shared" : "exclusive");
    TempDir dir;
    const std::string path = dir.file("expt.dbf");
    makeTable(path, {{"NAME", 'C', 200}}, {{rowText(1)}, {rowText(2)}, {rowText(3)}});
    const auto limit = static_cast<rlim_t>(std::filesystem::file_size(path) + 1000);
    const std::string report = withFileSizeLimit(limit, [&]() -> std::string {
      Table t;
      if (!t.open(path, share, Access::ReadWrite)) return "open failed: " + t.lastError();
      for (int r = 4; r <= 53; ++r) {
        if (!t.appendBlank() || !t.replace("NAME", rowText(r))) return "append failed: " + t.lastError();
        if (!t.commit()) return "commit failed: " + t.lastError();
      }
      if (!t.close()) return "close failed: " + t.lastError();
      return "closed";
    });
    EXPECT_NE(report.find(share == Share::Shared ? "commit failed" : "close failed"), std::string::npos) << report;
    EXPECT_NE(report.find("File: " + path), std::string::npos) << report;

    Table t;
    ASSERT_TRUE(t.open(path)) << t.lastError();
    EXPECT_GE(t.recordCount(), 3);
    for (t.first(); !t.eof(); t.skip()) EXPECT_EQ(textkit::trimTrailingBlanks(t.field("NAME")), rowText(t.recNo()));
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"expt.dbf"}));
  }
}

// An index that cannot be written back at close keeps its old file whole and
// the failure names it.
TEST(WriteFailure, IndexWrittenBackAtCloseReportsItsFile) {
  TempDir dir;
  const std::string path = dir.file("lig.dbf");
  const std::string index = dir.file("IndLigLN.nsx");
  makeTable(path, {{"NAME", 'C', 100}}, {{"gamma"}, {"alpha"}, {"beta"}});
  {
    Table t;
    ASSERT_TRUE(t.open(path, Share::Exclusive, Access::ReadWrite));
    ASSERT_TRUE(t.createIndex(index, "NAME+Upper(NAME)")) << t.lastError();
    ASSERT_TRUE(t.close()) << t.lastError();
  }
  const std::string before = readBytes(index);
  // Keys twice as wide as the records: the table's growth fits, the index's does not.
  const auto limit = static_cast<rlim_t>(std::filesystem::file_size(path) + 40 * 101 + 1000);
  const std::string report = withFileSizeLimit(limit, [&]() -> std::string {
    Table t;
    if (!t.open(path, Share::Exclusive, Access::ReadWrite) || !t.openIndex(index)) return std::string("open failed");
    for (int r = 1; r <= 40; ++r)
      if (!t.appendBlank() || !t.replace("NAME", "name " + std::to_string(r)) || !t.commit())
        return "append failed: " + t.lastError();
    if (!t.close()) return "close failed: " + t.lastError();
    return std::string("closed");
  });
  EXPECT_NE(report.find("close failed"), std::string::npos) << report;
  EXPECT_NE(report.find("File: " + index), std::string::npos) << report;
  EXPECT_EQ(readBytes(index), before);
  EXPECT_EQ(filesIn(dir), (std::set<std::string>{"lig.dbf", "IndLigLN.nsx"}));
  Table t;
  ASSERT_TRUE(t.open(path)) << t.lastError();
  EXPECT_EQ(t.recordCount(), 43);  // the table itself was written
}

// A text index rebuilt over a good one: when the new file cannot be written,
// the good one stays in place and the failure names the file.
TEST(WriteFailure, TextIndexRebuildKeepsTheGoodFile) {
  TempDir dir;
  const std::string path = dir.file("IndExpCn.IA");
  const int h = xbase::FtsCreate(path.c_str(), 20, 2, 1, 1);
  ASSERT_GT(h, 0) << xbase::FtsLastError();
  for (const char* text : {"0.1 KNO3", "1.0 NaClO4", "0.5 KCl"}) ASSERT_GT(xbase::FtsAdd(h, text), 0);
  ASSERT_EQ(xbase::FtsClose(h), 1);

  const std::string report = withFileSizeLimit(50000, [&]() -> std::string {
    const int n = xbase::FtsCreate(path.c_str(), 20, 2, 1, 1);
    if (n < 0) return "create failed: " + xbase::FtsLastError();
    const std::string text(100, 'x');
    for (int k = 0; k < 2000; ++k) (void)xbase::FtsAdd(n, text.c_str());
    if (xbase::FtsClose(n) == 1) return std::string("closed");
    return "close failed: " + xbase::FtsLastError();
  });
  EXPECT_NE(report.find("close failed"), std::string::npos) << report;
  EXPECT_NE(report.find(path), std::string::npos) << report;

  const int opened = xbase::FtsOpen(path.c_str(), 16, 3);
  ASSERT_GT(opened, 0) << xbase::FtsLastError();
  EXPECT_EQ(xbase::FtsCount(opened), 3);
  EXPECT_EQ(xbase::FtsClose(opened), 1);
  EXPECT_EQ(filesIn(dir), (std::set<std::string>{"IndExpCn.IA"}));
}

// A table created over an existing one: when its memo file cannot be written,
// the existing table and memo file stay as they were.
TEST(WriteFailure, TableCreatedOverAnotherKeepsItWhenWritingFails) {
  TempDir dir;
  const std::string path = dir.file("notes.dbf");
  makeTable(path, {{"ID", 'C', 3}, {"NOTE", 'M', 10}}, {{"one", "first memo"}, {"two", "second memo"}});
  const std::string report = withFileSizeLimit(300, [&]() -> std::string {  // room for the header, not the memo file
    xbase::TableCreator c(path, 2);
    if (!c.addField("ID", 'C', 3) || !c.addField("NOTE", 'M', 10)) return "field failed: " + c.lastError();
    if (c.finish() != 0) return std::string("created");
    return "finish failed: " + c.lastError();
  });
  EXPECT_NE(report.find("finish failed"), std::string::npos) << report;
  EXPECT_NE(report.find("notes.dbt"), std::string::npos) << report;

  Table t;
  ASSERT_TRUE(t.open(path)) << t.lastError();
  EXPECT_EQ(t.recordCount(), 2);
  EXPECT_EQ(t.field("NOTE"), "first memo");
  EXPECT_EQ(filesIn(dir), (std::set<std::string>{"notes.dbf", "notes.dbt"}));
}

// A memo text the memo file cannot take: the replace fails naming the memo
// file, and the record keeps the memo it had.
TEST(WriteFailure, MemoThatDoesNotFitNamesTheMemoFile) {
  TempDir dir;
  const std::string path = dir.file("notes.dbf");
  makeTable(path, {{"NOTE", 'M', 10}}, {{"first memo"}});
  const auto limit = static_cast<rlim_t>(std::filesystem::file_size(dir.file("notes.dbt")) + 1000);
  const std::string report = withFileSizeLimit(limit, [&]() -> std::string {
    Table t;
    if (!t.open(path, Share::Exclusive, Access::ReadWrite)) return "open failed: " + t.lastError();
    if (t.replace("NOTE", std::string(5000, 'x'))) return "replaced";
    const std::string error = t.lastError();
    if (!t.close()) return "close failed: " + t.lastError();
    return "replace failed: " + error;
  });
  EXPECT_NE(report.find("replace failed"), std::string::npos) << report;
  EXPECT_NE(report.find("File: " + dir.file("notes.dbt")), std::string::npos) << report;
  Table t;
  ASSERT_TRUE(t.open(path)) << t.lastError();
  EXPECT_EQ(t.field("NOTE"), "first memo");
}
