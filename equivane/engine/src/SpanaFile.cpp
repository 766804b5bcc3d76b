/*
 * Reads and writes SPANA-style chemical-system data files, and decides whether a system that was
 * read can be calculated. readSpanaText walks the lines with a Cursor: header counts, component
 * names, complexes and solids, then an optional plot line, one concentration per component, a
 * title and any trailing lines, keeping each part's source lines. spanaText validates a system and
 * re-parses each part's stored source, copying it verbatim when it still reads as the same values,
 * so comments and layout survive; otherwise it writes a fresh line. The line ends that were read
 * are replayed on writing.
 */
#include "equivane/SpanaFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "textkit/ReplacementFile.h"
#include "textkit/FieldWidth.h"
#include "textkit/Text.h"

namespace equivane {

bool isSpanaGas(std::string_view name) {
  const std::string_view t = textkit::trimControlsAndBlanks(name);
  // Letter case does not matter: "CO2(g)" and "co2(G)" both end in (g) after trimming.
  return t.size() >= 3 && textkit::equalsIgnoringAsciiCase(t.substr(t.size() - 3), "(g)");
}

const char* spanaConcentrationKeyword(SpanaConcentrationKind kind) {
  switch (kind) {
    case SpanaConcentrationKind::Total: return "T";
    case SpanaConcentrationKind::TotalVaried: return "TV";
    case SpanaConcentrationKind::LogTotalVaried: return "LTV";
    case SpanaConcentrationKind::LogActivity: return "LA";
    case SpanaConcentrationKind::LogActivityVaried: return "LAV";
  }
  // A value outside the enumeration falls back to T.
  return "T";
}

bool isVaried(SpanaConcentrationKind kind) {
  return kind == SpanaConcentrationKind::TotalVaried || kind == SpanaConcentrationKind::LogTotalVaried ||
         kind == SpanaConcentrationKind::LogActivityVaried;
}

bool isActivity(SpanaConcentrationKind kind) {
  return kind == SpanaConcentrationKind::LogActivity || kind == SpanaConcentrationKind::LogActivityVaried;
}

namespace {

// Blanks and tabs are removed and ASCII letters lowered, so "Cu 2+" becomes "cu2+".
std::string squeezed(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != ' ' && c != '\t') out.push_back(textkit::lowerAscii(c));
  return out;
}

}  // namespace

int SpanaSystem::componentIndex(std::string_view name) const {
  const std::string_view t = textkit::trimControlsAndBlanks(name);
  // An exact match on the trimmed name is tried first, so names that differ only in case or blanks
  // each still find themselves. Only then is the looser squeezed comparison tried, and -1 means
  // neither found a match.
  for (std::size_t i = 0; i < components.size(); ++i)
    if (components[i].name == t) return static_cast<int>(i);
  const std::string s = squeezed(t);
  for (std::size_t i = 0; i < components.size(); ++i)
    if (squeezed(components[i].name) == s) return static_cast<int>(i);
  return -1;
}

namespace {

// ---- numbers ----

// A whole token as a real: decimal, with "E" or Fortran's "D" exponent.
bool parseReal(std::string_view token, double& value) {
  // Tokens over 64 characters are refused, so the copy always fits the 65-byte buffer.
  if (token.empty() || token.size() > 64) return false;
  std::array<char, 65> buffer{};
  std::size_t n = 0;
  // A leading plus is skipped, because from_chars does not accept one.
  std::size_t start = token[0] == '+' ? 1 : 0;
  for (std::size_t i = start; i < token.size(); ++i) {
    char c = token[i];
    // A Fortran D exponent is rewritten as E, so 1.5D-3 reads as 0.0015.
    if (c == 'D' || c == 'd') c = 'E';
    buffer[n++] = c;
  }
  // A lone plus leaves nothing to parse.
  if (n == 0) return false;
  const char* first = buffer.data();
  const char* last = buffer.data() + n;
  // from_chars takes neither "inf" nor "nan" as we want: refuse letters other
  // than the exponent.
  for (const char* p = first; p != last; ++p)
    if (!(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == '-' || *p == '+' || *p == 'E' ||
          *p == 'e'))
      return false;
  const auto [end, ec] = std::from_chars(first, last, value);
  // The whole token must be consumed and the value must be finite. An exponent too large makes
  // from_chars report out of range, which also fails.
  return ec == std::errc() && end == last && std::isfinite(value);
}

bool parseCount(std::string_view token, int& value) {
  // At most 9 characters, so every accepted count fits an int. A minus sign is accepted here and
  // left to the callers' range checks.
  if (token.empty() || token.size() > 9) return false;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  return ec == std::errc() && end == token.data() + token.size();
}

// The shortest text that reads back to the same value.
std::string realText(double value) {
  std::array<char, 32> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  // If conversion fails, the text is "0".
  if (ec != std::errc()) return "0";
  return std::string(buffer.data(), end);
}

std::string quoted(std::string_view text) {
  // The shown text is capped at 60 characters, with "..." marking the cut.
  std::string t(text.substr(0, 60));
  if (text.size() > 60) t += "...";
  return "'" + t + "'";
}

// ---- lines ----

std::string_view withoutComment(std::string_view line) {
  // Everything from the first slash on is comment, so a slash can never be part of a name or a
  // number.
  const std::size_t slash = line.find('/');
  return textkit::trimControlsAndBlanks(slash == std::string_view::npos ? line : line.substr(0, slash));
}

std::vector<std::string_view> tokens(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ',' || static_cast<unsigned char>(text[i]) <= ' ')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

struct Failure {
  int line = 0;  // 0: no line (the end of the file)
  std::string text;
};

// Walks the lines of a file (or of one entry's source, when the writer
// checks that an entry still reads as it was read).
class Cursor {
 public:
  // number() counts from firstNumber, so a cursor over a stored source reports lines from 1.
  Cursor(std::vector<std::string_view> lines, int firstNumber = 1) : lines_(std::move(lines)), first_(firstNumber) {}

  // Skips blank and comment-only lines; false at the end.
  bool skipEmpty() {
    while (pos_ < lines_.size() && withoutComment(lines_[pos_]).empty()) ++pos_;
    return pos_ < lines_.size();
  }
  bool atEnd() const { return pos_ >= lines_.size(); }
  std::string_view peek() const { return lines_[pos_]; }
  // After take, number() - 1 is the number of the line just taken, which the parsers put in their
  // messages.
  std::string_view take() { return lines_[pos_++]; }
  int number() const { return first_ + static_cast<int>(pos_); }  // of the next line
  std::size_t pos() const { return pos_; }
  // The lines from `from` up to the last one taken.
  SpanaSource source(std::size_t from) const {
    SpanaSource out;
    // Blank and comment lines skipped before an entry belong to its source, so they are written
    // back with it.
    for (std::size_t i = from; i < pos_; ++i) out.emplace_back(lines_[i]);
    return out;
  }
  // Whether only blank and comment lines are left.
  bool restEmpty() {
    const std::size_t keep = pos_;
    const bool empty = !skipEmpty();
    // The position is restored, so this check consumes nothing.
    pos_ = keep;
    return empty;
  }

 private:
  std::vector<std::string_view> lines_;
  std::size_t pos_ = 0;
  int first_ = 1;
};

// Numbers that may run on over the following lines (the format is free).
bool takeNumbers(Cursor& c, std::vector<std::string_view> pending, std::size_t count, std::vector<double>& out,
                 const std::string& what, Failure& failure) {
  out.clear();
  // Until a new line is read, errors point at the line the caller has already taken.
  int line = c.number() - 1;
  std::size_t next = 0;
  while (out.size() < count) {
    // When the tokens in hand run out, the next non-blank line supplies more, with its comment cut
    // off first.
    if (next == pending.size()) {
      if (!c.skipEmpty()) {
        failure = {line, "expected " + what + ", found the end of the file"};
        return false;
      }
      line = c.number();
      pending = tokens(withoutComment(c.take()));
      next = 0;
      continue;
    }
    double v = 0.0;
    if (!parseReal(pending[next], v)) {
      failure = {line, "expected " + what + ", found " + quoted(pending[next])};
      return false;
    }
    out.push_back(v);
    ++next;
  }
  // Tokens left over on the last line read are an error, so the count must be exact: with 3
  // needed, "1 2" followed by "3 4" fails at 4.
  if (next < pending.size()) {
    failure = {line, "expected " + what + ", found more: " + quoted(pending[next])};
    return false;
  }
  return true;
}

bool parseHeader(Cursor& c, SpanaHeader& header, int& na, int& nx, int& nf, int& solidc, Failure& failure) {
  // from is taken before skipping, so leading blank and comment lines belong to the header's
  // source.
  const std::size_t from = c.pos();
  if (!c.skipEmpty()) {
    failure = {0, "the file is empty; expected the numbers of components, complexes, solids and solid components"};
    return false;
  }
  const int line = c.number();
  const std::string_view raw = c.take();
  const std::size_t slash = raw.find('/');
  // The comment keeps its slash, trimmed, so it can be written back as it was.
  header.comment = slash == std::string_view::npos ? "" : textkit::trimmedOfControlsAndBlanks(raw.substr(slash));
  const std::vector<std::string_view> t = tokens(withoutComment(raw));
  const std::string what = "the numbers of components, complexes, solids and solid components (NA, NX, NF, SOLIDC)";
  // Three or four counts are accepted; when SOLIDC is left out it stays 0.
  if (t.size() < 3 || t.size() > 4) {
    failure = {line, "expected " + what + ", found " + quoted(withoutComment(raw))};
    return false;
  }
  std::array<int, 4> v{0, 0, 0, 0};
  for (std::size_t i = 0; i < t.size(); ++i)
    if (!parseCount(t[i], v[i])) {
      failure = {line, "expected " + what + ", found " + quoted(t[i])};
      return false;
    }
  na = v[0], nx = v[1], nf = v[2], solidc = v[3];
  if (na < 1 || na > kSpanaMaxComponents) {
    failure = {line, "expected between 1 and " + std::to_string(kSpanaMaxComponents) + " components, found " +
                         std::to_string(na)};
    return false;
  }
  // Complexes and solids share one limit on their sum.
  if (nx < 0 || nf < 0 || nx + nf > kSpanaMaxReactions) {
    failure = {line, "expected between 0 and " + std::to_string(kSpanaMaxReactions) + " complexes and solids, found " +
                         std::to_string(nx) + " and " + std::to_string(nf)};
    return false;
  }
  if (solidc < 0 || solidc > na) {
    failure = {line,
               "expected between 0 and " + std::to_string(na) + " solid components, found " + std::to_string(solidc)};
    return false;
  }
  header.source = c.source(from);
  return true;
}

bool parseComponent(Cursor& c, int index, SpanaComponent& component, Failure& failure) {
  const std::size_t from = c.pos();
  const std::string what = "the name of component " + std::to_string(index + 1);
  if (!c.skipEmpty()) {
    failure = {0, "expected " + what + ", found the end of the file"};
    return false;
  }
  std::string_view name = withoutComment(c.take());
  while (!name.empty() && name.back() == ',') name = textkit::trimControlsAndBlanks(name.substr(0, name.size() - 1));
  if (name.empty() || name.find(',') != std::string_view::npos) {
    failure = {c.number() - 1, "expected " + what + ", found " + quoted(name)};
    return false;
  }
  component.name = std::string(name);
  component.source = c.source(from);
  return true;
}

bool parseReaction(Cursor& c, std::size_t na, const std::string& what, SpanaReaction& reaction, Failure& failure) {
  const std::size_t from = c.pos();
  if (!c.skipEmpty()) {
    failure = {
        0, "expected " + what + " (name, lg K and " + std::to_string(na) + " coefficients), found the end of the file"};
    return false;
  }
  const int line = c.number();
  const std::string_view text = withoutComment(c.take());
  const std::size_t comma = text.find(',');
  // The name runs up to the first comma; everything after that comma is numbers, with lg K first.
  const std::string_view name = textkit::trimControlsAndBlanks(text.substr(0, comma));
  if (comma == std::string_view::npos || name.empty()) {
    failure = {line,
               "expected " + what + " (name, lg K and " + std::to_string(na) + " coefficients), found " + quoted(text)};
    return false;
  }
  reaction.name = std::string(name);
  std::vector<double> numbers;
  // na + 1 numbers are read, continuing onto the following lines when needed. With two components,
  // "CuOH+, -8.0 1 -1" gives lg K -8.0 and the coefficients 1 and -1.
  if (!takeNumbers(c, tokens(text.substr(comma + 1)), na + 1, numbers,
                   "lg K and " + std::to_string(na) + " coefficients of " + quoted(name), failure))
    return false;
  reaction.lgK = numbers[0];
  reaction.coefficients.assign(numbers.begin() + 1, numbers.end());
  reaction.source = c.source(from);
  return true;
}

const char* const kPlotExpected =
    "the plot line: a component, L, LC, S, LS, R or pH/pe and the x-axis component (a fraction, logarithmic or "
    "solubility diagram), or the y-axis, x-axis and main components (a predominance diagram)";

bool parsePlot(Cursor& c, const SpanaSystem& system, SpanaPlot& plot, Failure& failure) {
  const std::size_t from = c.pos();
  if (!c.skipEmpty()) {
    failure = {0, std::string("expected ") + kPlotExpected + ", found the end of the file"};
    return false;
  }
  const int line = c.number();
  const std::string_view text = withoutComment(c.take());
  std::vector<std::string_view> f;
  // Fields are split at commas and empty ones dropped, so a trailing comma does no harm.
  for (std::string_view field : textkit::splitFields(text, ',')) {
    field = textkit::trimControlsAndBlanks(field);
    if (!field.empty()) f.push_back(field);
  }
  plot = SpanaPlot{};
  auto fail = [&](std::string_view found) {
    failure = {line, std::string("expected ") + kPlotExpected + ", found " + quoted(found)};
    return false;
  };
  auto isComponent = [&](std::string_view name) { return system.componentIndex(name) >= 0; };
  auto component = [&](std::string_view name) {
    return system.components[static_cast<std::size_t>(system.componentIndex(name))].name;
  };
  std::size_t i = 0;
  // EH counts as a prefix only when no component bears that name.
  if (i < f.size() && textkit::equalsIgnoringAsciiCase(f[i], "EH") && !isComponent(f[i])) {
    plot.eh = true;
    ++i;
  }
  // ONE AREA takes the next field as the area's name, and exactly three predominance components
  // must follow.
  if (i < f.size() && textkit::equalsIgnoringAsciiCase(f[i], "ONE AREA")) {
    if (i + 1 >= f.size()) return fail(text);
    plot.oneArea = std::string(f[i + 1]);
    i += 2;
    if (f.size() - i != 3) return fail(text);
  }
  const std::size_t left = f.size() - i;
  // Three fields that all name components make a predominance diagram, read as the y, x and main
  // components.
  if (left == 3 && isComponent(f[i]) && isComponent(f[i + 1]) && isComponent(f[i + 2])) {
    plot.diagram = SpanaDiagram::Predominance;
    plot.yComponent = component(f[i]);
    plot.xComponent = component(f[i + 1]);
    plot.mainComponent = component(f[i + 2]);
  } else {
    // ONE AREA fits only a predominance diagram. Any other diagram needs at least a y field and
    // the x component.
    if (plot.oneArea || left < 2) return fail(left == 0 ? text : f[i]);
    const std::string_view y = f[i++];
    // A component name in first place makes a fraction diagram; otherwise the field is a keyword,
    // kept exactly as written.
    if (isComponent(y)) {
      plot.diagram = SpanaDiagram::Fraction;
      plot.yComponent = component(y);
    } else {
      const std::string upper = textkit::upperAscii(y);
      plot.keyword = std::string(y);
      // Keywords are compared in upper case, so l, Lc, ls and ph are all recognised.
      if (upper == "L" || upper == "LC")
        plot.diagram = SpanaDiagram::Logarithmic;
      else if (upper == "S" || upper == "LS")
        plot.diagram = SpanaDiagram::Solubility;
      else if (upper == "PH")
        plot.diagram = SpanaDiagram::CalculatedPh;
      else if (upper == "PE")
        plot.diagram = SpanaDiagram::CalculatedPe;
      else if (upper == "R") {
        plot.diagram = SpanaDiagram::Relative;
        // R must be followed directly by a component.
        if (i >= f.size() || !isComponent(f[i])) return fail(i < f.size() ? f[i] : text);
        plot.yComponent = component(f[i++]);
      } else
        return fail(y);
    }
    // Exactly three fields left means a y range stands before the x component: "L, -10, 0, H+"
    // sets yMin to -10 and yMax to 0.
    if (f.size() - i == 3) {
      if (!parseReal(f[i], plot.yMin) || !parseReal(f[i + 1], plot.yMax)) return fail(f[i]);
      plot.hasYRange = true;
      i += 2;
    }
    // Exactly one field must remain, and it must name a component.
    if (f.size() - i != 1 || !isComponent(f[i])) return fail(i < f.size() ? f[i] : text);
    plot.xComponent = component(f[i]);
  }
  plot.source = c.source(from);
  return true;
}

bool parseConcentration(Cursor& c, const std::string& componentName, SpanaConcentration& conc, Failure& failure) {
  const std::size_t from = c.pos();
  const std::string what = "the concentration of " + quoted(componentName) + " (T, TV, LTV, LA or LAV and its values)";
  if (!c.skipEmpty()) {
    failure = {0, "expected " + what + ", found the end of the file"};
    return false;
  }
  const int line = c.number();
  const std::string_view text = withoutComment(c.take());
  std::vector<std::string_view> t = tokens(text);
  // The keyword is compared in upper case, so tv and TV are the same.
  const std::string kw = t.empty() ? std::string() : textkit::upperAscii(t[0]);
  bool known = false;
  for (SpanaConcentrationKind k :
       {SpanaConcentrationKind::Total, SpanaConcentrationKind::TotalVaried, SpanaConcentrationKind::LogTotalVaried,
        SpanaConcentrationKind::LogActivity, SpanaConcentrationKind::LogActivityVaried})
    if (kw == spanaConcentrationKeyword(k)) {
      conc.kind = k;
      known = true;
    }
  if (!known) {
    failure = {line, "expected " + what + ", found " + quoted(text)};
    return false;
  }
  // The keyword is removed, and the rest of the line is where the values begin.
  t.erase(t.begin());
  const bool varied = isVaried(conc.kind);
  std::vector<double> numbers;
  // Varied kinds need a low and a high value, the others need one value; either may continue onto
  // the next lines.
  if (!takeNumbers(c, t, varied ? 2 : 1, numbers,
                   std::string(varied ? "the low and high values" : "the value") + " of " + quoted(componentName),
                   failure))
    return false;
  conc.low = numbers[0];
  // A single value leaves high at 0.
  conc.high = varied ? numbers[1] : 0.0;
  conc.source = c.source(from);
  return true;
}

std::string located(const std::string& name, const Failure& f) {
  return f.line > 0 ? name + ", line " + std::to_string(f.line) + ": " + f.text : name + ": " + f.text;
}

}  // namespace

SpanaOutcome readSpanaText(std::string_view text, const std::string& name, SpanaSystem& system) {
  // Everything is read into a local system, so the caller's system changes only when the whole
  // file reads.
  SpanaSystem s;
  // The first line break decides the line end used for writing: "\r\n", a lone "\r", or "\n". Text
  // without any break keeps the SpanaSystem's default.
  const std::size_t firstEnd = text.find_first_of("\r\n");
  if (firstEnd != std::string_view::npos)
    s.lineEnd = text[firstEnd] == '\r' && firstEnd + 1 < text.size() && text[firstEnd + 1] == '\n' ? "\r\n"
                : text[firstEnd] == '\r'                                                           ? "\r"
                                                                                                   : "\n";
  // Whether the last line ends in a break is kept, so that the writer ends its text the same way.
  s.finalLineEnd = !text.empty() && (text.back() == '\n' || text.back() == '\r');
  if (text.find('\0') != std::string_view::npos)
    return {false, name + ": expected a text file, found a NUL byte (a binary file?)"};
  Cursor c(textkit::splitLines(text));
  Failure f;
  int na = 0, nx = 0, nf = 0;
  if (!parseHeader(c, s.header, na, nx, nf, s.solidComponents, f)) return {false, located(name, f)};
  for (int i = 0; i < na; ++i) {
    SpanaComponent comp;
    if (!parseComponent(c, i, comp, f)) return {false, located(name, f)};
    // componentIndex ignores case and blanks, so "Cu2+" and "cu 2+" count as the same name.
    if (s.componentIndex(comp.name) >= 0)
      return {false, located(name, {c.number() - 1,
                                    "expected a new component name, found " + quoted(comp.name) + " a second time"})};
    s.components.push_back(std::move(comp));
  }
  // The first nx reactions are complexes and the rest are solids.
  for (int j = 0; j < nx + nf; ++j) {
    SpanaReaction r;
    const std::string what = j < nx ? "complex " + std::to_string(j + 1) + " of " + std::to_string(nx)
                                    : "solid " + std::to_string(j - nx + 1) + " of " + std::to_string(nf);
    if (!parseReaction(c, static_cast<std::size_t>(na), what, r, f)) return {false, located(name, f)};
    (j < nx ? s.complexes : s.solids).push_back(std::move(r));
  }
  // When only blank and comment lines remain, the file holds a chemical system alone, with no
  // plot, concentrations or title.
  if (!c.restEmpty()) {
    SpanaPlot plot;
    if (!parsePlot(c, s, plot, f)) return {false, located(name, f)};
    s.plot = std::move(plot);
    // One concentration line is read per component, in component order.
    for (int i = 0; i < na; ++i) {
      SpanaConcentration conc;
      if (!parseConcentration(c, s.components[static_cast<std::size_t>(i)].name, conc, f))
        return {false, located(name, f)};
      s.concentrations.push_back(std::move(conc));
    }
    if (!c.atEnd()) {
      const std::size_t from = c.pos();
      // The line right after the concentrations is taken as the title even when it is blank or
      // comment-only; only its ends are trimmed.
      s.title = textkit::trimmedOfControlsAndBlanks(c.take());
      s.titleSource = c.source(from);
    }
  }
  while (!c.atEnd()) s.trailing.emplace_back(c.take());
  system = std::move(s);
  return {};
}

SpanaOutcome readSpanaFile(const std::string& path, SpanaSystem& system) {
  // Binary mode keeps the file's own line ends for readSpanaText to detect.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {false, path + ": cannot be opened"};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {false, path + ": cannot be read"};
  return readSpanaText(text, path, system);
}

// ---- writing ----

namespace {

// The cursor holds views into the strings of source, which must outlive it.
Cursor sourceCursor(const SpanaSource& source) {
  std::vector<std::string_view> lines;
  for (const std::string& l : source) lines.emplace_back(l);
  return Cursor(std::move(lines));
}

bool sameReaction(const SpanaReaction& a, const SpanaReaction& b) {
  // lg K and the coefficients are compared exactly, so any changed digit forces a fresh line.
  return a.name == b.name && a.lgK == b.lgK && a.coefficients == b.coefficients;
}

bool samePlot(const SpanaPlot& a, const SpanaPlot& b) {
  // The y range is compared only when it is set.
  return a.diagram == b.diagram && a.eh == b.eh && a.keyword == b.keyword && a.yComponent == b.yComponent &&
         a.xComponent == b.xComponent && a.mainComponent == b.mainComponent && a.oneArea == b.oneArea &&
         a.hasYRange == b.hasYRange && (!a.hasYRange || (a.yMin == b.yMin && a.yMax == b.yMax));
}

void append(std::vector<std::string>& out, const SpanaSource& source) {
  out.insert(out.end(), source.begin(), source.end());
}

std::string padded(std::string_view text, std::size_t width) {
  return textkit::toWidth(text, width, textkit::Width::AtLeast);
}

std::string coefficientText(double v, std::size_t width) {
  std::string t = realText(v);
  // Coefficients are right-aligned to the width: 1 becomes " 1", while -1 already fills two
  // places.
  if (t.size() < width) t.insert(0, width - t.size(), ' ');
  return t;
}

std::string reactionLine(const SpanaReaction& r) {
  std::string lg = realText(r.lgK);
  // A non-negative lg K gets a leading blank, so it lines up with negative ones.
  if (r.lgK >= 0) lg.insert(0, " ");
  // The name fills 19 places before " , ", and the lg K with its trailing blank fills 10. So lg K
  // -8 with coefficients 1 and -1 gives the padded name, " , ", "-8" padded to 10, and then " 1
  // -1".
  std::string line = padded(r.name, 19) + " , " + padded(lg + " ", 10);  // a blank before the coefficients
  for (std::size_t i = 0; i < r.coefficients.size(); ++i)
    line += (i == 0 ? "" : " ") + coefficientText(r.coefficients[i], 2);
  return line;
}

bool plainName(std::string_view name) {
  // A name that would read back differently is not plain. That covers a comma, slash or line break
  // anywhere in it, and blanks or controls at its ends, which the reader trims.
  return !name.empty() && name.find_first_of(",/\r\n") == std::string_view::npos &&
         textkit::trimControlsAndBlanks(name) == name;
}

}  // namespace

SpanaOutcome spanaText(const SpanaSystem& s, std::string& text) {
  const std::size_t na = s.components.size();
  if (na < 1 || na > static_cast<std::size_t>(kSpanaMaxComponents))
    return {false,
            "A data file holds 1 to " + std::to_string(kSpanaMaxComponents) + " components, not " + std::to_string(na)};
  if (s.solidComponents < 0 || static_cast<std::size_t>(s.solidComponents) > na)
    return {false, "The number of solid components is not within the components"};
  for (const SpanaComponent& c : s.components)
    if (!plainName(c.name)) return {false, "A component name cannot hold a comma or \"/\": " + quoted(c.name)};
  // Complexes are checked and written before solids, the order in which the reader takes them.
  for (const auto* list : {&s.complexes, &s.solids})
    for (const SpanaReaction& r : *list) {
      if (!plainName(r.name)) return {false, "A species name cannot hold a comma or \"/\": " + quoted(r.name)};
      if (r.coefficients.size() != na)
        return {false, quoted(r.name) + " has " + std::to_string(r.coefficients.size()) +
                           " coefficients, not one per component (" + std::to_string(na) + ")"};
      if (!std::isfinite(r.lgK)) return {false, "The lg K of " + quoted(r.name) + " is not a number"};
    }
  // A plot line needs a concentration for every component, because the reader takes one per
  // component after it.
  if (s.plot && s.concentrations.size() != na)
    return {false, "A data file with a plot line needs one concentration per component"};
  if (s.title && s.title->find_first_of("\r\n") != std::string::npos) return {false, "The title must be one line"};

  std::vector<std::string> out;
  const SpanaSystem* ctx = &s;
  // Header.
  {
    Cursor c = sourceCursor(s.header.source);
    SpanaHeader h;
    int a = 0, x = 0, f = 0, sc = 0;
    Failure fail;
    // The stored header lines are reused only when they parse on their own to the same counts and
    // comment. Otherwise a new header line is written.
    if (!s.header.source.empty() && parseHeader(c, h, a, x, f, sc, fail) && c.restEmpty() &&
        h.comment == s.header.comment && a == static_cast<int>(na) && x == static_cast<int>(s.complexes.size()) &&
        f == static_cast<int>(s.solids.size()) && sc == s.solidComponents)
      append(out, s.header.source);
    else {
      // For 3 components, 5 complexes, 1 solid and no solid components this gives " 3, 5, 1, 0,",
      // with any comment three blanks after it.
      std::string line = " " + std::to_string(na) + ", " + std::to_string(s.complexes.size()) + ", " +
                         std::to_string(s.solids.size()) + ", " + std::to_string(s.solidComponents) + ",";
      if (!s.header.comment.empty()) line += "   " + s.header.comment;
      out.push_back(line);
    }
  }
  for (std::size_t i = 0; i < na; ++i) {
    const SpanaComponent& comp = s.components[i];
    Cursor c = sourceCursor(comp.source);
    SpanaComponent again;
    Failure fail;
    // A stored component source is kept only if it reads back alone as the same name.
    if (!comp.source.empty() && parseComponent(c, static_cast<int>(i), again, fail) && c.restEmpty() &&
        again.name == comp.name)
      append(out, comp.source);
    else
      out.push_back(comp.name);
  }
  for (const auto* list : {&s.complexes, &s.solids})
    for (const SpanaReaction& r : *list) {
      Cursor c = sourceCursor(r.source);
      SpanaReaction again;
      Failure fail;
      // The empty description matters only for error messages, which are discarded here.
      if (!r.source.empty() && parseReaction(c, na, "", again, fail) && c.restEmpty() && sameReaction(again, r))
        append(out, r.source);
      else
        out.push_back(reactionLine(r));
    }
  if (s.plot) {
    const SpanaPlot& p = *s.plot;
    Cursor c = sourceCursor(p.source);
    SpanaPlot again;
    Failure fail;
    // The plot source is re-parsed against this system's components, so renaming a component
    // forces a fresh plot line.
    if (!p.source.empty() && parsePlot(c, *ctx, again, fail) && c.restEmpty() && samePlot(again, p))
      append(out, p.source);
    else {
      std::vector<std::string> f;
      if (p.eh) f.push_back("EH");
      if (p.diagram == SpanaDiagram::Predominance) {
        if (p.oneArea) {
          f.push_back("ONE AREA");
          f.push_back(*p.oneArea);
        }
        f.push_back(p.yComponent);
        f.push_back(p.xComponent);
        f.push_back(p.mainComponent);
      } else {
        if (p.diagram == SpanaDiagram::Fraction)
          f.push_back(p.yComponent);
        else {
          std::string kw = p.keyword;
          // A keyword read from the file is written back as it was; a new plot gets the short
          // default keyword for its diagram.
          if (kw.empty())
            kw = p.diagram == SpanaDiagram::Logarithmic    ? "L"
                 : p.diagram == SpanaDiagram::Solubility   ? "S"
                 : p.diagram == SpanaDiagram::Relative     ? "R"
                 : p.diagram == SpanaDiagram::CalculatedPh ? "pH"
                                                           : "pe";
          f.push_back(kw);
          if (p.diagram == SpanaDiagram::Relative) f.push_back(p.yComponent);
        }
        if (p.hasYRange) {
          f.push_back(realText(p.yMin));
          f.push_back(realText(p.yMax));
        }
        f.push_back(p.xComponent);
      }
      std::string line;
      for (const std::string& field : f) {
        // Any field that would not read back, including a component name, stops the write with an
        // error.
        if (!plainName(field)) return {false, "A plot line cannot name " + quoted(field)};
        line += field + ", ";
      }
      // Only the last blank is removed, which leaves a trailing comma that the reader drops, as in
      // "L, H+,".
      line.pop_back();
      out.push_back(line);
    }
    for (std::size_t i = 0; i < na; ++i) {
      const SpanaConcentration& conc = s.concentrations[i];
      // Both bounds are checked, even for kinds that use only low.
      if (!std::isfinite(conc.low) || !std::isfinite(conc.high))
        return {false, "The concentration of " + quoted(s.components[i].name) + " is not a number"};
      Cursor cc = sourceCursor(conc.source);
      SpanaConcentration again;
      // A fresh line is the keyword, a comma, two blanks and the values, as in "TV,  -6 -2".
      const bool varied = isVaried(conc.kind);
      // high is compared only for the varied kinds.
      if (!conc.source.empty() && parseConcentration(cc, s.components[i].name, again, fail) && cc.restEmpty() &&
          again.kind == conc.kind && again.low == conc.low && (!varied || again.high == conc.high))
        append(out, conc.source);
      else
        out.push_back(std::string(spanaConcentrationKeyword(conc.kind)) + ",  " + realText(conc.low) +
                      (varied ? " " + realText(conc.high) : ""));
    }
  }
  if (s.title) {
    // A title keeps its source line only when that single line trims to the same text.
    if (s.titleSource.size() == 1 && textkit::trimmedOfControlsAndBlanks(s.titleSource[0]) == *s.title)
      append(out, s.titleSource);
    else
      out.push_back(*s.title);
  }
  append(out, s.trailing);
  text.clear();
  // Lines are joined with the line end that was read, and the last line gets one only when the
  // file read ended with one.
  for (std::size_t i = 0; i < out.size(); ++i) {
    text += out[i];
    if (i + 1 < out.size() || s.finalLineEnd) text += s.lineEnd;
  }
  return {};
}

SpanaOutcome saveSpanaFile(const std::string& path, const SpanaSystem& system) {
  std::string text;
  SpanaOutcome made = spanaText(system, text);
  if (!made) return {false, path + ": " + made.message};
  textkit::WriteError failure;
  // The write error's own message is returned.
  if (!textkit::replaceFile(path, text, failure)) return {false, failure.message()};
  return {};
}

std::string spanaCalculationRefusal(const SpanaSystem& s, const std::string& name) {
  // An empty string means the system can be calculated; otherwise the first failing check, in this
  // order, gives the reason.
  if (!s.plot) return name + ": the file holds a chemical system only (no plot line and no concentrations)";
  const SpanaPlot& p = *s.plot;
  if (p.eh) return name + ": Eh diagrams are kept in the file but not calculated (use pe: LAV of the electron)";
  if (p.diagram == SpanaDiagram::Relative)
    return name + ": relative diagrams (R) are kept in the file but not calculated";
  std::vector<int> varied;
  for (std::size_t i = 0; i < s.concentrations.size(); ++i)
    if (isVaried(s.concentrations[i].kind)) varied.push_back(static_cast<int>(i));
  // s.concentrations is indexed by component number, so it must hold one entry per component, as
  // readSpanaText makes it.
  const int x = s.componentIndex(p.xComponent);
  auto lineOf = [&](int i) { return s.components[static_cast<std::size_t>(i)].name; };
  if (x < 0 || !isVaried(s.concentrations[static_cast<std::size_t>(x)].kind))
    return name + ": the x-axis component " + quoted(p.xComponent) + " needs a varied concentration (TV, LTV or LAV)";
  if (p.diagram == SpanaDiagram::Predominance) {
    const int y = s.componentIndex(p.yComponent);
    if (y < 0 || !isVaried(s.concentrations[static_cast<std::size_t>(y)].kind))
      return name + ": the y-axis component " + quoted(p.yComponent) + " needs a varied concentration (TV, LTV or LAV)";
    if (y == x) return name + ": the two axes of a predominance diagram need two different components";
    // A predominance diagram lets only its two axis components vary; any other varied component is
    // refused.
    for (int v : varied)
      if (v != x && v != y)
        return name + ": the concentration of " + quoted(lineOf(v)) + " is varied but is on neither axis";
  } else {
    // Every other diagram lets only the x component vary.
    for (int v : varied)
      if (v != x) return name + ": the concentration of " + quoted(lineOf(v)) + " is varied but is not the x axis";
  }
  for (std::size_t i = 0; i < s.concentrations.size(); ++i) {
    const SpanaConcentration& c = s.concentrations[i];
    // Logarithmic values must stay within ±300, and every value within ±1e6.
    if (c.kind == SpanaConcentrationKind::LogTotalVaried && (std::fabs(c.low) > 300 || std::fabs(c.high) > 300))
      return name + ": the lg total of " + quoted(s.components[i].name) + " is out of range";
    if (isActivity(c.kind) && (std::fabs(c.low) > 300 || std::fabs(c.high) > 300))
      return name + ": the lg activity of " + quoted(s.components[i].name) + " is out of range";
    if (std::fabs(c.low) > 1e6 || std::fabs(c.high) > 1e6)
      return name + ": the total of " + quoted(s.components[i].name) + " is out of range";
  }
  for (const auto* list : {&s.complexes, &s.solids})
    for (const SpanaReaction& r : *list) {
      // lg K is limited to ±1000 and each coefficient to ±100.
      if (std::fabs(r.lgK) > 1000) return name + ": the lg K of " + quoted(r.name) + " is out of range";
      for (double p : r.coefficients)
        if (std::fabs(p) > 100) return name + ": a coefficient of " + quoted(r.name) + " is out of range";
    }
  return "";
}

}  // namespace equivane
