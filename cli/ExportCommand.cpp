// "orvale export": the experiment list's text export without windows. The
// list is matched from the same options as "orvale match"; the lines of the
// chosen positions are written joined with CR LF, byte for byte what the
// clipboard gets.
#include "ExportCommand.h"

#include <cstdio>
#include <string>

#include "CliSession.h"
#include "Utf8Output.h"
#include "Json.h"
#include "MatchOptions.h"
#include "talvex/display/CsvExport.h"
#include "talvex/display/RecordTexts.h"
#include "talvex/display/TextExport.h"

namespace orvale {

namespace {

using namespace talvex;

// Appends the export's own options and exit statuses to the shared match usage from
// matchCommandUsage; it writes to standard error unless a caller passes another stream.
void usage(std::FILE* out = stderr) {
  std::fputs(
      (matchCommandUsage("export") +
       "                     [--from N] [--to M] [--user NAME] [--date TEXT] [--csv | --json]\n"
       "  Matches as \"orvale match\" does, then prints the text export of list positions N to M\n"
       "  (default: the whole list) with its header and closing lines, the lines joined with\n"
       "  CR LF and no line break after the last: byte for byte what the clipboard gets.\n"
       "  --user replaces the user name of the header (default: the settings' \"User Name\",\n"
       "  else the login name); --date replaces the date text (default: now), for scripts and tests.\n"
       "  --csv prints the list as a CSV table instead: a header row, then one row per experiment\n"
       "  (UTF-8, \".\" decimals, rows ended by CR LF), for spreadsheet programs and data tools;\n"
       "  --from and --to choose its rows too.\n"
       "  --json prints the same table as {\"columns\": [NAME, ...], \"experiments\": [{NAME: VALUE, ...}, ...]}:\n"
       "  the CSV's column names as keys; position, experiment, ligand, metal, year, temperature_C,\n"
       "  ionic_strength_M, log_K1, log_K2 and log_beta2 are numbers (null when the experiment has none),\n"
       "  every other value a text as the CSV holds it.\n"
       "  Exit status: 0 exported, 1 the match found no experiments, 2 bad input.\n")
          .c_str(),
      out);
}

// Every option or range error ends here with exit status 2. Failures of the export itself print
// their own message and return 1 instead.
int fail(const std::string& message) {
  std::fprintf(stderr, "orvale export: %s\n", message.c_str());
  return 2;
}

// Lists the CSV columns whose cells writeExportJson may turn into JSON numbers. A column not
// listed keeps its cells as text, even when they look numeric.
bool isNumberColumn(const std::string& name) {
  for (const char* n : {"position", "experiment", "ligand", "metal", "year", "temperature_C", "ionic_strength_M",
                        "log_K1", "log_K2", "log_beta2"})
    if (name == n) return true;
  return false;
}

// Re-reads the CSV text from experimentListCsv, so the JSON keys and values are the CSV's column
// names and cells. The first row is the header, and rows.front() always exists because csvRows
// starts with one row. A data row longer or shorter than the header is cut to the shorter of the
// two.
void writeExportJson(const std::string& csv) {
  const auto rows = json::csvRows(csv);
  json::Writer w;
  w.beginObject().key("columns").texts(rows.front()).key("experiments").beginArray();
  for (std::size_t r = 1; r < rows.size(); ++r) {
    w.beginObject();
    for (std::size_t c = 0; c < rows.front().size() && c < rows[r].size(); ++c) {
      w.key(rows.front()[c]);
      // numberOrText writes a blank cell as null and a plain decimal as a number. Anything else in
      // a number column stays a text.
      if (isNumberColumn(rows.front()[c]))
        w.numberOrText(rows[r][c]);
      else
        w.text(rows[r][c]);
    }
    w.endObject();
  }
  w.endArray().endObject().print();
}

}  // namespace

int runExport(const std::vector<std::string>& args) {
  MatchOptions options;
  int from = 0, to = 0;  // 0: not given
  HeaderOptions headerOptions;
  bool csv = false, json = false;

  // The command's own options are tried in order: --from, --to, the header options, then --csv and
  // --json. Whatever none of them claims goes to matchOption, so every option of "orvale match"
  // works here as well. A result other than NotMine, whether taken or an error, ends the chain.
  const auto own = [&](OptionWalker& o, std::string& error) {
    OptionResult r = listPositionOption(o, "--from", from, error);
    if (r == OptionResult::NotMine) r = listPositionOption(o, "--to", to, error);
    if (r == OptionResult::NotMine) r = headerOption(o, headerOptions, error);
    if (r != OptionResult::NotMine) return r;
    if (o.option() == "--csv") {
      csv = true;
      return OptionResult::Taken;
    }
    if (o.option() == "--json") {
      json = true;
      return OptionResult::Taken;
    }
    return matchOption(o, options, error);
  };
  if (const auto status = readCommandOptions(args, options.database, own, usage, fail)) return *status;
  // Checked only when both bounds are given. A missing bound is filled in after the match, when
  // the list length is known.
  if (from != 0 && to != 0 && from > to) return fail("--from must not lie after --to");
  if (csv && json) return fail("--csv and --json exclude each other");

  CliDialogs dialogs(CliDialogs::Stream::Error, "");
  CliDatabase opened;
  if (const auto status = openAndMatch(options, opened, dialogs, "export", fail)) return *status;
  QueryState& q = opened.query;
  const int count = q.experiments.count();
  // The defaults are position 1 and the list's last position. Example: with a list of 40, --from
  // 35 exports 35 to 40, and --to 90 is cut down to 40. --from 90 fails, because no position would
  // be left to export.
  if (from == 0) from = 1;
  if (to == 0) to = count;
  if (from > count) return fail(beyondListText("--from", from, count));
  if (to > count) to = count;

  // The table formats do not use the header options, so --user and --date only reach the text
  // export below.
  if (csv || json) {
    std::string table, error;
    if (!display::experimentListCsv(opened.database, q.experiments, from, to, opened.state.Edition, table, error)) {
      std::fprintf(stderr, "orvale export: %s\n", error.c_str());
      return 1;
    }
    if (json)
      writeExportJson(table);
    else
      writeDocument(table);
    return 0;
  }
  // The --user value, when given, replaces the session's user name before the header is built.
  opened.state.UserName = headerOptions.userName(opened.state.UserName);
  const display::ExportHeader header = display::exportHeader(opened.state, q, headerOptions.dateText());
  std::vector<std::string> lines;
  std::string error;
  if (!display::exportRange(q, from, to, header, lines, error)) {
    std::fprintf(stderr, "orvale export: %s\n", error.c_str());
    return 1;
  }
  // The lines are joined with CR LF, with no break after the last line, matching what the
  // clipboard gets.
  const std::string text = display::joinLines(lines, "\r\n");
  writeDocument(text);
  return 0;
}

}  // namespace orvale
