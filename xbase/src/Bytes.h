// Integers stored in file headers: little-endian (dBase) and big-endian
// (FoxPro memo files).
#pragma once

#include <cstdint>

namespace xbase::detail {

// Two bytes, low byte first; each passes through unsigned char so a byte above 127 does not
// sign-extend: bytes 0x34 0x12 give 0x1234.
inline std::uint32_t le16(const char* p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8);
}
// The low half is read from p and the high half from p + 2.
inline std::uint32_t le32(const char* p) { return le16(p) | (le16(p + 2) << 16); }
inline std::uint32_t be32(const char* p) {
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(p[k]);
  return v;
}

inline void putLe16(char* p, std::uint32_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void putLe32(char* p, std::uint32_t v) {
  putLe16(p, v & 0xFFFF);
  putLe16(p + 2, v >> 16);
}
// Most significant byte first, the layout be32 reads: 0x01020304 becomes bytes 01 02 03 04.
inline void putBe32(char* p, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<char>((v >> (24 - 8 * k)) & 0xFF);
}

}  // namespace xbase::detail
