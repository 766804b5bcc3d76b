// "orvale mol draw": a structure drawn as the structure viewer's large
// picture draws it, into a PNG, SVG or PDF file.
#pragma once

#include <string>
#include <vector>

namespace orvale {

// args: "draw" followed by the options. Returns the exit status: 0 written,
// 1 no structure or a file that cannot be read or written, 2 bad options.
int runMolDraw(const std::vector<std::string>& args);

}  // namespace orvale
