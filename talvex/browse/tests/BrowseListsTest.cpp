/*
 * Tests the browse list actions against the small test database: adding a grid record to a query
 * list, "See constants" (which replaces the query with the experiments of one ligand or metal),
 * and bringing back the list it set aside. Each test builds a fresh QueryState attached to the
 * shared small database, plus a Recorder that captures every dialog text, so messages and
 * questions can be checked in the order they occurred.
 */
#include "talvex/browse/BrowseLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SmallDatabase.h"
#include "talvex/spec/Specifications.h"

namespace talvex::browse {
namespace {

// Keeps every message and question; answers questions with `yes`.
struct Recorder : platform::Dialogs {
  std::vector<std::string> said;
  // Answer given to every confirm; tests set it to true to accept the See constants question.
  bool yes = false;
  void inform(std::string_view text, platform::Severity) override { said.emplace_back(text); }
  bool confirm(std::string_view text) override {
    said.emplace_back(text);
    return yes;
  }
  // Three-way questions always get No.
  platform::Answer ask3(std::string_view text) override {
    said.emplace_back(text);
    return platform::Answer::No;
  }
  void yieldToUi() override {}
};

struct Query {
  QueryState q;
  // Each Query starts with empty lists, so tests share only the database, never list contents.
  Query() { q.attach(browsetest::small().state, browsetest::small().database); }
};

std::vector<std::int32_t> sorted(std::vector<std::int32_t> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// rfind starting at position 0 can match only at the start of s.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST(BrowseLists, AddingAMetalTwiceKeepsOneEntryAndSaysSo) {
  Query query;
  Recorder dialogs;
  // Metal table record 3 is Cu2+, metal number 2.
  EXPECT_TRUE(addToList(query.q, BrowseKind::Metals, 0, 3, dialogs));
  EXPECT_FALSE(addToList(query.q, BrowseKind::Metals, 0, 3, dialogs));
  // The list holds the metal number, not the table record number that was added.
  EXPECT_EQ(query.q.metals.entries(), (std::vector<std::int32_t>{2}));
  EXPECT_FALSE(query.q.AllEmpty);
  ASSERT_GE(dialogs.said.size(), 2u);
  EXPECT_TRUE(startsWith(dialogs.said.front(), "   Added Cu2+")) << dialogs.said.front();
  EXPECT_TRUE(endsWith(dialogs.said.front(), " to metal list")) << dialogs.said.front();
  EXPECT_TRUE(startsWith(dialogs.said.back(), "   The metal Cu2+")) << dialogs.said.back();
  EXPECT_TRUE(endsWith(dialogs.said.back(), " is already in the metal list")) << dialogs.said.back();
  // SpecText records that the entry came from browsing.
  EXPECT_NE(query.q.metals.SpecText.find("  browse,  "), std::string::npos) << query.q.metals.SpecText;
}

TEST(BrowseLists, SeeConstantsPutsASoleLigandListAsideAndBringsItBack) {
  Query query;
  Recorder dialogs;
  ASSERT_TRUE(addToList(query.q, BrowseKind::Ligands, 1, 1, dialogs, AddMessages::None));
  ASSERT_TRUE(addToList(query.q, BrowseKind::Ligands, 1, 2, dialogs, AddMessages::None));
  std::optional<SavedList> saved;
  EXPECT_EQ(seeConstants(query.q, BrowseKind::Ligands, 1, 4, dialogs, saved), SeeConstantsResult::Matched);
  // The streamed front() is evaluated only when the check fails, that is, when said has an entry.
  EXPECT_TRUE(dialogs.said.empty()) << dialogs.said.front();  // no question
  ASSERT_TRUE(saved);
  // The saved text holds the two ligand numbers, 1 and 2, after a leading 2.
  EXPECT_EQ(saved->text, "2   1   2");
  EXPECT_EQ(query.q.ligands.entries(), (std::vector<std::int32_t>{4}));
  // These are the experiments citing ligand record 4; the list is sorted first because its order
  // is not what is checked.
  EXPECT_EQ(sorted(query.q.experiments.entries), (std::vector<std::int32_t>{4, 5, 6}));

  restoreSavedList(query.q, spec::ListKind::Ligand, saved, dialogs);
  EXPECT_EQ(query.q.ligands.entries(), (std::vector<std::int32_t>{1, 2}));
  // Bringing the ligands back also empties the experiment list that See constants filled.
  EXPECT_TRUE(query.q.experiments.empty());
}

// The list that comes back says what it holds, as it did before "See constants" cleared it.
TEST(BrowseLists, TheListBroughtBackKeepsItsSummary) {
  Query query;
  Recorder dialogs;
  ASSERT_TRUE(addToList(query.q, BrowseKind::Ligands, 1, 1, dialogs));
  ASSERT_EQ(query.q.ligands.summaryText, "List contains 1 ligand for  browse,  ");
  std::optional<SavedList> saved;
  ASSERT_EQ(seeConstants(query.q, BrowseKind::Ligands, 1, 4, dialogs, saved), SeeConstantsResult::Matched);
  restoreSavedList(query.q, spec::ListKind::Ligand, saved, dialogs);
  EXPECT_EQ(query.q.ligands.entries(), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(query.q.ligands.summaryText, "List contains 1 ligand for  browse,  ");
  EXPECT_EQ(query.q.ligands.SpecText, "  browse,  ");
  // A second add from the grid goes on from that summary.
  ASSERT_TRUE(addToList(query.q, BrowseKind::Ligands, 1, 2, dialogs));
  // The new summary counts both ligands and notes the one added since.
  EXPECT_EQ(query.q.ligands.summaryText, "List contains 2 ligands for  browse,   (added 1)");
}

TEST(BrowseLists, SeeConstantsAsksWhenOtherSpecificationsExist) {
  Query query;
  Recorder dialogs;
  ASSERT_TRUE(addToList(query.q, BrowseKind::Ligands, 1, 1, dialogs, AddMessages::None));
  ASSERT_TRUE(addToList(query.q, BrowseKind::Metals, 0, 3, dialogs, AddMessages::None));
  std::optional<SavedList> saved;
  // With both a ligand list and a metal list present, the question is asked; Recorder declines, so
  // both lists stay as they were.
  EXPECT_EQ(seeConstants(query.q, BrowseKind::Metals, 0, 4, dialogs, saved), SeeConstantsResult::Cancelled);
  ASSERT_EQ(dialogs.said.size(), 1u);
  EXPECT_EQ(dialogs.said[0], kSeeConstantsQuestion);
  EXPECT_EQ(query.q.ligands.entries(), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(query.q.metals.entries(), (std::vector<std::int32_t>{2}));

  dialogs.yes = true;
  // Metal table record 4 is Zn2+ (metal 3): experiments 3, 6 and 8.
  EXPECT_EQ(seeConstants(query.q, BrowseKind::Metals, 0, 4, dialogs, saved), SeeConstantsResult::Matched);
  // After a yes, the other lists are cleared rather than set aside, so nothing is saved.
  EXPECT_FALSE(saved);
  EXPECT_TRUE(query.q.ligands.empty());
  EXPECT_EQ(sorted(query.q.experiments.entries), (std::vector<std::int32_t>{3, 6, 8}));
}

TEST(BrowseLists, SeeConstantsForAnUncitedLigandFindsNone) {
  Query query;
  Recorder dialogs;
  std::optional<SavedList> saved;
  // Ligand record 3 is cited by no experiment, so a message is shown and the ligand list stays
  // empty.
  EXPECT_EQ(seeConstants(query.q, BrowseKind::Ligands, 1, 3, dialogs, saved), SeeConstantsResult::NoConstants);
  ASSERT_FALSE(dialogs.said.empty());
  EXPECT_EQ(dialogs.said.back(), "There are no constants for this ligand");
  EXPECT_TRUE(query.q.ligands.empty());
}

}  // namespace
}  // namespace talvex::browse
