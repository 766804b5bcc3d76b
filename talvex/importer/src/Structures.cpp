// Structures for imported ligands from their names (OPSIN, run as a process of
// its own), and the metal codes of new metals.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Internal.h"
#include "chemcore/MolRecord.h"
#include "chemformats/Formats.h"
#include "textkit/Text.h"

// Declared for posix_spawn, which is handed the parent's environment unchanged.
extern char** environ;

namespace talvex::importer::detail {

namespace fs = std::filesystem;

namespace {

using textkit::trimmedOfBlanks;

constexpr const char* kOpsinJar = "/usr/share/java/opsin.jar";

// Returns a command only when the OPSIN jar exists and one of two java paths is executable, the
// first found winning; an empty result tells nameStructures that OPSIN is not installed.
std::vector<std::string> defaultOpsin() {
  std::error_code ec;
  if (!fs::exists(kOpsinJar, ec)) return {};
  for (const char* java : {"/usr/bin/java", "/usr/lib/jvm/default-java/bin/java"})
    if (::access(java, X_OK) == 0) return {java, "-Xss8m", "-jar", kOpsinJar, "-osmi"};
  return {};
}

// Runs command with stdin from `in` and stdout to `out` (files); false when it
// cannot be started, ends badly or is cancelled.
bool runFiltered(const std::vector<std::string>& command, const std::string& in, const std::string& out,
                 const std::function<bool()>& cancelRequested, std::string& why) {
  // Before the program starts, the child's stdin is opened on `in`, its stdout is created or
  // truncated on `out` with mode 0600, and its stderr goes to /dev/null.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does no PATH search, so command[0] must be the program's path; command must not be
  // empty.
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    why = command[0] + " cannot be started";
    return false;
  }
  int status = 0;
  // Polls with WNOHANG every 20 ms instead of blocking, so a cancel request is noticed while the
  // child runs; waitpid returns 0 until the child ends.
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) {
      why = "lost the naming process";
      return false;
    }
    // The killed child is reaped with a blocking wait so it does not linger as a zombie.
    if (cancelRequested && cancelRequested()) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      why = "cancelled";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Only a normal exit with status 0 succeeds; a death by signal fails as well.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = "the naming process ended with an error";
    return false;
  }
  return true;
}

// SMILES for each name (empty where OPSIN reads none), one line each way.
bool smilesOfNames(const std::vector<std::string>& names, const std::vector<std::string>& command,
                   const std::function<bool()>& cancelRequested, std::vector<std::string>& smiles, std::string& why) {
  // smiles gets one empty entry per name before anything runs, so index k always belongs to name
  // k, even when the output is short or the run fails.
  smiles.assign(names.size(), {});
  if (names.empty()) return true;
  const fs::path dir = fs::temp_directory_path();
  // The temporary names carry the process id; the input file holds one name per line.
  const std::string stem = "orvale-names-" + std::to_string(::getpid());
  const std::string in = (dir / (stem + ".in")).string(), out = (dir / (stem + ".out")).string();
  {
    // The inner scope closes the stream, writing every name out, before the child reads the file.
    std::ofstream f(in, std::ios::binary);
    for (const auto& n : names) f << n << '\n';
    if (!f) {
      why = "cannot write " + in;
      return false;
    }
  }
  const bool ran = runFiltered(command, in, out, cancelRequested, why);
  std::ifstream f(out, std::ios::binary);
  std::string line;
  // Output is read only after a good run, at most one line per name and in order, so line k is
  // taken as the SMILES of name k; a trailing CR is dropped.
  for (std::size_t k = 0; ran && k < names.size() && std::getline(f, line); ++k) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    smiles[k] = trimmedOfBlanks(line);
  }
  f.close();
  std::error_code ec;
  // Both files are removed after the run whatever its outcome; removal errors are ignored.
  fs::remove(in, ec);
  fs::remove(out, ec);
  return ran;
}

// A name as OPSIN takes it: Latin-1 letters as UTF-8, one line.
std::string asOneLine(const std::string& windows1252) {
  std::string out;
  for (const char c : windows1252) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\n' || c == '\r' || c == '\t') {
      out += ' ';
    } else if (u < 0x80) {
      out += c;
    } else {
      textkit::appendUtf8(out, textkit::windows1252CodePoint(u));
    }
  }
  return trimmedOfBlanks(out);
}

// The structure of a SMILES with 2-D coordinates, as the ligand table keeps it.
bool structureOf(const std::string& smiles, chemcore::MolRecord& record) {
  // Converts through chemformats to a molfile and keeps the first SD record. It refuses an empty
  // SMILES, a failed conversion, a record without atoms, and one with more than 999 atoms or
  // bonds; record is written only on success.
  if (smiles.empty()) return false;
  const chemformats::Conversion c = chemformats::toMolfile(smiles, 1, chemformats::queryCapacity(), "OPSIN");
  if (!c.ok) return false;
  std::vector<chemcore::MolRecord> records;
  std::string error;
  if (!chemcore::splitSdRecords(c.molfile, records, error) || records.empty()) return false;
  if (records.front().atomLines.empty() || records.front().atomLines.size() > 999 ||
      records.front().bondLines.size() > 999)
    return false;
  record = std::move(records.front());
  return true;
}

// The element at position k owns the two characters at offset 2k of codes; charge appended to the
// symbol gives the ion that takes that code.
struct Group {
  std::string codes;  // two characters each, a leading "0" standing for a blank
  std::vector<std::string> elements;
  std::string charge;  // the group's usual ion
};

// Built once on first call and shared by metalCode and isGroupCode.
const std::array<Group, 3>& groups() {
  static const std::array<Group, 3> g = {
      Group{"47226656C58234388732B53395B749",
            {"La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu"},
            "+++"},
      Group{"4854467229C4", {"Li", "Na", "K", "Rb", "Cs", "Fr"}, "+"},
      Group{"0805851871", {"Be", "Mg", "Ca", "Sr", "Ba"}, "++"},
  };
  return g;
}

// Expects a non-empty code; only a leading '0' is changed.
std::string storedCode(std::string code) {
  if (code[0] == '0') code[0] = ' ';
  return code;
}

// True when code is the stored code of any element in any group, whether taken or not, so fallback
// codes never take one reserved for a group ion.
bool isGroupCode(const std::string& code) {
  for (const Group& g : groups())
    for (std::size_t k = 0; k + 1 < g.codes.size(); k += 2)
      if (storedCode(g.codes.substr(k, 2)) == code) return true;
  return false;
}

}  // namespace

// The whole text before the first ';' comes first, then each piece ended by ';', by a comma
// followed by a blank, or by the end of the text. Pieces are trimmed and lose trailing commas and
// periods, and empty or repeated pieces are dropped. "2-Aminoethanoic acid, glycine;" gives
// "2-Aminoethanoic acid, glycine", "2-Aminoethanoic acid" and "glycine"; the comma in "3,4-" does
// not split.
std::vector<std::string> namePieces(const std::string& name) {
  std::vector<std::string> pieces;
  const auto add = [&](std::string p) {
    p = trimmedOfBlanks(p);
    while (!p.empty() && (p.back() == ',' || p.back() == '.')) p.pop_back();
    if (!p.empty() && std::find(pieces.begin(), pieces.end(), p) == pieces.end()) pieces.push_back(p);
  };
  std::string flat = name;
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  add(flat.substr(0, flat.find(';')));
  std::string piece;
  // Running to i == size lets the end of the text close the last piece.
  for (std::size_t i = 0; i <= flat.size(); ++i) {
    const bool end =
        i == flat.size() || flat[i] == ';' || (flat[i] == ',' && i + 1 < flat.size() && flat[i + 1] == ' ');
    if (!end) {
      piece += flat[i];
      continue;
    }
    add(piece);
    piece.clear();
  }
  return pieces;
}

// Works only on ligands from index first on that have neither a structure nor stored structure
// text. A first OPSIN run takes each such ligand's first name piece. Ligands left unresolved get a
// second run with their remaining pieces and their short name, where the first piece that converts
// wins. A missing OPSIN or a failed first run leaves a note and no structures; report.tried is
// always set.
void nameStructures(demodb::Dataset& data, std::size_t first, const std::vector<std::string>& opsinCommand,
                    const std::function<bool()>& cancelRequested, StructureReport& report) {
  report.tried = true;
  std::vector<std::size_t> todo;
  for (std::size_t i = first; i < data.ligands.size(); ++i)
    if (!data.ligands[i].hasStructure && data.ligands[i].storedStructure.empty()) todo.push_back(i);
  report.ligands = static_cast<int>(todo.size());
  const std::vector<std::string> command = opsinCommand.empty() ? defaultOpsin() : opsinCommand;
  if (command.empty()) {
    report.note = "OPSIN (Debian package libopsin-java) is not installed: ligands imported without structures";
    return;
  }
  if (todo.empty()) {
    report.available = true;
    return;
  }
  // Whole names first, then the synonym pieces of the names not read.
  std::vector<std::string> names;
  for (const std::size_t i : todo) {
    const auto pieces = namePieces(asOneLine(data.ligands[i].fullName));
    names.push_back(pieces.empty() ? std::string() : pieces.front());
  }
  std::vector<std::string> smiles;
  std::string why;
  if (!smilesOfNames(names, command, cancelRequested, smiles, why)) {
    report.note = "OPSIN could not be run (" + why + "): ligands imported without structures";
    return;
  }
  report.available = true;
  std::vector<std::size_t> again;
  std::vector<std::string> pieces;
  std::vector<std::size_t> pieceOwner;
  for (std::size_t k = 0; k < todo.size(); ++k) {
    demodb::Ligand& l = data.ligands[todo[k]];
    if (structureOf(smiles[k], l.structure)) {
      l.hasStructure = true;
      l.structureSource = "N";
      ++report.fromNames;
      continue;
    }
    const auto p = namePieces(asOneLine(l.fullName));
    // Starts at 1 because piece 0 went into the first run.
    for (std::size_t n = 1; n < p.size(); ++n) {
      pieces.push_back(p[n]);
      pieceOwner.push_back(todo[k]);
    }
    if (!trimmedOfBlanks(l.shortName).empty()) {
      pieces.push_back(asOneLine(l.shortName));
      pieceOwner.push_back(todo[k]);
    }
  }
  // Cancellation is checked between the runs. A failed second run returns quietly, keeping the
  // first run's structures and report.available.
  if (pieces.empty() || (cancelRequested && cancelRequested())) return;
  // smiles is reassigned here and now lines up with pieces and pieceOwner.
  if (!smilesOfNames(pieces, command, cancelRequested, smiles, why)) return;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    demodb::Ligand& l = data.ligands[pieceOwner[k]];
    // Once one piece gives a ligand a structure, that ligand's later pieces are skipped.
    if (l.hasStructure || !structureOf(smiles[k], l.structure)) continue;
    l.hasStructure = true;
    l.structureSource = "N";
    ++report.fromPieces;
  }
}

// Returns the first free code, tried in this order. First comes the group code when formula is
// exactly a group element's usual ion, e.g. "Na+". Then the symbol, padded with a blank if it has
// one letter, the first letter with 1 to 9 and, for two-letter symbols, the second letter with 1
// to 9. Last comes a lowercase letter followed by a letter or digit. The symbol is the leading
// capital plus one following lowercase letter, so "Cu++" gives "Cu" and "(x" gives none.
std::string metalCode(const std::string& formula, const std::vector<std::string>& taken) {
  const auto free = [&](const std::string& c) { return std::find(taken.begin(), taken.end(), c) == taken.end(); };
  std::string element;
  if (!formula.empty() && std::isupper(static_cast<unsigned char>(formula[0]))) {
    element = formula.substr(0, 1);
    if (formula.size() > 1 && std::islower(static_cast<unsigned char>(formula[1]))) element += formula[1];
  }
  // The group's usual ion takes the group's code.
  for (const Group& g : groups()) {
    for (std::size_t k = 0; k < g.elements.size(); ++k) {
      if (g.elements[k] != element || formula != element + g.charge) continue;
      const std::string code = storedCode(g.codes.substr(2 * k, 2));
      if (free(code)) return code;
    }
  }
  std::vector<std::string> candidates;
  if (!element.empty()) {
    candidates.push_back(element.size() == 2 ? element : element + " ");
    for (char d = '1'; d <= '9'; ++d) candidates.push_back(std::string(1, element[0]) + d);
    if (element.size() == 2)
      for (char d = '1'; d <= '9'; ++d) candidates.push_back(std::string(1, element[1]) + d);
  }
  for (const auto& c : candidates)
    if (free(c) && !isGroupCode(c)) return c;
  for (char a = 'a'; a <= 'z'; ++a)
    for (char b = '0'; b <= 'z'; ++b) {
      const std::string c{a, b};
      if (std::isalnum(static_cast<unsigned char>(b)) && free(c) && !isGroupCode(c)) return c;
    }
  return "??";
}

}  // namespace talvex::importer::detail
