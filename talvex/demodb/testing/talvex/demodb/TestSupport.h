// Shared pieces of the query program's tests: a private folder per test and
// the demo data set.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "talvex/demodb/Dataset.h"

namespace testsupport {

// An empty folder named after the running test, removed again by the caller.
inline std::filesystem::path freshTestFolder(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const auto folder = std::filesystem::temp_directory_path() /
                      (prefix + "-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// A ligand of a test's own data set, its key and short name `shortName`.
inline talvex::demodb::Ligand testLigand(const std::string& shortName, const std::string& fullName,
                                         const std::string& empForm) {
  talvex::demodb::Ligand l;
  l.key = l.shortName = shortName;
  l.fullName = fullName;
  l.acidForm = "L";
  l.empForm = empForm;
  return l;
}

// An experiment of a test's own data set: ligand record `ligand` with metal number `metal`, from the
// reference `year` `initials`, at 25 °C, with lg K1 and lg beta2 as stored.
inline talvex::demodb::Experiment testExperiment(int ligand, int metal, const std::string& year,
                                                 const std::string& initials, const std::string& k1,
                                                 const std::string& b2 = "") {
  talvex::demodb::Experiment e;
  e.ligand = ligand;
  e.metal = metal;
  e.year = year;
  e.initials = initials;
  e.method = e.medium = 'A';
  e.temp = "25";
  e.k1 = k1;
  e.b2 = b2;
  return e;
}

// Marks records of a dBase table file deleted, as another program deleting
// them leaves the file: the mark is the byte before a record's first field.
inline void markDeleted(const std::string& table, const std::vector<int>& records) {
  std::fstream file(table, std::ios::in | std::ios::out | std::ios::binary);
  char header[12] = {};
  file.read(header, 12);
  const auto headerLength = static_cast<unsigned char>(header[8]) | static_cast<unsigned char>(header[9]) << 8;
  const auto recordLength = static_cast<unsigned char>(header[10]) | static_cast<unsigned char>(header[11]) << 8;
  for (const int r : records) {
    file.seekp(headerLength + static_cast<long>(r - 1) * recordLength);
    file.put('*');
  }
  EXPECT_TRUE(file.good()) << table;
}

// The demo data of data/demo, read once.
inline const talvex::demodb::Dataset& demoData() {
  static const talvex::demodb::Dataset data = [] {
    talvex::demodb::Dataset d;
    std::string error;
    EXPECT_TRUE(talvex::demodb::readDemoData(ORVALE_DEMO_DATA_DIR, d, error)) << error;
    return d;
  }();
  return data;
}

}  // namespace testsupport
