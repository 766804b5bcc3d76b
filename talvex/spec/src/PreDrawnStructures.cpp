// The ten pre-drawn query structures of "templates.sdf": drawn from their
// usual skeletons with hydrogens implicit and rings in alternating single
// and double bonds, so that with "Exact bond type" they meet ligands stored
// the same way.
#include "talvex/spec/ClassStructure.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace talvex::spec {

namespace {

// Ten SD-file records in V2000 format, each ending with "M  END" and "$$$$". Each has a title
// line, a program line and an empty comment line, then a counts line giving atoms then bonds. For
// example, "7  6" in the first record means seven atom lines and six bond lines follow. Atom lines
// give x, y, z and the element. Bond lines give two one-based atom numbers and an order: 1 for
// single, 2 for double. "9  4  1" in Salicylic closes its ring. Counts must match the lines below
// them when a record is edited.
constexpr std::string_view kTemplates = R"SDF(2,4-Diketone
  talvex pre-drawn

  7  6  0  0  0  0  0  0  0  0999 V2000
   -2.6000   -0.8518    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.2992   -0.1046    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.2961    1.3955    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
   -0.0016   -0.8570    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.2989   -0.1096    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.3018    1.3903    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
    2.5964   -0.8623    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  2  0
  2  4  1  0
  4  5  1  0
  5  6  2  0
  5  7  1  0
M  END
$$$$
1,2-Dicarboxylic acid
  talvex pre-drawn

  8  7  0  0  0  0  0  0  0  0999 V2000
    3.2478    0.3723    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
    1.9482   -0.3765    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.9470   -1.8765    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
    0.6498    0.3744    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -0.6498   -0.3744    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.9482    0.3765    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.9470    1.8765    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
   -3.2478   -0.3723    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  2  0
  2  4  1  0
  4  5  1  0
  5  6  1  0
  6  7  2  0
  6  8  1  0
M  END
$$$$
Salicylic
  talvex pre-drawn

 10 10  0  0  0  0  0  0  0  0999 V2000
    1.5639    2.5467    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
    0.2634    1.7994    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.0341    2.5521    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
    0.2604    0.2994    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.5579   -0.4530    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.5549   -1.9530    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.2544   -2.7006    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.0431   -1.9479    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.0401   -0.4479    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -2.3376    0.3048    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  2  0
  2  4  1  0
  4  5  2  0
  5  6  1  0
  6  7  2  0
  7  8  1  0
  8  9  2  0
  9 10  1  0
  9  4  1  0
M  END
$$$$
Amino acid
  talvex pre-drawn

  5  4  0  0  0  0  0  0  0  0999 V2000
   -2.0784   -0.0018    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
   -0.7788   -0.7506    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.5196    0.0003    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.5184    1.5003    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
    1.8192   -0.7485    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  1  0
  3  4  2  0
  3  5  1  0
M  END
$$$$
Iminodiethanoic acid
  talvex pre-drawn

  9  8  0  0  0  0  0  0  0  0999 V2000
   -3.8976   -0.7470    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
   -2.5980    0.0021    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -2.5968    1.5021    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
   -1.2996   -0.7491    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -0.0000    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
    1.2984   -0.7509    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    2.5980   -0.0021    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    2.5992    1.4979    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
    3.8964   -0.7530    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  2  0
  2  4  1  0
  4  5  1  0
  5  6  1  0
  6  7  1  0
  7  8  2  0
  7  9  1  0
M  END
$$$$
Peptide
  talvex pre-drawn

  9  8  0  0  0  0  0  0  0  0999 V2000
   -4.0416   -0.3297    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
   -2.7399    0.4182    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.4448   -0.3333    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.4451   -1.8321    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
   -0.1455    0.4179    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
    1.1541   -0.3357    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    2.4552    0.4161    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    2.4552    1.9149    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
    3.7524   -0.3357    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  1  0
  3  4  2  0
  3  5  1  0
  5  6  1  0
  6  7  1  0
  7  8  2  0
  7  9  1  0
M  END
$$$$
Diphosphoric
  talvex pre-drawn

  9  8  0  0  0  0  0  0  0  0999 V2000
   -1.5000    1.5000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
   -1.5000    0.0000    0.0000 P   0  0  0  0  0  0  0  0  0  0  0  0
   -3.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
   -1.5000   -1.5000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
    0.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
    1.5000    0.0000    0.0000 P   0  0  0  0  0  0  0  0  0  0  0  0
    3.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
    1.5000   -1.5000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
    1.5000    1.5000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  2  0
  2  4  1  0
  2  5  1  0
  5  6  1  0
  6  7  2  0
  6  8  1  0
  6  9  1  0
M  END
$$$$
Imidazole
  talvex pre-drawn

  5  5  0  0  0  0  0  0  0  0999 V2000
   -1.2495    0.2587    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -0.6321   -1.1083    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.8589   -0.9436    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
    1.1628    0.5252    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -0.1401    1.2683    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  2  0
  2  3  1  0
  3  4  1  0
  4  5  2  0
  5  1  1  0
M  END
$$$$
Pyrimidine
  talvex pre-drawn

  6  6  0  0  0  0  0  0  0  0999 V2000
    0.0012    1.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.2984    0.7509    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.2996   -0.7491    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
   -0.0012   -1.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.2984   -0.7509    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
    1.2996    0.7491    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  2  0
  2  3  1  0
  3  4  2  0
  4  5  1  0
  5  6  2  0
  6  1  1  0
M  END
$$$$
Purine
  talvex pre-drawn

  9 10  0  0  0  0  0  0  0  0999 V2000
    2.3061   -0.7482    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    2.3049    0.7518    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
    1.0053    1.5009    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -0.2931    0.7497    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.7199    1.2123    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
   -2.6007   -0.0021    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.7181   -1.2147    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
   -0.2919   -0.7503    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.0077   -1.4991    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  2  0
  2  3  1  0
  3  4  2  0
  4  5  1  0
  5  6  1  0
  6  7  2  0
  7  8  1  0
  8  9  2  0
  9  1  1  0
  8  4  1  0
M  END
$$$$
)SDF";

}  // namespace

// Built once on first call and returned by reference for the life of the program. The order and
// the count of ten must match the record titles in kTemplates, so adding a structure means
// changing the array size, this list and the text together.
const std::array<const char*, 10>& preDrawnStructureNames() {
  static const std::array<const char*, 10> names = {
      "2,4-Diketone", "1,2-Dicarboxylic acid", "Salicylic", "Amino acid", "Iminodiethanoic acid",
      "Peptide",      "Diphosphoric",          "Imidazole", "Pyrimidine", "Purine"};
  return names;
}

// The literal has static storage, so the view stays valid for the whole program.
std::string_view templatesText() { return kTemplates; }

// Writes to a temporary file beside path and only then renames it over path. A failed write
// therefore leaves any file already at path untouched. On failure error names path and false is
// returned; on success error is not touched.
bool writeTemplatesFile(const std::string& path, std::string& error) {
  const std::string temporary = path + ".tmp";
  {
    // Binary mode writes the literal's line endings as they are; trunc discards any earlier
    // temporary file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(kTemplates.data(), static_cast<std::streamsize>(kTemplates.size()));
    // Closing flushes before the check, so a failed flush is caught; a stream that never opened
    // also fails the test.
    out.close();
    if (!out) {
      // The partial temporary file is removed; the result of remove is not checked.
      std::remove(temporary.c_str());
      error = "Cannot write the pre-drawn structures " + path;
      return false;
    }
  }
  // The error_code overload reports a failed rename instead of throwing.
  std::error_code ec;
  // std::filesystem::rename replaces an existing regular file at path.
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::remove(temporary.c_str());
    error = "Cannot write the pre-drawn structures " + path;
    return false;
  }
  // The temporary file is now gone, renamed to path.
  return true;
}

}  // namespace talvex::spec
