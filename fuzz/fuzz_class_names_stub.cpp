// The import's fuzz targets link the record texts without the ligand search
// (and the structure libraries it needs): the class names, which the export
// reader never asks for, come from here.
#include <string>

namespace talvex::spec {
std::string ligandClassName(char) { return {}; }
}  // namespace talvex::spec
