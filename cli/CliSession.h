// What every database command of orvale shares: messages and questions on the
// terminal, the database opened as the query program opens it, and the
// parsing of option values.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dialogs.h"
#include "talvex/db/Database.h"
#include "talvex/match/QueryState.h"
#include "talvex/session/TalvexSubs.h"

namespace orvale {

// Messages written one per line (line breaks inside a message become spaces
// of a continued line), each behind prefix, to standard error or output.
// Questions are written too and answered with `answer` when one is set,
// else No (Yes/No) or Cancel (Yes/No/Cancel).
class CliDialogs : public platform::Dialogs {
 public:
  enum class Stream { Output, Error };
  CliDialogs(Stream stream, std::string prefix) : stream_(stream), prefix_(std::move(prefix)) {}
  std::optional<platform::Answer> answer;

  void inform(std::string_view text, platform::Severity severity) override;
  bool confirm(std::string_view text) override;
  platform::Answer ask3(std::string_view text) override;
  void yieldToUi() override {}

 private:
  void write(std::string_view text) const;
  Stream stream_;
  std::string prefix_;
};

// The start folder the query program of the edition starts in, by its rule
// (talvex::session::databaseStartFolder): the current folder when it holds
// the edition's database folder, else the user's copy in ~/.local/share/orvale
// ($XDG_DATA_HOME/orvale), copied from the installed demo database on first
// use (a line on standard error says so). Empty, with the reason in error,
// when there is no database at all.
[[nodiscard]] std::string defaultStartFolder(talvex::db::Edition edition, std::string& error);

// A database opened as "Use Database" opens it, with a settings file of its
// own (removed again) so that the user's settings are left alone, and a query
// state bound to it.
struct CliDatabase {
  talvex::session::StartupState state;
  talvex::db::Database database;
  talvex::QueryState query;
  // False with a message when the start folder holds no usable database. An
  // empty start folder is the default one (defaultStartFolder). A database
  // in a folder the user may not write in is used as it stands when its
  // index files are all there; else one message says why it cannot be used,
  // and nothing is tried.
  [[nodiscard]] bool open(std::string startDir, talvex::db::Edition edition, platform::Dialogs& dialogs,
                          std::string& error);
};

// What reading one option did.
enum class OptionResult {
  NotMine,  // not an option of this kind
  Taken,    // read
  Bad,      // an option of this kind with a value it cannot take (error says why)
};

// Whether --help or -h stands anywhere among the arguments (commands whose
// usage goes before every other check).
[[nodiscard]] bool asksForHelp(const std::vector<std::string>& args);

// A command's arguments, one option at a time.
class OptionWalker {
 public:
  explicit OptionWalker(const std::vector<std::string>& args) : args_(args) {}
  // Moves to the next option; false after the last.
  bool next() { return ++at_ < args_.size(); }
  const std::string& option() const { return args_[at_]; }
  // Takes the argument after the option as its value.
  [[nodiscard]] bool value(std::string& out) {
    if (at_ + 1 >= args_.size()) return false;
    out = args_[++at_];
    return true;
  }
  // Takes the argument after the option as its value unless it is an option
  // itself ("--..."); false (out untouched) when there is none.
  bool optionalValue(std::string& out) {
    if (at_ + 1 >= args_.size() || args_[at_ + 1].starts_with("--")) return false;
    out = args_[++at_];
    return true;
  }

 private:
  const std::vector<std::string>& args_;
  std::size_t at_ = static_cast<std::size_t>(-1);
};

// The options every database command takes: --db START_DIR, --edition
// full|mini, --answer yes|no|cancel.
struct DatabaseOptions {
  std::string startDir;
  talvex::db::Edition edition = talvex::db::Edition::Full;
  std::optional<platform::Answer> answer;
};
OptionResult databaseOption(OptionWalker& options, DatabaseOptions& database, std::string& error);

// The options of a command that takes the database options and its own
// (read by `own`): --help prints the usage on standard output and ends with 0;
// a bad or unknown option is reported through fail (which gives the status,
// 2) after the usage on standard error. Without --db, startDir stays empty:
// the default database (CliDatabase::open).
// Returns the status to end with, or nothing when every option was read.
std::optional<int> readCommandOptions(const std::vector<std::string>& args, DatabaseOptions& database,
                                      const std::function<OptionResult(OptionWalker&, std::string&)>& own,
                                      const std::function<void(std::FILE*)>& usage,
                                      const std::function<int(const std::string&)>& fail);

// --user NAME and --date TEXT: the user name and the date text of a header
// (exports, printed lists, list files, comparisons), given by scripts and
// tests in place of the settings' user name and the time now.
struct HeaderOptions {
  std::optional<std::string> user, date;
  std::string userName(const std::string& settings) const { return user.value_or(settings); }
  std::string dateText() const;
};
OptionResult headerOption(OptionWalker& options, HeaderOptions& header, std::string& error);

// Option values.
[[nodiscard]] bool toInt(const std::string& text, int& value);
// "1,5,9" as numbers; false when any part is not a whole number.
[[nodiscard]] bool numbers(const std::string& text, std::vector<int>& out);
// "full" or "mini".
[[nodiscard]] bool editionOf(const std::string& text, talvex::db::Edition& edition);
// "yes", "no" or "cancel".
[[nodiscard]] bool answerOf(const std::string& text, platform::Answer& answer);
// The system's line breaks ("\r\n") as "\n".
std::string unixLines(std::string text);

}  // namespace orvale
