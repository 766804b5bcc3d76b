// What the two correction windows take from an experiment alike.
#pragma once

#include <string>
#include <string_view>

namespace talvex::calc::detail {

// FULL_NAME without its last three characters (the acid-form code), trimmed; characters counted in UTF-8.
std::string ligandName(std::string_view FULL_NAME);

}  // namespace talvex::calc::detail
