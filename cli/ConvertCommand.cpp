// "orvale convert IN OUT": opens a speciation problem as the speciation
// program opens it (.spc or .spd, the own problem file .spj, a PyES project
// .json, recognised by content) and saves it as the extension of OUT names.
// What OUT's format cannot hold, or holds otherwise, is told on standard
// error.
#include "ConvertCommand.h"

#include <cstdio>

#include "CliSession.h"
#include "equivane/CalculationProblem.h"
#include "equivane/ProblemFiles.h"
#include "equivane/SpanaFile.h"
#include "equivane/SpanaFileProblem.h"

namespace orvale {

namespace {

using namespace equivane;

void usage(std::FILE* out = stderr) {
  std::fputs(
      "usage: orvale convert IN OUT\n"
      "  Converts a speciation problem between the data file of the speciation program (.spc; .spd\n"
      "  read), its own problem file (.spj, JSON: everything a .spc file holds and the titration,\n"
      "  charges, ionic strengths, activity model, standard deviations and calculation settings) and\n"
      "  PyES project files (.json), by the extension of each name. IN is recognised by its content.\n"
      "  A damaged or foreign file is refused with a message naming it; notes on what OUT cannot hold\n"
      "  (a .spc file: all that only .spj keeps) or holds otherwise go to standard error.\n"
      "  IN is refused as \"orvale speciate\" refuses it (a constant that is no number, a negative or huge\n"
      "  total, a titration without start volume or titrant, a negative standard deviation...).\n"
      "  Spana/MEDUSA data files (.dat) convert each way where the target can hold the problem (a .dat\n"
      "  file's pH fraction diagram with fixed totals; a problem's pH range); what it cannot hold is named.\n"
      "  Exit status: 0 converted, 1 IN refused or OUT not written, 2 bad input.\n",
      out);
}

int fail(const std::string& message, int status) {
  std::fprintf(stderr, "orvale convert: %s\n", message.c_str());
  return status;
}

bool isSpana(const std::string& path) { return path.size() > 4 && (path.ends_with(".dat") || path.ends_with(".DAT")); }

// Either end a Spana data file: through the problem document, each way where
// the target holds it.
int convertSpana(const std::string& in, const std::string& out) {
  ProblemDocument document;
  if (isSpana(in)) {
    SpanaSystem system;
    if (const SpanaOutcome read = readSpanaFile(in, system); !read) return fail(read.message, 2);
    if (isSpana(out)) {
      const SpanaOutcome saved = saveSpanaFile(out, system);
      return saved ? 0 : fail(saved.message, 1);
    }
    if (!formatForExtension(out))
      return fail(
          out + ": the file to write is named .dat, .spc, " + std::string(kOwnProblemExtension) + " or .json (PyES)",
          2);
    if (const SpanaOutcome made = problemFromSpana(system, in, document); !made) return fail(made.message, 1);
    (void)buildFormulas(document.problem);
    const FileOutcome written = saveProblemFile(out, document);
    if (!written.ok) return fail(written.message, 1);
    for (const std::string& note : written.notes) fail(out + ": " + note, 0);
    return 0;
  }
  const FileOutcome read = openProblemFile(in, document);
  if (!read.ok) return fail(read.message, 1);
  SpeciationProblem& p = document.problem;
  const std::string message = document.format == ProblemFormat::Spc ? establishValues(p) : establishExactValues(p);
  if (!message.empty()) return fail(in + ": " + message, 1);
  SpanaSystem system;
  if (const SpanaOutcome made = spanaFromProblem(document, in, system); !made) return fail(made.message, 1);
  const SpanaOutcome saved = saveSpanaFile(out, system);
  return saved ? 0 : fail(saved.message, 1);
}

}  // namespace

int runConvert(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  OptionWalker o(args);
  while (o.next()) {
    const std::string& a = o.option();
    if (a == "--help" || a == "-h") return usage(stdout), 0;
    if (a.empty() || a[0] == '-') return usage(), 2;
    files.push_back(a);
  }
  if (files.size() != 2) return usage(), 2;
  const std::string& in = files[0];
  const std::string& out = files[1];
  if (isSpana(in) || isSpana(out)) return convertSpana(in, out);
  if (!formatForExtension(out))
    return fail(
        out + ": the problem file to write is named .spc, " + std::string(kOwnProblemExtension) + " or .json (PyES)",
        2);

  ProblemDocument document;
  const FileOutcome read = openProblemFile(in, document);
  if (!read.ok) return fail(read.message, 1);
  for (const std::string& note : read.notes) fail(in + ": " + note, 0);
  // A .spc file's values are those its grids give; another file's as they stand.
  SpeciationProblem& p = document.problem;
  // What "orvale speciate" and the window would refuse to calculate is not
  // passed on: the same checks, the same messages.
  const std::string message = document.format == ProblemFormat::Spc ? establishValues(p) : establishExactValues(p);
  if (!message.empty()) return fail(in + ": " + message, 1);
  if (const std::string refusal = sweepRefusal(calculationProblem(p, document.settings), document.settings);
      !refusal.empty())
    return fail(in + ": " + refusal, 1);
  (void)buildFormulas(p);

  const FileOutcome written = saveProblemFile(out, document);
  if (!written.ok) return fail(written.message, 1);
  for (const std::string& note : written.notes) fail(out + ": " + note, 0);
  return 0;
}

}  // namespace orvale
