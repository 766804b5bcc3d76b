// The table of orvale's commands: main() finds the command to run in it, and
// "orvale help" lists every command's synopsis from it. A new command is one
// more row.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvale {

struct Command {
  std::string_view name;
  // Its lines in "orvale help": the forms of the command, beginning with its
  // name, and what it does; printed after two blanks.
  std::string_view synopsis;
  // Runs it on the arguments after its name; returns the exit status.
  int (*run)(const std::vector<std::string>& args);
};

// Every command, in the order "orvale help" lists them.
std::span<const Command> commands();

}  // namespace orvale
