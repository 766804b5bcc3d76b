// The options that fill the four specifications and run the matcher, shared
// by "orvale match" and the commands that work on the matched list
// ("orvale export"): ligands, metals and references by number or by the
// pages' searches, the year range and the experimental details.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "CliSession.h"
#include "PageOptions.h"
#include "talvex/match/Prf_Code.h"
#include "talvex/spec/DetailsSpec.h"

namespace orvale {

struct MatchOptions {
  DatabaseOptions database;  // --db, --edition, --answer
  std::vector<int> ligands, metals, references;
  bool anyMetal = false;
  std::string yearRange;
  bool yearRangeGiven = false;
  LigandPageOptions ligandPage;
  MetalPageOptions metalPage;
  ReferencePageOptions referencePage;
  talvex::spec::DetailsPage details;
};

// Reads one option of the match (the database options included); NotMine for any other option.
OptionResult matchOption(OptionWalker& options, MatchOptions& match, std::string& error);

// The option lines of the usage (each continuation line indented by `indent` blanks) and the lines that explain
// them, as "orvale match --help" prints them after its first line.
std::string matchOptionsUsage(std::size_t indent);

// The usage's first line of a command that takes the database and match
// options ("usage: orvale COMMAND --db START_DIR [--edition full|mini]
// [--answer yes|no|cancel]" and `tail`), then the match options' lines
// indented under its first option.
std::string matchCommandUsage(std::string_view command, std::string_view tail = "");

// An option (--position, --from, --to) whose value is a list position from 1.
OptionResult listPositionOption(OptionWalker& options, std::string_view option, int& position, std::string& error);

// "OPTION N lies beyond the list of COUNT".
std::string beyondListText(std::string_view option, int position, int count);

// What running the options came to.
enum class MatchRun {
  Matched,   // the matcher ran; `result` says how it ended
  BadInput,  // an option the database cannot take (error says why): status 2
  Failed,    // a page's search or the matcher failed: status 1
};

// Checks the options that exclude each other, opens nothing. False with a message.
[[nodiscard]] bool checkMatchOptions(const MatchOptions& match, std::string& error);

// Fills the specifications of the opened database's query state from the options, as the pages would, and runs
// the matcher into its experiment list. When `summary` is given, the specification summary with the predicted
// list length is written to it before matching (with "\n" line ends); when `summaryText` is given, it gets the
// same text (without the closing line break).
MatchRun runMatchOptions(CliDatabase& opened, const MatchOptions& match, CliDialogs& dialogs, std::string& error,
                         talvex::match::MatchResult& result, std::FILE* summary = nullptr,
                         std::string* summaryText = nullptr);

// For the commands that work on the matched list (export, show): checks the
// options, opens the database and runs the match into `opened`. Returns the
// status to end with when there is nothing to work on: bad input through
// `fail` (2), a failed search or match (1), or a match that found no
// experiments ("orvale COMMAND: the match found no experiments", 1).
std::optional<int> openAndMatch(const MatchOptions& match, CliDatabase& opened, CliDialogs& dialogs,
                                std::string_view command, const std::function<int(const std::string&)>& fail);

}  // namespace orvale
