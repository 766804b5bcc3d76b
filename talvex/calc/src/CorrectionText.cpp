#include "CorrectionText.h"

#include "textkit/Text.h"

namespace talvex::calc::detail {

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
