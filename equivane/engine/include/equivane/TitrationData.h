// Measured titrations for refining constants: each titration's start
// solution and titrant, its electrode, the standard deviations of its
// readings and volumes, and its points (titrant volume added, emf or pH);
// which constants, totals and electrode potentials are to be refined. A
// curve comes from a CSV file ("mL,emf" or "mL,pH") or from the
// potentiometric data of a PyES project or of the own problem file (.spj).
//
// Reactant arrays are 1-based like the problem's: index k is reactant k,
// hydrogen the last (n).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "equivane/SpeciationProblem.h"

namespace equivane {

enum class ReadingKind {
  Emf,  // mV: E = E0 + slope lg[X] + ja [H] + jb [OH]
  Ph    // -lg of the electroactive reactant's free concentration, read directly
};

// The most points a titration holds.
inline constexpr std::size_t kMaxTitrationPoints = 100000;

struct TitrationPoint {
  double volume = 0.0;   // titrant added, mL
  double reading = 0.0;  // mV or pH
  bool ignored = false;  // kept in the data, left out of the fit
};

struct Titration {
  std::string name;
  double startVolume = 25.0;                                 // mL in the vessel before any titrant
  std::array<double, kMaxReactants + 1> startMmol{};         // analytical totals in the vessel, mmol/L
  std::array<double, kMaxReactants + 1> titrantMmol{};       // in the titrant; hydrogen's negative for a base
  std::array<double, kMaxReactants + 1> startSigmaMmol{};    // their standard deviations, kept
  std::array<double, kMaxReactants + 1> titrantSigmaMmol{};  //   and written back
  ReadingKind kind = ReadingKind::Emf;
  double e0 = 400.0;     // mV
  double slope = 59.16;  // mV per decade of the electroactive reactant's free concentration
  double ja = 0.0;       // junction terms, mV L/mol, times [H] and [OH]
  double jb = 0.0;
  int electroactive = 0;       // the reactant the electrode senses, 1..n (0: hydrogen)
  double emfSigma = 0.1;       // standard deviation of a reading (mV, or pH units for pH data)
  double volumeSigma = 0.002;  // of a volume, mL
  // The range of pX (-lg of the electroactive reactant's free concentration)
  // the electrode reads; a reading outside it is refused.
  double pxLow = 0.0, pxHigh = 14.0;
  std::array<bool, kMaxReactants + 1> refineStart{};  // start totals to refine
  bool refineE0 = false;
  std::vector<TitrationPoint> points;
  // What a PyES project holds beyond these, kept to be written back: the
  // background ions (mol/L), the pX ranges, and the weight and pX columns
  // of the points.
  double backgroundStart = 0.0, backgroundTitrant = 0.0;
  std::string pxRanges = "[]";  // as the project's JSON has them
  std::vector<double> pointWeights, pointPx;
};

struct PotentiometryData {
  std::vector<Titration> titrations;
  std::array<bool, kMaxSpecies + 1> refineBeta{};  // by constant j
  int weightsMode = 0;                             // PyES's choice of weights, kept
};

// A titration of the problem's own start solution and titrant (the
// reactants' totals and titrant concentrations, hydrogen's start total from
// the titration settings), without points; the electrode reads hydrogen.
Titration titrationFromProblem(const SpeciationProblem& problem);

// The electroactive reactant of a titration of an n-reactant problem (1..n).
int electroactiveReactant(const Titration& titration, int n);

// Reads a curve: a header line naming the columns ("mL,emf", "mL,mV" or
// "mL,pH", case ignored; commas, semicolons or tabs between them), then one
// line per point. Blank lines and lines starting with '#' are skipped. Sets
// the titration's points and kind; on failure returns false with a message
// naming the file and the line, and leaves the titration as it was.
[[nodiscard]] bool readTitrationCsv(std::string_view text, const std::string& name, Titration& titration,
                                    std::string& error);
// The points as the CSV text the reader takes.
std::string titrationCsv(const Titration& titration);

}  // namespace equivane
