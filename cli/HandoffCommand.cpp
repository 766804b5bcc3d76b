// "orvale handoff": matches as "orvale match" does, then prints the hand-off
// block of the experiment at a list position, byte for byte what the full
// display's "Speciation" button puts on the clipboard (lines ended by CR LF).
#include "HandoffCommand.h"

#include <cstdio>

#include "CliSession.h"
#include "Utf8Output.h"
#include "MatchOptions.h"
#include "talvex/calc/Handoff.h"

namespace orvale {

namespace {

// The handoff's one own option and its exit statuses, added to the shared match usage.
void usage(std::FILE* out = stderr) {
  std::fputs((matchCommandUsage("handoff") +
              "                      --position N\n"
              "  Matches as \"orvale match\" does, then prints the speciation hand-off block of list\n"
              "  position N (11 or 20 lines, each ended by CR LF), as the full display's \"Speciation\"\n"
              "  button puts it on the clipboard; its messages go to standard error. The block is a document,\n"
              "  so there is no --json.\n"
              "  Exit status: 0 printed, 1 the match found no experiments, 2 bad input.\n")
                 .c_str(),
             out);
}

// Option and range errors return 2. A block that cannot be built prints its own message and
// returns 1.
int fail(const std::string& message) {
  std::fprintf(stderr, "orvale handoff: %s\n", message.c_str());
  return 2;
}

}  // namespace

int runHandoff(const std::vector<std::string>& args) {
  MatchOptions options;
  int position = 0;
  const auto own = [&](OptionWalker& o, std::string& error) {
    const OptionResult r = listPositionOption(o, "--position", position, error);
    // --position is the command's only own option, and everything else goes to matchOption.
    return r == OptionResult::NotMine ? matchOption(o, options, error) : r;
  };
  if (const auto status = readCommandOptions(args, options.database, own, usage, fail)) return *status;
  // 0 is the unset value, so a missing --position is caught here.
  if (position == 0) return fail("--position N is required");

  CliDialogs dialogs(CliDialogs::Stream::Error, "");
  CliDatabase opened;
  if (const auto status = openAndMatch(options, opened, dialogs, "handoff", fail)) return *status;
  const auto& list = opened.query.experiments;
  // Positions can be checked against the list's length only after the match has filled the list.
  if (position > list.count()) return fail(beyondListText("--position", position, list.count()));
  talvex::calc::HandoffBlock block;
  std::string error;
  // The block is built from the list entry at that position. Messages raised while building it go
  // through dialogs to standard error.
  if (!talvex::calc::buildHandoffBlock(opened.database, list.entry(position), dialogs, block, error)) {
    std::fprintf(stderr, "orvale handoff: %s\n", error.c_str());
    return 1;
  }
  const std::string text = block.text();
  writeDocument(text);
  return 0;
}

}  // namespace orvale
