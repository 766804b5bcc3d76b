/*
 * Cleans hand-typed number text and reads values from it. CleanNumberText swaps letters and marks,
 * and the plain-number checks accept only digits, signs and points. readPlainNumber converts such
 * text in full or fails. CleanConstantText cuts prefixes, an equals part, brackets and ranges down
 * to one number, while fixed2 and readWholeNumber give two-decimal text and a lenient whole-number
 * read.
 */
#include "textkit/Text.h"
#include "talvex/spec/CleanText.h"

#include <charconv>
#include <cstdio>

namespace talvex::spec {

namespace {

void removeAll(std::string& s, std::string_view what) {
  // Searching again from p rather than 0 skips the text already kept, and erasing at p lets a
  // fresh match that spans the join still be found.
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p)) s.erase(p, what.size());
}

// A sign or point anywhere counts, so "1-2" and "1.2.3" both pass and only readPlainNumber rejects
// them.
bool isPlainChar(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

}  // namespace

std::string CleanNumberText(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c == 'O')
      c = '0';
    else if (c == 'I')
      c = '1';
    else if (c == '?' || c == '<' || c == '>')
      c = ' ';
  }
  return s;
}

// Empty text is not plain; otherwise every character must pass isPlainChar.
bool isPlainNumberText(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!isPlainChar(c)) return false;
  return true;
}

bool readPlainNumber(std::string_view text, double& value) {
  if (!isPlainNumberText(text)) return false;
  std::string_view t = text;
  // std::from_chars takes a leading '-' but not '+', so a plus sign is dropped first; a lone "+"
  // then leaves nothing and fails.
  if (t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  const char* end = t.data() + t.size();
  auto r = std::from_chars(t.data(), end, value);
  // The whole text must be used, so "1.2.3" or "1-2" fails even though each has a readable start.
  return r.ec == std::errc() && r.ptr == end;
}

// Leading spaces and one sign are skipped, and reading stops at the first non-digit: " -12abc"
// gives -12, and empty text gives 0.
int readWholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // Stops taking digits once the value passes 1000000000.
    if (v > 1000000000LL) break;
  }
  return static_cast<int>(negative ? -v : v);
}

std::string fixed2(double value) {
  char buf[64];
  const double r = value;
  std::snprintf(buf, sizeof buf, "%.2f", r);
  std::string s(buf);
  // A small negative value such as -0.001 prints as "-0.00" and is made "0.00".
  if (s == "-0.00") s = "0.00";
  return s;
}

std::string CleanConstantText(std::string_view text) {
  // A plain number (digits, sign, point, no range) is its own clean text:
  // none of the rules below changes it.
  if (const std::string_view plain = textkit::trimControlsAndBlanks(text);
      isPlainNumberText(plain) && plain.find('-', 1) == std::string_view::npos)
    return std::string(plain);
  // For "ca. 4.5-5.0" this gives " 4.5-5.0" after the prefix removal, then "4.5-5.0" after
  // trimming, and the dash loop leaves "4.5".
  std::string s = CleanNumberText(text);
  removeAll(s, "Ca.");
  removeAll(s, "ca.");
  // The forms with a point go first so that their point is removed too.
  removeAll(s, "Ca");
  removeAll(s, "ca");
  // Only the text after the first '=' is kept, so "K=3.2" becomes "3.2".
  if (const auto eq = s.find('='); eq != std::string::npos) s = s.substr(eq + 1);
  s = std::string(textkit::trimControlsAndBlanks(s));
  if (!s.empty() && (s.front() == '<' || s.front() == '(')) s.erase(0, 1);
  if (!s.empty() && s.back() == ')') s.pop_back();
  if (!s.empty() && s.back() == '?') s.pop_back();
  if (!s.empty() && s.back() == '(') s.pop_back();
  if (const auto p = s.find('('); p != std::string::npos) s.resize(p);
  // Starting at 1 keeps a leading minus sign, and the first dash with a plain number before it
  // ends the range there.
  for (std::size_t p = s.find('-', 1); p != std::string::npos; p = s.find('-', p + 1)) {
    const std::string part = std::string(textkit::trimControlsAndBlanks(std::string_view(s).substr(0, p)));
    if (isPlainNumberText(part)) {
      s = part;
      break;
    }
  }
  return std::string(textkit::trimControlsAndBlanks(s));
}

}  // namespace talvex::spec
