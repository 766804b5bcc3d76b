// The equilibrium of a Spana system at one point: every component has either
// a fixed lg activity (LA, LAV, and the solid components) or a total (T, TV,
// LTV); the solver finds the free activities of the components with a total,
// the concentrations of the complexes and the amounts of the solids that are
// present, by Newton's method on the mass balances and the solids'
// saturations, choosing the solids by their saturation indices. Activities
// are concentrations (no activity coefficients: the files set no ionic
// strength). Gases take no part.
//
// Each point starts from the last point's solution when that one was found
// (or from a caller's guess of the activities), so that a sweep or a grid
// walked in order costs a few Newton steps a point.
// Nothing is allocated while solving, but for the first point after the
// components with a total changed.
#pragma once

#include <string>
#include <vector>

#include "equivane/SpanaFile.h"

namespace equivane {

class SpanaSolver {
 public:
  static constexpr double kLn10 = 2.302585092994046;
  // A mass balance holds when its residual is below this fraction of the
  // sum of its terms' sizes; a solid's saturation within this (ln units).
  static constexpr double kRelativeTolerance = 1e-11;
  static constexpr double kSaturationTolerance = 1e-9;
  static constexpr int kIterationLimit = 200;
  static constexpr int kPhaseChangeLimit = 40;

  // Takes the system's components, complexes (gases left out) and solids;
  // the concentrations are set per point. Returns "" or why it cannot.
  [[nodiscard]] std::string prepare(const SpanaSystem& system);

  // The point's conditions: a fixed lg activity, or a total (mol/L).
  void setLogActivity(int component, double lgActivity);
  void setTotal(int component, double total);
  void setLogTotal(int component, double lgTotal);
  // Solves the point; false when it did not converge (the values are then
  // those of the last iterate).
  [[nodiscard]] bool solve();
  // The mass balances' tolerance, relative as kRelativeTolerance, and the
  // solids' saturations' in ln units (never below kSaturationTolerance).
  void setTolerance(double relative) { tolerance_ = relative; }
  // Forgets the last solution: the next point starts from scratch.
  void reset() { warm_ = false; }
  // Where the next point starts for a component with a total, in place of
  // the last solution's value (a guess: without a last solution it is not
  // taken, and a start that fails is made again from scratch).
  void guessLogActivity(int component, double lgActivity);
  // Where the next point starts for the solids: which are present, and
  // their amounts (a guess, taken as guessLogActivity's).
  void guessSolids(const char* present, const double* amounts);

  int components() const { return na_; }
  int complexes() const { return static_cast<int>(complexIndex_.size()); }  // gases left out
  int solids() const { return nf_; }
  // Index into the system's complexes of complex j of this solver.
  int complexOfSystem(int j) const { return complexIndex_[static_cast<std::size_t>(j)]; }

  double lgActivity(int component) const { return lnA_[static_cast<std::size_t>(component)] / kLn10; }
  double activity(int component) const { return a_[static_cast<std::size_t>(component)]; }
  double complexConcentration(int j) const { return c_[static_cast<std::size_t>(j)]; }
  double solidAmount(int s) const { return n_[static_cast<std::size_t>(s)]; }  // mol/L of solution; 0 when absent
  bool solidPresent(int s) const { return present_[static_cast<std::size_t>(s)] != 0; }
  // The solid components' amounts: total minus what dissolved.
  double solidComponentAmount(int component) const;
  // A solid's saturation index (lg): lg K + sum of coefficient * lg activity.
  double saturationIndex(int s) const;
  // Coefficients.
  double complexCoefficient(int j, int component) const {
    return p_[static_cast<std::size_t>(j) * static_cast<std::size_t>(na_) + static_cast<std::size_t>(component)];
  }
  double solidCoefficient(int s, int component) const {
    return q_[static_cast<std::size_t>(s) * static_cast<std::size_t>(na_) + static_cast<std::size_t>(component)];
  }
  bool isSolidComponent(int component) const { return solidComponent_[static_cast<std::size_t>(component)] != 0; }
  bool hasTotal(int component) const { return !fixed_[static_cast<std::size_t>(component)]; }
  // The total of a component: as set, or for one with a fixed activity what
  // the solution holds (free, in complexes and in solids).
  double total(int component) const;
  // What of the component is dissolved: free plus in complexes, positive
  // terms only.
  double dissolved(int component) const;
  int iterations() const { return iterations_; }

 private:
  void setTotal(int component, double total, double lnTotal);
  void computeSpecies();
  double residuals();  // fills r_, returns the scaled norm
  bool newton();
  bool solveLinear(int size);
  bool phaseSelection();

  int na_ = 0, nf_ = 0;
  std::vector<int> complexIndex_;
  std::vector<double> lnK_, p_;          // complexes: ln K, coefficients (row-major by complex)
  std::vector<double> K_;                // and K
  std::vector<char> wholeCoefficients_;  // whose coefficients are whole and small, K in range
  struct Term {
    std::size_t component;
    double coefficient;
    int power;         // the coefficient, where it is whole and small (else 0)
    std::size_t slot;  // where that power of the component's activity is in powers_
  };
  // The largest whole coefficient a complex's concentration is multiplied
  // out with (beyond it, exp of the ln sum).
  static constexpr int kPowerTableReach = 12;
  std::vector<Term> terms_;                         // the complexes' non-zero coefficients, complex after complex
  std::vector<std::size_t> termStart_;              // complex j's terms: [termStart_[j], termStart_[j + 1])
  std::vector<int> mostPower_, mostNegativePower_;  // per component, the largest whole power used
  std::vector<double> powers_;    // per component, its activity to the powers -reach..reach, made per point
  std::vector<double> lnKs_, q_;  // solids
  std::vector<char> fixed_, solidComponent_;
  std::vector<char> carriedOnlyPositively_;  // no complex or solid has a negative coefficient of it
  std::vector<double> lnA_, a_, T_;
  std::vector<double> c_, n_;
  std::vector<char> present_, excluded_;
  std::vector<int> freeIndex_;  // unknown m -> component
  std::vector<int> unknownOf_;  // component -> unknown, -1 for a fixed one
  // Made when the components with a total change: each complex's terms in
  // the components with a fixed activity and in those with a total; per
  // unknown, the complexes holding it; per pair of unknowns (u <= w), the
  // product of their coefficients in each complex holding both, for the
  // Jacobian.
  std::vector<Term> fixedTerms_, freeTerms_;
  std::vector<std::size_t> fixedTermStart_, freeTermStart_;
  std::vector<double> freeReach_;  // the sum of a complex's |coefficients| of unknowns
  struct Entry {
    std::size_t complex;
    double value, size;  // size: |value|
  };
  std::vector<Entry> balance_, pairs_;
  std::vector<std::size_t> balanceStart_, pairStart_;  // pairs of u and w: [pairStart_[u * m + w], ... + 1)
  bool structureChanged_ = true;
  void makeStructure();
  // Made per point from the fixed activities: each complex's ln K plus its
  // fixed terms, the bound on that sum's partial sums, and K times the fixed
  // activities' powers (where its coefficients are whole).
  std::vector<double> fixedLn_, fixedReach_, fixedFactor_;
  void makeFixedPart();
  std::vector<double> lnT_;        // ln of each total, where positive
  std::vector<int> presentIndex_;  // present solids, in order
  std::vector<double> r_, scale_, J_, delta_, lnASaved_, nSaved_;
  bool warm_ = false;
  int iterations_ = 0;
  double tolerance_ = kRelativeTolerance;
};

}  // namespace equivane
