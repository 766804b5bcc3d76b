// "orvale references" end to end on the tiny demo database: messages, the
// summary and the list lines as a script sees them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "OrvaleRunner.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;

}  // namespace

TEST(ReferencesCommand, PrintsMessagesSummaryAndListLines) {
  const fs::path start = fs::temp_directory_path() / ("orvale-references-cmd-" + std::to_string(::getpid()));
  fs::remove_all(start);
  ASSERT_EQ(orvale("makedb --tiny " + start.string()).status, 0);
  const std::string db = " --db " + start.string();

  Output r = orvale("references" + db + " --journal talanta --short-ref 1974 --years 1990 --method exact");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "message: You cannot do an exact search in the journal field of the reference file \n"
            "         Matching at the start instead ....\n"
            "message: You have entered a short reference - the year range will be ignored\n"
            "message: Only the journal will be matched at the start\n"
            "List contains 1 reference for  journal : talanta*  sh.ref : 1974*\n"
            "1974SVa  Talanta, 21, 53                           Sabatini A., Vacca A., Gans P.          \n");

  // "1974-76" is read as the page's year box reads it.
  r = orvale("references" + db + " --years 1974-76");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "List contains 2 references for  yr.range : 1974-1976");

  // The author window's authors are listed and accepted.
  r = orvale("references" + db + " --author sabatini --method start");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("author: Sabatini A.                    (3 references : from 1974SVa to 1996GSa)\n"
                       "List contains 3 references for  author : sabatini*\n"),
            std::string::npos)
      << r.out;

  // What the boxes cannot hold, the command refuses; so the mini edition.
  EXPECT_EQ(orvale("references" + db + " --short-ref 19x").status, 2);
  EXPECT_EQ(orvale("references" + db + " --years 1990/94").status, 2);
  EXPECT_EQ(orvale("references" + db + " --edition mini --journal x").status, 2);
  r = orvale("references" + db);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "message: No reference specification to match !\n");
  fs::remove_all(start / "OrvaleQuery");
  EXPECT_EQ(orvale("references" + db + " --journal x").status, 2);
  fs::remove_all(start);
}
