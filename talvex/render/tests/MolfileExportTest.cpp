// The viewer's molfile export of a ligand record.
#include <gtest/gtest.h>

#include "talvex/render/MolfileExport.h"

using talvex::render::ligandMolfileText;

TEST(LigandMolfileText, LinesFromTheRecord) {
  // Glycine as stored: two atom lines, one bond line, then the connection table.
  const std::string struc =
      "    0.0000    0.0000    0.0000 N   0  0  0  0  0  0\r\n"
      "    1.2990    0.7500    0.0000 C   0  0  0  0  0  0\r\n"
      "  1  2  1  0\r\n"
      "2,2\r\n"
      "1,2,\r\n";
  const std::string text = ligandMolfileText({"C2H5NO2   ", " Gly      ", "  2", "  1", struc});
  EXPECT_EQ(text,
            "C2H5NO2  Gly\r\n"
            " Orvale\r\n"
            " \r\n"
            "  2  1\r\n"
            "    0.0000    0.0000    0.0000 N   0  0  0  0  0  0\r\n"
            "    1.2990    0.7500    0.0000 C   0  0  0  0  0  0\r\n"
            "  1  2  1  0\r\n"
            "M  END\r\n");
}

TEST(LigandMolfileText, TitleCutAndShortStructureText) {
  const std::string longName(60, 'x');
  const std::string text = ligandMolfileText({"C10H16N2O8", longName, "12", "  3", "a\nb\r\n"});
  // "C10H16N2O8" + 2 blanks + 28 of the name's characters.
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "C10H16N2O8  " + std::string(28, 'x'));
  EXPECT_NE(text.find(" 12  3\r\na\r\nb\r\nM  END\r\n"), std::string::npos) << text;
  // No structure: the counts are 0 and only "M  END" follows.
  EXPECT_EQ(ligandMolfileText({"", "", "  0", "", ""}), "  \r\n Orvale\r\n \r\n  0  0\r\nM  END\r\n");
}
