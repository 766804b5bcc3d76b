// Real molfiles through the editor: every demo ligand and 100 molecules of
// Debian's rdkit-data SD files are read by the editor's reader, placed as the
// editor places a loaded file, written by its writer and compared by RDKit
// (rdkit_roundtrip.py) with the molfiles they came from: the same atoms,
// charges, bonds and formula.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "molvane/Molfile.h"

using namespace molvane;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kRdkitSdf = "/usr/share/RDKit/Data/NCI/first_200.props.sdf";

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The records of an SD file, each up to its "$$$$" line.
std::vector<std::string> records(const std::string& text, std::size_t most) {
  std::vector<std::string> out;
  std::string current;
  std::size_t start = 0;
  while (start < text.size() && out.size() < most) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.rfind("$$$$", 0) == 0) {
      out.push_back(current);
      current.clear();
    } else {
      current += line + "\n";
    }
  }
  return out;
}

bool rdkitAvailable() {
  return fs::exists(kPython) && std::system((std::string(kPython) + " -c 'import rdkit' 2>/dev/null").c_str()) == 0;
}

struct Finished {
  int status = -1;
  std::string out;
};

Finished run(const std::string& command) {
  Finished r;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace

TEST(RdkitRoundTrip, DemoLigandsAndRdkitDataKeepTheirAtomsBondsChargesAndFormula) {
  if (!rdkitAvailable()) GTEST_SKIP() << "RDKit for /usr/bin/python3 is not installed";
  if (!fs::exists(kRdkitSdf)) GTEST_SKIP() << "rdkit-data is not installed";
  const fs::path dir = fs::temp_directory_path() / ("molvane-rdkit-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);

  struct Source {
    std::string prefix;
    std::vector<std::string> records;
  };
  const Source sources[] = {
      {"demo", records(readAll(std::string(ORVALE_SOURCE_DIR) + "/data/demo/ligands.sdf"), 1000)},
      {"nci", records(readAll(kRdkitSdf), 100)},
  };
  ASSERT_EQ(sources[0].records.size(), 61u);
  ASSERT_EQ(sources[1].records.size(), 100u);
  int written = 0;
  for (const Source& source : sources) {
    for (std::size_t i = 0; i < source.records.size(); ++i) {
      const std::string& record = source.records[i];
      EditorStructure s;
      const MolReadResult r = ReadEditorMolfile(record, s);
      ASSERT_TRUE(r.ok) << source.prefix << " record " << i + 1 << ": " << r.message;
      MolScale(s, 640, 400, 36);
      MolScaleToSave(s);
      const std::string name = source.prefix + std::to_string(1000 + i);
      std::ofstream(dir / (name + ".orig.mol"), std::ios::binary) << record;
      std::ofstream(dir / (name + ".out.mol"), std::ios::binary)
          << MolfileText(s, {ExchangeTarget::File, "roundtrip.mol", false});
      ++written;
    }
  }
  const Finished compared =
      run(std::string(kPython) + " " + ORVALE_SOURCE_DIR + "/molvane/model/tests/rdkit_roundtrip.py " + dir.string());
  EXPECT_EQ(compared.status, 0) << compared.out;
  // Every pair whose original RDKit reads is compared; at most a few are not.
  int passed = 0, failed = 0, skipped = 0;
  const std::size_t at = compared.out.rfind("compared: ");
  ASSERT_NE(at, std::string::npos) << compared.out;
  ASSERT_EQ(
      std::sscanf(compared.out.c_str() + at, "compared: %d passed, %d failed, %d skipped", &passed, &failed, &skipped),
      3);
  std::printf("%s", compared.out.c_str() + at);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(passed + skipped, written);
  EXPECT_GE(passed, 150);
  fs::remove_all(dir);
}
