#include "talvex/calc/Handoff.h"

#include <algorithm>

#include "talvex/db/Tables.h"
#include "talvex/spec/CleanText.h"
#include "textkit/Text.h"

namespace talvex::calc {

namespace {

// A field of the current record as stored: padded to its width ("" when the
// edition has no such field).
std::string stored(const xbase::Table& table, std::string_view name) {
  const int pos = table.fieldPos(name);
  return pos > 0 ? std::string(table.rawField(pos)) : std::string();
}

// What the speciation program makes of a block: for a ligand named a
// hydroxide K1 and beta2 are its hydroxo species, worked out from their
// numbers there, so both are handed over as clean numbers; otherwise beta2 is
// handed over as stored.
enum class Beta2 { AsStored, Cleaned };

// The nine lines of one experiment (the experiment table on its record).
void appendExperiment(db::Database& d, std::vector<std::string>& lines, Beta2 beta2 = Beta2::AsStored) {
  const xbase::Table& e = d.experiments;
  const int metal = std::atoi(stored(e, "METALNUM").c_str());
  std::string mform;
  if (d.metals.go(metal + 1)) mform = stored(d.metals, "MFORM");
  lines.push_back(mform);
  lines.push_back(spec::CleanConstantText(textkit::trimBlanks(stored(e, "K1VAL"))));
  lines.push_back(beta2 == Beta2::Cleaned ? spec::CleanConstantText(textkit::trimBlanks(stored(e, "B2VAL")))
                                          : stored(e, "B2VAL"));
  for (const char* beta : {"BETA1", "BETA2", "BETA3", "BETA4"}) lines.push_back(stored(e, beta));
  lines.push_back(" " + stored(e, "COMM1") + " ");
  lines.push_back(" " + stored(e, "COMM2") + " ");
}

}  // namespace

std::string HandoffBlock::text() const {
  std::string t;
  for (const auto& line : lines) t += line + "\r\n";
  return t;
}

bool buildHandoffBlock(db::Database& d, std::int32_t record, platform::Dialogs& dialogs, HandoffBlock& block,
                       std::string& error) {
  block = {};
  xbase::Table& e = d.experiments;
  const bool full = d.edition == db::Edition::Full;
  const int restoreOrder = e.order();
  e.selectOrder(0);
  if (!e.go(record)) {
    error = "Experiment " + std::to_string(record) + " cannot be read.";
    e.selectOrder(restoreOrder);
    return false;
  }
  block.lines.push_back(full ? "FullOrvale" : "MiniOrvale");
  const std::string ligandId = stored(e, "LIGANDID"), metalNum = stored(e, "METALNUM");
  const std::string reference = stored(e, "REFYR") + stored(e, "REFIN");
  const int ligand = std::atoi(ligandId.c_str()), metal = std::atoi(metalNum.c_str());
  // The ligand's name: its first 75 characters, ";" as blanks; a line break of the stored name (an imported
  // name may hold one) as a blank too, so that the block keeps its lines.
  std::string name;
  if (d.ligands.go(ligand)) name = stored(d.ligands, "FULL_NAME").substr(0, 75);
  for (char& c : name)
    if (c == ';' || c == '\n' || c == '\r') c = ' ';
  if (textkit::trimBlanks(name).empty()) name.clear();
  block.lines.push_back(name);
  appendExperiment(d, block.lines, name.find("Hydroxide") != std::string::npos ? Beta2::Cleaned : Beta2::AsStored);

  if (metal != 0) {
    // The protonation experiment of the same ligand, in ligand/metal(/reference) order.
    const std::string index = full ? "indexlmr.nsx" : "index_lm.nsx";
    if (!e.openIndex(d.path(index))) {
      error = e.lastError();
      e.selectOrder(0);
      e.go(record);
      return false;
    }
    xbase::Environment& env = e.environment();
    const bool softSeek = env.softSeek, exact = env.exact;
    env.softSeek = true;
    env.exact = false;  // the ligand alone is the start of the key
    e.seek(ligandId);
    const auto protonation = [&] {
      return !e.eof() && stored(e, "LIGANDID") == ligandId && stored(e, "METALNUM") == db::metalKey(0);
    };
    if (full)
      while (protonation() && stored(e, "REFYR") + stored(e, "REFIN") != reference) e.skip();
    block.protonationFound = protonation();
    env.softSeek = softSeek;
    env.exact = exact;
    const std::int32_t found = e.recNo();
    e.selectOrder(0);
    if (block.protonationFound) {
      e.go(found);
      appendExperiment(d, block.lines);
    } else {
      dialogs.inform(kNoProtonationText);
    }
  }
  // Back on the experiment, its ligand and its metal.
  e.go(record);
  e.selectOrder(restoreOrder);
  d.ligands.go(ligand);
  d.metals.go(metal + 1);
  return true;
}

}  // namespace talvex::calc
