// libFuzzer target: the readers of the JSON problem files, the own problem
// file (.spj) with its measured titrations and the PyES project. Any input is
// read by both over a document that holds a title; a refused read says why
// and leaves the document as it was; an own file that is read writes back to
// a text that reads again to the same text.
// Seeds: ORVALE_FUZZ_SEEDS=DIR equivane_engine_tests --gtest_filter=OwnFilePotentiometry.*
// writes the test's files to DIR/problem_json.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "equivane/ProblemFiles.h"

using namespace equivane;

namespace {

constexpr const char* kTitle = "as it was";

ProblemDocument untouched() {
  ProblemDocument d;
  d.problem.title = kTitle;
  return d;
}

void checkRefusal(const FileOutcome& read, const ProblemDocument& d) {
  if (read.message.rfind("fuzz.json: ", 0) != 0 || d.problem.title != kTitle) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ProblemDocument own = untouched();
  const FileOutcome read = readOwnProblem(text, "fuzz.json", own);
  if (!read.ok) {
    checkRefusal(read, own);
  } else {
    const std::string written = ownProblemText(own);
    ProblemDocument again;
    if (!readOwnProblem(written, "again.spj", again).ok) std::abort();
    if (ownProblemText(again) != written) std::abort();
    if (again.potentiometry.titrations.size() != own.potentiometry.titrations.size()) std::abort();
  }
  ProblemDocument project = untouched();
  const FileOutcome pyes = readPyesProject(text, "fuzz.json", project);
  if (!pyes.ok) checkRefusal(pyes, project);
  return 0;
}
