/*
 * Checks readExportText against the fixture exports: every field of both editions, lines a
 * fixed-width print wrapped, and lines that fit nowhere, as well as textFileLines' handling of
 * encodings. The helpers turn fixture strings into Windows-1252 SourceLine values numbered from 1
 * and run the reader expecting success. They also render the unplaced lines as text, so a failing
 * comparison shows them all.
 */
#include "talvex/importer/ExportReader.h"

#include <gtest/gtest.h>

#include "ExportFixtures.h"
#include "pdftext/FixedPitchPdf.h"

namespace {

using namespace talvex::importer;
using talvex::importer::testing::fullExportLines;
using talvex::importer::testing::miniExportLines;

// Line numbers are 1-based because the unplaced-line messages quote them.
std::vector<SourceLine> sourceLines(const std::vector<std::string>& texts) {
  std::vector<SourceLine> lines;
  for (std::size_t i = 0; i < texts.size(); ++i)
    lines.push_back({windows1252FromUtf8(texts[i]), static_cast<int>(i + 1), 0});
  return lines;
}

// A printWidth of 0 is the default used for plain text exports; a failed read is reported, but out
// is still returned.
ExportText read(const std::vector<std::string>& texts, std::size_t printWidth = 0) {
  ExportText out;
  std::string error;
  EXPECT_TRUE(readExportText(sourceLines(texts), "fixture.txt", {printWidth}, out, error)) << error;
  return out;
}

// Each entry's line index picks the source line for its location; an empty result means every line
// was placed.
std::string unplacedText(const ExportText& t) {
  std::string s;
  for (const auto& u : t.unplaced) s += whereText(t.lines[static_cast<std::size_t>(u.line)]) + ": " + u.why + "\n";
  return s;
}

TEST(ExportReader, EveryFieldOfTheFullEditionsLines) {
  const ExportText t = read(fullExportLines());
  EXPECT_EQ(unplacedText(t), "");
  EXPECT_EQ(t.edition, talvex::db::Edition::Full);
  EXPECT_EQ(t.dataVersion, "4.62");
  ASSERT_EQ(t.sections.size(), 2u);
  EXPECT_EQ(t.sections[0].declared, 4);
  ASSERT_EQ(t.sections[0].experiments.size(), 4u);
  EXPECT_EQ(t.sections[1].declared, 1);

  ASSERT_EQ(t.ligands.size(), 3u);
  // Ligands come in order of appearance, so index 1 is the second ligand block.
  const ExportLigand& gly = t.ligands[1];
  EXPECT_EQ(gly.accession, "1001");
  EXPECT_EQ(gly.empForm, "C2H5NO2");
  EXPECT_EQ(gly.suffix, "HL");
  EXPECT_EQ(gly.shortName, "Gly");
  EXPECT_EQ(gly.cas, "56-40-6");
  EXPECT_EQ(gly.name, "2-Aminoethanoic acid, glycine;");
  const ExportLigand& two = t.ligands[2];
  EXPECT_EQ(two.suffix, "");
  EXPECT_EQ(two.shortName, "");
  EXPECT_EQ(two.cas, "9004-61 9");
  // The name's own line break is kept as a newline.
  EXPECT_EQ(two.name, "Pyrocatechol Violet,\n3-[3,4-Dihydroxyphenyl]-b.;");

  const ExportExperiment& e = t.sections[0].experiments[1];
  EXPECT_EQ(e.record, 1887);
  EXPECT_EQ(e.ligand, "1001");
  EXPECT_EQ(e.metal, "Cu++");
  EXPECT_EQ(e.method, 'A');  // gl
  EXPECT_EQ(e.medium, 'C');  // KNO3
  EXPECT_EQ(e.temp, "25");
  EXPECT_EQ(e.conc, "0.10");
  EXPECT_EQ(e.calib, 'C');
  EXPECT_EQ(e.flags, (std::array<bool, 4>{false, true, false, false}));
  EXPECT_EQ(e.iupac, 'T');
  EXPECT_EQ(e.k1, "3.53");
  EXPECT_EQ(e.b2, " 5.86");  // the leading blank as stored
  EXPECT_EQ(e.k2, "");
  EXPECT_EQ(e.year, "1987");
  EXPECT_EQ(e.initials, "FLa");
  // Continuation lines under the constants fill beta in order; slots with no line stay empty.
  EXPECT_EQ(e.beta[0], "B3=6.43");
  EXPECT_EQ(e.beta[1], "B4=21.3");
  EXPECT_EQ(e.beta[2], "");
  EXPECT_EQ(e.comm1, "Extrapolated from data for 0.1-3.95 M KBr.");
  EXPECT_EQ(e.comm2, "Second comment line.");

  // A temperature wider than its column pushes the rest right; a 6-digit
  // number runs into the list position; markers stay as stored.
  const ExportExperiment& wide = t.sections[0].experiments[2];
  EXPECT_EQ(wide.temp, "550");
  EXPECT_EQ(wide.conc, "1%");
  EXPECT_EQ(wide.calib, 'U');
  EXPECT_EQ(wide.iupac, '#');
  EXPECT_EQ(wide.k1, ">21");
  EXPECT_EQ(wide.k2, "<2");
  // The record number is still read from the parentheses, although the list position 4526 follows
  // with no blank.
  EXPECT_EQ(wide.record, 104268);
  const ExportExperiment& blank = t.sections[0].experiments[3];
  EXPECT_EQ(blank.method, ' ');
  EXPECT_EQ(blank.medium, ' ');
  EXPECT_EQ(blank.temp, "?");
  EXPECT_EQ(blank.conc, "");
  EXPECT_EQ(blank.k1, "ca.3");

  ASSERT_EQ(t.sections[0].references.size(), 4u);
  // The author text is kept whole here, its "et al" included.
  const ExportReference& r = t.sections[0].references[1];
  EXPECT_EQ(r.year, "1987");
  EXPECT_EQ(r.initials, "FLa");
  EXPECT_EQ(r.authors, "B Gorski,G Buklanov et al");
  EXPECT_EQ(r.journal, "Radiochim.Acta,51,59");
  EXPECT_EQ(t.sections[1].experiments[0].metal, "Am(Not3,4)");
}

TEST(ExportReader, MiniEditionLines) {
  const ExportText t = read(miniExportLines());
  EXPECT_EQ(unplacedText(t), "");
  EXPECT_EQ(t.edition, talvex::db::Edition::Mini);
  ASSERT_EQ(t.sections.size(), 1u);
  ASSERT_EQ(t.sections[0].experiments.size(), 2u);
  const ExportExperiment& e = t.sections[0].experiments[0];
  EXPECT_EQ(e.record, 5);
  EXPECT_EQ(e.metal, "H+");
  EXPECT_EQ(e.medium, 'C');
  EXPECT_EQ(e.temp, "25");
  EXPECT_EQ(e.conc, "0.1");
  EXPECT_EQ(e.k1, "9.57");
  EXPECT_EQ(e.b2, "11.92");
  EXPECT_EQ(e.comm1, "A comment");
}

// Lines a print wrapped are joined again: a name cut inside a word, a name
// and a reference wrapped at a blank, a name with a line break of its own.
TEST(ExportReader, PrintedContinuationsAreJoined) {
  // Each line is printed at 83 characters, so long lines wrap onto extra printed lines numbered in
  // print order; passing the same width lets the reader join them again.
  std::vector<std::string> lines = fullExportLines();
  const std::string longName =
      "19-Chloro-3,6,9,12,15-pentaoxa-21-azabicyclo[15.3.1]heneicosa-1(21),17,19-triene-2,16-dione;";
  const std::string wrappedName =
      "1-Cyclopropyl-6-fluoro-1,4-dihydro-4-oxo-7[1-piperazinyl]-3-quinoline carboxylic acid;";
  for (auto& l : lines) {
    if (l == "2-Aminoethanoic acid, glycine;") l = longName;
    if (l == "Electron;") l = wrappedName;
  }
  std::vector<SourceLine> printed;
  for (const auto& l : lines)
    for (auto& p : pdftext::testing::printedLines(windows1252FromUtf8(l), 83))
      printed.push_back({std::move(p), static_cast<int>(printed.size() + 1), 1});
  ExportText t;
  std::string error;
  ASSERT_TRUE(readExportText(printed, "printed.pdf", {83}, t, error)) << error;
  EXPECT_EQ(unplacedText(t), "");
  EXPECT_EQ(t.ligands[1].name, longName);
  EXPECT_EQ(t.ligands[0].name, wrappedName);
  EXPECT_EQ(t.ligands[2].name, "Pyrocatechol Violet,\n3-[3,4-Dihydroxyphenyl]-b.;");
  ASSERT_EQ(t.sections[0].references.size(), 4u);
  // The long reference line wraps as well, and its journal comes back whole.
  EXPECT_EQ(t.sections[0].references[2].journal, "J.Chem.Soc.,Dalton Trans.,1939");
}

TEST(ExportReader, LinesThatFitNowhereAreListed) {
  std::vector<std::string> lines = fullExportLines();
  lines.insert(lines.begin() + 27, "a stray line between two experiments");  // a third comment line
  // This line inside the header and the words after END are expected to yield the "not part of"
  // message.
  lines.insert(lines.begin() + 3, "  ");
  lines.push_back("trailing words after the end");
  const ExportText t = read(lines);
  const std::string u = unplacedText(t);
  EXPECT_NE(u.find("line 29: more beta or comment lines than an experiment holds"), std::string::npos) << u;
  EXPECT_NE(u.find("not part of an export's header or records"), std::string::npos) << u;

  ExportText none;
  std::string error;
  // Text with no export in it fails outright, and the error starts with the file name.
  EXPECT_FALSE(readExportText(sourceLines({"Dear colleague,", "the constants you asked for are attached."}),
                              "letter.txt", {}, none, error));
  EXPECT_EQ(error.rfind("letter.txt: ", 0), 0u) << error;
}

TEST(ExportReader, TextFileEncodings) {
  std::vector<SourceLine> lines;
  std::string error;
  // A UTF-8 byte-order mark is dropped and the rest is converted to Windows-1252; CRLF, a lone CR
  // and the end of input each close a line, giving three lines.
  ASSERT_TRUE(
      textFileLines("\xEF\xBB\xBF"
                    "25\xC2\xB0"
                    "C\r\nnext\rlast",
                    "a.txt", lines, error))
      << error;
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text,
            "25\xB0"
            "C");  // UTF-8 to the tables' Windows-1252
  EXPECT_EQ(lines[2].line, 3);
  // Bytes that are not valid UTF-8 are taken as Windows-1252 and kept.
  ASSERT_TRUE(
      textFileLines("25\xB0"
                    "C\n",
                    "b.txt", lines, error));  // Windows-1252 kept
  EXPECT_EQ(lines[0].text,
            "25\xB0"
            "C");
  // These inputs must be refused: UTF-16 with a little-endian byte-order mark, UTF-16 without one,
  // and binary bytes. The explicit lengths keep the embedded NUL bytes that a C string would end
  // at.
  const struct {
    std::string bytes;
    const char* says;
  } bad[] = {
      {std::string("\xFF\xFE"
                   "E\0x\0",
                   6),
       "UTF-16"},
      {std::string("E\0x\0p\0t\0", 8), "UTF-16"},
      {std::string("PK\x03\x04\x01\x02", 6), "not a text file"},
  };
  for (const auto& b : bad) {
    EXPECT_FALSE(textFileLines(b.bytes, "c.txt", lines, error));
    EXPECT_NE(error.find(b.says), std::string::npos) << error;
    EXPECT_EQ(error.rfind("c.txt: ", 0), 0u);
  }
  // A character Windows-1252 has becomes its single byte; one it lacks becomes '?'.
  EXPECT_EQ(windows1252FromUtf8("\xE2\x82\xAC \xCE\xB2"), "\x80 ?");
}

}  // namespace
