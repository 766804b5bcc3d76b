// Molfile field conversion and the reader's messages, shared by the query
// program's readers and the structure editor's.
#pragma once

#include <string>
#include <string_view>

namespace chemcore {

// Columns first..first+count-1 (1-based; fewer when the line is shorter) with
// every blank removed.
std::string FieldText(std::string_view line, int first, int count);
// An empty text gives 0; otherwise the whole text must be an integer / a
// decimal number with "." as separator. False (value 0) when it is not.
[[nodiscard]] bool FieldInteger(std::string_view text, int& value);
[[nodiscard]] bool FieldReal(std::string_view text, double& value);

// The reader's message for codes 1..23 ("" for any other code). The codes are
// shared by the query program's and the structure editor's readers.
std::string_view ReaderMessage(int code);

}  // namespace chemcore
