// PyES project files. A project is one JSON object: scalars for the modes and
// the ionic strength, and pandas tables {column: {row: value}} for the
// components, their concentrations, the soluble species and the solids. The
// species tables are read by column position, as PyES reads them. The
// proton is the component "H" of charge +1, wherever it stands; it becomes
// hydrogen, the last reactant.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "JsonReading.h"
#include "equivane/Activity.h"
#include "equivane/JsonDocument.h"
#include "equivane/ProblemFiles.h"

namespace equivane {

// The project as read, and the project this program writes of the document
// just read: a field whose written value is still what it was then is
// written as the project had it.
struct PyesOrigin {
  // The parsed root of the file, kept whole so that keys this program does not read, and their
  // order, survive when the project is written back (mergedProject starts from it).
  json::Value project;
  // What projectValue made of the document right after reading. mergedProject compares each newly
  // written key with this to tell a field the user changed from one that only looks different
  // because this program writes it in its own way.
  json::Value asRead;
};

namespace {

using json::Value;
using jsonreading::Reader;

// The project of a document, as this program writes it.
FileOutcome projectValue(const ProblemDocument& d, Value& root);

// The "check" value must equal this text exactly. A check that only starts with kOldCheck marks an
// older project, which read() refuses with a request to save it again.
constexpr const char* kCheck = "PyES project file --- DO NOT MODIFY THIS LINE!";
constexpr const char* kOldCheck = "PyES4 project file";
// The fixed columns are eight before the component columns (Ignored, Name, lg, Sigma, Ref. Ionic
// Str., CGF, DGF, EGF) and one after them (the reference component). A project with 3 components
// therefore needs species tables of exactly 12 columns.
constexpr int kFixedColumns = 9;  // besides one column per component

// The shortest text that reads back to the value ("9.65", "-13.79").
std::string shortest(double v) {
  char buffer[64];
  // std::to_chars without a format or precision gives the shortest text that parses back to the
  // same double. On failure the result is an empty string, not an error.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// pandas keeps row labels as JSON member names, so row i is the text "0", "1", … in every table
// read and written here.
std::string rowKey(int i) { return std::to_string(i); }

// The column names of the species tables that no component may take.
bool columnName(const std::string& name) {
  // Component columns share a table with these fixed columns and are found by name. A component
  // with one of these names would collide, so reading refuses it and componentNames appends "_"
  // until it is free.
  static const char* names[] = {"Ignored", "Name", "LogB", "LogKs", "Sigma", "Ref. Ionic Str.", "CGF",
                                "DGF",     "EGF",  "CG",   "DG",    "EG",    "Ref. Comp.",      "Comp. %"};
  return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

// One row of a species table, read by column position.
struct SpeciesRow {
  // Set from the Ignored column; build drops such rows or, for solids, keeps them out of use.
  bool ignored = false;
  double lg = 0.0, sigma = 0.0;
  ActivityTerms activity;
  // Indexed by the component's position in compModel, not by column position: speciesTable
  // reorders them through componentOfColumn.
  std::vector<int> coefficients;  // by component, in the project's order
  // An all-zero row stands for no species; build skips it without counting it as ignored.
  bool empty() const {
    return std::all_of(coefficients.begin(), coefficients.end(), [](int c) { return c == 0; });
  }
};

struct Component {
  std::string name;
  int charge = 0;
};

// Holds references to the root and the file name, so it must not outlive them. readPyesProject
// uses it as a temporary. Each method adds to the shared state below in the order read() calls
// them.
class ProjectReader {
 public:
  ProjectReader(const Value& root, const std::string& name) : root_(root), name_(name) {}

  // The order matters. Concentrations are looked up by component name, the species tables need
  // components_ and generation_, build needs concentrations_, and potentiometry needs the
  // constantOfRow_ that build fills. Everything is built into a local document, which is moved
  // into the caller's only on success, so the caller's document is untouched on any refusal.
  FileOutcome read(ProblemDocument& document) {
    const Value* check = root_.find("check");
    if (check == nullptr || !check->isText() || (check->text != kCheck && check->text.rfind(kOldCheck, 0) != 0))
      return refuse("not a PyES project file");
    if (check->text != kCheck) return refuse("a project of PyES 0.2.3 or older; save it again with a newer PyES");
    const Value* emode = root_.find("emode");
    // The generation is inferred from the keys present. Measured data means 3, a boolean emode
    // means 2, and anything else (a numeric or missing emode) means 1. Generation 1 inverts emode
    // and may omit empty species tables.
    generation_ = root_.find("potentiometry_data") != nullptr               ? 3
                  : emode != nullptr && emode->kind == Value::Kind::Boolean ? 2
                                                                            : 1;
    // components() returns false both on a bare structural mismatch and after r_ recorded a
    // message. r_.ok() tells which text to report.
    if (!components()) return refuse(r_.ok() ? "component table damaged" : r_.message());
    if (!concentrations()) return refuse("concentration table damaged");
    std::vector<SpeciesRow> species, solids;
    // speciesTable itself returns false at once if reading "ns" or "np" already failed in r_.
    if (!speciesTable("speciesModel", r_.integer(root_, "ns", 1), species, true)) return refuse(r_.message());
    if (!speciesTable("solidSpeciesModel", r_.integer(root_, "np", 0), solids, false)) return refuse(r_.message());
    ProblemDocument d;
    if (!build(d, species, solids)) return refuse(r_.message());
    if (!potentiometry(d)) return refuse(r_.message());
    d.format = ProblemFormat::Pyes;
    d.problem.fileName = name_;
    document = std::move(d);
    outcome_.ok = true;
    return outcome_;
  }

 private:
  // A refusal carries only the message. Notes gathered so far in outcome_ are not returned.
  FileOutcome refuse(const std::string& what) { return {false, name_ + ": " + what, {}}; }
  void note(std::string text) { outcome_.notes.push_back(std::move(text)); }

  // A missing key is not an error here: the default is taken and a note says so. A present but
  // unreadable value goes through r_.number, whose failure callers detect later through r_.ok().
  double scalar(const char* key, double otherwise) {
    if (root_.find(key) == nullptr) {
      note(std::string("\"") + key + "\" is missing: " + shortest(otherwise) + " is taken");
      return otherwise;
    }
    return r_.number(root_, key, otherwise);
  }

  // Names and charges are pandas columns with rows "0".."nc-1". Each name must be non-empty, free
  // of blanks, not a column name and unique. Each charge must be a whole number no larger than 100
  // in magnitude. Any breach returns false with no message.
  bool components() {
    const int nc = r_.integer(root_, "nc", 1);
    const Value* model = r_.object(root_, "compModel");
    if (!r_.ok()) return false;
    const Value* names = model->find("Name");
    const Value* charges = model->find("Charge");
    if (names == nullptr || charges == nullptr || !names->isObject() || !charges->isObject()) return false;
    if (static_cast<int>(names->members.size()) != nc || static_cast<int>(charges->members.size()) != nc) {
      r_.fail("nc=" + std::to_string(nc) + ", but " + std::to_string(names->members.size()) + " components");
      return false;
    }
    for (int i = 0; i < nc; ++i) {
      const Value* name = names->find(rowKey(i));
      const Value* charge = charges->find(rowKey(i));
      if (name == nullptr || charge == nullptr || !name->isText() || !charge->isNumber() ||
          charge->number != std::floor(charge->number) || std::fabs(charge->number) > 100)
        return false;
      const std::string& n = name->text;
      if (n.empty() || n.find_first_of(" \t\r\n") != std::string::npos || columnName(n)) return false;
      for (const Component& c : components_)
        if (c.name == n) return false;
      components_.push_back({n, static_cast<int>(charge->number)});
    }
    // Names are unique, so at most one component can match. Its position in the project becomes
    // proton_.
    for (int i = 0; i < nc; ++i)
      if (components_[static_cast<std::size_t>(i)].name == "H" && components_[static_cast<std::size_t>(i)].charge == 1)
        proton_ = i;
    // Without a proton, hydrogen is added as an extra reactant, so one fewer project component
    // fits. With the proton, nc reactants are used. Without it, nc+1.
    const int limit = proton_ >= 0 ? kMaxReactants : kMaxReactants - 1;
    if (nc > limit) {
      r_.fail(std::to_string(nc) + " components; at most " + std::to_string(limit) +
              (proton_ >= 0 ? "" : " besides the proton") + " are supported");
      return false;
    }
    if (proton_ < 0) note("No proton component (H, charge +1): hydrogen is added, in no species");
    return true;
  }

  // concModel must have exactly the four columns, each with one numeric cell per component, keyed
  // by component name. The values are stored in component order for build, which multiplies them
  // by 1000 into the mmol fields.
  bool concentrations() {
    const Value* model = root_.find("concModel");
    if (model == nullptr || !model->isObject() || model->members.size() != 4) return false;
    for (const char* column : {"C0", "CT", "Sigma C0", "Sigma CT"}) {
      const Value* c = model->find(column);
      if (c == nullptr || !c->isObject() || c->members.size() != components_.size()) return false;
      std::vector<double> values;
      for (const Component& component : components_) {
        const Value* v = c->find(component.name);
        if (v == nullptr || !v->isNumber()) return false;
        values.push_back(v->number);
      }
      concentrations_[column] = values;
    }
    return true;
  }

  // A species table: columns by position, rows "0" .. count-1.
  bool speciesTable(const char* key, int count, std::vector<SpeciesRow>& rows, bool soluble) {
    if (!r_.ok()) return false;
    const Value* table = root_.find(key);
    // Only generation 1 may leave out a table, and only when its count is 0.
    if (table == nullptr && count == 0 && generation_ == 1) return true;  // empty tables may be left out
    if (table == nullptr || !table->isObject()) {
      r_.fail(std::string("no \"") + key + "\"");
      return false;
    }
    const std::string what = soluble ? "species" : "solid";
    const std::size_t nc = components_.size();
    if (table->members.size() != kFixedColumns + nc) {
      r_.fail(what + " table: " + std::to_string(table->members.size()) + " columns, not " +
              std::to_string(kFixedColumns + nc));
      return false;
    }
    // The component columns, matched to the components by name.
    std::vector<int> componentOfColumn(nc, -1);
    for (std::size_t c = 0; c < nc; ++c) {
      const std::string& column = table->members[8 + c].first;
      for (std::size_t i = 0; i < nc; ++i)
        if (components_[i].name == column) componentOfColumn[c] = static_cast<int>(i);
      if (componentOfColumn[c] < 0) {
        r_.fail(what + " table: the column \"" + column + "\" is no component");
        return false;
      }
    }
    for (const auto& [column, cells] : table->members)
      if (!cells.isObject() || static_cast<int>(cells.members.size()) != count) {
        r_.fail(std::string(soluble ? "ns=" : "np=") + std::to_string(count) + ", but the column \"" + column +
                "\" has " + std::to_string(cells.isObject() ? cells.members.size() : 0) + " rows");
        return false;
      }
    // Looks up the cell of a column (by position) in a row (by label). It yields null when the row
    // label is absent, which the loop below checks for every column before any cell is
    // dereferenced.
    auto cell = [&](std::size_t column, int row) { return table->members[column].second.find(rowKey(row)); };
    for (int row = 0; row < count; ++row) {
      r_.at(what + " row " + std::to_string(row + 1));
      SpeciesRow s;
      s.coefficients.assign(nc, 0);
      for (std::size_t c = 0; c < table->members.size(); ++c) {
        if (cell(c, row) == nullptr) {
          r_.fail("no row \"" + rowKey(row) + "\"");
          return false;
        }
      }
      s.ignored = r_.flag(*cell(0, row));
      const Value& lg = *cell(2, row);
      if (!lg.isNumber()) {
        r_.fail("lg " + std::string(soluble ? "beta" : "Ks") + " is not a number");
        return false;
      }
      s.lg = lg.number;
      const Value& sigma = *cell(3, row);
      // A null sigma is read as 0. Any other value must convert through r_.number.
      s.sigma = sigma.kind == Value::Kind::Null ? 0.0 : r_.number(sigma);
      s.activity.referenceIonicStrength = r_.number(*cell(4, row));
      s.activity.c = r_.number(*cell(5, row));
      s.activity.d = r_.number(*cell(6, row));
      s.activity.e = r_.number(*cell(7, row));
      for (std::size_t c = 0; c < nc; ++c)
        s.coefficients[static_cast<std::size_t>(componentOfColumn[c])] = r_.integer(*cell(8 + c, row));
      // The reference component is only checked, not kept. A name that is no component earns a
      // note, since the program measures percentages against one reference reactant of its own.
      const Value& ref = *cell(8 + nc, row);
      if (ref.isText() &&
          std::none_of(components_.begin(), components_.end(), [&](const Component& c) { return c.name == ref.text; }))
        note(what + " row " + std::to_string(row + 1) + ": the reference component \"" + ref.text +
             "\" is none; percentages are of one reference reactant here");
      // Conversion failures in the cells above are recorded in r_ rather than returned. They are
      // caught here once per row, before the row is kept.
      if (!r_.ok()) return false;
      rows.push_back(std::move(s));
    }
    // Clears the row context so later messages are not labelled with this table's last row.
    r_.at("");
    return true;
  }

  // Our reactant k (1..n) of project component i.
  int reactantOf(int i) const {
    // Hydrogen is always the last reactant, and the other components keep their order while
    // shifting down past the proton. For components [Cu, H, gly] (proton_ 1), Cu→1, gly→2 and H→3.
    // Without a proton, [Cu, gly] maps to 1 and 2, and hydrogen, added by build, is reactant 3.
    if (i == proton_) return static_cast<int>(components_.size()) + (proton_ >= 0 ? 0 : 1);
    return i < proton_ || proton_ < 0 ? i + 1 : i;
  }

  template <class Entry>
  void fill(Entry& e, const SpeciesRow& row) {
    // Copies one table row into a constant or solubility product, moving each coefficient from its
    // component index to its reactant slot through reactantOf.
    e.lgValue = row.lg;
    e.lgText = shortest(row.lg);
    e.sigma = row.sigma;
    e.activity = row.activity;
    for (std::size_t i = 0; i < row.coefficients.size(); ++i)
      e.coefficients[reactantOf(static_cast<int>(i))] = row.coefficients[i];
  }

  bool build(ProblemDocument& d, const std::vector<SpeciesRow>& species, const std::vector<SpeciesRow>& solids) {
    SpeciationProblem& p = d.problem;
    p = SpeciationProblem{};
    const int nc = static_cast<int>(components_.size());
    // Hydrogen is an extra reactant when the project has no proton component.
    p.n = proton_ >= 0 ? nc : nc + 1;
    // The title is the file name without directories and without its last extension. When there is
    // no '/', npos+1 wraps to 0 and the whole name is kept.
    const std::string base = name_.substr(name_.find_last_of('/') + 1);
    p.title = base.substr(0, base.rfind('.'));
    const auto& c0 = concentrations_["C0"];
    const auto& ct = concentrations_["CT"];
    const auto& s0 = concentrations_["Sigma C0"];
    const auto& st = concentrations_["Sigma CT"];
    // Hydrogen's default entry. It is overwritten by the loop below when the project has a proton
    // component.
    p.reactants[p.n] = Reactant{"hydrogen", 'H', 0.0, 0.001};
    for (int i = 0; i < nc; ++i) {
      const auto u = static_cast<std::size_t>(i);
      Reactant& r = p.reactants[reactantOf(i)];
      r.name = i == proton_ ? "hydrogen" : components_[u].name;
      r.charge = i == proton_ ? 1 : components_[u].charge;
      r.titrantMmol = ct[u] * 1000.0;
      r.totalSigmaMmol = s0[u] * 1000.0;
      r.titrantSigmaMmol = st[u] * 1000.0;
      // The proton's start concentration becomes the titration's total hydrogen, not a reactant
      // total.
      if (i == proton_) {
        p.titration.totalHydrogenMmol = c0[u] * 1000.0;
      } else {
        r.totalMmol = c0[u] * 1000.0;
        r.totalMol = c0[u];
      }
    }

    int ignored = 0;
    for (const SpeciesRow& row : species) {
      // One entry per species row, kept even for rows left out, so constantOfRow_ stays indexed by
      // the project's row number for potentiometry's beta flags. Kept rows record their 1-based
      // constant index.
      constantOfRow_.push_back(0);
      if (row.ignored || row.empty()) {
        ignored += row.ignored;
        continue;
      }
      constantOfRow_.back() = p.nSpec + 1;
      if (p.nSpec == kMaxConstants) {
        r_.fail("more than " + std::to_string(kMaxConstants) + " species in use; at most that are supported");
        return false;
      }
      fill(p.constants[++p.nSpec], row);
    }
    if (ignored > 0) note(std::to_string(ignored) + " species marked \"Ignored\" are left out");
    // Solids: all ignored become solids out of use; otherwise the ignored
    // ones are left out.
    const bool allIgnored = !solids.empty() && std::all_of(solids.begin(), solids.end(),
                                                           [](const SpeciesRow& s) { return s.ignored || s.empty(); });
    ignored = 0;
    for (const SpeciesRow& row : solids) {
      if (row.empty() || (row.ignored && !allIgnored)) {
        ignored += row.ignored;
        continue;
      }
      if (p.nSP == kMaxSolubilityProducts) {
        r_.fail("more than 3 solids in use; at most that are supported");
        return false;
      }
      fill(p.solubilityProducts[++p.nSP], row);
    }
    if (ignored > 0) note(std::to_string(ignored) + " solids marked \"Ignored\" are left out");
    p.solubilityIncluded = p.nSP > 0 && !allIgnored;
    ensureDummyProduct(p);
    relabel(p);
    (void)buildFormulas(p);
    // After the calls above, each reactant's total in mol is derived again from its mmol total,
    // and hydrogen's is set to 0.001.
    for (int k = 1; k < p.n; ++k) p.reactants[k].totalMol = p.reactants[k].totalMmol * 0.001;
    p.reactants[p.n].totalMol = 0.001;

    // The uncertainty switch: in the first generation 0 means on.
    const Value* emode = root_.find("emode");
    if (emode != nullptr) {
      const bool on = r_.flag(*emode);
      p.propagateDeviations = generation_ == 1 ? !on : on;
    }
    // The && stops at the first failure, whose message is in r_ for read() to report.
    return ionicStrength(p) && modes(d);
  }

  bool ionicStrength(SpeciationProblem& p) {
    IonicStrengthSettings& i = p.ionicStrength;
    // imode 0 keeps the constants at their reference ionic strength, and 1 computes the ionic
    // strength. Other values are refused.
    const int imode = static_cast<int>(scalar("imode", 0));
    if (imode != 0 && imode != 1) {
      r_.fail("unknown work mode (imode " + std::to_string(imode) + ")");
      return false;
    }
    i.model = ActivityModel::ExtendedDebyeHueckel;
    i.mode = imode == 1 ? IonicStrengthMode::Automatic : IonicStrengthMode::Reference;
    i.reference = scalar("ris", 0.0);
    DebyeHueckelParameters& g = i.debyeHueckel;
    g.a = scalar("a", 0.0);
    g.b = scalar("b", 0.0);
    // Both parameters 0 means they were never set, so 0.5 and 1.5 are used. The note appears only
    // when the ionic strength is computed, since only then are A and B used.
    if (g.a == 0.0 && g.b == 0.0) {
      g.a = 0.5;
      g.b = 1.5;
      if (imode == 1) note("A and B are 0: 0.5 and 1.5 are taken, as PyES 1.x did");
    }
    g.c0 = scalar("c0", 0.0);
    g.c1 = scalar("c1", 0.0);
    g.d0 = scalar("d0", 0.0);
    g.d1 = scalar("d1", 0.0);
    g.e0 = scalar("e0", 0.0);
    g.e1 = scalar("e1", 0.0);
    return r_.ok();
  }

  bool modes(ProblemDocument& d) {
    SpeciationProblem& p = d.problem;
    SweepSettings& s = d.settings;
    // dmode 0 and 2 are titrations (2 being a potentiometric fit) and 1 is a distribution. Others
    // are refused.
    const int dmode = static_cast<int>(scalar("dmode", 0));
    if (dmode < 0 || dmode > 2) {
      r_.fail("unknown work mode (dmode " + std::to_string(dmode) + ")");
      return false;
    }
    const int nc = static_cast<int>(components_.size());
    const int independent = static_cast<int>(scalar("ind_comp", 0));
    // ind_comp is a project component index, checked here and mapped through reactantOf for a pX
    // distribution.
    if (independent < 0 || independent >= nc) {
      r_.fail("unknown work mode (ind_comp " + std::to_string(independent) + ")");
      return false;
    }
    p.titration.startVolume = scalar("v0", 0.0);
    const double initv = scalar("initv", 0.0);
    const double vinc = scalar("vinc", 0.0);
    const double nop = scalar("nop", 1.0);
    const double c0back = scalar("c0back", 0.0), ctback = scalar("ctback", 0.0);
    const double initialLog = scalar("initialLog", 0.0), finalLog = scalar("finalLog", 0.0);
    const double logInc = scalar("logInc", 0.0), cback = scalar("cback", 0.0);
    // All the scalars above read through r_, and any failure among them is caught here at once.
    if (!r_.ok()) return false;
    // I = (sum c z^2 + c_back) / 2: the background ionic strength is half.
    p.ionicStrength.titrantBackground = ctback / 2.0;
    d.referenceReactant = 1;

    // dmode 0 and 2 share this branch. The titration starts at 0 mL, and the volumes step by vinc
    // for nop points.
    if (dmode != 1) {
      if (dmode == 2)
        note("a potentiometric fit: its measured titrations are kept for refining, the titration is calculated");
      bool titrant = false;
      for (int k = 1; k <= p.n; ++k) titrant = titrant || p.reactants[k].titrantMmol != 0.0;
      // Each check uses the comma operator to record the message and return false.
      if (!(p.titration.startVolume > 0.0)) return r_.fail("the titration needs v0 > 0"), false;
      if (!(vinc > 0.0)) return r_.fail("the titration needs vinc > 0"), false;
      if (!(nop >= 1.0) || nop != std::floor(nop)) return r_.fail("the titration needs nop >= 1"), false;
      if (!titrant) return r_.fail("the titration needs a titrant (some CT not 0)"), false;
      if (initv != p.titration.startVolume && initv != 0.0)
        note("initv (" + shortest(initv) + " mL) is ignored, as PyES 2 ignores it: the titration starts at 0 mL");
      s.mode = CalculationMode::Titration;
      s.x0 = 0.0;
      s.dx = vinc;
      s.points = static_cast<int>(std::min<double>(nop, kMaxPoints));
      // When nop exceeds kMaxPoints, the step grows so that the last volume stays at (nop−1)·vinc.
      // For example, nop = 2·kMaxPoints−1 at vinc 0.1 gives a step of 0.2 over kMaxPoints points.
      if (nop > kMaxPoints) {
        s.dx = vinc * (nop - 1) / (kMaxPoints - 1);
        note(shortest(nop) + " points: the same volumes are covered in " + std::to_string(kMaxPoints));
      }
      // The halving mirrors the background term of the ionic strength. projectValue doubles it
      // back into c0back.
      p.ionicStrength.background = c0back / 2.0;
      return true;
    }
    if (!(finalLog > initialLog) || !(logInc > 0.0))
      return r_.fail("the distribution needs finalLog > initialLog and logInc > 0"), false;
    // The small epsilon keeps a quotient a hair below a whole number from losing a step. Going
    // from 2 to 12 by 0.1 gives 100 steps and 101 points, ending at 12.
    const double steps = std::floor((finalLog - initialLog) / logInc + 1e-9);
    s.x0 = initialLog;
    s.dx = logInc;
    s.points = static_cast<int>(steps) + 1;
    if (s.points > kMaxPoints) {
      s.points = kMaxPoints;
      // A capped distribution keeps its full range, (steps)·logInc, spread over kMaxPoints points.
      s.dx = steps * logInc / (kMaxPoints - 1);
      note(shortest(steps + 1) + " points: the same range is covered in " + std::to_string(kMaxPoints));
    }
    p.ionicStrength.background = cback / 2.0;
    // When the independent component is the proton, this is a plain pH range. Otherwise the free
    // concentration of that component is swept.
    if (independent == proton_) {
      s.mode = CalculationMode::PhRange;
    } else {
      s.mode = CalculationMode::PxRange;
      s.pxReactant = reactantOf(independent);
      s.fixedPh = 7.0;
      // The reference reactant must differ from the swept one. Since it starts at 1, it moves to 2
      // when reactant 1 is swept and other reactants exist.
      if (s.pxReactant == d.referenceReactant && p.n > 2) d.referenceReactant = s.pxReactant == 1 ? 2 : 1;
      note("a distribution over the free " + components_[static_cast<std::size_t>(independent)].name +
           ": here the pH is held at 7.0, where PyES solves the proton's balance");
    }
    return true;
  }

  // The measured titrations of a potentiometric fit. A titration without a
  // start volume or points is the placeholder PyES writes, and is left out.
  bool potentiometry(ProblemDocument& d) {
    const Value* data = root_.find("potentiometry_data");
    if (data == nullptr) return true;
    r_.at("potentiometry_data");
    if (!data->isObject()) return r_.fail("not an object"), false;
    PotentiometryData& out = d.potentiometry;
    const int n = d.problem.n;
    // Its default of 0 applies only to a missing key.
    out.weightsMode = r_.integer(*data, "weightsMode", 0);
    const Value* titrations = r_.array(*data, "titrations");
    if (titrations == nullptr) return false;
    const std::size_t count = titrations->items.size();
    // Flags: by species row; by component, then titration; four electrode
    // values (E0, slope, ja, jb), then titration.
    auto flagTable = [&](const char* key, std::size_t rows) {
      std::vector<std::vector<bool>> table(rows, std::vector<bool>(count, false));
      const Value* v = data->find(key);
      if (v == nullptr || !v->isArray()) return table;
      for (std::size_t r = 0; r < rows && r < v->items.size(); ++r) {
        const Value& row = v->items[r];
        if (row.isArray()) {
          for (std::size_t t = 0; t < count && t < row.items.size(); ++t) table[r][t] = r_.flag(row.items[t]);
        } else {
          table[r].assign(count, r_.flag(row));
        }
      }
      return table;
    };
    // Beta flags follow the project's species rows. Only rows that became constants
    // (constantOfRow_ > 0) set a flag, at their constant index.
    const Value* betaFlags = data->find("beta_refine_flags");
    if (betaFlags != nullptr && betaFlags->isArray())
      for (std::size_t row = 0; row < betaFlags->items.size() && row < constantOfRow_.size(); ++row)
        if (constantOfRow_[row] > 0) out.refineBeta[constantOfRow_[row]] = r_.flag(betaFlags->items[row]);
    const auto concFlags = flagTable("conc_refine_flags", components_.size());
    const auto electrodeFlags = flagTable("electrode_refine_flags", 4);
    // The loop stops early once r_ records a failure. The check after the loop then returns false.
    for (std::size_t t = 0; t < count && r_.ok(); ++t) {
      r_.at("potentiometry_data, titration " + std::to_string(t + 1));
      const Value& v = titrations->items[t];
      if (!v.isObject()) return r_.fail("not an object"), false;
      Titration x;
      x.name = r_.text(v, "titrationName", "");
      x.startVolume = r_.number(v, "initialVolume", 0.0);
      x.e0 = r_.number(v, "e0", 0.0);
      x.slope = r_.number(v, "slope", 0.0);
      x.ja = r_.number(v, "ja", 0.0);
      x.jb = r_.number(v, "jb", 0.0);
      x.emfSigma = r_.number(v, "eSigma", 0.0);
      x.volumeSigma = r_.number(v, "vSigma", 0.0);
      x.backgroundStart = r_.number(v, "c0back", 0.0);
      x.backgroundTitrant = r_.number(v, "ctback", 0.0);
      // A project component index, checked against the component count and stored as a reactant
      // number.
      const int component = r_.integer(v, "electroActiveComponent", 0);
      if (component < 0 || component >= static_cast<int>(components_.size()))
        return r_.fail("no electroactive component " + std::to_string(component)), false;
      x.electroactive = reactantOf(component);
      // The pX ranges are not interpreted. They are kept as JSON text and parsed back when
      // written.
      if (const Value* ranges = v.find("pxRange")) x.pxRanges = json::write(*ranges);
      // Of the four electrode flag rows, only E0's is used.
      x.refineE0 = electrodeFlags[0][t];
      // Each concView column holds one cell per component, named by component, in mol. Each is
      // stored in mmol at the component's reactant slot in the array chosen by the column name.
      // Missing columns and cells are skipped.
      if (const Value* conc = v.find("concView"); conc != nullptr && conc->isObject()) {
        for (const char* column : {"C0", "CT", "Sigma C0", "Sigma CT"}) {
          const Value* c = conc->find(column);
          if (c == nullptr || !c->isObject()) continue;
          for (std::size_t i = 0; i < components_.size(); ++i) {
            const Value* cell = c->find(components_[i].name);
            if (cell == nullptr) continue;
            const double mmol = r_.number(*cell) * 1000.0;
            const int k = reactantOf(static_cast<int>(i));
            const std::string_view name = column;
            (name == "C0"         ? x.startMmol
             : name == "CT"       ? x.titrantMmol
             : name == "Sigma C0" ? x.startSigmaMmol
                                  : x.titrantSigmaMmol)[k] = mmol;
          }
        }
      }
      for (std::size_t i = 0; i < components_.size(); ++i)
        x.refineStart[reactantOf(static_cast<int>(i))] = concFlags[i][t];
      if (!points(v, x)) return false;
      if (!r_.ok()) return false;
      // A titration with no start volume or points, or with one point of zero volume and reading,
      // matches the placeholder that PyES and projectValue write, so it is skipped rather than
      // kept.
      if (!(x.startVolume > 0.0) || x.points.empty() ||
          (x.points.size() == 1 && x.points[0].volume == 0.0 && x.points[0].reading == 0.0))
        continue;
      // A zero slope on a hydrogen electrode gets 59.16 so the readings can be used.
      if (x.electroactive == n && x.slope == 0.0) x.slope = 59.16;
      out.titrations.push_back(std::move(x));
    }
    r_.at("");
    return r_.ok();
  }

  // The titration table: columns "0" (ignored), "1" (mL), "2" (mV), "3"
  // (weight) and "4" (pX), rows "0" .. in order.
  bool points(const Value& v, Titration& x) {
    const Value* view = v.find("titrationView");
    // A titration without a table leaves x.points empty, and potentiometry then skips it as a
    // placeholder.
    if (view == nullptr) return true;
    if (!view->isObject()) return r_.fail("\"titrationView\" is not an object"), false;
    const Value* volumes = view->find("1");
    const Value* emfs = view->find("2");
    if (volumes == nullptr || emfs == nullptr || !volumes->isObject() || !emfs->isObject() ||
        volumes->members.size() != emfs->members.size())
      return r_.fail("the titration table is damaged"), false;
    const Value* ignored = view->find("0");
    const Value* weights = view->find("3");
    const Value* px = view->find("4");
    const std::size_t rows = volumes->members.size();
    for (std::size_t i = 0; i < rows; ++i) {
      const std::string key = rowKey(static_cast<int>(i));
      const Value* volume = volumes->find(key);
      const Value* emf = emfs->find(key);
      if (volume == nullptr || emf == nullptr) return r_.fail("the titration table has no row " + key), false;
      TitrationPoint p;
      p.volume = r_.number(*volume);
      p.reading = r_.number(*emf);
      if (ignored != nullptr && ignored->isObject())
        if (const Value* f = ignored->find(key)) p.ignored = r_.flag(*f);
      if (weights != nullptr && weights->isObject())
        if (const Value* w = weights->find(key); w != nullptr && w->isNumber()) x.pointWeights.push_back(w->number);
      if (px != nullptr && px->isObject())
        if (const Value* w = px->find(key); w != nullptr && w->isNumber()) x.pointPx.push_back(w->number);
      x.points.push_back(p);
    }
    return r_.ok();
  }

  const Value& root_;
  const std::string& name_;
  // Filled by build and read by potentiometry for the beta refine flags.
  std::vector<int> constantOfRow_;  // the constant j of each species row, 0 when left out
  Reader r_;
  // 1, 2 or 3, set by read() before any table is read.
  int generation_ = 3;
  std::vector<Component> components_;
  // The project index of the component "H" of charge +1, or -1 when there is none.
  int proton_ = -1;
  // Keyed by concModel column, with values in compModel order and units as in the file.
  std::map<std::string, std::vector<double>> concentrations_;
  // Collects notes during reading. ok is set only after every step succeeded.
  FileOutcome outcome_;
};

}  // namespace

// Parses the text and reads the project. It then writes the just-read document once more into
// asRead, to keep as the baseline for merging on a later save.
FileOutcome readPyesProject(std::string_view text, const std::string& name, ProblemDocument& document) {
  Value root;
  std::string error;
  if (!json::parse(text, root, error)) return {false, name + ": " + error, {}};
  if (!root.isObject()) return {false, name + ": not a PyES project file", {}};
  // The reader is a temporary holding a reference to root. It is gone by the end of this
  // statement, so root can be moved into the origin below.
  FileOutcome outcome = ProjectReader(root, name).read(document);
  if (!outcome.ok) return outcome;
  auto origin = std::make_shared<PyesOrigin>();
  // A document PyES cannot hold is written anew, if at all.
  if (projectValue(document, origin->asRead).ok) {
    origin->project = std::move(root);
    document.pyesOrigin = std::move(origin);
  }
  return outcome;
}

// ---- writing ----

namespace {

// Component names as PyES wants them: unique, without blanks, none of the
// table's column names; hydrogen is "H".
std::vector<std::string> componentNames(const SpeciationProblem& p) {
  // Names reactants 1..n, where n (hydrogen) is always "H". Blanks become "_", an empty name falls
  // back to the reactant's symbol, and "_" is appended until the name is neither a column name,
  // nor "H" for a non-hydrogen reactant, nor one already given. A reactant named "H" becomes "H_",
  // and two named "L" become "L" and "L_".
  std::vector<std::string> names;
  for (int k = 1; k <= p.n; ++k) {
    std::string name = k == p.n ? "H" : p.reactants[k].name;
    for (char& c : name)
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = '_';
    if (name.empty()) name = std::string(1, p.reactants[k].symbol);
    auto taken = [&](const std::string& n) {
      return columnName(n) || (k < p.n && n == "H") || std::find(names.begin(), names.end(), n) != names.end();
    };
    while (taken(name)) name += "_";
    names.push_back(name);
  }
  return names;
}

// "(Cu)(gly)2", hydroxide as "(OH)2".
std::string speciesName(const Coefficients& c, const std::vector<std::string>& names, int n) {
  // Coefficients 1..n in reactant order. A negative hydrogen coefficient is written as hydroxide
  // with a positive count: Cu 1, H −2 gives "(Cu)(OH)2". An all-zero row gives "", which
  // projectValue uses to drop it.
  std::string out;
  for (int k = 1; k <= n; ++k) {
    if (c[k] == 0) continue;
    const bool hydroxide = k == n && c[k] < 0;
    const int count = hydroxide ? -c[k] : c[k];
    out += "(" + (hydroxide ? std::string("OH") : names[static_cast<std::size_t>(k - 1)]) + ")";
    if (count != 1) out += std::to_string(count);
  }
  return out;
}

// A table being written: its columns in the order first named.
struct Table {
  // Columns keep the order in which column() first named them. column() is called afresh for each
  // cell, so no reference is held while later columns are added.
  Value value = Value::object();
  Value& column(const std::string& name) {
    Value* existing = value.find(name);
    return existing != nullptr ? *existing : value.set(name, Value::object());
  }
};

// Builds the whole project from the document alone. Tables are filled with every column in the
// positions that speciesTable reads them from. Notes report what PyES will hold differently. A
// distribution over a total concentration is refused, since PyES has no such mode.
FileOutcome projectValue(const ProblemDocument& d, Value& root) {
  const SpeciationProblem& p = d.problem;
  const SweepSettings& s = d.settings;
  FileOutcome outcome;
  if (s.mode == CalculationMode::TotalConcentration)
    return {false, "PyES has no distribution over a total concentration: not written", {}};
  const int n = p.n;
  const std::vector<std::string> names = componentNames(p);
  const IonicStrengthSettings& is = p.ionicStrength;

  // The correction the project gets: none (the constants written at the
  // run's ionic strength when it is fixed), or PyES's own equation; Davies
  // is that equation with A from the temperature, B = 1 and c1 = 0.3 A.
  const bool fixed = is.mode == IonicStrengthMode::Fixed;
  const bool davies = is.model == ActivityModel::Davies;
  DebyeHueckelParameters g = is.debyeHueckel;
  if (davies) {
    const double a = daviesA(is.temperature);
    g = {a, 1.0, 0.0, 0.3 * a, 0.0, 0.0, 0.0, 0.0};
    if (is.mode == IonicStrengthMode::Automatic)
      outcome.notes.push_back("The Davies equation is written as PyES's own: A " + shortest(a) +
                              ", B 1, c1 0.3 A (the same correction)");
  }
  if (fixed)
    outcome.notes.push_back("The constants are written as corrected to I = " + shortest(is.ionicStrength) +
                            " mol/L, without correction in PyES");
  // With a fixed ionic strength, each lg is written already corrected to that strength. The
  // activity columns are then zeroed and the reference strength written as 0.
  const ActivityParameters parameters = activityParameters(is);
  auto lgOf = [&](double lg, const ConstantCorrection& c) {
    return fixed ? lg + lgCorrection(c, parameters, is.ionicStrength) : lg;
  };

  // Which constants and solids are written: those with any coefficient.
  std::vector<int> constants, solids;
  for (int j = 1; j <= p.nSpec; ++j)
    if (speciesName(p.constants[j].coefficients, names, n) != "") constants.push_back(j);
  for (int sp = 1; sp <= p.nSP; ++sp)
    if (speciesName(p.solubilityProducts[sp].coefficients, names, n) != "") solids.push_back(sp);

  root = Value::object();
  root.set("check", Value::string(kCheck));
  root.set("nc", Value::integer(n));
  root.set("ns", Value::integer(static_cast<long long>(constants.size())));
  root.set("np", Value::integer(static_cast<long long>(solids.size())));
  root.set("emode", Value::flag(p.propagateDeviations));
  // Both Reference and Fixed are written as 0. A fixed strength is told apart only by the
  // corrected constants and by ris holding the run's ionic strength.
  root.set("imode", Value::integer(is.mode == IonicStrengthMode::Automatic ? 1 : 0));
  root.set("ris", Value::real(fixed ? is.ionicStrength : is.reference));
  root.set("a", Value::real(g.a));
  root.set("b", Value::real(g.b));
  root.set("c0", Value::real(g.c0));
  root.set("c1", Value::real(g.c1));
  root.set("d0", Value::real(g.d0));
  root.set("d1", Value::real(g.d1));
  root.set("e0", Value::real(g.e0));
  root.set("e1", Value::real(g.e1));
  const bool titration = s.mode == CalculationMode::Titration;
  root.set("dmode", Value::integer(titration ? 0 : 1));
  root.set("v0", Value::real(p.titration.startVolume));
  // PyES 1.x used initv as the start volume, so the first volume of the sweep is added to v0 here.
  root.set("initv", Value::real(p.titration.startVolume + (titration ? s.x0 : 0.0)));
  root.set("vinc", Value::real(titration ? s.dx : 0.0));
  root.set("nop", Value::real(titration ? s.points : 1));
  root.set("c0back", Value::real(2.0 * is.background));
  root.set("ctback", Value::real(2.0 * is.titrantBackground));
  // Project component index of the swept reactant. It is hydrogen's index n−1 for a pH range,
  // because hydrogen is always the last component written.
  const int independent = s.mode == CalculationMode::PxRange ? s.pxReactant - 1 : n - 1;
  root.set("ind_comp", Value::integer(titration ? 0 : independent));
  root.set("initialLog", Value::real(titration ? 0.0 : s.x0));
  // The end of the range is computed again from the points. x0 2, dx 0.1 and 101 points give 12,
  // up to rounding, which alike tolerates when merging.
  root.set("finalLog", Value::real(titration ? 0.0 : s.x0 + (s.points - 1) * s.dx));
  root.set("logInc", Value::real(titration ? 0.0 : s.dx));
  // Doubled back, the inverse of the halving on reading.
  root.set("cback", Value::real(2.0 * is.background));
  if (titration && s.x0 != 0.0)
    outcome.notes.push_back("PyES 2 starts the titration at 0 mL: the first volume, " + shortest(s.x0) +
                            " mL, is kept in initv, which only PyES 1.x uses");
  if (s.mode == CalculationMode::PxRange)
    outcome.notes.push_back("PyES solves the proton's balance in a distribution over a pX: its total is " +
                            shortest(p.titration.totalHydrogenMmol / 1000.0) + " mol/L, where the pH was held");

  // The potentiometric data: the measured titrations, or the placeholder
  // PyES writes when there are none.
  const PotentiometryData& pd = d.potentiometry;
  if (std::any_of(pd.titrations.begin(), pd.titrations.end(),
                  [](const Titration& t) { return t.kind == ReadingKind::Ph; }))
    outcome.notes.push_back("pH curves are written as emf with E0 0 and slope -1, which reads the pH");
  Value& potentiometry = root.set("potentiometry_data", Value::object());
  potentiometry.set("weightsMode", Value::integer(pd.weightsMode));
  // At least one titration is always written. When there are none, the placeholder below fills the
  // slot, and reading skips it again.
  const std::size_t titrations = std::max<std::size_t>(pd.titrations.size(), 1);
  // Builds one flag per written titration from the given field. The placeholder slot always gets
  // false.
  auto titrationFlags = [&](auto flag) {
    Value row = Value::array();
    for (std::size_t t = 0; t < titrations; ++t)
      row.push(Value::flag(t < pd.titrations.size() && flag(pd.titrations[t])));
    return row;
  };
  Value& betaFlags = potentiometry.set("beta_refine_flags", Value::array());
  // One flag per written constant, in the order of the species table rows.
  for (int j : constants) betaFlags.push(Value::flag(pd.refineBeta[static_cast<std::size_t>(j)]));
  Value& concFlags = potentiometry.set("conc_refine_flags", Value::array());
  for (int k = 1; k <= n; ++k) concFlags.push(titrationFlags([k](const Titration& t) { return t.refineStart[k]; }));
  Value& electrodeFlags = potentiometry.set("electrode_refine_flags", Value::array());
  electrodeFlags.push(titrationFlags([](const Titration& t) { return t.refineE0; }));
  // Only E0 is refinable here. The slope, ja and jb rows are written all false.
  for (int e = 1; e < 4; ++e) electrodeFlags.push(titrationFlags([](const Titration&) { return false; }));
  Value& titrationList = potentiometry.set("titrations", Value::array());
  // A titration with zero start volume and one empty point: the shape that potentiometry() on
  // reading treats as no titration.
  Titration placeholder;
  placeholder.startVolume = 0.0;
  placeholder.e0 = placeholder.slope = placeholder.emfSigma = placeholder.volumeSigma = 0.0;
  placeholder.points.push_back({});
  placeholder.electroactive = 1;
  for (std::size_t t = 0; t < titrations; ++t) {
    const Titration& x = t < pd.titrations.size() ? pd.titrations[t] : placeholder;
    const bool ph = x.kind == ReadingKind::Ph;
    Value titrationData = Value::object();
    titrationData.set("titrationName", Value::string(x.name));
    Value ranges;
    std::string ignored;
    // The ranges kept as text on reading are parsed back. An unparsable or empty text becomes an
    // empty array.
    if (!json::parse(x.pxRanges, ranges, ignored)) ranges = Value::array();
    titrationData.set("pxRange", std::move(ranges));
    titrationData.set("e0", Value::real(ph ? 0.0 : x.e0));
    titrationData.set("slope", Value::real(ph ? -1.0 : x.slope));
    titrationData.set("ja", Value::real(ph ? 0.0 : x.ja));
    titrationData.set("jb", Value::real(ph ? 0.0 : x.jb));
    titrationData.set("eSigma", Value::real(x.emfSigma));
    titrationData.set("electroActiveComponent", Value::integer(electroactiveReactant(x, n) - 1));
    titrationData.set("vSigma", Value::real(x.volumeSigma));
    titrationData.set("initialVolume", Value::real(x.startVolume));
    titrationData.set("c0back", Value::real(x.backgroundStart));
    titrationData.set("ctback", Value::real(x.backgroundTitrant));
    Value ignoredColumn = Value::object(), volumes = Value::object(), readings = Value::object();
    Value weights = Value::object(), px = Value::object(), pxKey = Value::object();
    for (std::size_t i = 0; i < x.points.size(); ++i) {
      const std::string key = rowKey(static_cast<int>(i));
      const TitrationPoint& q = x.points[i];
      ignoredColumn.set(key, Value::flag(q.ignored));
      // The placeholder's single point is written as integer zeros rather than reals.
      volumes.set(key, t < pd.titrations.size() ? Value::real(q.volume) : Value::integer(0));
      readings.set(key, t < pd.titrations.size() ? Value::real(q.reading) : Value::integer(0));
      // Weights and pX may be shorter than the points. Missing entries are written as 0.
      weights.set(key, i < x.pointWeights.size() ? Value::real(x.pointWeights[i]) : Value::integer(0));
      px.set(key, Value::real(i < x.pointPx.size() ? x.pointPx[i] : 0.0));
      pxKey.set(key, Value::integer(0));
    }
    Value view = Value::object();
    view.set("0", std::move(ignoredColumn));
    view.set("1", std::move(volumes));
    view.set("2", std::move(readings));
    view.set("3", std::move(weights));
    view.set("4", std::move(px));
    view.set("pX", std::move(pxKey));
    titrationData.set("titrationView", std::move(view));
    Value concView = Value::object();
    for (const char* column : {"C0", "CT", "Sigma C0", "Sigma CT"}) {
      const std::string_view c = column;
      const auto& values = c == "C0"         ? x.startMmol
                           : c == "CT"       ? x.titrantMmol
                           : c == "Sigma C0" ? x.startSigmaMmol
                                             : x.titrantSigmaMmol;
      Value cells = Value::object();
      for (int k = 1; k <= n; ++k)
        cells.set(names[static_cast<std::size_t>(k - 1)], Value::real(values[static_cast<std::size_t>(k)] / 1000.0));
      concView.set(column, std::move(cells));
    }
    titrationData.set("concView", std::move(concView));
    titrationList.push(std::move(titrationData));
  }

  // (Each table is filled before it is set: a member set later may move
  // the ones before it.)
  Value compNames = Value::object(), compCharges = Value::object();
  for (int k = 1; k <= n; ++k) {
    compNames.set(rowKey(k - 1), Value::string(names[static_cast<std::size_t>(k - 1)]));
    compCharges.set(rowKey(k - 1), Value::integer(reactantCharge(p, k)));
  }
  Value& comp = root.set("compModel", Value::object());
  comp.set("Name", std::move(compNames));
  comp.set("Charge", std::move(compCharges));
  Value c0 = Value::object(), ct = Value::object(), s0 = Value::object(), st = Value::object();
  for (int k = 1; k <= n; ++k) {
    const Reactant& r = p.reactants[k];
    const std::string& name = names[static_cast<std::size_t>(k - 1)];
    // Hydrogen's start concentration comes from the titration's total hydrogen, the same place
    // reading put it.
    c0.set(name, Value::real((k == n ? p.titration.totalHydrogenMmol : r.totalMmol) / 1000.0));
    ct.set(name, Value::real(r.titrantMmol / 1000.0));
    s0.set(name, Value::real(r.totalSigmaMmol / 1000.0));
    st.set(name, Value::real(r.titrantSigmaMmol / 1000.0));
  }
  Value& conc = root.set("concModel", Value::object());
  conc.set("C0", std::move(c0));
  conc.set("CT", std::move(ct));
  conc.set("Sigma C0", std::move(s0));
  conc.set("Sigma CT", std::move(st));

  // The two species tables, every column present even when empty.
  auto table = [&](const char* key, const char* lgColumn, const auto& entries, const std::vector<int>& which,
                   bool soluble) {
    Table t;
    for (const char* column : {"Ignored", "Name", lgColumn, "Sigma", "Ref. Ionic Str.", "CGF", "DGF", "EGF"})
      t.column(column);
    for (const std::string& name : names) t.column(name);
    t.column("Ref. Comp.");
    for (std::size_t row = 0; row < which.size(); ++row) {
      const auto& e = entries[static_cast<std::size_t>(which[row])];
      const std::string key = rowKey(static_cast<int>(row));
      const ConstantCorrection correction = soluble ? formationCorrection(p, p.constants[which[row]])
                                                    : solubilityCorrection(p, p.solubilityProducts[which[row]]);
      // Solids are marked ignored exactly when solubility is off. Reading such a project back,
      // every solid being ignored keeps them all as solids out of use.
      t.column("Ignored").set(key, Value::flag(!soluble && !p.solubilityIncluded));
      t.column("Name").set(key, Value::string(speciesName(e.coefficients, names, n)));
      t.column(lgColumn).set(key, Value::real(lgOf(e.lgValue, correction)));
      t.column("Sigma").set(key, Value::real(e.sigma));
      // Per-constant activity parameters are written only under the extended equation with a
      // computed or reference strength. Under Davies or a fixed strength they are 0.
      const bool own = !davies && !fixed;
      t.column("Ref. Ionic Str.").set(key, Value::real(fixed ? 0.0 : e.activity.referenceIonicStrength));
      t.column("CGF").set(key, Value::real(own ? e.activity.c : 0.0));
      t.column("DGF").set(key, Value::real(own ? e.activity.d : 0.0));
      t.column("EGF").set(key, Value::real(own ? e.activity.e : 0.0));
      int reference = 0;
      for (int k = 1; k <= n; ++k) {
        t.column(names[static_cast<std::size_t>(k - 1)]).set(key, Value::integer(e.coefficients[k]));
        if (reference == 0 && e.coefficients[k] != 0) reference = k;
      }
      // The reference is the first reactant taking part, unless the document's reference reactant
      // takes part. Written rows have a non-zero coefficient, so the result is never 0.
      if (e.coefficients[d.referenceReactant] != 0) reference = d.referenceReactant;
      t.column("Ref. Comp.").set(key, Value::string(names[static_cast<std::size_t>(reference - 1)]));
    }
    root.set(key, std::move(t.value));
  };
  table("speciesModel", "LogB", p.constants, constants, true);
  table("solidSpeciesModel", "LogKs", p.solubilityProducts, solids, false);
  return outcome;
}

// ---- writing a project that was read ----

// Values alike as written: numbers to 12 digits (a range's end computed
// again), objects member by member in their order.
bool alike(const Value& a, const Value& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Value::Kind::Null: return true;
    case Value::Kind::Boolean: return a.boolean == b.boolean;
    case Value::Kind::Number:
      return a.number == b.number ||
             std::fabs(a.number - b.number) <= 1e-12 * std::max(std::fabs(a.number), std::fabs(b.number));
    case Value::Kind::Text: return a.text == b.text;
    case Value::Kind::Array:
      return a.items.size() == b.items.size() && std::equal(a.items.begin(), a.items.end(), b.items.begin(),
                                                            [](const Value& x, const Value& y) { return alike(x, y); });
    case Value::Kind::Object:
      return a.members.size() == b.members.size() &&
             std::equal(a.members.begin(), a.members.end(), b.members.begin(),
                        [](const auto& x, const auto& y) { return x.first == y.first && alike(x.second, y.second); });
  }
  return false;
}

// Whether a table {column: {row: value}} has the shape of another: as many
// columns, each with the same rows. Columns are compared by position (the
// first generation names three of them otherwise).
bool sameShape(const Value& a, const Value& b) {
  if (!a.isObject() || !b.isObject() || a.members.size() != b.members.size()) return false;
  for (std::size_t c = 0; c < a.members.size(); ++c) {
    const Value &x = a.members[c].second, &y = b.members[c].second;
    if (!x.isObject() || !y.isObject() || x.members.size() != y.members.size()) return false;
    for (std::size_t r = 0; r < x.members.size(); ++r)
      if (x.members[r].first != y.members[r].first) return false;
  }
  return true;
}

// A table of the project: as read where nothing in it changed; cell by cell
// where it has its shape as read; else as written now. False when it is
// written anew.
bool mergeTable(Value& project, const Value& asRead, const Value& now) {
  if (alike(asRead, now)) return true;
  if (!sameShape(project, asRead) || !sameShape(asRead, now)) {
    project = now;
    return false;
  }
  for (std::size_t c = 0; c < now.members.size(); ++c)
    for (std::size_t r = 0; r < now.members[c].second.members.size(); ++r) {
      const Value& cell = now.members[c].second.members[r].second;
      if (!alike(asRead.members[c].second.members[r].second, cell)) project.members[c].second.members[r].second = cell;
    }
  return true;
}

// The project that was read with what changed since put in. The file keeps
// its generation, its key order and the keys this program does not know; a
// changed component list makes it a project written anew.
Value mergedProject(const PyesOrigin& origin, const Value& now) {
  const Value& asRead = origin.asRead;
  const Value* compRead = asRead.find("compModel");
  const Value* compNow = now.find("compModel");
  // A different component list changes every table's columns, so the project is written wholly
  // anew.
  if (compRead == nullptr || compNow == nullptr || !alike(*compRead, *compNow)) return now;
  Value out = origin.project;
  // Matches read()'s generation 1 on a file that has an emode: a numeric emode and no measured
  // data.
  const bool firstGeneration = [&] {
    const Value* emode = out.find("emode");
    return out.find("potentiometry_data") == nullptr && emode != nullptr && emode->isNumber();
  }();
  for (const auto& [key, value] : now.members) {
    const Value* before = asRead.find(key);
    Value* kept = out.find(key);
    // A key missing from asRead counts as changed.
    const bool changed = before == nullptr || !alike(*before, value);
    if (kept == nullptr) {
      // A key the project did not have: the potentiometric data would
      // change its generation.
      if (changed && key != "potentiometry_data") out.set(key, value);
    } else if (key == "speciesModel" || key == "solidSpeciesModel" || key == "concModel") {
      // The concentration table has no count. A rewritten species or solid table takes its count
      // from the new project so the two agree.
      if (!mergeTable(*kept, *before, value) && key != "concModel") {
        // Written anew: its count follows (rows left out as read are gone).
        const Value* count = now.find(key == "speciesModel" ? "ns" : "np");
        if (count != nullptr) out.set(key == "speciesModel" ? "ns" : "np", *count);
      }
    } else if (changed) {
      // In the first generation the uncertainty switch is a number, 0 for on.
      if (key == "emode" && firstGeneration)
        *kept = Value::integer(value.boolean ? 0 : 1);
      else
        *kept = value;
    }
  }
  return out;
}

}  // namespace

// The notes of projectValue are returned even when the merge keeps the file's own values. The text
// ends with a newline after the JSON.
FileOutcome pyesProjectText(const ProblemDocument& d, std::string& text) {
  Value root;
  FileOutcome outcome = projectValue(d, root);
  if (!outcome.ok) return outcome;
  // A document read from a PyES project is merged into that project. Any other document is written
  // as built.
  if (d.pyesOrigin) root = mergedProject(*d.pyesOrigin, root);
  text = json::write(root, 4) + "\n";
  return outcome;
}

}  // namespace equivane
