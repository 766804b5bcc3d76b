// "orvale metals" end to end on the tiny demo database: messages, summary and
// list lines as a script sees them, and the refusal of bad options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "OrvaleRunner.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;

class MetalsCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    start_ = fs::temp_directory_path() / ("orvale-metals-command-" + std::to_string(::getpid()));
    fs::remove_all(start_);
    ASSERT_EQ(orvale("makedb --tiny " + start_.string()).status, 0);
  }
  static void TearDownTestSuite() { fs::remove_all(start_); }
  static Output metals(const std::string& options) { return orvale("metals --db " + start_.string() + " " + options); }
  static fs::path start_;
};
fs::path MetalsCommand::start_;

// The list lines are the stored MFORM values, 20 characters wide.
std::string line(const std::string& mform) { return mform + std::string(20 - mform.size(), ' ') + "\n"; }

TEST_F(MetalsCommand, PrintsMessagesSummaryAndListLines) {
  struct Case {
    const char* options;
    std::string out;
    int status = 0;  // 1 when the list stays empty
  };
  const Case cases[] = {
      {"--names cu", "List contains 2 metals for name : cu\n" + line("Cu+") + line("Cu++")},
      {"--names 'Cu,,Zn'", "message: No metal specification to match !\nList contains 2 metals for name : Cu,,Zn\n" +
                               line("Cu+") + line("Cu++")},
      {"--names Xe", "message: No metals were added to the list\nList contains no metals for name : Xe\n", 1},
      {"--group hd --names Zn",
       "message: Clear metal list ? Confirm by clicking Yes now ...\n"
       // The group's description has no leading blank: the memo reads "forgroup".
       "List contains 3 metals forgroup : Hydrogen/Deuterium  &  name : Zn (added 1)\n" +
           line("H+") + line("D+") + line("Zn++")},
      {"--group hd --names Zn --answer yes",
       "message: Clear metal list ? Confirm by clicking Yes now ...\nList contains 1 metal for name : Zn\n" +
           line("Zn++")},
      {"--group own --own-group '/C1Zn/'",
       "2 metals in list matching : group : Own Metals\n" + line("Cu+") + line("Zn++")},
      {"--group own --own-group '/C1Z/'", "message: Your own metal group is empty\n\n", 1},
      {"--group any", "You have selected all metal ions\n"},
      // The demo metals carry their groups' codes, the alkaline earths' " 8" and " 5" with a blank.
      {"--group lanthanides", "11 metals in list matching : group : Lanthanides\n" + line("La+++") + line("Ce+++") +
                                  line("Nd+++") + line("Sm+++") + line("Eu+++") + line("Gd+++") + line("Tb+++") +
                                  line("Dy+++") + line("Er+++") + line("Yb+++") + line("Lu+++")},
      {"--group alkali", "5 metals in list matching : group : Alkali Metals\n" + line("Li+") + line("Na+") +
                             line("K+") + line("Rb+") + line("Cs+")},
      {"--group alkaline-earths", "5 metals in list matching : group : Alkaline Earths\n" + line("Be++") +
                                      line("Mg++") + line("Ca++") + line("Sr++") + line("Ba++")},
  };
  for (const Case& c : cases) {
    const Output r = metals(c.options);
    EXPECT_EQ(r.status, c.status) << c.options;
    EXPECT_EQ(r.out, c.out) << c.options;
  }
}

TEST_F(MetalsCommand, RefusesBadOptions) {
  for (const char* options : {"--group metals", "--names 'Cu;Zn'", "--names", "--answer maybe --names Cu", ""}) {
    const Output r = metals(options);
    EXPECT_EQ(r.status, 2) << options;
    EXPECT_EQ(r.out, "") << options;
  }
}

}  // namespace
