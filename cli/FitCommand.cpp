// "orvale fit": refines constants of a problem file from measured titrations,
// given as CSV curves ("mL,emf" or "mL,pH") with the start solution and
// titrant of each, or taken from the titrations a problem file holds (a
// PyES project's potentiometric data, or those of the own file .spj). It
// prints the refined values with their standard deviations, the
// correlation matrix, chi2 and the sigma of the fit, and the warnings for
// values the data do not determine.
#include "FitCommand.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CliSession.h"
#include "Json.h"
#include "SpeciateConditions.h"
#include "equivane/ProblemFiles.h"
#include "equivane/Refinement.h"
#include "equivane/SpecSubs.h"
#include "textkit/Text.h"

namespace orvale {

namespace {

using namespace equivane;

// Written to standard error on bad options and to standard output for --help or -h. readOptions
// then returns 2 or 0.
void usage(std::FILE* out = stderr) {
  std::fputs(
      "usage: orvale fit PROBLEM --data CURVE.csv [titration options] [--data CURVE.csv [titration options] ...]\n"
      "                  [--refine NAME[,NAME...]] [--iterations N] [--save FILE] [--json]\n"
      "       orvale fit PROJECT.json|PROBLEM.spj [--refine NAME[,NAME...]] [--iterations N] [--save FILE] [--json]\n"
      "  PROBLEM: a .spc file, the own problem file (.spj) or a PyES project (.json): the model (the\n"
      "         species and their lg beta, the start values of the refinement) and the totals\n"
      "  --data:  a titration curve: a header line \"mL,emf\" (mV) or \"mL,pH\", then one line per point,\n"
      "         the titrant volume added and the reading. Without --data the titrations come from the\n"
      "         titrations the problem file holds: a PyES project's potentiometric data or those a .spj\n"
      "         file keeps (--save FILE.spj writes them with the refined constants)\n"
      "  Titration options (those before the first --data hold for every curve, those after one\n"
      "  for that curve): --start-volume V0 --total-h TH --titrant NAME=C[,NAME=C...] [--pkw P] as for\n"
      "         \"orvale speciate --mode titration\", the other totals those of the problem file;\n"
      "         --e0 E0 (mV, default 400) --slope S (mV per decade, default 59.16) for emf curves;\n"
      "         --emf-sigma SE (mV or pH units, default 0.1) --volume-sigma SV (mL, default 0.002): the\n"
      "         weights are 1/(SE^2 + (dE/dV)^2 SV^2), the slope from the computed curve\n"
      "  --refine: what to refine: constants by their species formula as the CSV columns of\n"
      "         \"orvale speciate\" name them (AH, AH2, ...) or by number, E0 (every titration's) or E0[T],\n"
      "         total:NAME or total:NAME[T] (a start total); default every constant of the problem, or\n"
      "         what the PyES project or .spj file ticks\n"
      "  --iterations: the iteration limit (default 200)\n"
      "  --save:  writes the problem with the refined constants (lg beta and sigma) as the extension says\n"
      "  --json prints {\"constants\": [{\"name\", \"lg_beta\", \"sigma\"}, ...], \"parameters\": [{\"name\",\n"
      "  \"kind\": lg_beta|total|e0, \"value\", \"sigma\"}, ...], \"chi2\", \"sigma_fit\", \"iterations\",\n"
      "  \"converged\", \"points\", \"correlation\": [[...], ...], \"warnings\": [...]} instead of the text.\n"
      "  Exit status: 0 done, 1 a problem file or curve that cannot be read, a file that cannot be written,\n"
      "  or a refinement that did not converge, 2 bad input (options, data the refinement refuses).\n",
      out);
}

// The status defaults to 2, for bad input. Callers pass 1 for a file that cannot be read or
// written.
int fail(const std::string& message, int status = 2) {
  std::fprintf(stderr, "orvale fit: %s\n", message.c_str());
  return status;
}

// One curve of the command line with its own options.
struct CurveOptions {
  std::string file;
  ConditionOptions conditions;
  // These values are kept as text and converted by curveTitration through strictReal, so a
  // malformed value is reported with its option name only when its curve is built.
  std::string e0 = "400", slope = "59.16", emfSigma = "0.1", volumeSigma = "0.002";
};

// common collects the titration options given before the first --data, and curves holds one entry
// per --data. refine, iterations and save stay as text until runFit checks them.
struct FitOptions {
  std::string problem, refine, iterations, save;
  CurveOptions common;
  std::vector<CurveOptions> curves;
  bool json = false;
};

// Returns the status to exit with (0 for help, 2 for bad input), or nullopt to go on. The first
// argument not starting with '-' is the problem file; a second such argument is refused.
std::optional<int> readOptions(const std::vector<std::string>& args, FitOptions& f) {
  OptionWalker o(args);
  while (o.next()) {
    const std::string& a = o.option();
    // Chosen anew for each argument: the common options before any --data, the last curve after
    // one. Example: "--e0 410 --data a.csv --data b.csv --e0 420" gives a.csv 410 and b.csv 420.
    CurveOptions& curve = f.curves.empty() ? f.common : f.curves.back();
    // Options that take one value, each paired with its target. The curve entries point into the
    // curve chosen above.
    const std::pair<std::string_view, std::string*> valued[] = {{"--refine", &f.refine},
                                                                {"--iterations", &f.iterations},
                                                                {"--save", &f.save},
                                                                {"--e0", &curve.e0},
                                                                {"--slope", &curve.slope},
                                                                {"--emf-sigma", &curve.emfSigma},
                                                                {"--volume-sigma", &curve.volumeSigma}};
    const auto named = std::find_if(std::begin(valued), std::end(valued), [&](const auto& v) { return v.first == a; });
    bool ok = true;
    if (named != std::end(valued)) {
      ok = o.value(*named->second);
    } else if (a == "--data") {
      // A new curve starts from a copy of the common options, not of the previous curve, so one
      // curve's own options do not carry over to the next --data.
      CurveOptions next = f.common;
      ok = o.value(next.file);
      f.curves.push_back(next);
    } else if (const OptionResult c = conditionOption(o, curve.conditions); c != OptionResult::NotMine) {
      // A condition option that is recognized but cannot be read returns something other than
      // Taken. Here that counts as bad input.
      ok = c == OptionResult::Taken;
    } else if (a == "--json") {
      f.json = true;
    } else if (a == "--help" || a == "-h") {
      // The comma operator prints the usage to standard output, then returns 0.
      return usage(stdout), 0;
    } else if (!a.empty() && a[0] != '-' && f.problem.empty()) {
      f.problem = a;
    } else {
      ok = false;
    }
    if (!ok) return usage(), 2;
  }
  if (f.problem.empty()) return usage(), 2;
  return std::nullopt;
}

// Puts the option name in front of strictReal's conversion message, so the user sees which value
// failed.
bool optionReal(const std::string& option, const std::string& text, double& value, std::string& message) {
  std::string conversion;
  if (strictReal(text, value, conversion)) return true;
  message = option + ": " + conversion;
  return false;
}

// The titration of one curve: the problem's start solution with the curve's
// options, its electrode and its points. Returns "" or the message; a curve
// that cannot be read sets `unreadable`.
std::string curveTitration(const CurveOptions& c, const SpeciationProblem& problem, Titration& t, bool& unreadable) {
  // Works on a copy, so one curve's conditions do not change the problem that the other curves
  // start from.
  SpeciationProblem p = problem;
  if (std::string message = applyConditions(c.conditions, p); !message.empty()) return message;
  // The start solution and titrant come from the conditioned copy. The electrode and weighting
  // values are then set from the curve's options.
  t = titrationFromProblem(p);
  std::string message;
  if (!optionReal("--e0", c.e0, t.e0, message) || !optionReal("--slope", c.slope, t.slope, message) ||
      !optionReal("--emf-sigma", c.emfSigma, t.emfSigma, message) ||
      !optionReal("--volume-sigma", c.volumeSigma, t.volumeSigma, message))
    return message;
  // A file that cannot be opened or parsed sets unreadable, which runFit maps to exit status 1.
  // Bad option values return with it unset, giving status 2.
  std::ifstream in(c.file, std::ios::binary);
  if (!in.is_open()) {
    unreadable = true;
    return c.file + ": cannot be read";
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  if (!readTitrationCsv(text, c.file, t, error)) {
    unreadable = true;
    return error;
  }
  // The titration is named after the file without its folder: "data/run1.csv" gives "run1.csv".
  // Only '/' is taken as a separator.
  const std::size_t slash = c.file.find_last_of('/');
  t.name = slash == std::string::npos ? c.file : c.file.substr(slash + 1);
  return "";
}

// "[T]" at the end of a name: the titration T (1-based), else 0.
int titrationSuffix(std::string& name) {
  // Returns 0 when the name is shorter than three characters or does not end in ']', and then
  // leaves it untouched. It returns -1 when no '[' is found or the bracketed text is not an
  // integer of at least 1. Otherwise it cuts the suffix off: "E0[2]" becomes "E0" and returns 2.
  if (name.size() < 3 || name.back() != ']') return 0;
  const std::size_t open = name.rfind('[');
  if (open == std::string::npos) return -1;
  std::int32_t t = 0;
  std::string ignored;
  if (!strictInteger(name.substr(open + 1, name.size() - open - 2), t, ignored) || t < 1) return -1;
  name.erase(open);
  return t;
}

// Sets the flags --refine names; "" or the message.
std::string applyRefine(const std::string& text, const SpeciationProblem& problem, PotentiometryData& data) {
  // All flags are cleared first, so --refine replaces what the problem file ticked instead of
  // adding to it.
  data.refineBeta = {};
  for (Titration& t : data.titrations) {
    t.refineStart = {};
    t.refineE0 = false;
  }
  for (std::string_view field : textkit::splitFields(text, ',')) {
    std::string name(textkit::trimControlsAndBlanks(field));
    if (name.empty()) return "--refine: an empty name";
    // A name is tried as a constant first, by species formula or by number; j > 0 means one was
    // found. Only a name that is no constant is read as E0 or total:NAME.
    const int j = constantByName(problem, name);
    if (j > 0) {
      data.refineBeta[j] = true;
      continue;
    }
    std::string bare = name;
    const int t = titrationSuffix(bare);
    // A titration suffix beyond the number of titrations is refused. Example: "E0[5]" with three
    // titrations reports "[5]".
    if (t < 0 || t > static_cast<int>(data.titrations.size()))
      return "--refine: there is no titration " + name.substr(bare.size());
    // Applies set to every titration when no suffix was given, else only to titration t, counted
    // from 1.
    auto each = [&](auto set) {
      for (std::size_t i = 0; i < data.titrations.size(); ++i)
        if (t == 0 || static_cast<int>(i) + 1 == t) set(data.titrations[i]);
    };
    if (bare == "E0") {
      each([](Titration& x) { x.refineE0 = true; });
      continue;
    }
    if (bare.rfind("total:", 0) == 0) {
      const int k = findReactant(problem, bare.substr(6), true);
      // A k of 0 means no reactant of that name. Otherwise k indexes each titration's start-total
      // flags.
      if (k == 0) return "--refine: no reactant \"" + bare.substr(6) + "\"";
      each([&](Titration& x) { x.refineStart[k] = true; });
      continue;
    }
    return "--refine: no constant \"" + name + "\" (a species formula, a number, E0 or total:NAME)";
  }
  return "";
}

// The "kind" texts of the JSON parameters array, one per parameter kind.
const char* kindName(ParameterKind kind) {
  switch (kind) {
    case ParameterKind::LgBeta: return "lg_beta";
    case ParameterKind::StartTotal: return "total";
    case ParameterKind::E0: return "e0";
  }
  return "";
}

// The constants array repeats only the lg beta parameters. The parameters array lists every
// refined value, including totals and E0, with its kind.
void printJson(const RefinementResult& r) {
  json::Writer w;
  w.beginObject().key("constants").beginArray();
  for (const RefinedParameter& q : r.parameters) {
    if (q.kind != ParameterKind::LgBeta) continue;
    w.beginObject().key("name").text(q.name).key("lg_beta").real(q.value).key("sigma").real(q.sigma).endObject();
  }
  w.endArray().key("parameters").beginArray();
  for (const RefinedParameter& q : r.parameters)
    w.beginObject()
        .key("name")
        .text(q.name)
        .key("kind")
        .text(kindName(q.kind))
        .key("value")
        .real(q.value)
        .key("sigma")
        .real(q.sigma)
        .endObject();
  w.endArray();
  w.key("chi2").real(r.chi2).key("sigma_fit").real(r.sigmaFit).key("iterations").integer(r.iterations);
  w.key("converged").boolean(r.converged).key("points").integer(r.observations);
  w.key("correlation").beginArray();
  for (const std::vector<double>& row : r.correlation) {
    w.beginArray();
    for (double v : row) w.real(v);
    w.endArray();
  }
  w.endArray().key("warnings").texts(r.warnings).endObject().print();
}

void printText(const RefinementResult& r) {
  std::printf("%s after %d iterations; %d points, chi2 %s, sigma of fit %s\n",
              r.converged ? "Converged" : "Not converged", r.iterations, r.observations,
              formatFixed(r.chi2, 0, 4).c_str(), formatFixed(r.sigmaFit, 0, 4).c_str());
  std::printf("%-16s %12s %10s\n", "refined", "value", "sigma");
  for (const RefinedParameter& q : r.parameters)
    std::printf("%-16s %12s %10s\n", q.name.c_str(), formatFixed(q.value, 0, 4).c_str(),
                formatFixed(q.sigma, 0, 4).c_str());
  std::printf("correlation\n");
  // Prints the lower triangle only: row i against columns 0 to i. Each row is labelled with the
  // name of parameters[i], so correlation rows are taken in the order of the parameters.
  for (std::size_t i = 0; i < r.correlation.size(); ++i) {
    std::printf("%-16s", r.parameters[i].name.c_str());
    for (std::size_t j = 0; j <= i; ++j) std::printf(" %6s", formatFixed(r.correlation[i][j], 0, 3).c_str());
    std::printf("\n");
  }
  for (const std::string& w : r.warnings) std::printf("warning: %s\n", w.c_str());
}

}  // namespace

int runFit(const std::vector<std::string>& args) {
  FitOptions options;
  if (const auto status = readOptions(args, options)) return *status;
  ProblemDocument document;
  const FileOutcome read = openProblemFile(options.problem, document);
  if (!read.ok) return fail(read.message, 1);
  // Notes from reading the file are printed to standard error, and the run goes on.
  for (const std::string& note : read.notes)
    std::fprintf(stderr, "orvale fit: %s: %s\n", options.problem.c_str(), note.c_str());
  SpeciationProblem& problem = document.problem;
  // A .spc problem goes through establishValues, every other format through establishExactValues.
  // A message from either stops the run with status 1.
  std::string message =
      document.format == ProblemFormat::Spc ? establishValues(problem) : establishExactValues(problem);
  if (!message.empty()) return fail(message, 1);
  // The options given before the first --data also change the problem itself. problem refers to
  // document.problem, so a saved file holds them too.
  if (message = applyConditions(options.common.conditions, problem); !message.empty()) return fail(message);
  (void)buildFormulas(problem);

  PotentiometryData data;
  // Without --data, the titrations and their refine flags come from the problem file. With --data,
  // the titrations are built from the curves and start with no flags.
  if (options.curves.empty()) {
    data = document.potentiometry;
    if (data.titrations.empty())
      return fail("no titration: give curves with --data, or a PyES project or .spj file that holds titrations");
  } else {
    for (const CurveOptions& c : options.curves) {
      Titration t;
      bool unreadable = false;
      if (message = curveTitration(c, problem, t, unreadable); !message.empty())
        return fail(message, unreadable ? 1 : 2);
      data.titrations.push_back(std::move(t));
    }
  }
  // True when anything is flagged for refinement: a constant, an E0 or a start total.
  const bool ticked =
      std::any_of(data.refineBeta.begin(), data.refineBeta.end(), [](bool b) { return b; }) ||
      std::any_of(data.titrations.begin(), data.titrations.end(), [](const Titration& t) {
        return t.refineE0 || std::any_of(t.refineStart.begin(), t.refineStart.end(), [](bool b) { return b; });
      });
  // --refine overrides every flag. Otherwise all constants, 1 to nSpec, are refined when nothing
  // was ticked or the curves came from --data. So a file's ticks are used only together with its
  // own titrations.
  if (!options.refine.empty()) {
    if (message = applyRefine(options.refine, problem, data); !message.empty()) return fail(message);
  } else if (!ticked || !options.curves.empty()) {
    for (int j = 1; j <= problem.nSpec; ++j) data.refineBeta[j] = true;
  }
  RefinementSettings settings;
  if (!options.iterations.empty()) {
    std::int32_t limit = 0;
    // The limit must be a strict integer from 1 to 100000.
    if (!strictInteger(options.iterations, limit, message) || limit < 1 || limit > 100000)
      return fail("--iterations is a number from 1 to 100000");
    settings.iterationLimit = limit;
  }
  const RefinementResult result = refineConstants(problem, data, settings);
  // A result that is not ok means the refinement refused the data: status 2. A run that did not
  // converge still prints and saves, and only its exit status of 1 shows it.
  if (!result.ok) return fail(result.message);
  if (options.json)
    printJson(result);
  else
    printText(result);
  if (!options.save.empty()) {
    // The refined values are written into problem and data before saving. document.problem is
    // problem itself, so only the titrations need to be copied back.
    applyRefinement(result, problem, data);
    document.potentiometry = data;
    const FileOutcome saved = saveProblemFile(options.save, document);
    if (!saved.ok) return fail(saved.message, 1);
    for (const std::string& note : saved.notes)
      std::fprintf(stderr, "orvale fit: %s: %s\n", options.save.c_str(), note.c_str());
  }
  return result.converged ? 0 : 1;
}

}  // namespace orvale
