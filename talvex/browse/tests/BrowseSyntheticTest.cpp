// The browse view over a synthetic database of 12,345 experiments: every
// order walks its whole table in key order, grid rows and records map both
// ways, and the locate, jumps and navigator agree with the rows around them
// at the first record, the last and past the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SmallDatabase.h"
#include "talvex/browse/BrowseView.h"
#include "talvex/demodb/TestSupport.h"

namespace talvex::browse {
namespace {

using browsetest::Fixture;
namespace fs = std::filesystem;

Fixture& synthetic() {
  static Fixture f("orvale-browse-synthetic",
                   demodb::syntheticData(3, demodb::syntheticSizeFor(12345), testsupport::demoData().ligands));
  return f;
}

BrowseView& view(BrowseKind kind, int order) {
  static BrowseView v(synthetic().state);
  std::string error;
  EXPECT_TRUE(v.openKind(kind, error)) << error;
  if (order > 1) {
    EXPECT_TRUE(v.selectOrder(order, error)) << error;
  }
  return v;
}

int number(const std::string& cell) { return std::atoi(cell.c_str()); }

// The first-column numbers of every row of the order, read a window at a time.
std::vector<int> firstColumn(BrowseView& v) {
  std::vector<int> out;
  for (std::int32_t start = 0; start < v.rowCount(); start += 500)
    for (const auto& row : v.rows(start, 500)) out.push_back(number(row.at(0)));
  return out;
}

TEST(BrowseSynthetic, EveryExperimentOrderWalksTheWholeTableInKeyOrder) {
  ASSERT_EQ(synthetic().state.ExperimentCount, 12345);
  for (int order : {1, 2, 3}) {
    SCOPED_TRACE(order);
    auto& v = view(BrowseKind::Experiments, order);
    const auto keys = firstColumn(v);
    ASSERT_EQ(static_cast<std::int32_t>(keys.size()), v.rowCount());
    for (std::size_t i = 1; i < keys.size(); ++i) {
      // Ligand and metal numbers ascend; years descend.
      if (order == 3)
        ASSERT_GE(keys[i - 1], keys[i]) << i;
      else
        ASSERT_LE(keys[i - 1], keys[i]) << i;
    }
  }
}

TEST(BrowseSynthetic, RowsAndRecordsMapBothWays) {
  auto& v = view(BrowseKind::Experiments, 2);
  for (std::int32_t row : {0, 1, 4321, 12343, 12344}) {
    ASSERT_TRUE(v.goPosition(row));
    EXPECT_EQ(v.position(), row);
    EXPECT_EQ(v.rows(row, 1).at(0), v.currentRow());
    EXPECT_EQ(v.position(), row) << "reading rows keeps the current record";
  }
  EXPECT_FALSE(v.goPosition(12345));
  EXPECT_FALSE(v.goPosition(-1));
  EXPECT_TRUE(v.rows(12345, 30).empty());
  EXPECT_EQ(v.rows(12340, 30).size(), 5u);
}

TEST(BrowseSynthetic, LocateLandsOnTheFirstRowOfTheKeyOrTheNextPresent) {
  auto& v = view(BrowseKind::Experiments, 1);
  const auto keys = firstColumn(v);
  for (int ligand : {1, 2, 17, 250, 999, keys.back(), keys.back() + 1, 9999}) {
    SCOPED_TRACE(ligand);
    v.enter(std::to_string(ligand));
    const std::int32_t at = v.position();
    if (ligand > keys.back()) {
      // Soft seek past every key: the end, never beyond it.
      EXPECT_EQ(at, v.rowCount() - 1);
      continue;
    }
    ASSERT_GE(at, 0);
    EXPECT_GE(keys[static_cast<std::size_t>(at)], ligand);
    if (at > 0) {
      EXPECT_LT(keys[static_cast<std::size_t>(at) - 1], ligand);
    }
  }
}

TEST(BrowseSynthetic, JumpsLandOnTheFirstRowOfTheNextKey) {
  const struct {
    int order;
    Jump jump;
    bool descending;
  } cases[] = {{1, Jump::NextLigand, false}, {2, Jump::NextMetal, false}, {3, Jump::YearDown, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    auto& v = view(BrowseKind::Experiments, c.order);
    const auto keys = firstColumn(v);
    for (std::int32_t from : {0, 1, 5000, v.rowCount() - 1}) {
      ASSERT_TRUE(v.goPosition(from));
      const int before = keys[static_cast<std::size_t>(from)];
      const bool last = before == keys.back();
      const bool moved = v.jump(c.jump);
      const std::int32_t at = v.position();
      if (last) {
        // Nothing lies beyond the last key: the grid stays on a row.
        EXPECT_GE(at, 0) << from << (moved ? " moved" : "");
        continue;
      }
      ASSERT_TRUE(moved) << "from row " << from << " key " << before << " last key " << keys.back();
      ASSERT_GT(at, 0);
      const int key = keys[static_cast<std::size_t>(at)];
      EXPECT_TRUE(c.descending ? key < before : key > before) << from;
      // The row before is the last of the key left: no key was passed over.
      EXPECT_EQ(keys[static_cast<std::size_t>(at) - 1], before) << from;
      if (c.jump != Jump::YearDown) {
        v.navigate(NavigatorButton::Last);  // on the last key
        v.jump(c.jump);
        EXPECT_EQ(v.position(), v.rowCount() - 1) << "nothing past the last key";
      }
    }
  }
}

TEST(BrowseSynthetic, NavigatorStepsOnePercentAndStopsAtBothEnds) {
  auto& v = view(BrowseKind::Experiments, 1);
  ASSERT_EQ(v.navigatorStep(), 123);
  v.navigate(NavigatorButton::Next);
  EXPECT_EQ(v.position(), 1 + 123);
  v.navigate(NavigatorButton::Prior);
  EXPECT_EQ(v.position(), 0);
  v.navigate(NavigatorButton::Prior);
  EXPECT_EQ(v.position(), 0) << "nothing before the first record";
  v.navigate(NavigatorButton::Last);
  EXPECT_EQ(v.position(), 12344);
  v.navigate(NavigatorButton::Next);
  EXPECT_EQ(v.position(), 12344) << "past the end: the last record stays current";
  ASSERT_TRUE(v.goPosition(12300));
  v.navigate(NavigatorButton::Next);
  EXPECT_EQ(v.position(), 12344);
  // About a hundred clicks cross the table.
  v.navigate(NavigatorButton::First);
  int clicks = 0;
  while (v.position() < 12344 && clicks < 1000) {
    v.navigate(NavigatorButton::Next);
    ++clicks;
  }
  EXPECT_EQ(clicks, 100);
}

}  // namespace
}  // namespace talvex::browse
