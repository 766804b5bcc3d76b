// Runs the orvale tool as a script would and keeps what it printed on
// standard output (standard error is dropped) and its exit status; reads
// back the files it wrote.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace orvaletest {

struct Output {
  int status = -1;  // the exit status; -1 when the tool did not end normally
  std::string out;
};

inline Output orvale(const std::string& arguments) {
  Output r;
  const std::string command = std::string(ORVALE_EXECUTABLE) + " " + arguments + " 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// While it lives, the user's data folder is one that cannot be made, not even
// by root (its parent is a file): a command run without --db then finds no
// database, and copies none into the home of the user running the tests.
class NoDefaultDatabase {
 public:
  NoDefaultDatabase() : had_(std::getenv("XDG_DATA_HOME") != nullptr) {
    if (had_) old_ = std::getenv("XDG_DATA_HOME");
    ::setenv("XDG_DATA_HOME", "/dev/null/orvale-tests", 1);
  }
  ~NoDefaultDatabase() {
    if (had_)
      ::setenv("XDG_DATA_HOME", old_.c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
  }
  NoDefaultDatabase(const NoDefaultDatabase&) = delete;
  NoDefaultDatabase& operator=(const NoDefaultDatabase&) = delete;

 private:
  bool had_;
  std::string old_;
};

// A file's bytes ("" when it cannot be read).
inline std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a text, CR LF or LF ended, without their ends.
inline std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace orvaletest
