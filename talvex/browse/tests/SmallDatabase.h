// The small database the browse tests share: five ligands (the third cited
// by no experiment), metals 0 to 4, five references and eight experiments in
// an order none of the indexes keeps. Experiment records:
//   1 L1 M0 1980 CD   2 L1 M2 1975 EF   3 L2 M3 1990 AB   4 L4 M0 1962 IJ
//   5 L4 M2 1975 GH   6 L4 M3 1975 EF   7 L5 M4 1990 AB   8 L1 M3 1962 IJ
// References are written newest first: 1990 AB, 1980 CD, 1975 EF, 1975 GH,
// 1962 IJ.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "talvex/demodb/WriteDatabase.h"
#include "talvex/session/OpenedDatabase.h"
#include "talvex/session/UseDatabase.h"

namespace browsetest {

using namespace talvex;
namespace fs = std::filesystem;

inline demodb::Dataset smallData() {
  demodb::Dataset d;
  auto ligand = [&](std::string form, std::string shortName, std::string fullName) {
    demodb::Ligand l;
    l.key = shortName, l.shortName = shortName, l.fullName = fullName, l.acidForm = "HL", l.empForm = form;
    l.classCodes = "A", l.oldLigId = std::to_string(d.ligands.size() + 1);
    d.ligands.push_back(l);
  };
  ligand("C2H5NO2", "Gly", "aminoacetic acid");
  ligand("C6H8O7", "Cit", "citric acid");
  ligand("C6H6O", "Phen", "phenol");
  ligand("C2H2O4", "Ox", "oxalic acid");
  ligand("C6H12N2", "Dab", "diazabicyclooctane");
  d.metals = {{"H ", "H+"},   {"D ", "D+"},   {"Cu", "Cu2+"},   {"Zn", "Zn2+"},
              {"Ni", "Ni2+"}, {"", "_Spare"}, {"", "_Vn 26.12"}};
  d.references = {{"1975", "EF", "J. Chem. Soc. 1", {"Ames A"}},
                  {"1990", "AB", "Inorg. Chem. 2", {"Bell B"}},
                  {"1962", "IJ", "Acta Chem. 3", {"Cole C"}},
                  {"1980", "CD", "J. Chem. Soc. 4", {"Dyer D"}},
                  {"1975", "GH", "Talanta 5", {"Ames A", "Eyre E"}}};
  auto experiment = [&](int ligandNumber, int metal, std::string year, std::string initials) {
    demodb::Experiment e;
    e.ligand = ligandNumber, e.metal = metal, e.year = year, e.initials = initials;
    e.method = 'A', e.medium = 'A', e.temp = "25", e.conc = "0.1", e.k1 = std::to_string(ligandNumber) + ".0";
    d.experiments.push_back(e);
  };
  experiment(1, 0, "1980", "CD");  // 1
  experiment(1, 2, "1975", "EF");  // 2
  experiment(2, 3, "1990", "AB");  // 3
  experiment(4, 0, "1962", "IJ");  // 4
  experiment(4, 2, "1975", "GH");  // 5
  experiment(4, 3, "1975", "EF");  // 6
  experiment(5, 4, "1990", "AB");  // 7
  experiment(1, 3, "1962", "IJ");  // 8
  return d;
}

// The small database written and opened (without structures).
struct Fixture : testsupport::OpenedDatabase {
  explicit Fixture(const std::string& name, const demodb::Dataset& data = smallData())
      : testsupport::OpenedDatabase(name, data, withoutStructures()) {}
  static demodb::WriteOptions withoutStructures() {
    demodb::WriteOptions options;
    options.withStructures = false;
    return options;
  }
};

inline Fixture& small() {
  static Fixture f("orvale-browse");
  return f;
}

}  // namespace browsetest
