// Small exports written out as the text export lays them out: the full
// edition's (two sections, as the published exports have them: the electron,
// leading blanks and markers in constants, a temperature wider than its
// column, a 6-digit record number, a name with a stored line break, a
// reference line longer than a printed line) and the mini edition's.
#pragma once

#include <string>
#include <vector>

namespace talvex::importer::testing {

// Returns two complete exports run together, each running from its header to END, as UTF-8 text;
// the reader tests convert it to Windows-1252. They expect two sections declaring 4 and 1
// experiments and three ligands in all. Each ligand block opens with a row of stars, then a line
// with formula, suffix, short name, CAS and the accession in parentheses, then name lines up to
// the ';'. Each experiment line is followed by its continuation lines and closed by a dashed rule,
// and REFERENCES lists one line per year-and-initials reference.
inline std::vector<std::string> fullExportLines() {
  // Adjacent literals join into one line. They are split after each hex escape because an escape
  // takes every hex digit that follows and would swallow the 'C'. The second section's ligand has
  // no suffix or short name and a CAS with a blank in it, and its name runs over two lines.
  return {
      "SC-Database",
      "Software version = 5.81  Data version = 4.62",
      "Experiment list contains 4 experiments for",
      " (no ligands specified)",
      " Metal : Cu++",
      " (no references specified)",
      " (no experimental details specified)",
      "",
      "*****************************************************************************",
      "e-                     HL    Electron           (442)",
      "Electron;",
      "-----------------------------------------------------------------------------",
      "Metal      Mtd Medium Temp Conc Cal Flags Lg K values       Reference ExptNo",
      "-----------------------------------------------------------------------------",
      "Cu++       oth none   25\xC2\xB0"
      "C  0.0  U                       1967MCa   (641)   1",
      "                                         K(Cu++e=Cu+)=2.6",
      "*****************************************************************************",
      "C2H5NO2                HL    Gly              CAS 56-40-6  (1001)",
      "2-Aminoethanoic acid, glycine;",
      "-----------------------------------------------------------------------------",
      "Metal      Mtd Medium Temp Conc Cal Flags Lg K values       Reference ExptNo",
      "-----------------------------------------------------------------------------",
      "Cu++       gl  KNO3   25\xC2\xB0"
      "C 0.10M C  I   T K1=3.53   B2= 5.86  1987FLa  (1887)   2",
      "                                         B3=6.43",
      "                                         B4=21.3",
      "Extrapolated from data for 0.1-3.95 M KBr.",
      "Second comment line.",
      "-----------------------------------------------------------------------------",
      "Cu++       sol NaCl   550\xC2\xB0"
      "C   1%  U        K1=>21    K2=<2     1990GBc (104268)4526",
      "-----------------------------------------------------------------------------",
      "Cu++                    ?        U        K1=ca.3        1957MAa    (12)   4",
      "-----------------------------------------------------------------------------",
      "",
      "REFERENCES",
      "",
      "  1990GBc  B Gorski,G Buklanov; Radiochim.Acta,50,1 (1990)",
      "  1987FLa  B Gorski,G Buklanov et al; Radiochim.Acta,51,59 (1987)",
      "  1967MCa  C Beguin,P Chautemps,A el Marzouki et al; J.Chem.Soc.,Dalton Trans.,1939 (1967)",
      "  1957MAa  J Maly; Inorg.Nucl.Chem.Lett.,3,445 (1957)",
      "",
      "EXPLANATORY NOTES",
      "",
      "   DATA Flags are :- ",
      "",
      "        I  Data with various BACKGROUNDS",
      "",
      "   EVALUATION Flags are :- ",
      "",
      "        T or IUP=T signifies EVALUATION RATING = Tentative by IUPAC",
      " ",
      "-----------------------------------------------------------------------------",
      "END",
      "SC-Database",
      "Software version = 5.81  Data version = 4.62",
      "Experiment list contains 1 experiments for",
      " (no ligands specified)",
      " Metal : Am(Not3,4)",
      " (no references specified)",
      " (no experimental details specified)",
      "",
      "*****************************************************************************",
      "C19H14O7S                                     CAS 9004-61 9  (2497)",
      "Pyrocatechol Violet,",
      "3-[3,4-Dihydroxyphenyl]-b.;",
      "-----------------------------------------------------------------------------",
      "Metal      Mtd Medium Temp Conc Cal Flags Lg K values       Reference ExptNo",
      "-----------------------------------------------------------------------------",
      "Am(Not3,4) sp  NaClO4 25\xC2\xB0"
      "C 0.10M U        K1=7.2         1975ABa    (77)   1",
      "-----------------------------------------------------------------------------",
      "",
      "REFERENCES",
      "",
      "  1975ABa  A Author; J.Inorg.Nucl.Chem.,37,1 (1975)",
      "",
      "-----------------------------------------------------------------------------",
      "END",
  };
}

// Returns the mini edition's export. It has START and END banners instead of the full header and a
// narrower experiment table without method, calibration, flag or reference columns. Its one ligand
// has two experiments, whose record numbers stand in parentheses before the list position.
inline std::vector<std::string> miniExportLines() {
  // The closing banner repeats the header lines and the last line is a single blank; the test
  // expects every line to be placed, so the reader must accept both.
  return {
      "START Experiments recorded for Test User",
      "    from Mini-Orvale on Monday, 07 March, 1994 at 10:15:00",
      "Software version = 5.14  Data version = 26.12",
      "Experiment list contains 2 experiments for",
      " Ligand : Gly",
      "****************************************************************************",
      "C2H5NO2                HL    Gly              CAS 56-40-6  (1001)",
      "2-Aminoethanoic acid, glycine;",
      "----------------------------------------------------------------------------",
      "Metal      Medium Temp  Conc          Lg K values                 ExptNo",
      "----------------------------------------------------------------------------",
      "H+         KNO3   25\xC2\xB0"
      "C  0.1M          K1=9.57   B2=11.92             (5)   1",
      "A comment",
      "----------------------------------------------------------------------------",
      "H+         NaClO4 20\xC2\xB0"
      "C  0.5M          K1=9.6                         (6)   2",
      "----------------------------------------------------------------------------",
      "END Experiments recorded for Test User",
      "    from Mini-Orvale on Monday, 07 March, 1994 at 10:15:00",
      "Software version = 5.14  Data version = 26.12",
      " ",
  };
}

}  // namespace talvex::importer::testing
