/*
 * Rules for the details page's boxes. Method and medium list lines are cut from the database
 * vocabularies, and choosing a line stores its index in the page's entry. rearrangeRangeBoxes
 * moves or recomputes the low and high box texts and says which boxes and labels to show for a
 * range kind. ensureConstantName sets a default constant name and tells the user once.
 */
#include "talvex/spec/DetailsPageRules.h"

#include <cstdlib>

#include "talvex/db/Vocabularies.h"
#include "talvex/spec/CleanText.h"
#include "textkit/Text.h"

namespace talvex::spec {

namespace {

// Each table entry loses its first `from` characters and trailing blanks; shorter entries become
// empty lines, and table entries beyond kDetailsListLines are ignored.
template <std::size_t N>
std::array<std::string, kDetailsListLines> listLines(const std::array<std::string, N>& table, std::size_t from) {
  std::array<std::string, kDetailsListLines> lines;
  for (std::size_t i = 0; i < N && i < lines.size(); ++i)
    lines[i] = table[i].size() > from ? std::string(textkit::trimTrailingBlanks(table[i].substr(from))) : std::string();
  return lines;
}

// Line k of a list; false for an empty line or one past the table.
bool chooseLine(const std::array<std::string, kDetailsListLines>& lines, int line, int& entry, std::string& label) {
  if (line < 0 || line >= kDetailsListLines || textkit::trimBlanks(lines[static_cast<std::size_t>(line)]).empty())
    return false;
  const std::string& text = lines[static_cast<std::size_t>(line)];
  // A line containing "ANY M" stands for no particular entry: entry 0 and an empty label.
  if (text.find("ANY M") != std::string::npos) {
    entry = 0;
    label.clear();
  } else {
    entry = line;
    label = text;
  }
  return true;
}

bool bothNumbers(const std::string& lo, const std::string& hi, double& a, double& b) {
  return readPlainNumber(textkit::trimBlanks(lo), a) && readPlainNumber(textkit::trimBlanks(hi), b);
}

}  // namespace

// Method codes drop their first 3 characters, medium codes their first 6.
std::array<std::string, kDetailsListLines> methodListLines() { return listLines(db::methodCodes(), 3); }
std::array<std::string, kDetailsListLines> mediumListLines() { return listLines(db::mediumCodes(), 6); }

bool chooseMethodLine(DetailsPage& page, int line, std::string& label) {
  return chooseLine(methodListLines(), line, page.methodEntry, label);
}

bool chooseMediumLine(DetailsPage& page, int line, std::string& label) {
  return chooseLine(mediumListLines(), line, page.mediumEntry, label);
}

RangeBoxesView rearrangeRangeBoxes(RangeKind kind, RangeValues values, std::string& lo, std::string& hi,
                                   const std::string& hiLabel) {
  // A lone value in the high box moves to the empty low box instead of being lost when that box is
  // hidden or cleared.
  const auto hiToEmptyLo = [&] {
    if (lo.empty() && !hi.empty()) {
      lo = hi;
      hi.clear();
    }
  };
  RangeBoxesView view;
  switch (kind) {
    case RangeKind::None: break;
    case RangeKind::Exact:
      hiToEmptyLo();
      view.hiShown = false;
      view.loLabelShown = false;
      break;
    case RangeKind::Approximate: {
      double a = 0, b = 0;
      // Low and high become centre and half-width: temperatures "20" and "25" give "22" and "2" by
      // whole-number division, and other values "1.5" and "2.5" give "2.00" and "0.50".
      if (bothNumbers(lo, hi, a, b)) {
        if (values == RangeValues::Temperature) {
          const int x = readWholeNumber(lo), y = readWholeNumber(hi);
          lo = std::to_string((x + y) / 2);
          hi = std::to_string(std::abs(y - x) / 2);
        } else {
          lo = fixed2((a + b) / 2);
          hi = fixed2((b > a ? b - a : a - b) / 2);
        }
      } else {
        hiToEmptyLo();
      }
      view.loLabel.clear();
      view.loLabelShown = false;
      view.hiLabel = "+/-";
      break;
    }
    case RangeKind::Low:
      hiToEmptyLo();
      hi.clear();
      view.hiShown = false;
      break;
    case RangeKind::High:
      // Under a "+/-" label the high box held a width, not a bound, so it is dropped before the
      // low value moves up.
      if (hiLabel == "+/-") hi.clear();
      if (hi.empty() && !lo.empty()) hi = lo;
      lo.clear();
      view.loShown = false;
      view.loLabelShown = false;
      break;
  }
  return view;
}

// True only when no name was chosen: name 1 is set and the user told; false leaves the page
// unchanged.
bool ensureConstantName(DetailsPage& page, platform::Dialogs& dialogs) {
  if (page.constantName != 0) return false;
  page.constantName = 1;
  dialogs.inform(kNoConstantNameText);
  return true;
}

}  // namespace talvex::spec
