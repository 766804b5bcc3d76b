// "orvale browse" end to end on the tiny demo database: the grid's titles and
// rows from the located record, and the refusal of tables and orders the
// edition lacks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "OrvaleRunner.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;

// One tiny database is made per test suite in a temporary folder named with the process id, and
// removed when the suite ends; each test browses it with its own options.
class BrowseCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    start_ = fs::temp_directory_path() / ("orvale-browse-command-" + std::to_string(::getpid()));
    // Removes anything left in that folder before makedb writes the database.
    fs::remove_all(start_);
    ASSERT_EQ(orvale("makedb --tiny " + start_.string()).status, 0);
  }
  static void TearDownTestSuite() { fs::remove_all(start_); }
  static Output browse(const std::string& options) { return orvale("browse --db " + start_.string() + " " + options); }
  static fs::path start_;
};
fs::path BrowseCommand::start_;

// getline drops each line break, and text ending in one gives no empty last line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The first n cells of a tab-separated line.
std::string cells(const std::string& line, int n) {
  std::string out;
  std::istringstream in(line);
  std::string cell;
  for (int i = 0; i < n && std::getline(in, cell, '\t'); ++i) out += (i ? "|" : "") + cell;
  return out;
}

TEST_F(BrowseCommand, PrintsTitlesAndTheRowsFromTheLocatedRecord) {
  const auto r = browse("--table experiments --order ligand --locate 2 --rows 3");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto l = lines(r.out);
  // --rows 3 gives the title line and three rows, each of ligand 2, the located record.
  ASSERT_EQ(l.size(), 4u) << r.out;
  EXPECT_EQ(cells(l[0], 4), "Ligand|Metal|Year|Initials");
  // Ligand numbers are stored right-justified in four characters.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(cells(l[i], 1), "   2") << l[i];

  const auto m = browse("--table metals --rows 2");
  ASSERT_EQ(m.status, 0);
  ASSERT_EQ(lines(m.out).size(), 3u) << m.out;
  EXPECT_EQ(cells(lines(m.out)[0], 2), "Metal Name|Cited");
  EXPECT_EQ(cells(lines(m.out)[1], 1), "H+");
  EXPECT_EQ(cells(lines(m.out)[2], 1), "D+");
}

TEST_F(BrowseCommand, FormulaLocateThatFindsNothingSaysSo) {
  const auto r = browse("--table ligands --order formula --locate Xq --rows 1");
  // Nothing found is status 1, and the message is on standard output as its first line.
  ASSERT_EQ(r.status, 1) << "nothing found";
  EXPECT_EQ(lines(r.out).at(0), "message: No empirical formulae match Xq");
}

TEST_F(BrowseCommand, RefusesWhatTheEditionLacks) {
  // Each request is expected to be refused as bad input, status 2.
  EXPECT_EQ(browse("--edition mini --table references").status, 2);
  EXPECT_EQ(browse("--edition mini --table experiments --order year").status, 2);
  EXPECT_EQ(browse("--table tables").status, 2);
  EXPECT_EQ(browse("--table ligands --order weight").status, 2);
}

}  // namespace
