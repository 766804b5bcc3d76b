// "orvale list": a saved list reloads to the same experiments, sorting and
// merging work on list files, and a damaged file is refused with status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OrvaleRunner.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;

class ListCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    start_ = fs::temp_directory_path() / ("orvale-list-" + std::to_string(::getpid()));
    fs::remove_all(start_);
    ASSERT_EQ(orvale("makedb --tiny " + start_.string()).status, 0);
  }
  static void TearDownTestSuite() { fs::remove_all(start_); }
  static std::string list(const std::string& action) { return "list " + action + " --db " + start_.string() + " "; }
  static std::string file(const char* name) { return (start_ / name).string(); }
  static fs::path start_;
};
fs::path ListCommand::start_;

// The experiment record numbers after the summary (the lines that are only digits).
std::vector<std::string> records(const std::string& out) {
  std::vector<std::string> r;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) r.push_back(line);
  return r;
}

}  // namespace

TEST_F(ListCommand, SavedListReloadsSortsAndMerges) {
  const Output matched = orvale("match --db " + start_.string() + " --ligand 1,2 --metal 14,20");
  ASSERT_EQ(matched.status, 0);
  const Output saved = orvale(list("save") + "--ligand 1,2 --metal 14,20 --out " + file("a.lst"));
  ASSERT_EQ(saved.status, 0);
  EXPECT_EQ(records(saved.out), records(matched.out));
  std::ifstream in(file("a.lst"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);

  const Output loaded = orvale(list("load") + file("a.lst"));
  ASSERT_EQ(loaded.status, 0);
  EXPECT_EQ(records(loaded.out), records(matched.out));
  EXPECT_NE(loaded.out.find("2 ligands : Gly, Ala"), std::string::npos) << loaded.out;

  // By metal first: every Mn++ (14) experiment before every Cu++ (20) one.
  const Output sorted = orvale(list("sort") + file("a.lst") + " --order mlr --out " + file("b.lst"));
  ASSERT_EQ(sorted.status, 0);
  auto a = records(matched.out), b = records(sorted.out);
  EXPECT_NE(a, b);
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  EXPECT_EQ(records(orvale(list("load") + file("b.lst")).out), records(sorted.out));
  EXPECT_EQ(orvale(list("sort") + file("a.lst") + " --order 7").status, 2);

  // Merging a list with itself adds nothing.
  const Output merged = orvale(list("merge") + file("a.lst") + " " + file("b.lst"));
  ASSERT_EQ(merged.status, 0);
  EXPECT_EQ(records(merged.out).size(), records(matched.out).size());

  // Protonating adds H+ and the list's references, and matches again.
  const Output protonated = orvale(list("protonate") + file("a.lst"));
  ASSERT_EQ(protonated.status, 0);
  EXPECT_GT(records(protonated.out).size(), records(matched.out).size());
  EXPECT_NE(protonated.out.find("3 metals : H+, Mn++, Cu++"), std::string::npos) << protonated.out;
}

TEST_F(ListCommand, DamagedOrForeignFilesAreRefused) {
  ASSERT_EQ(orvale(list("save") + "--ligand 1 --out " + file("c.lst")).status, 0);
  std::ifstream in(file("c.lst"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  std::ofstream(file("cut.lst"), std::ios::binary) << text.substr(0, text.size() / 2);
  EXPECT_EQ(orvale(list("load") + file("cut.lst")).status, 1);
  // The mini edition's database refuses the full edition's list.
  EXPECT_EQ(orvale(list("load") + "--edition mini " + file("c.lst")).status, 1);
  EXPECT_EQ(orvale(list("load") + file("missing.lst")).status, 1);
  EXPECT_EQ(orvale(list("load")).status, 2);
  EXPECT_EQ(orvale("list frobnicate --db " + start_.string()).status, 2);
}
