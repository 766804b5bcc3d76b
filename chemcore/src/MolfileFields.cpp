/*
 * Fixed-column field helpers for molfile lines: the message for a reader error code, the text of a
 * column range with its spaces removed, and strict integer and real conversion of that text. In
 * both conversions empty text is a valid 0, so a blank column reads as zero.
 */
#include "chemcore/MolfileFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace chemcore {

// Codes 1 to 23 index the table directly; 0, negative and larger codes give an empty view.
std::string_view ReaderMessage(int code) {
  static constexpr std::string_view kMessages[] = {
      "",
      "Incorrect number of atoms",
      "Incorrect number of bonds",
      "Incorrect number of atom lists",
      "Incorrect number of stext entries",
      "Incorrect number of reaction components",
      "Incorrect number of reactants",
      "Incorrect number of products",
      "Incorrect number of intermediates",
      "Incorrect number of property lines",
      "Incorrect atom coordinate",
      "Incorrect atom number in bond description",
      "Incorrect bond type in bond description",
      "Incorrect mass difference in atom description",
      "Incorrect atom stereo parity in atom description",
      "Incorrect hydrogen count in atom description",
      "Incorrect stereo care box in atom description",
      "Incorrect valence in atom description",
      "Incorrect H0 designator in atom description",
      "Incorrect reaction component type in atom description",
      "Incorrect reaction component number in atom description",
      "Incorrect bond stereo in bond description",
      "Incorrect bond topology in bond description",
      "Unknown atom symbol in atom description",
  };
  if (code < 1 || code > 23) return {};
  return kMessages[code];
}

// first is a 1-based column; columns past the line's end are ignored, and every space is dropped,
// inner ones too, so "1 2" reads as "12". Tabs are kept.
std::string FieldText(std::string_view line, int first, int count) {
  std::string r;
  if (first < 1 || count < 1) return r;
  const std::size_t from = static_cast<std::size_t>(first - 1);
  const std::size_t to = std::min(line.size(), from + static_cast<std::size_t>(count));
  for (std::size_t i = from; i < to; ++i)
    if (line[i] != ' ') r += line[i];
  return r;
}

bool FieldInteger(std::string_view text, int& value) {
  value = 0;
  if (text.empty()) return true;
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  // The whole text must be a number: "+7" gives 7, while "7a", "+" alone or an out-of-range value
  // fail and leave 0.
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || p != text.data() + text.size()) {
    value = 0;
    return false;
  }
  return true;
}

bool FieldReal(std::string_view text, double& value) {
  value = 0;
  if (text.empty()) return true;
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double v = 0;
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Infinity and NaN are refused; value is only written on success and stays 0 otherwise.
  if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace chemcore
