// "orvale browse": a table of the database in one of the browse orders. Prints
// the column titles, then one line per row with the cells separated by tabs
// (trailing blanks removed), from the first position of the order or from the
// record the locate text finds.
#include "BrowseCommand.h"

#include <cstdio>
#include <string>

#include "CliSession.h"
#include "Json.h"
#include "talvex/browse/BrowseView.h"
#include "textkit/Text.h"

namespace orvale {

namespace {

using talvex::browse::BrowseKind;

// readCommandOptions prints this to standard output for --help and to standard error before
// reporting an unknown option; the default is standard error.
void usage(std::FILE* out = stderr) {
  std::fputs(
      "usage: orvale browse --db START_DIR [--edition full|mini]\n"
      "                     --table experiments|ligands|metals|references|publications|authors\n"
      "                     [--order NAME] [--locate TEXT] [--rows N] [--json]\n"
      "  orders: experiments ligand|metal|year, ligands formula|short-name|long-name,\n"
      "  references year|reference|publications (also 1, 2, 3); metals and authors have one order.\n"
      "  --locate types TEXT into the locate box and presses Enter; --rows (default 30) is the\n"
      "  number of rows printed from the current record.\n"
      "  Prints the column titles, then one line per row, cells separated by tabs. --json prints\n"
      "  {\"columns\": [TITLE, ...], \"rows\": [[CELL, ...], ...], \"message\": TEXT} instead, every cell\n"
      "  the text the grid shows without its padding blanks (a string); \"message\" is the locate box's message or "
      "null.\n"
      "  Exit status: 0 rows printed, 1 the locate text was not found (the rows are printed from\n"
      "  where the grid stays), 2 bad input.\n",
      out);
}

// Every input or opening error ends here, so all of them give exit status 2.
int fail(const std::string& message) {
  std::fprintf(stderr, "orvale browse: %s\n", message.c_str());
  return 2;
}

// Maps the table name to its kind and the order the table starts in. "publications" is the
// References table in order 3, the same order that --order publications selects. Metals and
// authors get order 0. Any other text, including the empty one left when --table is absent,
// returns false and leaves kind and order untouched.
bool kindOf(const std::string& text, BrowseKind& kind, int& order) {
  if (text == "experiments")
    kind = BrowseKind::Experiments, order = 1;
  else if (text == "ligands")
    kind = BrowseKind::Ligands, order = 1;
  else if (text == "metals")
    kind = BrowseKind::Metals, order = 0;
  else if (text == "references")
    kind = BrowseKind::References, order = 1;
  else if (text == "publications")
    kind = BrowseKind::References, order = 3;
  else if (text == "authors")
    kind = BrowseKind::Authors, order = 0;
  else
    return false;
  return true;
}

int orderOf(BrowseKind kind, const std::string& name) {
  // The digits 1 to 3 are accepted for any kind here; orderExists in runBrowse decides whether the
  // edition has them.
  if (name == "1" || name == "2" || name == "3") return name[0] - '0';
  const char* names[3][3] = {
      {"ligand", "metal", "year"}, {"formula", "short-name", "long-name"}, {"year", "reference", "publications"}};
  // Named orders are looked up in the kind's row: ligands "short-name" is row 1, index 1, so order
  // 2. Metals and authors have no row and give -1.
  const int row = kind == BrowseKind::Experiments  ? 0
                  : kind == BrowseKind::Ligands    ? 1
                  : kind == BrowseKind::References ? 2
                                                   : -1;
  if (row < 0) return -1;
  for (int i = 0; i < 3; ++i) {
    if (name == names[row][i]) return i + 1;
  }
  return -1;
}

}  // namespace

int runBrowse(const std::vector<std::string>& args) {
  DatabaseOptions options;
  std::string table, orderName, locate;
  bool locating = false, json = false;
  // Rows printed when --rows is absent; 0 is accepted and prints only the titles.
  int rows = 30;
  const auto end = readCommandOptions(
      args, options,
      [&](OptionWalker& o, std::string& error) {
        const std::string name = o.option();
        if (name == "--json") {
          json = true;
          return OptionResult::Taken;
        }
        if (name != "--table" && name != "--order" && name != "--locate" && name != "--rows") {
          return OptionResult::NotMine;
        }
        std::string value;
        if (!o.value(value)) {
          error = name + " needs a value";
          return OptionResult::Bad;
        }
        if (name == "--table") table = value;
        if (name == "--order") orderName = value;
        if (name == "--locate") locate = value, locating = true;
        // toInt needs the whole text to be a number, and negative counts are refused too.
        if (name == "--rows" && (!toInt(value, rows) || rows < 0)) {
          error = "--rows takes a whole number";
          return OptionResult::Bad;
        }
        return OptionResult::Taken;
      },
      usage, fail);
  // A value here means --help was printed or an option was bad; its status ends the command.
  if (end) return *end;
  BrowseKind kind{};
  int order = 0;
  if (!kindOf(table, kind, order)) return fail("--table is experiments, ligands, metals, references or authors");
  // Without --order, the starting order kindOf chose for the table stays.
  if (!orderName.empty()) {
    order = orderOf(kind, orderName);
    if (order < 0 || !talvex::browse::orderExists(options.edition, kind, order)) {
      return fail("no order \"" + orderName + "\" for " + table + " in this edition");
    }
  }

  // Messages raised while opening go to standard error with no prefix, apart from the table on
  // standard output.
  CliDialogs openDialogs(CliDialogs::Stream::Error, "");
  CliDatabase opened;
  std::string error;
  if (!opened.open(options.startDir, options.edition, openDialogs, error)) return fail(error);
  talvex::browse::BrowseView view(opened.state);
  if (!view.openKind(kind, error)) return fail(unixLines(error));
  // selectOrder is called only when the view is not already in the wanted order.
  if (order != view.order() && !view.selectOrder(order, error)) return fail(unixLines(error));
  std::string message;
  // A non-empty locate message makes the exit status 1, while the rows are still printed from
  // wherever the grid stays.
  if (locating) message = view.enter(locate).message;
  if (json) {
    json::Writer w;
    w.beginObject().key("columns").beginArray();
    for (const auto& c : view.columns()) w.text(c.title);
    w.endArray().key("rows").beginArray();
    for (const auto& row : view.rowsFromCurrent(rows)) {
      w.beginArray();
      // JSON cells are trimmed with trimBlanks. The tab-separated lines below join the cells as
      // rowsFromCurrent gives them.
      for (const std::string& cell : row) w.text(textkit::trimBlanks(cell));
      w.endArray();
    }
    w.endArray().key("message").textOrNull(message).endObject().print();
    return message.empty() ? 0 : 1;
  }
  // The locate message, if any, comes before the titles line.
  if (!message.empty()) std::printf("message: %s\n", message.c_str());
  std::string titles;
  for (const auto& c : view.columns()) titles += (titles.empty() ? "" : "\t") + c.title;
  std::printf("%s\n", titles.c_str());
  for (const auto& row : view.rowsFromCurrent(rows)) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) line += (i ? "\t" : "") + row[i];
    std::printf("%s\n", line.c_str());
  }
  return message.empty() ? 0 : 1;
}

}  // namespace orvale
