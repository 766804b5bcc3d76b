#include "CorrectionText.h"

#include <charconv>
#include <cmath>

#include "talvex/spec/CleanText.h"
#include "textkit/Text.h"

namespace talvex::calc::detail {

bool readDouble(std::string_view text, double& value) {
  double v = 0;
  if (!spec::readPlainNumber(textkit::trimControlsAndBlanks(text), v) || !std::isfinite(v)) return false;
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

std::string ligandName(std::string_view FULL_NAME) {
  std::size_t end = FULL_NAME.size();
  for (int dropped = 0; dropped < 3 && end > 0; ++dropped) {
    --end;
    // Step back over the continuation bytes of a UTF-8 character.
    while (end > 0 && (static_cast<unsigned char>(FULL_NAME[end]) & 0xC0) == 0x80) --end;
  }
  return std::string(textkit::trimControlsAndBlanks(FULL_NAME.substr(0, end)));
}

}  // namespace talvex::calc::detail
