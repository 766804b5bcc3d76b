/*
 * Implements two commands built on the structure editor. runMolWrite reads one record of a
 * structure argument, converts it to the editor's structure, scales it into the 640 x 400 area and
 * writes the editor's molfile text. runMolEditScript reads a script, splits it into lines and
 * blank-separated words, and hands each line that is neither empty nor a comment to ScriptRunner.
 * ScriptRunner checks the words and calls one Editor operation per line, stopping at the first
 * failure. The output file is written only after every line has succeeded and the structure is
 * non-empty, and each command prints a summary only after its write has succeeded.
 */
#include "MolEditCommands.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <string>

#include "MolCommand.h"
#include "chemcore/MolfileFields.h"
#include "chemcore/SdfMol.h"
#include "molvane/Editor.h"
#include "molvane/Molfile.h"
#include "textkit/Text.h"

namespace orvale {

namespace {

using molvane::Editor;
using molvane::EditResult;
using molvane::ExchangeTarget;
using molvane::Placement;
using molvane::TemplateChoice;

// Printed to standard output for --help, and to standard error with exit status 2 when the
// arguments do not match.
constexpr const char* kWriteUsage = "usage: orvale mol write IN.mol OUT.mol [--record N]\n";
constexpr const char* kScriptUsage =
    "usage: orvale mol edit-script SCRIPT OUT.mol [--clipboard] (orvale mol edit-script --help)\n";

// The drawing area a script draws in, as the editor's window at its designed size.
constexpr int kAreaWidth = 640;
// These dimensions are shared by setDrawingArea, by MolScale in runMolWrite, and by the default
// template centre, which is (320, 200).
constexpr int kAreaHeight = 400;

// The operation words, word counts and size ranges described here must stay in step with
// ScriptRunner::step; for example, the ring limit of 3 to 30 atoms is also enforced there.
constexpr std::string_view kScriptHelp =
    "usage: orvale mol edit-script SCRIPT OUT.mol [--clipboard]\n"
    "\n"
    "Replays the editing operations of SCRIPT, one per line, on an empty structure of the\n"
    "structure editor, then writes the editor's molfile to OUT.mol (through a temporary file).\n"
    "With --clipboard the text is the one the editor leaves on the clipboard (empty line 2,\n"
    "\"Structure from Molvane\"), else the one it saves to a file. Nothing is written when a\n"
    "line fails: the message names the script and the line.\n"
    "\n"
    "Positions are pixels of the editor's 640 x 400 drawing area, y downwards; the bond\n"
    "length is 36 pixels. Atoms and bonds are numbered from 1 in creation order, and\n"
    "deleting moves the last atom (bond) into the deleted one's number, as in the editor.\n"
    "Empty lines and lines starting with # are skipped. Words are separated by blanks.\n"
    "\n"
    "  atom X Y [SYMBOL]          a new atom at (X, Y); carbon unless SYMBOL (\"Cl\", \"N\", ...)\n"
    "  bond I J [TYPE]            a bond between atoms I and J; molfile type 1-8, default 1\n"
    "  draw X1 Y1 X2 Y2           a bond drawn as with the mouse in atom mode: from the atom\n"
    "                             at (X1, Y1) or a new one there, one bond length towards\n"
    "                             (X2, Y2) at a multiple of 15 degrees, or onto the atom there\n"
    "  ring N [PLACE]             a ring of N atoms (3-30)\n"
    "  chain N [PLACE]            a chain of N atoms (4-10)\n"
    "  group NAME [PLACE]         phenyl, imidazole, naphthalene, ida, sulfonic, phosphonic,\n"
    "                             nitro or carboxyl\n"
    "      PLACE: at ATOM         attached to atom ATOM by a new single bond\n"
    "             on I J          its first bond laid onto the bond between atoms I and J\n"
    "                             and fused with it\n"
    "             X Y             centred at (X, Y); the default is (320, 200)\n"
    "      The addition is confirmed at once: its atoms within 6 pixels of structure atoms\n"
    "      are fused with them.\n"
    "  symbol ATOM SYMBOL         the atom's element\n"
    "  charge ATOM CHARGE         +1 +2 +3 -1 -2 -3 0, radical, or the molfile code 0-7\n"
    "  bondtype I J KIND          single, double, triple, supramol, up (wedge), down (hash),\n"
    "                             or the molfile type 1-8\n"
    "  delete atom I              the atom and its bonds\n"
    "  delete bond I J            the bond between atoms I and J\n"
    "  move ATOM X Y              the atom to (X, Y)\n"
    "  translate DX DY            the whole structure\n"
    "  rotate DEGREES             the structure about its centre, clockwise on screen\n"
    "  scale FACTOR               the structure about its centre\n"
    "  undo                       back to the structure before the last operation (once)\n"
    "\n"
    "Example (acetic acid):\n"
    "  atom 200 200\n"
    "  group carboxyl at 1\n"
    "\n"
    "It writes a file and prints a summary of the structure; there is no --json.\n"
    "Exit status: 0 written, 1 refused (a script that cannot be read, a line that fails, no structure,\n"
    "a file that cannot be written), 2 bad input.\n";

// Reads the whole file unchanged in binary mode. ok is false only when the stream cannot be
// opened, and an empty file still gives ok true and "".
std::string readFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  return ok ? std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()} : std::string();
}

// On failure the message from writeFileAtomic goes to standard error, and both callers then return
// exit status 1.
bool writeOut(const std::string& path, const std::string& text) {
  std::string error;
  if (molvane::writeFileAtomic(path, text, error)) return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  return false;
}

// The output has the form "N atoms, M bonds:", then one " SYMBOL COUNT" pair per element entry,
// then the weight to four decimals.
void printSummary(const molvane::EditorStructure& s) {
  std::printf("%d atoms, %d bonds:", s.atomCount(), s.bondCount());
  for (const auto& e : s.ElementList) std::printf(" %s %d", e.symbol.c_str(), e.count);
  std::printf("\nmolecular weight: %.4f\n", s.MolecularWeight);
}

// ---- The script ----------------------------------------------------------

bool toInt(std::string_view w, int& v) { return !w.empty() && chemcore::FieldInteger(w, v); }
// Both helpers reject an empty word before the field parser sees it.
bool toReal(std::string_view w, double& v) { return !w.empty() && chemcore::FieldReal(w, v); }

// Splits only on spaces and tabs, and runs of separators produce no empty words. For example, "
// atom 200\t200 " gives ["atom", "200", "200"]. The views point into line, so they are valid only
// while the script text lives.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // A word is pushed only if it is non-empty, so trailing blanks add nothing.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Replays one line; false with a message.
class ScriptRunner {
 public:
  // Keeps the editor by reference, so the editor must outlive the runner.
  explicit ScriptRunner(Editor& editor) : editor_(editor) {}

  // error_ is cleared on every call so that a message from an earlier line is not reported again.
  // w must be non-empty because step reads w[0], and the caller skips lines with no words.
  bool run(const std::vector<std::string_view>& w, std::string& error) {
    error_.clear();
    const bool ok = step(w);
    error = error_;
    return ok;
  }

 private:
  // Returns false so that the validators below can be chained with || and &&.
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }
  // Converts an editor result to a bool and keeps the editor's own message.
  bool check(const EditResult& r) { return r.ok || fail(r.message); }
  bool integer(std::string_view w, int& v, const char* what) {
    return toInt(w, v) || fail(std::string(what) + " must be a whole number: \"" + std::string(w) + "\"");
  }
  bool real(std::string_view w, double& v, const char* what) {
    return toReal(w, v) || fail(std::string(what) + " must be a number: \"" + std::string(w) + "\"");
  }
  // The bounds are inclusive and count the operation word itself. For example, "atom 5" has 2
  // words and fails the 3 to 4 check for atom.
  bool count(const std::vector<std::string_view>& w, std::size_t lo, std::size_t hi) {
    return (w.size() >= lo && w.size() <= hi) || fail("wrong number of words for \"" + std::string(w[0]) + "\"");
  }
  // The bond between atoms I and J.
  bool bondOf(std::string_view i, std::string_view j, int& bond) {
    int a = 0, b = 0;
    if (!integer(i, a, "an atom number") || !integer(j, b, "an atom number")) return false;
    bond = molvane::bondBetween(editor_.structure(), a, b);
    // bondBetween yields 0 when the atoms share no bond, and that case is reported as a failure.
    return bond || fail("no bond between atoms " + std::to_string(a) + " and " + std::to_string(b));
  }

  // Parses the optional place words starting at index from, with the centre of the area as the
  // default. "at 5" attaches at atom 5, "on 1 2" fuses onto the bond between atoms 1 and 2, "100
  // 50" centres at (100, 50), and no words keeps (320, 200). Callers allow at most 5 words, so
  // rest is at most 3.
  bool place(const TemplateChoice& choice, const std::vector<std::string_view>& w, std::size_t from) {
    Placement where;
    where.point = {kAreaWidth / 2.0, kAreaHeight / 2.0};
    const std::size_t rest = w.size() - from;
    if (rest == 2 && w[from] == "at") {
      where.kind = Placement::Kind::AtAtom;
      if (!integer(w[from + 1], where.atom, "an atom number")) return false;
    } else if (rest == 3 && w[from] == "on") {
      where.kind = Placement::Kind::OnBond;
      if (!bondOf(w[from + 1], w[from + 2], where.bond)) return false;
    } else if (rest == 2) {
      if (!real(w[from], where.point.x, "X") || !real(w[from + 1], where.point.y, "Y")) return false;
    } else if (rest != 0) {
      return fail("the place is \"at ATOM\", \"on I J\" or \"X Y\"");
    }
    // The template is placed and confirmed at once. If confirmation fails, abandonTemplate
    // discards the pending template so the editor is not left holding it, and check then reports
    // the confirm message.
    if (!check(editor_.placeTemplate(choice, where))) return false;
    const EditResult r = editor_.confirm();
    if (!r.ok) editor_.abandonTemplate();
    return check(r);
  }

  // Dispatches on the first word. Each branch checks the word count before it indexes w.
  bool step(const std::vector<std::string_view>& w) {
    const std::string_view op = w[0];
    if (op == "atom") {
      double x = 0, y = 0;
      if (!count(w, 3, 4) || !real(w[1], x, "X") || !real(w[2], y, "Y")) return false;
      // With no SYMBOL word the new atom is carbon.
      return check(editor_.addAtom({x, y}, w.size() == 4 ? w[3] : "C"));
    }
    if (op == "bond") {
      int i = 0, j = 0, type = 1;
      if (!count(w, 3, 4) || !integer(w[1], i, "an atom number") || !integer(w[2], j, "an atom number")) return false;
      if (w.size() == 4 && !integer(w[3], type, "the bond type")) return false;
      return check(editor_.addBond(i, j, type));
    }
    if (op == "draw") {
      // draw takes whole-number pixel positions, whereas atom and move accept real numbers.
      int v[4] = {};
      if (!count(w, 5, 5)) return false;
      for (int k = 0; k < 4; ++k)
        if (!integer(w[static_cast<std::size_t>(k + 1)], v[k], "a pixel position")) return false;
      return check(editor_.drawBond({v[0], v[1]}, {v[2], v[3]}));
    }
    if (op == "ring" || op == "chain") {
      int n = 0;
      // Two to five words: the operation, N, and up to three place words.
      if (!count(w, 2, 5) || !integer(w[1], n, "the size")) return false;
      if (op == "ring" && (n < 3 || n > 30)) return fail("a ring has 3 to 30 atoms");
      if (op == "chain" && (n < 4 || n > 10)) return fail("a chain has 4 to 10 atoms");
      return place(op == "ring" ? TemplateChoice::ring(n) : TemplateChoice::chain(n), w, 2);
    }
    if (op == "group") {
      static const std::map<std::string_view, molvane::Group> kGroups = {{"phenyl", molvane::Group::Phenyl},
                                                                         {"imidazole", molvane::Group::Imidazole},
                                                                         {"naphthalene", molvane::Group::Naphthalene},
                                                                         {"ida", molvane::Group::Ida},
                                                                         {"sulfonic", molvane::Group::SulfonicAcid},
                                                                         {"phosphonic", molvane::Group::PhosphonicAcid},
                                                                         {"nitro", molvane::Group::Nitro},
                                                                         {"carboxyl", molvane::Group::Carboxyl}};
      if (!count(w, 2, 5)) return false;
      // Group names are matched case-insensitively because the word is lowered before the lookup
      // and all keys are lowercase.
      const auto g = kGroups.find(textkit::lowerAscii(w[1]));
      if (g == kGroups.end()) return fail("unknown group \"" + std::string(w[1]) + "\"");
      return place(TemplateChoice::of(g->second), w, 2);
    }
    if (op == "symbol") {
      int atom = 0;
      if (!count(w, 3, 3) || !integer(w[1], atom, "an atom number")) return false;
      return check(editor_.setSymbol(atom, w[2]));
    }
    if (op == "charge") {
      // Maps written charges to the molfile charge codes 0 to 7: +3 is 1, +2 is 2, +1 is 3,
      // radical is 4, -1 is 5, -2 is 6 and -3 is 7. A bare "+" or "-" means +1 or -1.
      static const std::map<std::string_view, int> kCharges = {{"0", 0},  {"+3", 1}, {"+2", 2},     {"+1", 3},
                                                               {"-1", 5}, {"-2", 6}, {"-3", 7},     {"radical", 4},
                                                               {"+", 3},  {"-", 5},  {"Radical", 4}};
      int atom = 0;
      if (!count(w, 3, 3) || !integer(w[1], atom, "an atom number")) return false;
      int code = 0;
      // A word found in the table wins. Otherwise a word that begins with + or - is refused, so
      // "+4" is an error rather than a raw code, and any other integer is passed through as the
      // code. For example, "3" gives code 3, which is +1. Calling front is safe because words are
      // never empty.
      if (const auto c = kCharges.find(w[2]); c != kCharges.end())
        code = c->second;
      else if (w[2].front() == '+' || w[2].front() == '-' || !toInt(w[2], code))
        return fail("unknown charge \"" + std::string(w[2]) + "\"");
      return check(editor_.setCharge(atom, code));
    }
    if (op == "bondtype") {
      // Each pair is a molfile bond type and a stereo value: up is a single bond with stereo 1,
      // and down is a single bond with stereo 6. A numeric word sets only the type and keeps
      // stereo 0.
      static const std::map<std::string_view, std::pair<int, int>> kKinds = {{"single", {1, 0}}, {"double", {2, 0}},
                                                                             {"triple", {3, 0}}, {"supramol", {4, 0}},
                                                                             {"up", {1, 1}},     {"down", {1, 6}}};
      int bond = 0;
      // The bond is looked up from its two atom numbers before the kind word is read.
      if (!count(w, 4, 4) || !bondOf(w[1], w[2], bond)) return false;
      std::pair<int, int> kind{0, 0};
      if (const auto k = kKinds.find(w[3]); k != kKinds.end())
        kind = k->second;
      else if (!integer(w[3], kind.first, "the bond type"))
        return false;
      return check(editor_.setBondKind(bond, kind.first, kind.second));
    }
    if (op == "delete") {
      // delete has no count() call. Each form checks its own exact word count, and anything else
      // gets the usage message.
      if (w.size() == 3 && w[1] == "atom") {
        int atom = 0;
        return integer(w[2], atom, "an atom number") && check(editor_.deleteAtom(atom));
      }
      int bond = 0;
      if (w.size() == 4 && w[1] == "bond") return bondOf(w[2], w[3], bond) && check(editor_.deleteBond(bond));
      return fail("\"delete atom I\" or \"delete bond I J\"");
    }
    if (op == "move") {
      int atom = 0;
      double x = 0, y = 0;
      if (!count(w, 4, 4) || !integer(w[1], atom, "an atom number") || !real(w[2], x, "X") || !real(w[3], y, "Y"))
        return false;
      return check(editor_.moveAtom(atom, {x, y}));
    }
    if (op == "translate") {
      double dx = 0, dy = 0;
      if (!count(w, 3, 3) || !real(w[1], dx, "DX") || !real(w[2], dy, "DY")) return false;
      return check(editor_.translate(dx, dy));
    }
    if (op == "rotate") {
      double degrees = 0;
      if (!count(w, 2, 2) || !real(w[1], degrees, "the angle")) return false;
      // Degrees are converted to radians for the editor, so 90 becomes π/2.
      return check(editor_.rotate(degrees * std::numbers::pi / 180));
    }
    if (op == "scale") {
      double factor = 0;
      if (!count(w, 2, 2) || !real(w[1], factor, "the factor")) return false;
      return check(editor_.scale(factor));
    }
    // undo must stand alone on its line.
    if (op == "undo") return count(w, 1, 1) && check(editor_.undoLast());
    return fail("unknown operation \"" + std::string(op) + "\"");
  }

  Editor& editor_;
  // Holds the message of the current line only, because run clears it first.
  std::string error_;
};

}  // namespace

// The view refers to a string literal, so it stays valid for the whole program.
std::string_view molEditScriptHelp() { return kScriptHelp; }

// args[0] is "write", so 3 arguments are IN and OUT, and 5 arguments add "--record N".
int runMolWrite(const std::vector<std::string>& args) {
  if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
    std::fputs(kWriteUsage, stdout);
    std::fputs(
        "Reads record N (default 1) of a molfile or SD file (or a SMILES or InChI) as the query program\n"
        "reads a structure query, places it as the structure editor places an opened file and writes the\n"
        "editor's molfile text (as saved to a file) to OUT.mol through a temporary file. The reader takes\n"
        "charges, radicals and isotopes from \"M  CHG\", \"M  RAD\" and \"M  ISO\" lines where a file has them.\n"
        "It writes a file and prints a summary of the structure; there is no --json.\n"
        "Exit status: 0 written, 1 no structure read or the file cannot be written, 2 bad input.\n",
        stdout);
    return 0;
  }
  int record = 1;
  // The size test comes first, so args[4] is read only when it exists. N must parse and be at
  // least 1, so "--record 0" gives usage and status 2.
  if (!(args.size() == 3 ||
        (args.size() == 5 && args[3] == "--record" && chemcore::FieldInteger(args[4], record) && record >= 1))) {
    std::fputs(kWriteUsage, stderr);
    return 2;
  }
  auto mol = std::make_unique<chemcore::SdfMol>();
  const chemcore::ReadResult r = readStructureArgument(*mol, args[1], record);
  if (!r.ok) {
    // When the reader fails without a message, "IN: no structure" is printed instead.
    std::fprintf(stderr, "%s\n", r.message.empty() ? (args[1] + ": no structure").c_str() : r.message.c_str());
    return 1;
  }
  // A message that comes with a successful read is printed to standard output as a notice and does
  // not stop the write.
  if (!r.message.empty()) std::printf("%s\n", r.message.c_str());
  molvane::EditorStructure s;
  molvane::fromCoreStructure(mol->CurrentStructure, s);
  // The structure is first fitted into the drawing area using the editor's default bond length, as
  // for an opened file. Only after that is it converted by MolScaleToSave for output.
  molvane::MolScale(s, kAreaWidth, kAreaHeight, molvane::GeometryConstants{}.bondLength);
  molvane::MolScaleToSave(s);
  const std::string text = molvane::MolfileText(s, {ExchangeTarget::File, molvane::bareFileName(args[1]), false});
  // The summary is printed only when the write succeeded.
  if (!writeOut(args[2], text)) return 1;
  printSummary(s);
  return 0;
}

int runMolEditScript(const std::vector<std::string>& args) {
  if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
    // The view comes from a null-terminated literal, so passing data() to fputs is valid.
    std::fputs(kScriptHelp.data(), stdout);
    return 0;
  }
  // --clipboard is recognised only as the fourth argument. Any other argument count, or a
  // different fourth word, gets usage and status 2.
  const bool clipboard = args.size() == 4 && args[3] == "--clipboard";
  if (args.size() != 3 && !clipboard) {
    std::fputs(kScriptUsage, stderr);
    return 2;
  }
  bool read = false;
  const std::string script = readFile(args[1], read);
  // A script that cannot be opened is a refusal with status 1, not bad input.
  if (!read) {
    std::fprintf(stderr, "Cannot open the file %s\n", args[1].c_str());
    return 1;
  }
  Editor editor;
  // The area is set before any operation so that script pixel positions mean the same as in the
  // help text.
  editor.setDrawingArea(kAreaWidth, kAreaHeight);
  ScriptRunner runner(editor);
  // The counter is advanced for every line, skipped ones included, so the number in a message
  // matches the line in the file.
  int number = 0;
  for (std::string_view line : textkit::splitLines(script)) {
    ++number;
    const auto words = wordsOf(line);
    // A line is a comment only when its first word starts with '#'. A line holding only blanks
    // yields no words and is skipped.
    if (words.empty() || words[0].front() == '#') continue;
    std::string error;
    if (!runner.run(words, error)) {
      // Reports "SCRIPT:N: message" and returns before anything is written.
      std::fprintf(stderr, "%s:%d: %s\n", args[1].c_str(), number, error.c_str());
      return 1;
    }
  }
  // A script can succeed line by line and still leave no atoms, for example "atom 1 1" followed by
  // "delete atom 1"; nothing is written then.
  if (editor.structure().empty()) {
    std::fprintf(stderr, "%s: %s\n", args[1].c_str(), std::string(molvane::kNoStructureText).c_str());
    return 1;
  }
  // Clipboard and file targets give different molfile text, as the help text describes.
  const std::string text = editor.exchangeText(clipboard ? ExchangeTarget::Clipboard : ExchangeTarget::File);
  if (!writeOut(args[2], text)) return 1;
  printSummary(editor.structure());
  return 0;
}

}  // namespace orvale
