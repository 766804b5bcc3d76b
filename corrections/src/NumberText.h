// Number reading and fixed-width number texts of the two corrections.
#pragma once

#include <string>
#include <string_view>

namespace corrections::detail {

// The edit's text trimmed (blanks and control characters) read as a number: the whole text must be a plain
// number ("25", "-0.5", ".1"); "25?", "ca. 5", "1,5" and "1e-3" are not. False also for a value beyond the
// range of the type.
bool readFloat(std::string_view text, float& value);
bool readDouble(std::string_view text, double& value);

// `value` with `precision` decimals, blanks in front up to `width` characters (printf "%W.Pf"), whatever the
// program's locale; a value that rounds to zero has no minus sign.
std::string fixed(double value, int width, int precision);

}  // namespace corrections::detail
