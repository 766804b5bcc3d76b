#include "chemcore/FormulaWeight.h"

#include <string>

#include "chemcore/Elements.h"

namespace chemcore {

namespace {

// A count beyond any real formula; longer digit runs stop growing here.
constexpr long kMaxCount = 1'000'000;

// The weight of one element of the formula; without digits its count is 1.
double elementWeight(const std::string& symbol, bool digits, long count) {
  if (symbol.empty()) return 0;
  const int row = elementNumber(symbol);
  if (row == 0) return 0;
  return static_cast<double>(digits ? count : 1) * ElementTable()[static_cast<std::size_t>(row)].atomicWeight;
}

}  // namespace

double calc_mol_wt(std::string_view formula) {
  double weight = 0;
  std::string symbol;
  bool digits = false;
  long count = 0;
  for (const char c : formula) {
    if (c >= 'A' && c <= 'Z') {
      weight += elementWeight(symbol, digits, count);
      symbol.assign(1, c);
      digits = false;
      count = 0;
    } else if (c >= 'a' && c <= 'z') {
      symbol += c;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (count < kMaxCount) count = count * 10 + (c - '0');
    }
  }
  return weight + elementWeight(symbol, digits, count);
}

}  // namespace chemcore
