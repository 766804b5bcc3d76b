// What the specification pages share: the keys their boxes' filters see
// besides printable characters, and the "Method of Matching" of the ligand
// and reference pages.
#pragma once

namespace talvex::spec {

inline constexpr char kBackspaceKey = '\b';
inline constexpr char kEnterKey = '\r';
inline constexpr char kEscapeKey = '\x1b';

// "Exact", "Start", "Any" (the radio group's index 0, 1, 2); None when no
// button is chosen (-1).
enum class MatchMethod { None = -1, Exact = 0, Start = 1, Any = 2 };

}  // namespace talvex::spec
