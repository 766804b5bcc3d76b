// Small problems for the engine tests, written as .spc text.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "equivane/SpecSubs.h"

namespace equivane::testing {

// Reads .spc text (lines separated by "\n") and establishes the numeric
// values as the window does before a calculation.
inline SpeciationProblem loadProblem(const std::string& text) {
  SpeciationProblem p;
  const ReadOutcome read = readSpcText(p, text);
  EXPECT_TRUE(read.ok) << read.message;
  EXPECT_EQ(establishValues(p), "");
  buildFormulas(p);
  return p;
}

inline SweepSettings phSweep(double from, double to, int points = 201) {
  SweepSettings s;
  s.mode = CalculationMode::PhRange;
  s.x0 = from;
  s.dx = (to - from) / (points - 1);
  s.points = points;
  return s;
}

inline SweepSettings titrationSweep(double fromMl, double toMl, int points) {
  SweepSettings s = phSweep(fromMl, toMl, points);
  s.mode = CalculationMode::Titration;
  return s;
}

// The folder of other programs' files beside the repository
// (shared/formats), or "" when it is absent; ORVALE_SHARED_DIR in the
// environment names another place.
inline std::string sharedFormats() {
  const char* named = std::getenv("ORVALE_SHARED_DIR");
  const std::filesystem::path folder = std::filesystem::path(named && *named ? named : ORVALE_SHARED_DIR) / "formats";
  return std::filesystem::is_directory(folder) ? folder.string() : std::string();
}

// A PyES example of the shared files (shared/formats/pyes/examples), or ""
// when they are absent.
inline std::string pyesExample(const char* name) {
  const std::string shared = sharedFormats();
  return shared.empty() ? std::string() : shared + "/pyes/examples/" + name;
}
inline constexpr const char* kNoPyesExamples =
    "no ../shared/formats beside the repository: the PyES examples are not there";

}  // namespace equivane::testing
