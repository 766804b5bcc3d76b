// Opening and saving problem files, and the package's own problem file.
#include "equivane/ProblemFiles.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "JsonReading.h"
#include "equivane/JsonDocument.h"
#include "equivane/SpcFile.h"
#include "textkit/ReplacementFile.h"
#include "textkit/Text.h"

namespace equivane {

// Converts each reactant's millimole total to moles and, for every constant and solubility
// product, parses its lg text into lgValue. It returns the first parse message, or "" when all
// parse. For example, a totalMmol of 2.5 becomes a totalMol of 0.0025.
std::string establishExactValues(SpeciationProblem& p) {
  std::string message;
  // Only reactants before the last are converted. The bounds against kMaxReactants keep a count
  // that is out of range from indexing past the arrays.
  for (int k = 1; k < p.n && k <= kMaxReactants; ++k) p.reactants[k].totalMol = p.reactants[k].totalMmol * 0.001;
  // The last reactant's total is set to 0.001 mol whatever its totalMmol holds; the reader below
  // names that reactant "hydrogen" by default.
  if (p.n >= 1 && p.n <= kMaxReactants) p.reactants[p.n].totalMol = 0.001;
  // strictReal returns false and leaves its reason in message; the first failing text ends the
  // check, so later entries are not parsed.
  for (int j = 1; j <= p.nSpec && j <= kMaxSpecies; ++j)
    if (!strictReal(p.constants[j].lgText, p.constants[j].lgValue, message)) return message;
  for (int s = 1; s <= p.nSP && s <= kMaxSolubilityProducts; ++s)
    if (!strictReal(p.solubilityProducts[s].lgText, p.solubilityProducts[s].lgValue, message)) return message;
  return "";
}

// PhRange breaks out to the final return, so any value not named in a case, including one outside
// the enum, is written as "ph".
const char* calculationModeName(CalculationMode mode) {
  switch (mode) {
    case CalculationMode::PxRange: return "px";
    case CalculationMode::TotalConcentration: return "total";
    case CalculationMode::Titration: return "titration";
    case CalculationMode::PhRange: break;
  }
  return "ph";
}

// The inverse of calculationModeName, found by naming each of the four modes in turn, so the two
// stay in step. The match is exact: "total" gives TotalConcentration, while "PH" gives nullopt.
std::optional<CalculationMode> calculationModeFromName(std::string_view name) {
  for (CalculationMode mode : {CalculationMode::PhRange, CalculationMode::PxRange, CalculationMode::TotalConcentration,
                               CalculationMode::Titration})
    if (name == calculationModeName(mode)) return mode;
  return std::nullopt;
}

// Takes the text from the last dot. A dot followed by '/' belongs to a directory name, as in
// "a.b/file", so that path has no extension. The extension is lower-cased in ASCII only before
// matching, so ".SPD" reads as an .spc file.
std::optional<ProblemFormat> formatForExtension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return std::nullopt;
  std::string extension(path.substr(dot));
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension == ".spc" || extension == ".spd") return ProblemFormat::Spc;
  if (extension == kOwnProblemExtension) return ProblemFormat::Own;
  if (extension == ".json") return ProblemFormat::Pyes;
  return std::nullopt;
}

// ---- the own problem file ----

namespace {

using json::Value;
using jsonreading::Reader;

// Reference, and any value outside the enum, are written as "reference", which is also the
// reader's default for a missing mode.
const char* ionicModeName(IonicStrengthMode mode) {
  switch (mode) {
    case IonicStrengthMode::Fixed: return "fixed";
    case IonicStrengthMode::Automatic: return "automatic";
    case IonicStrengthMode::Reference: break;
  }
  return "reference";
}

// Writes a constant or solubility product as an object. Its coefficients for reactants 1..n form
// an array of exactly n integers, the count readEntry demands.
template <class Entry>
Value entryValue(const Entry& e, int n) {
  Value v = Value::object();
  v.set("lg", Value::string(e.lgText));
  Value& c = v.set("coefficients", Value::array());
  for (int k = 1; k <= n; ++k) c.push(Value::integer(e.coefficients[k]));
  v.set("sigma", Value::real(e.sigma));
  v.set("referenceIonicStrength", Value::real(e.activity.referenceIonicStrength));
  v.set("c", Value::real(e.activity.c));
  v.set("d", Value::real(e.activity.d));
  v.set("e", Value::real(e.activity.e));
  return v;
}

// Reads one entry written by entryValue. Numeric members that are left out become 0, and the lg
// text becomes "" when it is missing.
template <class Entry>
void readEntry(Reader& r, const Value& v, int n, Entry& e) {
  const Value* lg = v.find("lg");
  // An lg given as a JSON number is accepted and turned into text with formatFixed; any other kind
  // goes through the reader, which fails on it.
  if (lg != nullptr && lg->isNumber())
    e.lgText = formatFixed(lg->number, 0, 2);  // a number where a text was meant
  else
    e.lgText = r.text(v, "lg", "");
  // When the array is missing or its length is not n, the reader has failed and c is null, so the
  // entry's coefficients are left as they were.
  const Value* c = r.array(v, "coefficients", static_cast<std::size_t>(n));
  for (int k = 1; c != nullptr && k <= n; ++k) e.coefficients[k] = r.integer(c->items[static_cast<std::size_t>(k - 1)]);
  e.sigma = r.number(v, "sigma", 0.0);
  e.activity.referenceIonicStrength = r.number(v, "referenceIonicStrength", 0.0);
  e.activity.c = r.number(v, "c", 0.0);
  e.activity.d = r.number(v, "d", 0.0);
  e.activity.e = r.number(v, "e", 0.0);
}

// The list `key` of constants or solubility products (at most `limit`; it
// may be left out unless `required`): their count, or -1 with the reader's
// message when they are too many.
template <class Entries>
int readEntries(Reader& r, const Value& root, const char* key, bool required, int n, int limit, const char* what,
                Entries& entries) {
  // A list that is optional and left out is never looked up, so it counts 0 without a failure. A
  // required list that is missing fails as "no \"constants\"".
  const Value* list = required || root.find(key) ? r.array(root, key) : nullptr;
  const int count = list == nullptr ? 0 : static_cast<int>(list->items.size());
  // When the reader had already failed, count may be anything, so only the count from a good read
  // is compared with the limit.
  if (r.ok() && count > limit) {
    r.fail(std::to_string(count) + " " + what + "s; at most " + std::to_string(limit) + " are possible");
    return -1;
  }
  // Entries are stored from index 1, matching the 1-based loops elsewhere. The context makes a bad
  // member read, for example, "constant 3: \"sigma\" is not a number".
  for (int j = 1; r.ok() && j <= count; ++j) {
    r.at(std::string(what) + " " + std::to_string(j));
    readEntry(r, list->items[static_cast<std::size_t>(j - 1)], n, entries[static_cast<std::size_t>(j)]);
  }
  // The context is cleared so that messages from later reads are not blamed on the last entry.
  r.at("");
  // Gives -1 for a failure inside an entry, and also when the reader had already failed before
  // this call.
  return r.ok() ? count : -1;
}

// ---- the measured titrations of the own file ----

Value flagsValue(const bool* flags, int count) {
  // Source arrays are 1-based (items 1..count), while the JSON array is 0-based, as readFlags
  // expects.
  Value v = Value::array();
  for (int i = 1; i <= count; ++i) v.push(Value::flag(flags[i]));
  return v;
}

// The same 1-based layout as flagsValue, read back by readReals.
Value realsValue(const double* values, int count) {
  Value v = Value::array();
  for (int i = 1; i <= count; ++i) v.push(Value::real(values[i]));
  return v;
}

// The vector is written whole, with any length; readRealList reads it back without a size check.
Value realsValue(const std::vector<double>& values) {
  Value v = Value::array();
  for (double x : values) v.push(Value::real(x));
  return v;
}

// Mirrors readPotentiometry member by member, so every key written here must keep the name that
// the reader looks up.
Value potentiometryValue(const PotentiometryData& data, int n, int nSpec) {
  Value v = Value::object();
  v.set("weightsMode", Value::integer(data.weightsMode));
  v.set("refineConstants", flagsValue(data.refineBeta.data(), nSpec));
  Value& titrations = v.set("titrations", Value::array());
  for (const Titration& t : data.titrations) {
    Value& x = titrations.push(Value::object());
    x.set("name", Value::string(t.name));
    x.set("startVolume", Value::real(t.startVolume));
    x.set("start", realsValue(t.startMmol.data(), n));
    x.set("titrant", realsValue(t.titrantMmol.data(), n));
    x.set("startSigma", realsValue(t.startSigmaMmol.data(), n));
    x.set("titrantSigma", realsValue(t.titrantSigmaMmol.data(), n));
    // Only the two texts that the reader accepts are written.
    x.set("reading", Value::string(t.kind == ReadingKind::Ph ? "ph" : "emf"));
    x.set("e0", Value::real(t.e0));
    x.set("slope", Value::real(t.slope));
    x.set("ja", Value::real(t.ja));
    x.set("jb", Value::real(t.jb));
    x.set("electroactive", Value::integer(t.electroactive));
    // emfSigma is stored under "readingSigma", the key the reader uses.
    x.set("readingSigma", Value::real(t.emfSigma));
    x.set("volumeSigma", Value::real(t.volumeSigma));
    x.set("pxLow", Value::real(t.pxLow));
    x.set("pxHigh", Value::real(t.pxHigh));
    x.set("refineStart", flagsValue(t.refineStart.data(), n));
    x.set("refineE0", Value::flag(t.refineE0));
    x.set("backgroundStart", Value::real(t.backgroundStart));
    x.set("backgroundTitrant", Value::real(t.backgroundTitrant));
    x.set("pxRanges", Value::string(t.pxRanges));
    Value& points = x.set("points", Value::array());
    for (const TitrationPoint& q : t.points) {
      // A point is [volume, reading], and gains a third item true only when ignored, which keeps
      // within the reader's limit of 2 to 3 items.
      Value& point = points.push(Value::array());
      point.push(Value::real(q.volume));
      point.push(Value::real(q.reading));
      if (q.ignored) point.push(Value::flag(true));
    }
    x.set("pointWeights", realsValue(t.pointWeights));
    x.set("pointPx", realsValue(t.pointPx));
  }
  return v;
}

// A member that must be a finite number (where `otherwise` stands when it is
// left out).
double finiteNumber(Reader& r, const Value& object, const char* key, double otherwise) {
  // r.number already fails on a wrong kind and returns otherwise. The finiteness check runs only
  // while the reader is good, so the first message is kept.
  const double v = r.number(object, key, otherwise);
  if (r.ok() && !std::isfinite(v)) r.fail(std::string("\"") + key + "\" is not a finite number");
  return v;
}

// The list `key` of `count` numbers or flags into items 1..count.
void readReals(Reader& r, const Value& object, const char* key, int count, double* out) {
  // A list that is left out leaves out[] untouched, so the caller's defaults stand. A list that is
  // present must hold exactly count items.
  if (object.find(key) == nullptr) return;
  const Value* list = r.array(object, key, static_cast<std::size_t>(count));
  for (int i = 1; list != nullptr && r.ok() && i <= count; ++i) {
    out[i] = r.number(list->items[static_cast<std::size_t>(i - 1)]);
    // The first non-finite item stops the loop, because the guard tests r.ok().
    if (r.ok() && !std::isfinite(out[i])) r.fail(std::string("\"") + key + "\" holds a number that is not finite");
  }
}

// Items go through Reader::flag, so 0 and 1 are accepted in place of false and true.
void readFlags(Reader& r, const Value& object, const char* key, int count, bool* out) {
  if (object.find(key) == nullptr) return;
  const Value* list = r.array(object, key, static_cast<std::size_t>(count));
  for (int i = 1; list != nullptr && r.ok() && i <= count; ++i)
    out[i] = r.flag(list->items[static_cast<std::size_t>(i - 1)]);
}

// Any length is accepted. On a bad item the loop stops, the values read so far are returned, and
// the reader carries the message.
std::vector<double> readRealList(Reader& r, const Value& object, const char* key) {
  std::vector<double> values;
  if (object.find(key) == nullptr) return values;
  const Value* list = r.array(object, key);
  for (std::size_t i = 0; list != nullptr && r.ok() && i < list->items.size(); ++i)
    values.push_back(r.number(list->items[i]));
  return values;
}

// The measured titrations; what cannot be a titration's value is refused,
// naming the titration and the member or point.
void readPotentiometry(Reader& r, const Value& v, int n, int nSpec, PotentiometryData& data) {
  // Messages for the top-level members read here are prefixed "potentiometry".
  r.at("potentiometry");
  data.weightsMode = r.integer(v, "weightsMode", 0);
  readFlags(r, v, "refineConstants", nSpec, data.refineBeta.data());
  // Once a potentiometry object is present, its "titrations" list is required.
  const Value* titrations = r.ok() ? r.array(v, "titrations") : nullptr;
  if (titrations == nullptr) return;
  for (std::size_t i = 0; r.ok() && i < titrations->items.size(); ++i) {
    const std::string where = "titration " + std::to_string(i + 1);
    r.at(where);
    const Value& x = titrations->items[i];
    // Returning here keeps the titrations already read in data; the caller refuses the whole file
    // anyway because the reader has failed.
    if (!x.isObject()) return r.fail("not an object");
    Titration t;
    t.name = r.text(x, "name", "");
    // Each member left out keeps the default of a fresh Titration, passed in as otherwise.
    t.startVolume = finiteNumber(r, x, "startVolume", t.startVolume);
    if (r.ok() && !(t.startVolume > 0.0)) r.fail("the start volume must be more than 0 mL");
    readReals(r, x, "start", n, t.startMmol.data());
    readReals(r, x, "titrant", n, t.titrantMmol.data());
    readReals(r, x, "startSigma", n, t.startSigmaMmol.data());
    readReals(r, x, "titrantSigma", n, t.titrantSigmaMmol.data());
    const std::string reading = r.text(x, "reading", "emf");
    // An unknown reading fails the read; the kind below then falls to Emf but is never used.
    if (r.ok() && reading != "emf" && reading != "ph")
      r.fail("\"reading\" is \"emf\" or \"ph\", not \"" + reading + "\"");
    t.kind = reading == "ph" ? ReadingKind::Ph : ReadingKind::Emf;
    t.e0 = finiteNumber(r, x, "e0", t.e0);
    t.slope = finiteNumber(r, x, "slope", t.slope);
    t.ja = finiteNumber(r, x, "ja", t.ja);
    t.jb = finiteNumber(r, x, "jb", t.jb);
    t.electroactive = r.integer(x, "electroactive", 0);
    // 0 is allowed, and so is any reactant index up to n.
    if (r.ok() && (t.electroactive < 0 || t.electroactive > n))
      r.fail("there is no electroactive reactant " + std::to_string(t.electroactive));
    t.emfSigma = finiteNumber(r, x, "readingSigma", t.emfSigma);
    t.volumeSigma = finiteNumber(r, x, "volumeSigma", t.volumeSigma);
    if (r.ok() && (t.emfSigma < 0.0 || t.volumeSigma < 0.0)) r.fail("a standard deviation is negative");
    t.pxLow = finiteNumber(r, x, "pxLow", t.pxLow);
    t.pxHigh = finiteNumber(r, x, "pxHigh", t.pxHigh);
    readFlags(r, x, "refineStart", n, t.refineStart.data());
    t.refineE0 = r.flag(x, "refineE0", false);
    t.backgroundStart = finiteNumber(r, x, "backgroundStart", 0.0);
    t.backgroundTitrant = finiteNumber(r, x, "backgroundTitrant", 0.0);
    t.pxRanges = r.text(x, "pxRanges", "[]");
    // Points are required. A list over the limit fails, which stops the point loop before it
    // starts.
    const Value* points = r.ok() ? r.array(x, "points") : nullptr;
    if (points != nullptr && points->items.size() > kMaxTitrationPoints)
      r.fail(std::to_string(points->items.size()) + " points; at most " + std::to_string(kMaxTitrationPoints));
    for (std::size_t k = 0; points != nullptr && r.ok() && k < points->items.size(); ++k) {
      r.at(where + ", point " + std::to_string(k + 1));
      const Value& point = points->items[k];
      // Every point must be an array of 2 or 3 items; the first bad point ends the loop.
      if (!point.isArray() || point.items.size() < 2 || point.items.size() > 3) {
        r.fail("a point is [volume, reading] or [volume, reading, ignored]");
        break;
      }
      TitrationPoint q;
      q.volume = r.number(point.items[0]);
      q.reading = r.number(point.items[1]);
      if (point.items.size() == 3) q.ignored = r.flag(point.items[2]);
      if (r.ok() && (!std::isfinite(q.volume) || !std::isfinite(q.reading))) r.fail("the numbers must be finite");
      if (r.ok() && q.volume < 0.0) r.fail("the volume is negative");
      // A point is kept even after a failed check, but the failed reader refuses the file at the
      // caller.
      t.points.push_back(q);
    }
    // The point context is replaced so that messages about "pointWeights" name only the titration.
    r.at(where);
    t.pointWeights = readRealList(r, x, "pointWeights");
    t.pointPx = readRealList(r, x, "pointPx");
    data.titrations.push_back(std::move(t));
  }
  // The context is cleared so later messages are not blamed on the last titration.
  r.at("");
}

}  // namespace

// Builds the own JSON problem file from the document; readOwnProblem reads back every member
// written here.
std::string ownProblemText(const ProblemDocument& d) {
  const SpeciationProblem& p = d.problem;
  Value root = Value::object();
  root.set("format", Value::string(kOwnProblemFormat));
  root.set("version", Value::integer(kOwnProblemVersion));
  root.set("title", Value::string(p.title));
  Value& reactants = root.set("reactants", Value::array());
  for (int k = 1; k <= p.n; ++k) {
    const Reactant& r = p.reactants[k];
    Value& v = reactants.push(Value::object());
    v.set("name", Value::string(r.name));
    // The last reactant gets no total or charge, and the reader skips both for it likewise.
    if (k < p.n) {
      v.set("total", Value::real(r.totalMmol));
      v.set("charge", Value::integer(r.charge));
    }
    v.set("titrant", Value::real(r.titrantMmol));
    v.set("totalSigma", Value::real(r.totalSigmaMmol));
    v.set("titrantSigma", Value::real(r.titrantSigmaMmol));
  }
  Value& constants = root.set("constants", Value::array());
  for (int j = 1; j <= p.nSpec; ++j) constants.push(entryValue(p.constants[j], p.n));
  Value& solids = root.set("solubilityProducts", Value::array());
  for (int s = 1; s <= p.nSP; ++s) solids.push(entryValue(p.solubilityProducts[s], p.n));
  root.set("solubilityIncluded", Value::flag(p.solubilityIncluded));
  root.set("propagateDeviations", Value::flag(p.propagateDeviations));
  root.set("fromDatabase", Value::flag(p.fromDatabase));
  Value& comments = root.set("commentLines", Value::array());
  for (const std::string& line : p.commentLines) comments.push(Value::string(line));

  Value& t = root.set("titration", Value::object());
  t.set("startVolume", Value::real(p.titration.startVolume));
  t.set("totalHydrogen", Value::real(p.titration.totalHydrogenMmol));
  t.set("pKw", Value::real(p.titration.pKw));

  const IonicStrengthSettings& i = p.ionicStrength;
  Value& is = root.set("ionicStrength", Value::object());
  is.set("reference", Value::real(i.reference));
  is.set("mode", Value::string(ionicModeName(i.mode)));
  is.set("ionicStrength", Value::real(i.ionicStrength));
  is.set("background", Value::real(i.background));
  is.set("titrantBackground", Value::real(i.titrantBackground));
  is.set("temperature", Value::real(i.temperature));
  is.set("model", Value::string(i.model == ActivityModel::Davies ? "davies" : "pyes"));
  Value& g = is.set("debyeHueckel", Value::object());
  const DebyeHueckelParameters& h = i.debyeHueckel;
  // Each Debye–Hückel parameter is written under a short key, in the same order the reader's brace
  // list takes them.
  for (const auto& [key, value] : {std::pair{"a", h.a},
                                   {"b", h.b},
                                   {"c0", h.c0},
                                   {"c1", h.c1},
                                   {"d0", h.d0},
                                   {"d1", h.d1},
                                   {"e0", h.e0},
                                   {"e1", h.e1}})
    g.set(key, Value::real(value));

  const SweepSettings& s = d.settings;
  Value& c = root.set("calculation", Value::object());
  c.set("mode", Value::string(calculationModeName(s.mode)));
  c.set("from", Value::real(s.x0));
  // Only the end of the range is stored, as x0 + (points − 1)·dx. With x0 2, dx 0.05 and 201
  // points this gives 12, and the reader derives dx from it again.
  c.set("to", Value::real(s.x0 + (s.points - 1) * s.dx));
  c.set("points", Value::integer(s.points));
  c.set("fixedPh", Value::real(s.fixedPh));
  c.set("pxReactant", Value::integer(s.pxReactant));
  c.set("reference", Value::integer(d.referenceReactant));
  // The section is written only when there is at least one measured titration.
  if (!d.potentiometry.titrations.empty()) root.set("potentiometry", potentiometryValue(d.potentiometry, p.n, p.nSpec));
  return json::write(root, 2) + "\n";
}

// Parses the own file into a fresh document, which replaces the caller's only on success; any
// failure returns a message prefixed by name and leaves document as it was.
FileOutcome readOwnProblem(std::string_view text, const std::string& name, ProblemDocument& document) {
  Value root;
  std::string error;
  if (!json::parse(text, root, error)) return {false, name + ": " + error, {}};
  const Value* format = root.find("format");
  // The format marker is checked before anything else, so other JSON is refused with a single
  // plain message.
  if (format == nullptr || !format->isText() || format->text != kOwnProblemFormat)
    return {false, name + ": not an equivane problem file", {}};
  Reader r;
  // A missing version reads as 0 and is accepted, as is any older version; only a newer one is
  // refused.
  const int version = r.integer(root, "version", 0);
  if (version > kOwnProblemVersion)
    return {
        false, name + ": version " + std::to_string(version) + " of the problem file is newer than this program", {}};

  ProblemDocument d;
  SpeciationProblem& p = d.problem;
  p = SpeciationProblem{};
  p.title = r.text(root, "title", "");
  const Value* reactants = r.array(root, "reactants");
  // When the reactant list is missing the reader fails and n is 0. The count check is skipped and
  // the loop does nothing, so readEntries returns -1 and the reader's message is reported.
  const int n = reactants == nullptr ? 0 : static_cast<int>(reactants->items.size());
  if (r.ok() && (n < 2 || n > kMaxReactants))
    return {false, name + ": " + std::to_string(n) + " reactants; from 2 to 11, hydrogen the last, are possible", {}};
  p.n = n;
  for (int k = 1; r.ok() && k <= n; ++k) {
    const Value& v = reactants->items[static_cast<std::size_t>(k - 1)];
    r.at("reactant " + std::to_string(k));
    Reactant& re = p.reactants[k];
    // The last reactant's name defaults to "hydrogen"; the others default to "".
    re.name = r.text(v, "name", k == n ? "hydrogen" : "");
    if (k < n) {
      re.totalMmol = r.number(v, "total", 0.0);
      re.charge = r.integer(v, "charge", 0);
    }
    re.titrantMmol = r.number(v, "titrant", 0.0);
    re.totalSigmaMmol = r.number(v, "totalSigma", 0.0);
    re.titrantSigmaMmol = r.number(v, "titrantSigma", 0.0);
  }
  r.at("");
  // Constants are required, while solubility products may be left out.
  const int nSpec = readEntries(r, root, "constants", true, n, kMaxConstants, "constant", p.constants);
  const int nSP = readEntries(r, root, "solubilityProducts", false, n, kMaxSolubilityProducts, "solubility product",
                              p.solubilityProducts);
  // A negative count covers both too many entries and any earlier failure that the reader carries.
  if (nSpec < 0 || nSP < 0) return {false, name + ": " + r.message(), {}};
  p.nSpec = nSpec;
  p.nSP = nSP;
  // With no solubility products the flag is not even read, so a bad value there goes unnoticed.
  p.solubilityIncluded = nSP > 0 && r.flag(root, "solubilityIncluded", false);
  p.propagateDeviations = r.flag(root, "propagateDeviations", true);
  p.fromDatabase = r.flag(root, "fromDatabase", false);
  // Lines beyond the size of p.commentLines are dropped.
  if (const Value* comments = root.find("commentLines"); comments != nullptr && r.ok()) {
    const Value* lines = r.array(root, "commentLines");
    for (std::size_t i = 0; lines != nullptr && i < lines->items.size() && i < p.commentLines.size(); ++i)
      p.commentLines[i] = r.text(lines->items[i]);
  }

  // A section that is left out is read from this empty object, so all its members take their
  // defaults through the same code. A section that is present but not an object fails, and it is
  // skipped.
  const Value none = Value::object();
  const Value* t = root.find("titration") ? r.object(root, "titration") : &none;
  if (t != nullptr) {
    r.at("titration");
    p.titration.startVolume = r.number(*t, "startVolume", 25.0);
    p.titration.totalHydrogenMmol = r.number(*t, "totalHydrogen", 0.0);
    p.titration.pKw = r.number(*t, "pKw", 14.0);
  }
  const Value* is = root.find("ionicStrength") ? r.object(root, "ionicStrength") : &none;
  if (is != nullptr) {
    r.at("ionic strength");
    IonicStrengthSettings& i = p.ionicStrength;
    i.reference = r.number(*is, "reference", 0.0);
    const std::string mode = r.text(*is, "mode", "reference");
    // The mode is mapped before it is checked; an unknown text fails the read, so the Reference it
    // falls to is never used.
    i.mode = mode == "fixed"       ? IonicStrengthMode::Fixed
             : mode == "automatic" ? IonicStrengthMode::Automatic
                                   : IonicStrengthMode::Reference;
    if (mode != "fixed" && mode != "automatic" && mode != "reference") r.fail("unknown mode \"" + mode + "\"");
    i.ionicStrength = r.number(*is, "ionicStrength", 0.0);
    i.background = r.number(*is, "background", 0.0);
    i.titrantBackground = r.number(*is, "titrantBackground", 0.0);
    i.temperature = r.number(*is, "temperature", 25.0);
    const std::string model = r.text(*is, "model", "davies");
    if (model != "davies" && model != "pyes") r.fail("unknown model \"" + model + "\"");
    // The text "pyes" selects ExtendedDebyeHueckel; anything else selects Davies, and any text
    // other than "davies" has already failed the read.
    i.model = model == "pyes" ? ActivityModel::ExtendedDebyeHueckel : ActivityModel::Davies;
    // The parameters change only when debyeHueckel is present, and then each key that is left out
    // takes its default (a 0.5, b 1.5, the rest 0). A braced list is evaluated left to right, so
    // the first bad key's message is the one kept.
    if (const Value* g = is->find("debyeHueckel") ? r.object(*is, "debyeHueckel") : nullptr; g != nullptr) {
      DebyeHueckelParameters& h = i.debyeHueckel;
      h = {r.number(*g, "a", 0.5),  r.number(*g, "b", 1.5),  r.number(*g, "c0", 0.0), r.number(*g, "c1", 0.0),
           r.number(*g, "d0", 0.0), r.number(*g, "d1", 0.0), r.number(*g, "e0", 0.0), r.number(*g, "e1", 0.0)};
    }
  }
  const Value* c = root.find("calculation") ? r.object(root, "calculation") : &none;
  if (c != nullptr) {
    r.at("calculation");
    SweepSettings& s = d.settings;
    const std::string mode = r.text(*c, "mode", "ph");
    if (const auto named = calculationModeFromName(mode))
      s.mode = *named;
    else
      r.fail("unknown mode \"" + mode + "\"");
    // Each missing member takes its default: from 2, to 12, 201 points.
    s.x0 = r.number(*c, "from", 2.0);
    const double to = r.number(*c, "to", 12.0);
    s.points = r.integer(*c, "points", 201);
    if (r.ok() && (s.points < 1 || s.points > kMaxPoints)) r.fail("the points must number 1 to 201");
    // For example, from 2 to 12 with 201 points gives dx 0.05. A single point gives dx 0.
    s.dx = s.points > 1 ? (to - s.x0) / (s.points - 1) : 0.0;
    s.fixedPh = r.number(*c, "fixedPh", 7.0);
    s.pxReactant = r.integer(*c, "pxReactant", 0);
    // The reference must be a reactant from 1 to n−1, which excludes the last one.
    s.variedReactant = d.referenceReactant = r.integer(*c, "reference", 1);
    if (r.ok() && (d.referenceReactant < 1 || d.referenceReactant >= n)) r.fail("no reference reactant");
  }
  r.at("");
  // Potentiometry is read only while the reader is still good; nSpec sizes its refineConstants
  // list.
  if (const Value* potentiometry = r.ok() && root.find("potentiometry") ? r.object(root, "potentiometry") : nullptr)
    readPotentiometry(r, *potentiometry, n, nSpec, d.potentiometry);
  if (!r.ok()) return {false, name + ": " + r.message(), {}};

  // A constant's text must be a number: the file is refused at once, naming
  // the constant, rather than a calculation failing later without the file.
  std::string message;
  // Checked here so that the message names the entry; establishExactValues below would report the
  // same failure without its number.
  for (int j = 1; j <= p.nSpec; ++j)
    if (double v = 0.0; !strictReal(p.constants[j].lgText, v, message))
      return {false, name + ": constant " + std::to_string(j) + ": " + message, {}};
  for (int sp = 1; sp <= p.nSP; ++sp)
    if (double v = 0.0; !strictReal(p.solubilityProducts[sp].lgText, v, message))
      return {false, name + ": solubility product " + std::to_string(sp) + ": " + message, {}};
  ensureDummyProduct(p);
  relabel(p);
  p.fileName = name;
  (void)establishExactValues(p);
  d.format = ProblemFormat::Own;
  document = std::move(d);
  return {};
}

// ---- opening and saving ----

namespace {

// Read in binary so that the bytes reach the parsers unchanged. It returns false only when the
// file cannot be opened.
bool readWhole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return true;
}

// Whether the text is a JSON object: its first character that is not blank.
bool looksLikeJson(std::string_view text) {
  // A UTF-8 byte order mark is skipped before looking for '{'.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::string_view t = textkit::trimControlsAndBlanks(text);
  return !t.empty() && t.front() == '{';
}

}  // namespace

FileOutcome openProblemFile(const std::string& path, ProblemDocument& document) {
  std::string text;
  if (!readWhole(path, text)) return {false, "Cannot open file " + path, {}};
  // A name that says JSON is read as JSON: anything else is no such file,
  // not a damaged .spc file.
  const std::optional<ProblemFormat> named = formatForExtension(path);
  // A file named as own or PyES whose text is not a JSON object is refused with a reason: empty,
  // unparsable, or valid JSON that is not an object (for example "[]"). A file named .spc, or one
  // with no known name, goes on.
  if (!looksLikeJson(text) && named && *named != ProblemFormat::Spc) {
    const std::string what = *named == ProblemFormat::Pyes ? "not a PyES project file" : "not an equivane problem file";
    if (textkit::trimControlsAndBlanks(text).empty()) return {false, path + ": the file is empty: " + what, {}};
    json::Value root;
    std::string error;
    if (!json::parse(text, root, error)) return {false, path + ": " + error + ": " + what, {}};
    return {false, path + ": JSON, but not an object: " + what, {}};
  }
  // JSON content is read as JSON whatever the name. A "format" member marks the own file and a
  // "check" member a PyES project, tested in that order.
  if (looksLikeJson(text)) {
    json::Value root;
    std::string error;
    if (!json::parse(text, root, error)) return {false, path + ": " + error, {}};
    // readOwnProblem parses the text again itself.
    if (root.find("format") != nullptr) return readOwnProblem(text, path, document);
    if (root.find("check") != nullptr) return readPyesProject(text, path, document);
    return {false, path + ": neither an equivane problem file nor a PyES project file", {}};
  }
  ProblemDocument d;
  // A .spc file holds no sweep settings or reference reactant, so the document's current ones are
  // carried over.
  d.settings = document.settings;
  d.referenceReactant = document.referenceReactant;
  d.problem.fileName = path;
  // The text is read into d, so a failure leaves the caller's document unchanged.
  if (const ReadOutcome read = readSpcText(d.problem, text); !read.ok) return {false, path + ": " + read.message, {}};
  // A carried reference that is not below the new reactant count is reset to 1.
  if (d.referenceReactant >= d.problem.n) d.referenceReactant = 1;
  d.format = ProblemFormat::Spc;
  document = std::move(d);
  return {};
}

// Lists what a .spc file cannot hold, by comparing the problem with default values; each entry
// fills a note when the file is saved as .spc.
std::vector<std::string> spcLosses(const ProblemDocument& d) {
  const SpeciationProblem& p = d.problem;
  std::vector<std::string> losses;
  const SpeciationProblem fresh;
  bool charges = false, titrant = false, sigmas = false, terms = false;
  for (int k = 1; k <= p.n; ++k) {
    // The last reactant's charge is not counted, since it is never written in the own file either.
    charges = charges || (k < p.n && p.reactants[k].charge != 0);
    titrant = titrant || p.reactants[k].titrantMmol != 0.0;
    sigmas = sigmas || p.reactants[k].totalSigmaMmol != 0.0 || p.reactants[k].titrantSigmaMmol != 0.0;
  }
  auto entries = [&](const auto& list, int count) {
    for (int j = 1; j <= count; ++j) {
      sigmas = sigmas || list[static_cast<std::size_t>(j)].sigma != 0.0;
      const ActivityTerms& a = list[static_cast<std::size_t>(j)].activity;
      // An entry counts when it has own activity terms or a reference ionic strength of its own.
      terms = terms || a.own() || a.referenceIonicStrength != 0.0;
    }
  };
  entries(p.constants, p.nSpec);
  entries(p.solubilityProducts, p.nSP);
  const IonicStrengthSettings& i = p.ionicStrength;
  const IonicStrengthSettings plain;
  // Any trace of a titration counts: titration mode, any titrant, or a hydrogen total that is not
  // 0.
  if (d.settings.mode == CalculationMode::Titration || titrant || p.titration.totalHydrogenMmol != 0.0)
    losses.emplace_back("the titration (start volume, hydrogen total, titrant, pKw)");
  if (charges) losses.emplace_back("the charges");
  if (i.reference != plain.reference || i.mode != plain.mode || i.background != plain.background ||
      i.titrantBackground != plain.titrantBackground || i.temperature != plain.temperature || i.model != plain.model ||
      terms)
    losses.emplace_back("the ionic strengths and the activity model");
  if (sigmas) losses.emplace_back("the standard deviations");
  if (!d.potentiometry.titrations.empty()) losses.emplace_back("the measured titrations");
  return losses;
}

// The extension alone chooses the format; an unknown one is refused before anything is written.
FileOutcome saveProblemFile(const std::string& path, ProblemDocument& document) {
  const std::optional<ProblemFormat> format = formatForExtension(path);
  if (!format)
    return {
        false, path + ": a problem file is named .spc, " + std::string(kOwnProblemExtension) + " or .json (PyES)", {}};
  FileOutcome outcome;
  std::string text;
  switch (*format) {
    case ProblemFormat::Spc:
      // The .spc text comes from the problem's file image, which writeImage fills in first; a note
      // is added for each thing the format loses.
      writeImage(document.problem);
      text = imageText(document.problem.fileImage);
      for (const std::string& lost : spcLosses(document))
        outcome.notes.push_back("A .spc file does not hold " + lost + ": they are kept only in a " +
                                kOwnProblemExtension + " file");
      break;
    case ProblemFormat::Own: text = ownProblemText(document); break;
    case ProblemFormat::Pyes: {
      // PyES conversion can refuse the document; when it does not, its notes are passed on to the
      // caller.
      FileOutcome pyes = pyesProjectText(document, text);
      if (!pyes.ok) return {false, path + ": " + pyes.message, {}};
      outcome.notes = std::move(pyes.notes);
      break;
    }
  }
  textkit::WriteError failure;
  // The file is written through the temporary path + ".tmp~". The detail in failure is not part of
  // the returned message.
  if (!textkit::replaceFile(path, text, failure, {.temporary = path + ".tmp~"}))
    return {false, "Cannot create file " + path, {}};
  // The file name changes only after a successful write.
  document.problem.fileName = path;
  return outcome;
}

}  // namespace equivane
