/*
 * Implements what orvale's database commands share: a terminal Dialogs that writes every message
 * and answers questions from a preset answer, opening a database through the session's startup and
 * "Use Database" steps, and the reading of options and option values. A command first calls
 * readCommandOptions, which offers each argument to databaseOption and then to the command's own
 * reader. It then calls CliDatabase::open, which finds the default start folder when none was
 * given and refuses a read-only database whose index files are missing. Only after "Use Database"
 * reports Ready does open attach the query state. toInt, numbers, editionOf and answerOf turn
 * option texts into values and fail on anything else.
 */
#include "CliSession.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "talvex/db/IndexFiles.h"
#include "talvex/display/RecordTexts.h"
#include "talvex/session/StartFolder.h"
#include "talvex/session/UseDatabase.h"
#include "xbase/Table.h"

namespace orvale {

using platform::Answer;

void CliDialogs::write(std::string_view text) const {
  std::FILE* out = stream_ == Stream::Output ? stdout : stderr;
  // CR LF pairs become LF first, then any remaining lone CR also breaks a line, and trailing
  // breaks are dropped. The first line gets the prefix, and later lines get as many spaces as the
  // prefix is wide: with prefix "x: ", "a\r\nb" prints "x: a" and "   b". An empty text prints the
  // prefix alone.
  std::string t = unixLines(std::string(text));
  for (char& c : t)
    if (c == '\r') c = '\n';
  while (!t.empty() && t.back() == '\n') t.pop_back();
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = t.find('\n', start);
    const std::string line = t.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::fprintf(out, "%s%s\n", start == 0 ? prefix_.c_str() : std::string(prefix_.size(), ' ').c_str(), line.c_str());
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

// The severity does not change how the message is written.
void CliDialogs::inform(std::string_view text, platform::Severity) { write(text); }

// True only when the preset answer is Yes; an unset answer, No or Cancel all give false.
bool CliDialogs::confirm(std::string_view text) {
  write(text);
  return answer == Answer::Yes;
}

Answer CliDialogs::ask3(std::string_view text) {
  write(text);
  // With no preset answer, the three-way question is cancelled.
  return answer.value_or(Answer::Cancel);
}

std::string defaultStartFolder(talvex::db::Edition edition, std::string& error) {
  const std::string name = talvex::db::editionInfo(edition).programName;
  const auto places = talvex::session::startFolderPlaces(ORVALE_BUILD_DEMO_DIR);
  const auto start = talvex::session::databaseStartFolder(name, places);
  // The user's copy was just made from the demo database, so standard error says where.
  if (start.copied)
    std::fprintf(stderr,
                 "orvale: the demo database was copied to %s/%s for your use; its index files are made there.\n",
                 start.folder.c_str(), name.c_str());
  if (start.found) return start.folder;
  // Names the user's data folder when startFolderPlaces knows it, else a generic phrase.
  error = "no database: there is no " + name + " folder in the current folder or in " +
          (places.userData.empty() ? std::string("your data folder") : places.userData) +
          ", and no demo database could be copied there; give the folder that holds one with --db START_DIR";
  return {};
}

namespace {

// A database in a folder the user may not write in is used as it stands:
// every index file must be there, for none can be made. False, with one
// message, when some are missing.
bool usableAsItStands(const talvex::session::StartupState& s, std::string& error) {
  namespace db = talvex::db;
  // A writable folder passes at once, because any missing index file can be made there. strerror
  // is read right after the failed access, before later calls can change errno.
  if (::access(s.DatabaseDir.c_str(), W_OK) == 0) return true;
  const std::string why = std::strerror(errno);
  // A folder without the tables: "Use Database" names what is missing.
  if (!xbase::fileExists(s.DatabaseDir + db::experimentTableFile(s.Edition))) return true;
  const bool crossReference = xbase::fileExists(s.DatabaseDir + db::kCrossRefTableFile);
  const bool publications = xbase::fileExists(s.DatabaseDir + db::kPublicationsTableFile);
  std::vector<std::string> missing;
  // The publications table is required only in the full edition.
  if (s.Edition == db::Edition::Full && !publications) missing.push_back(db::kPublicationsTableFile);
  for (const db::IndexFile& f : db::indexFiles(s.Edition, s.StructuresAvailable)) {
    // Index files of an absent cross-reference or publications table are not required.
    if ((f.table == db::IndexedTable::CrossReference && !crossReference) ||
        (f.table == db::IndexedTable::Publications && !publications))
      continue;
    if (!xbase::fileExists(s.DatabaseDir + f.file)) missing.push_back(f.file);
  }
  if (missing.empty()) return true;
  std::string named;
  // At most three files are named and the rest are counted: five missing files give "a, b, c and 2
  // more".
  for (std::size_t i = 0; i < missing.size() && i < 3; ++i) named += (i ? ", " : "") + missing[i];
  if (missing.size() > 3) named += " and " + std::to_string(missing.size() - 3) + " more";
  error = "the database in " + s.DatabaseDir + " cannot be used: its index files (" + named +
          ") are missing, and they cannot be made there (" + why +
          "). Leave out --db to use your own copy of the demo database, or copy the folder to one you may write in.";
  return false;
}

}  // namespace

bool CliDatabase::open(std::string startDir, talvex::db::Edition edition, platform::Dialogs& dialogs,
                       std::string& error) {
  if (startDir.empty()) {
    startDir = defaultStartFolder(edition, error);
    if (startDir.empty()) return false;
  }
  if (startDir.back() != '/') startDir += '/';
  // A per-process settings file in the temporary folder keeps the user's own settings untouched.
  // It is removed on every path after initStartup, whether open fails or succeeds.
  const auto settings =
      std::filesystem::temp_directory_path() / ("orvale-" + std::to_string(::getpid()) + "-settings.ini");
  talvex::db::SilentIndexProgress progress;
  talvex::session::initStartup(state, edition, startDir, "help", settings.string(), dialogs);
  std::error_code ignored;
  if (!usableAsItStands(state, error)) {
    std::filesystem::remove(settings, ignored);
    return false;
  }
  // Indexing progress is silent. Any result other than Ready becomes one generic message.
  const auto opened = talvex::session::useDatabase(state, database, progress, dialogs, {});
  std::filesystem::remove(settings, ignored);
  if (opened != talvex::session::UseDatabaseResult::Ready) {
    error = "the database in " + startDir + " cannot be used";
    return false;
  }
  query.attach(state, database);
  return true;
}

bool asksForHelp(const std::vector<std::string>& args) {
  // Checks every argument, including one that is really the value of another option.
  return std::find(args.begin(), args.end(), "--help") != args.end() ||
         std::find(args.begin(), args.end(), "-h") != args.end();
}

// An option this function knows gives Bad with a message when its value is missing or not
// accepted: "--answer maybe" is Bad, not NotMine.
OptionResult databaseOption(OptionWalker& o, DatabaseOptions& d, std::string& error) {
  const std::string& option = o.option();
  std::string v;
  if (option == "--db") {
    if (o.value(d.startDir)) return OptionResult::Taken;
    error = "--db needs a folder";
  } else if (option == "--edition") {
    if (o.value(v) && editionOf(v, d.edition)) return OptionResult::Taken;
    error = "--edition is full or mini";
  } else if (option == "--answer") {
    Answer answer{};
    if (o.value(v) && answerOf(v, answer)) {
      d.answer = answer;
      return OptionResult::Taken;
    }
    error = "--answer is yes, no or cancel";
  } else {
    return OptionResult::NotMine;
  }
  return OptionResult::Bad;
}

std::optional<int> readCommandOptions(const std::vector<std::string>& args, DatabaseOptions& database,
                                      const std::function<OptionResult(OptionWalker&, std::string&)>& own,
                                      const std::function<void(std::FILE*)>& usage,
                                      const std::function<int(const std::string&)>& fail) {
  // Arguments are handled in order, so a bad option before --help fails before the usage is
  // printed. Database options are offered first, so a command's own reader never sees --db,
  // --edition or --answer.
  OptionWalker o(args);
  while (o.next()) {
    if (o.option() == "--help" || o.option() == "-h") {
      usage(stdout);
      return 0;
    }
    std::string error;
    OptionResult r = databaseOption(o, database, error);
    if (r == OptionResult::NotMine) r = own(o, error);
    if (r == OptionResult::Bad) return fail(error);
    if (r == OptionResult::NotMine) {
      usage(stderr);
      return fail("unknown option \"" + o.option() + "\"");
    }
  }
  return std::nullopt;
}

// With --date given, the header uses it verbatim; otherwise it uses the current date text.
std::string HeaderOptions::dateText() const { return date ? *date : talvex::display::currentDateText(); }

OptionResult headerOption(OptionWalker& options, HeaderOptions& header, std::string& error) {
  const bool user = options.option() == "--user";
  if (!user && options.option() != "--date") return OptionResult::NotMine;
  std::string value;
  if (!options.value(value)) {
    error = user ? "--user needs a name" : "--date needs a text";
    return OptionResult::Bad;
  }
  (user ? header.user : header.date) = value;
  return OptionResult::Taken;
}

bool toInt(const std::string& text, int& value) {
  // The whole text must parse: leading blanks, a '+', trailing characters, an empty text or a
  // value outside int range (result_out_of_range) all give false. A leading '-' is accepted.
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool numbers(const std::string& text, std::vector<int>& out) {
  std::size_t start = 0;
  for (;;) {
    const auto comma = text.find(',', start);
    int v = 0;
    // Values are appended without clearing out, and parts read before a failure stay in it. An
    // empty part, as in "1,,2" or "1,", fails.
    if (!toInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), v)) return false;
    out.push_back(v);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

bool editionOf(const std::string& text, talvex::db::Edition& edition) {
  if (text != "full" && text != "mini") return false;
  edition = text == "full" ? talvex::db::Edition::Full : talvex::db::Edition::Mini;
  return true;
}

bool answerOf(const std::string& text, Answer& answer) {
  if (text == "yes")
    answer = Answer::Yes;
  else if (text == "no")
    answer = Answer::No;
  else if (text == "cancel")
    answer = Answer::Cancel;
  else
    return false;
  return true;
}

// Only CR LF pairs are replaced and a lone CR stays. The search resumes at the new "\n", which
// cannot start another pair.
std::string unixLines(std::string text) {
  for (auto p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p)) text.replace(p, 2, "\n");
  return text;
}

}  // namespace orvale
