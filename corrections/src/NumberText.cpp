#include "NumberText.h"

#include <charconv>
#include <cmath>

#include "textkit/Text.h"

namespace corrections::detail {

bool readDouble(std::string_view text, double& value) {
  // Digits, signs and a point only; a leading "+" is read as the number after it.
  std::string_view plain = textkit::trimControlsAndBlanks(text);
  if (plain.empty() || plain.find_first_not_of("0123456789+-.") != std::string_view::npos) return false;
  if (plain.front() == '+') plain.remove_prefix(1);
  double v = 0;
  const char* end = plain.data() + plain.size();
  const auto read = std::from_chars(plain.data(), end, v);
  if (plain.empty() || read.ec != std::errc() || read.ptr != end || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool readFloat(std::string_view text, float& value) {
  double v = 0;
  if (!readDouble(text, v) || !std::isfinite(static_cast<float>(v))) return false;
  value = static_cast<float>(v);
  return true;
}

std::string fixed(double value, int width, int precision) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
  std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
  // A value that rounds to zero is written without a sign ("0", not "-0", for -0.03 °C).
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
  return s;
}

}  // namespace corrections::detail
