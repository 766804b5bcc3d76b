/*
 * Splits chemical text (formulas, ligand names, metal ions, constants, free energies and comments)
 * into runs of characters, each run carrying a Shape that tells the renderer how to set it. Each
 * public function scans its text once and decides a character's shape from its neighbours, which
 * it reads through at() so that looking past either end is harmless. Each function passes every
 * character to a Runs collector, which merges consecutive plain characters into one run and
 * returns the list. shownText then turns a Greek run into the character that is actually drawn.
 */
#include "talvex/render/Typography.h"

#include <cctype>

namespace talvex::render {

namespace {

// The casts to unsigned char keep bytes above 127 from reaching the cctype functions as negative
// values, which those functions do not accept.
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isNumberChar(char c) { return isDigit(c) || c == '+' || c == '-' || c == '.'; }

// Collects runs; plain characters join the plain run before them.
class Runs {
 public:
  // A plain character joins the previous run only when that run is plain and this character asks
  // for no gap. Any other character opens its own run, so "23" set low becomes two separate runs.
  void add(char c, Shape shape, int gapBefore = 0) {
    if (shape == Shape::Plain && gapBefore == 0 && !runs_.empty() && runs_.back().shape == Shape::Plain) {
      runs_.back().text += c;
      return;
    }
    runs_.push_back({std::string(1, c), shape, gapBefore});
  }
  // Two characters shaped alike as one run (a unit's power "-1").
  void addPair(std::string_view pair, Shape shape) { runs_.push_back({std::string(pair), shape, 0}); }
  // Moving the vector out leaves the collector empty, so take() is called once, at the end of a
  // scan.
  std::vector<Run> take() { return std::move(runs_); }

 private:
  std::vector<Run> runs_;
};

// The character at i, or a blank outside the text.
char at(std::string_view t, std::ptrdiff_t i) {
  // Returns '\0' for i below zero or at or past the end, and that value matches none of the
  // characters the callers test for.
  return i >= 0 && i < static_cast<std::ptrdiff_t>(t.size()) ? t[static_cast<std::size_t>(i)] : '\0';
}

// "B" read as beta in constants and comments: followed by a digit, a sign, a
// point, a bracket or "=", unless the metal is boron or an "O" follows two
// places on (a formula such as "B(OH)").
bool isBeta(std::string_view t, std::ptrdiff_t i, bool boron) {
  // Example: in "B2=" the '2' follows and the character two places on is '=', so the 'B' is beta.
  // In "B(OH)" the '(' follows, but the 'O' two places on rules beta out.
  if (at(t, i) != 'B' || boron) return false;
  const char next = at(t, i + 1);
  const bool follows = isNumberChar(next) || next == '(' || next == ')' || next == '=';
  return follows && at(t, i + 2) != 'O';
}

// A "K" that is the unit kelvin in "J K".
bool isKelvin(std::string_view t, std::ptrdiff_t k) { return at(t, k - 2) == 'J' && at(t, k - 1) == ' '; }

}  // namespace

std::vector<Run> formulaRuns(std::string_view text) {
  static constexpr std::string_view kOnLine = " ()+,-./:;=";
  Runs runs;
  const auto n = static_cast<std::ptrdiff_t>(text.size());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    const char c = text[static_cast<std::size_t>(i)];
    // The first character always carries a gap of 9, so it always opens a run of its own, even
    // when it is plain.
    const int gap = i == 0 ? 9 : 0;
    // A hyphen between two letters stays plain. Any other '-' is raised, as in the charge of
    // "SO4-". A '+' is in kOnLine and stays plain.
    if (c == '-' && !(isLetter(at(text, i - 1)) && isLetter(at(text, i + 1))))
      runs.add(c, Shape::FormulaHigh, gap);
    else if (!isLetter(c) && kOnLine.find(c) == std::string_view::npos)
      runs.add(c, Shape::FormulaLow, gap);
    else
      runs.add(c, Shape::Plain, gap);
  }
  return runs.take();
}

std::vector<Run> ligandNameRuns(std::string_view text) {
  static constexpr std::string_view kOnLine = " ()+,-./:;=";
  static constexpr std::string_view kWordStart = " ,.([";
  Runs runs;
  const auto n = static_cast<std::ptrdiff_t>(text.size());
  Shape before = Shape::Plain;  // the shape of the character before
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    const char c = text[static_cast<std::size_t>(i)];
    const char prev = at(text, i - 1), next = at(text, i + 1);
    Shape shape = Shape::Plain;
    // Example: "H23" gives 'H' plain, then '2' low because 'H' does not start a word. The '3'
    // follows a digit, but the character before it is not plain, so it is low as well. In "1,10-"
    // every digit is a locant and stays plain.
    if (isDigit(c)) {
      // A locant: it begins a word, or follows a digit or hyphen of one ("8-", "1,10-", "crown-6", "2.2.2").
      const bool locant = i == 0 || kWordStart.find(prev) != std::string_view::npos ||
                          ((isDigit(prev) || prev == '-') && before == Shape::Plain);
      if (!locant) shape = Shape::FormulaLow;
    } else if (c == '-') {
      // A hyphen needs a letter or digit on both sides, and a letter on at least one side. So
      // "crown-6" keeps its hyphen plain, while "4-2" or a trailing "-" is raised.
      const bool hyphen =
          (isLetter(prev) || isDigit(prev)) && (isLetter(next) || isDigit(next)) && (isLetter(prev) || isLetter(next));
      if (!hyphen) shape = Shape::FormulaHigh;
    } else if (!isLetter(c) && kOnLine.find(c) == std::string_view::npos) {
      shape = Shape::FormulaLow;
    }
    runs.add(c, shape, i == 0 ? 9 : 0);
    // Remembers the shape just given, so a digit after a lowered digit is lowered too instead of
    // being read as a locant.
    before = shape;
  }
  return runs.take();
}

std::vector<Run> metalRuns(std::string_view text) {
  Runs runs;
  // This function passes no gap, so a leading plain character joins the plain run that follows it.
  for (char c : text) runs.add(c, c == '+' || c == '-' ? Shape::MetalSign : Shape::Plain);
  return runs.take();
}

std::vector<Run> constantRuns(std::string_view text, bool boron) {
  Runs runs;
  const auto n = static_cast<std::ptrdiff_t>(text.size());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    const char c = text[static_cast<std::size_t>(i)];
    const char prev = at(text, i - 1), next = at(text, i + 1);
    // A 'K' that is the kelvin of "J K" does not make the next character a constant's index.
    const bool afterK = prev == 'K' && !isKelvin(text, i - 1);
    if (isBeta(text, i, boron)) {
      runs.add(c, Shape::Greek);
    } else if ((prev == 'K' || prev == 'B') && next == '=') {
      runs.add(c, c == '\'' ? Shape::Plain : Shape::Subscript);
    } else if (isNumberChar(c) && (prev == 'B' || afterK)) {
      // After a B, only an index followed by '=' is lowered. After a K, an index followed by ')',
      // '.' or another 'K' is lowered as well. Any other index stays plain.
      const bool lowered = next == '=' || (afterK && (next == ')' || next == '.' || next == 'K'));
      runs.add(c, lowered ? Shape::Subscript : Shape::Plain);
    } else {
      runs.add(c, Shape::Plain);
    }
  }
  return runs.take();
}

std::vector<Run> deltaGRuns(std::string_view text) {
  Runs runs;
  const auto n = static_cast<std::ptrdiff_t>(text.size());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    const char c = text[static_cast<std::size_t>(i)];
    const char prev = at(text, i - 1), next = at(text, i + 1);
    // The 'd' of "dG" is drawn as Delta, because shownText maps every Greek run other than "B" to
    // Delta.
    if (c == 'd' && next == 'G')
      runs.add(c, Shape::Greek);
    else if (c == 'B' && at(text, i + 2) == '=')
      runs.add(c, Shape::Greek);
    else if ((prev == 'K' || prev == 'B') && next == '=')
      runs.add(c, c == '\'' ? Shape::Plain : Shape::Subscript);
    else
      runs.add(c, Shape::Plain);
  }
  return runs.take();
}

std::vector<Run> commentRuns(std::string_view text, bool boron) {
  Runs runs;
  const auto n = static_cast<std::ptrdiff_t>(text.size());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    const char c = text[static_cast<std::size_t>(i)];
    const char prev = at(text, i - 1), next = at(text, i + 1);
    // A '|' is dropped from the runs altogether.
    if (c == '|') continue;
    const bool afterJK = at(text, i - 3) == 'J' && at(text, i - 2) == ' ' && prev == 'K';
    const bool afterMol = at(text, i - 3) == 'm' && at(text, i - 2) == 'o' && prev == 'l';
    // Example: "J K-1" and "mol-2" raise the "-1" or "-2" together as one run. The ++i skips the
    // digit that addPair has already taken.
    if (c == '-' && ((afterJK && next == '1') || (afterMol && (next == '1' || next == '2')))) {
      runs.addPair(text.substr(static_cast<std::size_t>(i), 2), Shape::Superscript);
      ++i;
      continue;
    }
    // Raises the power of "kg", as in "kg2".
    if ((c == '1' || c == '2') && at(text, i - 2) == 'k' && prev == 'g') {
      runs.add(c, Shape::Superscript);
      continue;
    }
    if (isBeta(text, i, boron)) {
      runs.add(c, Shape::Greek);
      continue;
    }
    const bool afterK = prev == 'K' && !isKelvin(text, i - 1);
    if (isNumberChar(c) && (afterK || prev == 'B')) {
      if (next == ' ' || next == ')' || next == '.' || next == '<' || next == '=') {
        runs.add(c, Shape::Subscript);
        continue;
      }
      // Two index characters, as in "K12 ", are both lowered, and the second one is consumed here.
      if (isNumberChar(next)) {
        runs.add(c, Shape::Subscript);
        runs.add(next, Shape::Subscript);
        ++i;
        continue;
      }
      if (afterK && next == 'K') {
        runs.add(c, Shape::Subscript);
        continue;
      }
    }
    // A 'D' before H or S is the Delta of a change, as in "DH" or "DS".
    if (c == 'D' && (next == 'H' || next == 'S')) {
      runs.add(c, Shape::GreekAfterGap);
      continue;
    }
    runs.add(c, Shape::Plain);
  }
  return runs.take();
}

std::string shownText(const Run& run) {
  if (run.shape != Shape::Greek && run.shape != Shape::GreekAfterGap) return run.text;
  return run.text == "B" ? "\xCE\xB2" : "\xCE\x94";  // beta, Delta
}

}  // namespace talvex::render
