// orvale: the command-line tool. The same engines as the programs, without
// windows, for scripting and testing.
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "Utf8Output.h"

namespace {

// Each synopsis is printed by its length with %.*s, so it need not end in a null character; the
// format adds no line break, so each synopsis carries its own.
void usage(std::FILE* out) {
  std::fputs(
      "usage: orvale COMMAND [options]\n"
      "\n"
      "commands:\n",
      out);
  for (const orvale::Command& command : orvale::commands())
    std::fprintf(out, "  %.*s", static_cast<int>(command.synopsis.size()), command.synopsis.data());
  std::fputs(
      "\n"
      "orvale help COMMAND (or orvale COMMAND --help) prints a command's usage.\n"
      "\n"
      "--json: browse, compare, correct, export, ligands, library list, list, match, metals, mol info,\n"
      "mol match, mol search, references and speciate print their lists and tables as one JSON document\n"
      "on standard output instead (UTF-8, one line; numbers as numbers, texts as strings; the shape is in\n"
      "each command's help); their messages then go to standard error. handoff, makedb, mol draw, mol\n"
      "write, mol edit-script, print, show, library add and remove, and the text form of export write\n"
      "documents or files and have no --json.\n"
      "\n"
      "Without --db, a database command uses the query program's database: the edition's folder\n"
      "(OrvaleQuery, or Talvex with --edition mini) in the current folder, else your own copy in\n"
      "~/.local/share/orvale, copied from the installed demo database on first use.\n"
      "\n"
      "Standard output is UTF-8 (the tables' Windows-1252 texts converted); the files the tool writes,\n"
      "and the hand-off block and the exports it prints, keep their formats' own encoding.\n"
      "\n"
      "Exit status: 0 success; 1 a result that says no (no match, nothing found, a refused or\n"
      "unwritable file); 2 bad input (an unknown command or option, a bad value, a missing argument).\n",
      out);
}

}  // namespace

int main(int argc, char** argv) {
  // Done first, before any command writes to standard output.
  orvale::convertStandardOutputToUtf8();
  std::vector<std::string> args(argv + 1, argv + argc);
  // No command at all is bad input: usage on standard error, status 2.
  if (args.empty()) {
    usage(stderr);
    return 2;
  }
  // Only a requested usage goes to standard output with status 0; help followed by a command falls
  // through to the rewrite below.
  if (args[0] == "--help" || args[0] == "-h" || (args[0] == "help" && args.size() == 1)) {
    usage(stdout);
    return 0;
  }
  // "orvale help COMMAND [SUBCOMMAND]" is "orvale COMMAND [SUBCOMMAND] --help".
  const bool help = args[0] == "help";
  if (help) {
    // For example orvale help mol draw becomes the arguments mol draw --help, so the command
    // prints its own usage.
    args.erase(args.begin());
    args.push_back("--help");
  }
  // The name is copied out before the erase, which would otherwise shift a different element into
  // args[0].
  const std::string command = args[0];
  args.erase(args.begin());
  // The first command with that name runs on the remaining arguments, and its return value is the
  // exit status.
  for (const orvale::Command& c : orvale::commands())
    if (c.name == command) return c.run(args);
  std::fprintf(stderr, "orvale: unknown command \"%s\"\n", command.c_str());
  usage(stderr);
  return 2;
}
