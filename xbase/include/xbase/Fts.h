// The text index: one text per record, kept in an .ia file; verification of a
// record text against a pattern.
//
// Handles are small positive integers; a negative result is a failure, with
// the message (naming the file) in FtsLastError().
#pragma once

#include <string>
#include <string_view>

namespace xbase {

// How verification compares letters: as stored, or ignoring the case of the
// ASCII letters.
enum class LetterCase { AsStored, Ignored };

// The two ways a pattern is verified; the values are FtsVerify's mode numbers.
enum class VerifyMode {
  Prefix = 1,    // the text begins with the pattern (an equal text included)
  Anywhere = 3,  // the pattern occurs anywhere in the text
};

// The rule FtsVerify answers by, for callers that verify without an index
// file: every character of the pattern stands for itself ("*" and "?"
// included; callers remove the "*" a user types); an empty pattern matches
// every text.
[[nodiscard]] bool textMatches(std::string_view text, std::string_view pattern, VerifyMode mode, LetterCase letterCase);

// Creates or replaces the index file; returns a handle for FtsAdd and
// FtsClose. The new file replaces an existing one only when FtsClose has
// written it completely.
[[nodiscard]] int createTextIndex(std::string_view file, LetterCase letterCase);
// createTextIndex with the arguments callers pass: caseFold 1 makes
// verification ignore letter case, 0 compares as stored. The other arguments
// are accepted for the callers' sake (block size, kind, sort) and do not
// change the result.
[[nodiscard]] int FtsCreate(const char* file, int blockSize, int kind, int caseFold, int sort);
// Adds the text of the next record; returns the running number of the entry
// (1 for the first), negative on failure.
[[nodiscard]] int FtsAdd(int handle, const char* text);
// Completes and closes the file (created) or releases the handle (opened).
// Negative when the created file could not be written; an existing file of
// that name is then left as it was.
[[nodiscard]] int FtsClose(int handle);
// Opens an index for verification; negative when the file is missing, foreign
// or damaged.
[[nodiscard]] int FtsOpen(const char* file, int cacheSize, int mode);
// 1 when text matches pattern by textMatches() with the index's letter case,
// 0 when not; negative on a bad handle or a mode that is neither 1 nor 3.
[[nodiscard]] int FtsVerify(int handle, const char* text, const char* pattern, int mode);
// Number of entries of an open index, negative on a bad handle.
[[nodiscard]] int FtsCount(int handle);
const std::string& FtsLastError();

}  // namespace xbase
