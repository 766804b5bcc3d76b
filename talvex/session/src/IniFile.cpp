/*
 * Keeps a settings file as a list of its lines, each tagged with the section it falls under and,
 * for key lines, the trimmed key. Lookups and edits work on that list, and text() writes every
 * line back in order, so comments and unknown keys survive unchanged. load must run first because
 * it sets the path that save writes to; setValue either rewrites a key line in place or inserts
 * one.
 */
#include "talvex/session/IniFile.h"
#include "textkit/ReplacementFile.h"
#include "textkit/Text.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace talvex::session {

bool IniFile::load(const std::string& path, std::string& error) {
  lines_.clear();
  path_ = path;
  std::ifstream in(path, std::ios::binary);
  // A missing or unopenable file loads as empty but still records the path, so a later save
  // creates it.
  if (!in) return true;  // no file yet
  std::string line, section;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Strips the CR of CRLF files; text() writes CRLF back whatever the file had.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string t = std::string(textkit::trimControlsAndBlanks(line));
    // The untrimmed line is kept as text, so it is written back exactly as read.
    Line l{line, section, {}};
    if (t.empty() || t[0] == ';' || t[0] == '#') {
      // blank or comment
    } else if (t.front() == '[' && t.back() == ']') {
      // The header line belongs to its own section; the name is trimmed, so "[ Talvex ]" gives
      // "Talvex".
      section = std::string(textkit::trimControlsAndBlanks(std::string_view(t).substr(1, t.size() - 2)));
      l.section = section;
    } else if (const auto eq = t.find('='); eq != std::string::npos && eq > 0) {
      l.key = std::string(textkit::trimControlsAndBlanks(std::string_view(t).substr(0, eq)));
    } else {
      error = "The settings file " + path + " is not a valid settings file (line " + std::to_string(number) +
              "). Correct or remove it; until then your settings are not saved.";
      // Clearing leaves no half-read lines, so later lookups see an empty file.
      lines_.clear();
      return false;
    }
    lines_.push_back(std::move(l));
  }
  return true;
}

// Key lines carry section names too, so only a key-less line whose text starts with '[' proves the
// header exists.
bool IniFile::hasSection(std::string_view section) const {
  for (const auto& l : lines_)
    if (l.key.empty() && textkit::equalsIgnoringAsciiCase(l.section, section) &&
        std::string(textkit::trimControlsAndBlanks(l.text)).front() == '[')
      return true;
  return false;
}

// The first matching key wins. The value is everything after the first '=', trimmed: "Work Path =
// /data " gives "/data".
std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  for (const auto& l : lines_)
    if (!l.key.empty() && textkit::equalsIgnoringAsciiCase(l.section, section) &&
        textkit::equalsIgnoringAsciiCase(l.key, key))
      return std::string(textkit::trimControlsAndBlanks(std::string_view(l.text).substr(l.text.find('=') + 1)));
  return std::nullopt;
}

void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
  const std::string text = std::string(key) + "=" + std::string(value);
  std::size_t lastOfSection = lines_.size();
  // A matching key line is replaced by "key=value", dropping its old spacing and the letter case
  // of the key.
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    Line& l = lines_[i];
    if (!textkit::equalsIgnoringAsciiCase(l.section, section)) continue;
    if (!l.key.empty() && textkit::equalsIgnoringAsciiCase(l.key, key)) {
      l.text = text;
      return;
    }
    // Tracks the last non-blank line of the section, so a new key goes after it and before any
    // blank lines that separate sections.
    if (!std::string(textkit::trimControlsAndBlanks(l.text)).empty()) lastOfSection = i;
  }
  // Section not found: a blank separator if the file ends with text, then the header, then the
  // key, all at the end.
  if (lastOfSection == lines_.size()) {
    if (!lines_.empty() && !std::string(textkit::trimControlsAndBlanks(lines_.back().text)).empty())
      lines_.push_back({"", lines_.back().section, {}});
    lines_.push_back({"[" + std::string(section) + "]", std::string(section), {}});
    lines_.push_back({text, std::string(section), std::string(key)});
    return;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastOfSection) + 1,
                Line{text, std::string(section), std::string(key)});
}

std::string IniFile::text() const {
  std::string out;
  for (const auto& l : lines_) out += l.text + "\r\n";
  return out;
}

bool IniFile::save(std::string& error) const {
  // A settings file the user made read-only stays as it is.
  struct stat st {};
  // Only an existing file is tested: no write access or no write bit at all counts as read-only.
  if (::stat(path_.c_str(), &st) == 0 && (::access(path_.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)) {
    error = "The settings file " + path_ + " is read-only; your settings are not saved. Make it writable to keep them.";
    return false;
  }
  textkit::WriteError failure;
  // The text goes to path_ + ".tmp" first and is renamed over the file, so a failed write leaves
  // the old file whole.
  if (textkit::replaceFile(path_, text(), failure, {.temporary = path_ + ".tmp"})) return true;
  // A failed rename points at the file itself; any earlier step points at its folder.
  error = "Cannot write the settings file " + path_ + ": " + failure.reason +
          (failure.step == textkit::WriteStep::Rename ? ". Make it writable to keep your settings."
                                                      : ". Make its folder writable to keep your settings.");
  return false;
}

}  // namespace talvex::session
