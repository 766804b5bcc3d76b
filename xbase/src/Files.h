// File access of the engine: whole-file and positional reads. Positional
// writes and files replaced whole go through textkit (writeAllAt,
// ReplacementFile).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xbase::detail {

// Whole-file read (with the size limit of a std::string); false on failure,
// with the reason in why.
bool readWholeFile(int fd, std::string& out, std::string& why);
// Reads n bytes at offset off, retrying partial transfers; false on an error
// or an early end of file (errno tells which error).
bool preadAll(int fd, void* buf, std::size_t n, std::uint64_t off);
// The text of the last system error, for messages.
std::string systemError();
// The path with its extension (the part of the name from the last dot)
// replaced by ext, or ext added when the name has none.
std::string withExtension(const std::string& path, std::string_view ext);

}  // namespace xbase::detail
