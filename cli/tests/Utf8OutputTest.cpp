// Standard output in UTF-8: the tables' Windows-1252 bytes converted, UTF-8
// kept, a sequence cut between two writes joined; end to end, a structure
// library's Windows-1252 name listed in UTF-8 while the file keeps its bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "OrvaleRunner.h"
#include "Utf8Output.h"

namespace fs = std::filesystem;

TEST(Utf8Output, ConvertsWhatIsNotUtf8AndJoinsCutSequences) {
  const struct {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"ASCII", "Cu2+ glycine\n", "Cu2+ glycine\n"},
      {"Windows-1252 a-umlaut", "ne\xe4\n", "ne\xc3\xa4\n"},
      {"UTF-8 kept", "ne\xc3\xa4 \xe2\x82\xac \xf0\x9f\x98\x80", "ne\xc3\xa4 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"euro and degree", "\x80 25\xb0", "\xe2\x82\xac 25\xc2\xb0"},
      {"a byte Windows-1252 leaves undefined", "\x81", "\xef\xbf\xbd"},
      {"an overlong form is not UTF-8", "\xc0\x80", "\xc3\x80\xe2\x82\xac"},
      {"a lead byte before ASCII",
       "\xc3"
       "A",
       "\xc3\x83"
       "A"},
      {"a surrogate is not UTF-8", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},
  };
  for (const auto& c : cases) {
    // A fresh converter for each case, so bytes held back in one case cannot reach the next.
    orvale::Utf8Converter converter;
    // Appending finish() flushes any sequence still incomplete at the end of the input.
    EXPECT_EQ(converter.convert(c.in) + converter.finish(), c.out) << c.what;
  }
  // One converter across several calls checks that bytes held at the end of one call are joined to
  // the next call's bytes.
  orvale::Utf8Converter converter;
  EXPECT_EQ(converter.convert("ne\xc3"), "ne") << "the lead byte waits for the rest";
  EXPECT_EQ(converter.convert("\xa4!\n"), "\xc3\xa4!\n");
  // An incomplete sequence at the very end yields nothing until more bytes or finish() arrive.
  EXPECT_EQ(converter.convert("\xe2\x82"), "");
  EXPECT_EQ(converter.finish(), "\xc3\xa2\xe2\x80\x9a") << "what never completed is Windows-1252";
}

TEST(Utf8Output, ALibraryNameIsListedInUtf8AndTheFileKeepsItsBytes) {
  // The process id in the name keeps parallel runs apart; removing the directory first clears what
  // an interrupted run left behind.
  const fs::path dir = fs::temp_directory_path() / ("orvale-utf8-output-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path molfile = dir / "in.mol";
  // A two-atom molfile whose name line holds three bytes, so that the name can later be
  // overwritten in place.
  std::ofstream(molfile) << "nea\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                            "    0.0000    0.0000    0.0000 N   0  0\n    1.2990    0.7500    0.0000 C   0  0\n"
                            "  1  2  1  0\nM  END\n";
  const fs::path library = dir / "StrucLibrary.sdf";
  // The remaining steps read the library file, so the test stops if adding fails.
  ASSERT_EQ(orvaletest::orvale("library add " + library.string() + " " + molfile.string()).status, 0);
  // The entry's name as the query program saves it: Windows-1252.
  std::string bytes = orvaletest::fileText(library);
  // rfind at position 0 checks that the file begins with the name followed by a CRLF line end.
  ASSERT_EQ(bytes.rfind("nea\r\n", 0), 0u) << bytes;
  // Three bytes replace three bytes, so the rest of the file stays byte for byte the same.
  bytes.replace(0, 3, "ne\xe4");
  // Binary mode keeps the stream from translating the file's line ends.
  std::ofstream(library, std::ios::binary | std::ios::trunc) << bytes;

  orvaletest::Output r = orvaletest::orvale("library list " + library.string());
  EXPECT_EQ(r.status, 0);
  // Only the name is converted for output; the fields before it stay as written.
  EXPECT_EQ(r.out, "0\t1\t1\tne\xc3\xa4\n");
  r = orvaletest::orvale("library list " + library.string() + " --json");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\"ne\xc3\xa4\""), std::string::npos) << r.out;
  // Compared with the bytes written above, so listing must not rewrite the file.
  EXPECT_EQ(orvaletest::fileText(library), bytes) << "listing leaves the file alone";
  fs::remove_all(dir);
}
