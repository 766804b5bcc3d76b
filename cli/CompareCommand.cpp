// "orvale compare": two metals' stored constants compared as the query
// program's "Compare Constants for Chosen Metals" compares them. The text is
// printed byte for byte as the clipboard gets it (every line ended by CR LF).
#include "CompareCommand.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

#include "CliSession.h"
#include "Json.h"
#include "talvex/calc/CompareMets.h"
#include "talvex/display/RecordTexts.h"
#include "talvex/spec/Specifications.h"
#include "textkit/Text.h"

namespace orvale {

namespace {

using namespace talvex;

// The text goes to standard error unless a stream is passed; readCommandOptions receives this
// function, so the same text can also serve a request for help.
void usage(std::FILE* out = stderr) {
  std::fputs(
      "usage: orvale compare --db START_DIR [--edition full|mini] --metal A --metal B [--ligand NAME_OR_NUMBER ...]\n"
      "                      [--constant K1|K2|B2] [--output ratios|ratios-above-one|higher]\n"
      "                      [--medium aqueous|non-aqueous] [--user NAME] [--date TEXT] [--json]\n"
      "  Compares the stored constants of metal A (metal 1) and metal B (metal 2), named as the metal\n"
      "  table writes them (\"Cu++\"), over every ligand or only the ligands given (by short name or\n"
      "  record number). ratios (the default): for every reference that reports the constant for a\n"
      "  ligand with both metals, the ratio K(A)/K(B), largest first; ratios-above-one: only ratios of\n"
      "  at least 1; higher: the ligands whose highest value for A exceeds the lowest for B in the\n"
      "  medium (default aqueous). The constant defaults to K1.\n"
      "  Prints the text the comparison puts on the clipboard, every line ended by CR LF.\n"
      "  --user replaces the user name of the header (default: the settings' \"User Name\", else the\n"
      "  login name); --date replaces the date text (default: now), for scripts and tests.\n"
      "  --json prints {\"output\": ratios|ratios-above-one|higher, \"header\": [LINE, ...],\n"
      "  \"results\": [RESULT, ...]} instead: the header lines as printed, and for each result line\n"
      "  {\"line\": TEXT, \"ratio\": NUMBER (ratios only), \"reference\": TEXT or null, \"lg_k_metal1\": NUMBER,\n"
      "  \"lg_k_metal2\": NUMBER, \"formula\": TEXT, \"ligand\": TEXT} (a value that is no plain number\n"
      "  stays a text).\n"
      "  Exit status: 0 results printed, 1 \"No ligands identified\" (or the run failed), 2 bad input.\n",
      out);
}

// Every message gets the command's prefix, and the status is 2, the "bad input" status of the
// usage text; an unknown metal, unknown ligand or failed database open ends the same way.
int fail(const std::string& message) {
  std::fprintf(stderr, "orvale compare: %s\n", message.c_str());
  return 2;
}

// The metal number of a metal name (trimmed MFORM, case ignored when no exact match); -1 when unknown.
int metalNumber(const std::vector<std::string>& names, const std::string& name) {
  // An exact match wins over a case-blind one, so "Cu++" finds the entry written "Cu++" even if an
  // earlier entry differs only in case. The result is the index in names, which chooseMetals uses
  // as the metal number.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (textkit::lowerAscii(names[i]) == textkit::lowerAscii(name)) return static_cast<int>(i);
  return -1;
}

// A ligand record by number or by short name (case ignored); 0 when unknown.
std::int32_t ligandRecord(db::Database& d, const std::string& given) {
  // Text that toInt reads as a number is taken only as a record number, never as a short name: "3"
  // in a table of 2 records gives 0.
  int number = 0;
  if (toInt(given, number)) return number >= 1 && number <= d.ligands.recordCount() ? number : 0;
  xbase::Table& t = d.ligands;
  // The scan runs in order 0 and then restores the previous order, so other users of the ligand
  // table keep their order. The loop stops at the first match.
  const int previous = t.order();
  t.selectOrder(0);
  const int pos = t.fieldPos("SH_NAME");
  std::int32_t found = 0;
  for (t.first(); !t.eof() && !found; t.skip())
    if (textkit::lowerAscii(textkit::trimControlsAndBlanks(t.rawField(pos))) == textkit::lowerAscii(given))
      found = t.recNo();
  t.selectOrder(previous);
  return found;
}

// The comparison's text as JSON: the lines before the results are the header;
// each result line is split into its columns. A "higher" line holds the two
// values in its first 21 characters, the reference shared by both in the next
// 8 (blank when none), then the formula and the name; a ratio line holds the
// ratio, the reference, the two values, the formula and the name.
void writeCompareJson(const calc::CompareResult& r, calc::CompareOutput output) {
  // Splits the clipboard text at CR LF. Because start jumps past the pair, "A\r\nB\r\n" gives
  // ["A", "B"] with no empty last line, and a last line without CR LF is still kept.
  std::vector<std::string> lines;
  const std::string& text = r.clipboard;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // The last r.count lines are the results and the rest the header. With 5 lines and a count of 3,
  // the header has 2 lines; a negative count counts as 0, and a count above the line count makes
  // every line a result.
  const std::size_t results = std::min(lines.size(), static_cast<std::size_t>(std::max(r.count, 0)));
  const std::size_t header = lines.size() - results;
  json::Writer w;
  w.beginObject().key("output").text(output == calc::CompareOutput::Ratios           ? "ratios"
                                     : output == calc::CompareOutput::RatiosAboveOne ? "ratios-above-one"
                                                                                     : "higher");
  w.key("header").texts(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(header)));
  w.key("results").beginArray();
  for (std::size_t i = header; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::string ratio, reference, k1, k2, formula, name;
    if (output == calc::CompareOutput::Higher) {
      // A "higher" line is read by column because its reference may be blank. The min and the size
      // test keep substr from throwing on a line shorter than 21 or 29 characters.
      std::istringstream values(line.substr(0, 21));
      values >> k1 >> k2;
      reference = textkit::trimmedOfBlanks(line.substr(std::min<std::size_t>(21, line.size()), 8));
      std::istringstream rest(line.size() > 29 ? line.substr(29) : std::string());
      rest >> formula;
      std::getline(rest, name);
    } else {
      // A ratio line is read word by word: five single words, then the rest of the line as the
      // ligand name, trimmed below.
      std::istringstream words(line);
      words >> ratio >> reference >> k1 >> k2 >> formula;
      std::getline(words, name);
    }
    w.beginObject().key("line").text(line);
    // numberOrText writes a plain number as a JSON number and anything else as a string, as the
    // usage text promises.
    if (output != calc::CompareOutput::Higher) w.key("ratio").numberOrText(ratio);
    w.key("reference");
    // An all-blank reference column becomes JSON null rather than an empty string.
    if (reference.empty())
      w.null();
    else
      w.text(reference);
    w.key("lg_k_metal1").numberOrText(k1).key("lg_k_metal2").numberOrText(k2);
    w.key("formula").text(formula).key("ligand").text(textkit::trimmedOfBlanks(name)).endObject();
  }
  w.endArray().endObject().print();
}

// What the command line asks for.
struct CompareOptions {
  // Database options such as --db and --edition go into this member; the rest are the command's
  // own choices.
  DatabaseOptions database;
  std::vector<std::string> metals, ligands;
  calc::CompareChoices choices;
  HeaderOptions header;
  // mediumGiven is set even when --medium has a bad value, so readOptions can refuse --medium with
  // any output but "higher".
  bool mediumGiven = false, json = false;
};

// One of the command's own options (the database's are read beside them).
OptionResult compareOption(OptionWalker& o, CompareOptions& c, std::string& error) {
  // Returns Taken, NotMine for an option this function does not handle, or Bad with error set.
  // Every recognised option whose value is missing or not allowed falls through to the Bad at the
  // end.
  std::string v;
  const std::string& a = o.option();
  if (a == "--metal") {
    if (o.value(v)) {
      c.metals.push_back(v);
      return OptionResult::Taken;
    }
    error = "--metal needs a metal name such as Cu++";
  } else if (a == "--ligand") {
    if (o.value(v)) {
      c.ligands.push_back(v);
      return OptionResult::Taken;
    }
    error = "--ligand needs a short name or a record number";
  } else if (a == "--constant") {
    if (o.value(v)) {
      const std::string k = textkit::upperAscii(v);
      // The constant's name ignores case and also accepts BETA2 for B2; the --output and --medium
      // values must match exactly.
      if (k == "K1" || k == "K2" || k == "B2" || k == "BETA2") {
        c.choices.constant = k == "K1"   ? calc::CompareConstant::K1
                             : k == "K2" ? calc::CompareConstant::K2
                                         : calc::CompareConstant::B2;
        return OptionResult::Taken;
      }
    }
    error = "--constant is K1, K2 or B2";
  } else if (a == "--output") {
    if (o.value(v)) {
      if (v == "ratios" || v == "ratios-above-one" || v == "higher") {
        c.choices.output = v == "ratios"             ? calc::CompareOutput::Ratios
                           : v == "ratios-above-one" ? calc::CompareOutput::RatiosAboveOne
                                                     : calc::CompareOutput::Higher;
        return OptionResult::Taken;
      }
    }
    error = "--output is ratios, ratios-above-one or higher";
  } else if (a == "--medium") {
    c.mediumGiven = true;
    if (o.value(v) && (v == "aqueous" || v == "non-aqueous")) {
      c.choices.medium = v == "aqueous" ? calc::CompareMedium::Aqueous : calc::CompareMedium::NonAqueous;
      return OptionResult::Taken;
    }
    error = "--medium is aqueous or non-aqueous";
  } else if (const auto r = headerOption(o, c.header, error); r != OptionResult::NotMine) {
    return r;
  } else if (a == "--json") {
    c.json = true;
    return OptionResult::Taken;
  } else {
    return OptionResult::NotMine;
  }
  return OptionResult::Bad;
}

// Reads the options and checks those that go together; a status to end with
// after --help or bad input.
std::optional<int> readOptions(const std::vector<std::string>& args, CompareOptions& c) {
  // readCommandOptions reads the database options and hands each other option to this lambda. It
  // returns a status when the run must end: after help, or after a fail it reports.
  const auto own = [&c](OptionWalker& o, std::string& error) { return compareOption(o, c, error); };
  if (const auto status = readCommandOptions(args, c.database, own, usage, fail)) return status;
  // These checks come after every option is read, because the options may come in any order.
  if (c.metals.size() != 2) return fail("give two metals: --metal A --metal B");
  if (c.mediumGiven && c.choices.output != calc::CompareOutput::Higher)
    return fail("--medium is for --output higher only");
  return std::nullopt;
}

// The two metals of the comparison by their names in the metal table.
std::optional<int> chooseMetals(const std::vector<std::string>& metals, CliDatabase& opened,
                                calc::CompareChoices& choices) {
  // The position of a name in this list is its metal number, so both lookups and the stored names
  // use the same index.
  const std::vector<std::string> names = calc::metalNames(opened.database, opened.state.MetalCount);
  int numbers[2];
  for (int i = 0; i < 2; ++i) {
    numbers[i] = metalNumber(names, metals[i]);
    if (numbers[i] < 0) return fail("no metal \"" + metals[i] + "\" in the metal table");
  }
  choices.metal1 = numbers[0], choices.name1 = names[numbers[0]];
  choices.metal2 = numbers[1], choices.name2 = names[numbers[1]];
  // Two names that resolve to one entry (for example "Cu++" and "cu++") are refused with the
  // comparison's own same-metals text.
  if (choices.metal1 == choices.metal2) return fail(std::string(calc::kSameMetalsText));
  return std::nullopt;
}

// The ligand list that restricts the comparison.
std::optional<int> listLigands(const std::vector<std::string>& ligands, CliDatabase& opened, CliDialogs& dialogs) {
  // QuietMode is on while the given ligands are added and off again before updateAllEmpty. With no
  // --ligand, nothing is added and the comparison covers every ligand.
  QueryState& q = opened.query;
  q.QuietMode = true;
  for (const std::string& l : ligands) {
    const std::int32_t record = ligandRecord(opened.database, l);
    if (!record) return fail("no ligand \"" + l + "\" in the ligand table");
    (void)spec::addLigandRecord(q, opened.database, record, dialogs);
  }
  q.QuietMode = false;
  q.updateAllEmpty();
  return std::nullopt;
}

// The comparison's text (or its JSON) printed; the status its outcome gives.
int printComparison(const calc::CompareResult& r, const CompareOptions& c) {
  // NoResults, Cancelled and Failed exit with 1 and print nothing. SameMetals exits with 2, like
  // the same check in chooseMetals.
  switch (r.outcome) {
    case calc::CompareOutcome::Results: break;
    case calc::CompareOutcome::NoResults: return 1;
    case calc::CompareOutcome::SameMetals: return 2;
    case calc::CompareOutcome::Cancelled:
    case calc::CompareOutcome::Failed: return 1;
  }
  if (c.json)
    writeCompareJson(r, c.choices.output);
  else
    std::fwrite(r.clipboard.data(), 1, r.clipboard.size(), stdout);
  return 0;
}

}  // namespace

// The steps run in this order because the metals are looked up in the opened database and the
// ligand list is built in its query state.
int runCompare(const std::vector<std::string>& args) {
  CompareOptions options;
  if (const auto status = readOptions(args, options)) return *status;

  // Dialogs raised while opening the database or adding ligands write to standard error; their
  // answer comes from the database options.
  CliDialogs dialogs(CliDialogs::Stream::Error, "");
  dialogs.answer = options.database.answer;
  CliDatabase opened;
  std::string error;
  if (!opened.open(options.database.startDir, options.database.edition, dialogs, error)) return fail(error);
  if (const auto status = chooseMetals(options.metals, opened, options.choices)) return *status;
  if (const auto status = listLigands(options.ligands, opened, dialogs)) return *status;

  // A --user name replaces the settings' name, and the result is stored in the state and used in
  // the comparison's header.
  opened.state.UserName = options.header.userName(opened.state.UserName);
  // Stop and progress are fresh objects for this one run; nothing in this command sets the stop.
  calc::CompareStop stop;
  calc::CompareProgress progress;
  const calc::CompareResult r = calc::runComparison(
      opened.query, options.choices, {opened.state.UserName, options.header.dateText()}, stop, progress, dialogs);
  return printComparison(r, options);
}

}  // namespace orvale
