#pragma once

#include <string>
#include <vector>

namespace orvale {

// "orvale import": text exports (the published PDFs, text files of the
// export, folders of them) into a database of either edition. Returns the
// process exit code.
int runImport(const std::vector<std::string>& args);

}  // namespace orvale
