// "orvale library" end to end: adding from molfiles and SD files, the listing
// lines, refusals, erasing down to no library at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "OrvaleRunner.h"

namespace fs = std::filesystem;
using orvaletest::orvale;
using orvaletest::Output;

namespace {

// Two records: ethylenediamine (named) and a nameless water.
constexpr const char* kTwoRecords =
    "ethylenediamine\n\n\n  4  3  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 N   0  0\n    1.2990    0.7500    0.0000 C   0  0\n"
    "    2.5981    0.0000    0.0000 C   0  0\n    3.8971    0.7500    0.0000 N   0  0\n"
    "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\nM  END\n$$$$\n"
    "\n\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 O   0  0\n    0.9572    0.0000    0.0000 H   0  0\n"
    "   -0.2400    0.9266    0.0000 H   0  0\n  1  2  1  0\n  1  3  1  0\nM  END\n$$$$\n";

}  // namespace

TEST(LibraryCommand, AddListAndErase) {
  // A per-process directory keeps concurrent runs apart; remove_all first clears any leftover from
  // a run with the same pid.
  const fs::path dir = fs::temp_directory_path() / ("orvale-library-command-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string sdf = (dir / "in.sdf").string();
  std::ofstream(sdf) << kTwoRecords;
  const std::string library = (dir / "StrucLibrary.sdf").string();
  const std::string lib = "library ";

  // Without --record, the first record is added under its title line's name.
  Output r = orvale(lib + "add " + library + " " + sdf);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "message: Added ethylenediamine to library\n");
  r = orvale(lib + "add " + library + " " + sdf + " --record 2");
  EXPECT_EQ(r.out, "message: Added Unnamed Structure to library\n") << "a nameless structure gets the dialog's name";
  // The name given is trimmed of its blanks before use and before the duplicate check.
  r = orvale(lib + "add " + library + " " + sdf + " --record 2 --name ' water '");
  EXPECT_EQ(r.out, "message: Added water to library\n");
  r = orvale(lib + "add " + library + " " + sdf + " --name diamine");
  // A refused add exits with 1, a result that says no, rather than a usage error.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "message: Library already contains diamine\n");
  r = orvale(lib + "add " + library + " " + sdf + " --name '  '");
  EXPECT_EQ(r.out, "message: You must have a name for your structure !\n");

  r = orvale(lib + "list " + library);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "0\t1\t1\tethylenediamine\n"
            "1\t2\t14\tUnnamed Structure\n"
            "2\t3\t25\twater\n");
  EXPECT_FALSE(fs::exists(dir / "NewStrucLibrary.sdf"));

  r = orvale(lib + "remove " + library + " 'Unnamed Structure'");
  EXPECT_EQ(r.out, "message: Erased Unnamed Structure from library\n");
  // After a removal, positions and records renumber and water's first line moves up to 14.
  EXPECT_EQ(orvale(lib + "list " + library).out, "0\t1\t1\tethylenediamine\n1\t2\t14\twater\n");
  r = orvale(lib + "remove " + library + " benzene");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "message: No structure has been highlighted for removal from the library\n");
  EXPECT_EQ(orvale(lib + "remove " + library + " --record 2").status, 0);
  // Removing the last structure deletes the library file itself, after which listing it fails with
  // status 1.
  r = orvale(lib + "remove " + library + " --record 1");
  EXPECT_EQ(r.out, "message: Your library file is empty and will be deleted\n");
  EXPECT_FALSE(fs::exists(library));
  EXPECT_EQ(orvale(lib + "list " + library).status, 1);

  // A damaged library lists what comes before the damage.
  std::ofstream(library) << "glycol\n9\n\n  2  1\n         0         0           O\n"
                            "       1.5         0           O\n  1  2  1\nM  END\n$$$$\nbroken\n99\n";
  r = orvale(lib + "list " + library);
  EXPECT_EQ(r.out, "0\t1\t1\tglycol\nmessage: The structure library " + library +
                       " is damaged at line 10; only the structures before it can be used\n");

  // Missing library path, unknown action and missing input file are usage errors, status 2.
  EXPECT_EQ(orvale(lib + "list").status, 2);
  EXPECT_EQ(orvale(lib + "shuffle " + library).status, 2);
  EXPECT_EQ(orvale(lib + "add " + library).status, 2);
  // The directory is removed only when the test reaches its end; EXPECT failures do not stop it
  // before here.
  fs::remove_all(dir);
}
