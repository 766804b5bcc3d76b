// The "Browse" page without its windows: one read-only view over a table of
// the database in one of its orders, the columns the grid shows, the locate
// box, the jump buttons, the navigator and the rows of a window of the grid.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "talvex/db/Tables.h"
#include "talvex/session/TalvexSubs.h"
#include "xbase/Table.h"

namespace talvex::browse {

enum class BrowseKind { Experiments, Ligands, Metals, References, Authors };

// "expt", "lig", "met", "ref", "auth".
const char* kindName(BrowseKind k);

// One column of the grid: the field shown, its title and width in pixels.
struct Column {
  std::string field;
  std::string title;
  int width = 0;
};

// What an order of a kind opens and shows. Order 0 is the only order of
// metals and authors; the other kinds have orders 1 to 3 (references:
// order 3 is the publications table).
struct OrderInfo {
  std::string caption;                  // the order button's caption; empty for order 0
  std::string tableFile;                // in the database folder
  std::vector<std::string> indexFiles;  // opened in this order: the first is order 1
  std::string locateLabel;              // NextTxt; empty when hidden or unchanged
  std::string nextL, nextM;             // jump buttons' captions; empty when hidden
};

// Orders of a kind: 1 to 3 (experiments in the mini edition: 1 and 2; metals
// and authors: 0 only). False for an order the kind lacks in the edition.
bool orderExists(db::Edition e, BrowseKind k, int order);
OrderInfo orderInfo(db::Edition e, bool structuresAvailable, BrowseKind k, int order);
// The column set of a kind and order; publications show From and To only when
// the table has at least 3 fields.
std::vector<Column> columnsFor(db::Edition e, BrowseKind k, int order, int tableFieldCount = 4);

enum class NavigatorButton { First, Prior, Next, Last };
enum class Jump { NextLigand, NextMetal, YearUp, YearDown };

// Keys of the locate box other than characters.
inline constexpr char kBackspaceKey = '\b';
inline constexpr char kEnterKey = '\r';
inline constexpr char kEscapeKey = '\x1b';

// What Enter in the locate box did.
struct LocateResult {
  std::string box;      // the box text afterwards (cut to 4 characters where the rules cut it)
  std::string message;  // "No empirical formulae match ..." or empty
};

class BrowseView {
 public:
  explicit BrowseView(const session::StartupState& startup);
  BrowseView(const BrowseView&) = delete;
  BrowseView& operator=(const BrowseView&) = delete;

  // Switches to a kind at its first order (order 1, or 0 for metals and
  // authors) and goes to the order's first position. False with a message
  // when the table or an index file cannot be opened; a missing index file is
  // named with the reindex remedy.
  [[nodiscard]] bool openKind(BrowseKind k, std::string& error);
  // Switches the order of the kind open (reopening the reference table or the
  // publications table as the order needs).
  [[nodiscard]] bool selectOrder(int order, std::string& error);

  // Closes the table and its indexes (before reindexing); openKind() and
  // selectOrder() open it again.
  void close();

  BrowseKind kind() const { return kind_; }
  int order() const { return order_; }
  bool isOpen() const { return table_.isOpen(); }
  const std::vector<Column>& columns() const { return columns_; }
  const OrderInfo& info() const { return info_; }
  // Records the grid holds (the table's record count).
  std::int32_t rowCount() const { return table_.recordCount(); }
  std::int32_t recNo() const { return table_.recNo(); }
  bool eof() const { return table_.eof(); }
  // The current record's cell texts (trailing blanks removed).
  std::vector<std::string> currentRow() const;

  // The navigator: its one-record move and then the extra step of about one
  // percent of the table; at the end the last record is current.
  void navigate(NavigatorButton b);
  int navigatorStep() const;
  // The jump buttons; false when the button is hidden for the order or the
  // record is at the edge (nothing moves).
  bool jump(Jump j);

  // The locate box: whether it takes a key with this text in it; the text it
  // shows for the current record (it follows the record); Escape; Enter.
  static bool acceptsKey(char key, std::string_view box);
  std::string followText() const;
  // Escape: the first 4 characters of the current record's first column.
  std::string escapeText() const;
  LocateResult enter(std::string_view box);

  // The grid row of the current record (its place in the current order, from
  // 0); -1 at end of file. goPosition() makes the record of a row current.
  std::int32_t position() const;
  bool goPosition(std::int32_t row);

  // Rows of the grid from a position in the current order (0 = first record)
  // for at most count records: the cells of every column. Reads only those
  // records; the current record stays.
  std::vector<std::vector<std::string>> rows(std::int32_t start, std::int32_t count);
  // At most count rows from the current record on (the current record stays).
  std::vector<std::vector<std::string>> rowsFromCurrent(std::int32_t count);

  xbase::Table& table() { return table_; }

 private:
  bool openTable(const std::string& file, std::string& error);
  bool openOrder(std::string& error);
  void firstPosition();
  bool seek(std::string_view key);
  std::string firstColumnValue() const;
  std::vector<std::string> cells() const;
  bool yearUp(const char* yearField);
  bool yearDown(const char* yearField);
  void restorePosition(std::int32_t p);

  const session::StartupState& startup_;
  xbase::Environment env_;
  xbase::Table table_;
  std::string tableFile_;
  BrowseKind kind_ = BrowseKind::Experiments;
  int order_ = 0;
  OrderInfo info_;
  std::vector<Column> columns_;
  std::vector<int> columnPositions_;
};

}  // namespace talvex::browse
