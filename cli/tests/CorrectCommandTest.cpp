// "orvale correct": the correction windows' tables on standard output, their
// messages on standard error, and the exit status a script tests.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "OrvaleRunner.h"

namespace {

using orvaletest::orvale;

// What the tool wrote on standard error (standard output dropped), and its exit status.
orvaletest::Output errors(const std::string& arguments) {
  orvaletest::Output r;
  const std::string command = std::string(ORVALE_EXECUTABLE) + " " + arguments + " 2>&1 >/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(CorrectCommand, IonicPrintsTheFifteenLineTable) {
  // lg K1 8.22 of copper(II) glycinate at 25 °C and 0.1 M, the defaults zM = 2, zL = −1, type 1: Δz² = −4,
  // w = 298.1 × 0.001714 × −4 = −2.0437736, lg K0 = 8.22 + 2.0437736 × 0.2102531 = 8.6497097; each line
  // lg K0 + w (√I/(1 + √I) − 0.3 I).
  const auto r = orvale("correct ionic --lgk 8.22 --temp 25 --strength 0.1");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "0.00000 M          8.65\n"
            "0.00003 M          8.64\n"
            "0.00010 M          8.63\n"
            "0.00031 M          8.61\n"
            "0.00100 M          8.59\n"
            "0.00310 M          8.54\n"
            "0.01000 M          8.47\n"
            "0.03100 M          8.36\n"
            "   0.10 M          8.22\n"
            "   0.20 M          8.14\n"
            "   0.30 M          8.11\n"
            "   0.40 M          8.10\n"
            "   0.50 M          8.11\n"
            "   0.65 M          8.14\n"
            "   1.00 M          8.24\n");
  // Type 12 (K2 of H2L) with zL = −2: Δz² = (0)² − (−1)² − 1 = −2, w = 298.1 × 0.001714 × −2 = −1.0218868;
  // from 0 M: lg K0 = 4.5; at 1 M 4.5 − 1.0218868 × 0.2 = 4.2956226.
  const auto typed = orvale("correct ionic --lgk 4.5 --temp 25 --strength 0 --type 12 --ligand-charge -2");
  ASSERT_EQ(typed.status, 0);
  EXPECT_EQ(typed.out.substr(0, 24), "0.00000 M          4.50\n");
  EXPECT_EQ(typed.out.substr(typed.out.size() - 24), "   1.00 M          4.30\n");
  // A trivalent metal: type 1 with zM = 3, zL = −1: Δz² = (2)² − 9 − 1 = −6, w = −3.0656604; from 0.1 M:
  // lg K0 = 8 + 3.0656604 × 0.2102531 = 8.6445645.
  EXPECT_EQ(orvale("correct ionic --lgk 8 --temp 25 --strength 0.1 --metal-charge 3").out.substr(0, 24),
            "0.00000 M          8.64\n");
}

TEST(CorrectCommand, TemperaturePrintsTheFiveTemperatures) {
  // t = 25, lg K1 5.00, ΔH −20 kJ/mol: T = 268.1 .. 328.1 K against Tref = 298.15 K,
  // 5 + 20000 / 19.1482935 × (1/T − 1/Tref) = 5.3927, 5.1862, 5.0006, 4.8327, 4.6802.
  const auto r = orvale("correct temperature --lgk 5.00 --temp 25 --dh -20");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "   -5\u00B0C      5.39\n"
            "   10\u00B0C      5.19\n"
            "   25\u00B0C      5.00\n"
            "   40\u00B0C      4.83\n"
            "   55\u00B0C      4.68\n");
}

TEST(CorrectCommand, RefusedInputGivesTheWindowsMessagesAndStatusTwo) {
  const struct {
    const char* arguments;
    int status;
    const char* message;
  } cases[] = {
      {"correct ionic --lgk 8.22 --temp 25 --strength 0.302", 2,
       "Davies equation cannot be used reliably above 0.1 M,\n certainly not above 0.3 M\n"},
      {"correct ionic --lgk 8.22 --temp 25 --strength 0,1", 2, "Ionic Strength MUST have a value!\n"},
      {"correct ionic --lgk 8.22 --temp 25 --strength -0.1", 2, "Ionic Strength MUST have a value!\n"},
      {"correct ionic --lgk 8,22 --temp 25 --strength 0.1", 2, "Lg K MUST have a value!\n"},
      {"correct ionic --lgk abc --temp 25 --strength 0.1", 2, "Lg K MUST have a value!\n"},
      // A temperature that is no number is warned of; the table is still made at 25 °C.
      {"correct ionic --lgk 8.22 --temp '25?' --strength 0.1", 0, "No temperature given; 25 C assumed!\n"},
      {"correct ionic --lgk 8.22 --strength 0.1", 0, "No temperature given; 25 C assumed!\n"},
      {"correct ionic --lgk 8.22 --temp 25 --strength 0.1 --type 14", 2,
       "orvale correct: --type must be a whole number from 1 to 13\n"},
      {"correct ionic --lgk 8.22 --temp 25 --strength 0.1 --metal-charge 0", 2,
       "orvale correct: --metal-charge must be a whole number from 1 to 4\n"},
      {"correct ionic --lgk 8.22 --temp 25 --strength 0.1 --ligand-charge -1.5", 2,
       "orvale correct: --ligand-charge must be a whole number from -6 to 2\n"},
      {"correct temperature --lgk 5 --temp 25", 2, "DH must be a valid number\n"},
      {"correct temperature --lgk 5 --temp 25 --dh -2,5", 2, "DH must be a valid number\n"},
      {"correct temperature --lgk ca.5 --temp 25 --dh -20", 2, "lg K must be a valid number\n"},
      {"correct temperature --lgk 5 --temp 2,5 --dh x", 2, "Temperature must be a valid number\n"},
      {"correct temperature --lgk 5 --temp -250 --dh -20", 2, "Temperature must be a valid number\n"},
  };
  for (const auto& c : cases) {
    const auto r = errors(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments;
    EXPECT_EQ(r.out, c.message) << c.arguments;
  }
  // Nothing on standard output when refused.
  EXPECT_EQ(orvale("correct ionic --lgk 8.22 --temp 25 --strength 0.5").out, "");
  // Unknown options and corrections: the usage, status 2.
  EXPECT_EQ(orvale("correct ionic --lgk 8.22 --temp 25 --strength 0.1 --charge 2").status, 2);
  EXPECT_EQ(orvale("correct ionic --lgk").status, 2);
  EXPECT_EQ(orvale("correct pressure --lgk 8").status, 2);
  EXPECT_EQ(orvale("correct --help").status, 0);
}

}  // namespace
