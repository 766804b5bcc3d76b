#include "chemformats/ReadStructure.h"

#include <fstream>
#include <iterator>

#include "Drawing.h"
#include "chemformats/Formats.h"

namespace chemformats {

namespace {

// The memo holds what was pasted or handed over; messages call it so.
constexpr std::string_view kClipboardPlace = "the structure text";

chemcore::ReadResult readAny(chemcore::SdfMol& mol, std::string_view sourceName, std::string_view text, int record,
                             chemcore::SdfSource source, std::string_view place) {
  // A V2000 molfile: the reader's own, with metals' radicals dropped as for
  // every other format.
  if (detectFormat(text) == Format::Molfile)
    return chemcore::ReadSdfText(mol, sourceName, detail::withoutMetalRadicals(text), record, source);
  const Conversion c = toMolfile(text, record, queryCapacity(), place);
  if (!c.ok) {
    // Nothing was read: the structure record keeps what it held.
    chemcore::ReadResult r;
    r.message = c.message;
    r.kind = c.message == "Your data are not in this file !" ? chemcore::MessageKind::Information
                                                             : chemcore::MessageKind::Error;
    return r;
  }
  return chemcore::ReadSdfText(mol, sourceName, c.molfile, c.record, chemcore::SdfSource::Memo);
}

}  // namespace

chemcore::ReadResult ReadStructure(chemcore::SdfMol& mol, std::string_view sourceName, int record,
                                   std::string_view memoText) {
  if (sourceName == chemcore::kClipBoardSource)
    return readAny(mol, sourceName, memoText, record, chemcore::SdfSource::Memo, kClipboardPlace);
  std::ifstream in{std::string(sourceName), std::ios::binary};
  // The molfile reader says what it says of a file it cannot open.
  if (!in) return chemcore::ReadSdfRecord(mol, sourceName, record);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return readAny(mol, sourceName, text, record, chemcore::SdfSource::File, sourceName);
}

chemcore::ReadResult ReadStructureText(chemcore::SdfMol& mol, std::string_view sourceName, std::string_view text,
                                       int record) {
  return readAny(mol, sourceName, text, record, chemcore::SdfSource::Memo, sourceName);
}

}  // namespace chemformats
