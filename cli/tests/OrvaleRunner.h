// Runs the orvale tool as a script would and keeps what it printed on
// standard output (standard error is dropped) and its exit status.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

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

}  // namespace orvaletest
