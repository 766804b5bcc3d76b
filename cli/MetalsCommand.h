#pragma once

#include <string>
#include <vector>

namespace orvale {

// "orvale metals": the metal page of the query program without windows. Ticks
// the named groups and runs the metal name search in the order given, then
// prints the page's messages, its summary and the metal list's lines.
int runMetals(const std::vector<std::string>& args);

}  // namespace orvale
