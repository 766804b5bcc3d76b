#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvale {

// "orvale mol write IN.mol OUT.mol [--record N]": reads a molfile with the
// query program's reader and writes it with the structure editor's writer.
// args[0] is "write". Returns the process exit code.
int runMolWrite(const std::vector<std::string>& args);

// "orvale mol edit-script SCRIPT OUT.mol [--clipboard]": replays a text list of
// editing operations on an empty editor structure and writes the molfile.
// args[0] is "edit-script".
int runMolEditScript(const std::vector<std::string>& args);

// The help text of "mol edit-script" (the script's syntax).
std::string_view molEditScriptHelp();

}  // namespace orvale
