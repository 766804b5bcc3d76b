/*
 * Guards the InChI library against input it can hang or crash on. checkInchiText refuses text
 * without an InChI prefix, with characters outside printable ASCII, with a malformed formula
 * layer, with any number above 9999 or with a proton or charge shift above 99. It also counts the
 * formula's non-hydrogen atoms for the caller. restoreInchi then runs GetStructFromINCHI in a
 * forked child, which sends its result through a pipe as a Header followed by the raw atom
 * records, stereo records and message. The parent reads this under a deadline, kills and reaps a
 * child that overruns, and unpacks the answer only when the child exited with 0 and sent exactly
 * the bytes its header promises.
 */
#include "InchiRestore.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Set under AddressSanitizer, seen through GCC's macro or Clang's __has_feature, so the child can
// install the sanitizer's death callback.
#define ORVALE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVALE_SANITIZED 1
#endif
#endif
#ifdef ORVALE_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace chemformats::detail {

namespace {

// No structure the programs hold comes near: a larger number in an InChI is
// a typing slip or garbage, and some make the library count for ever.
constexpr long kLargestNumber = 9999;
// Protons added or taken away (/p) and charges of a component (/q).
constexpr long kLargestProtonShift = 99;

bool upper(char c) { return c >= 'A' && c <= 'Z'; }
bool lower(char c) { return c >= 'a' && c <= 'z'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Reads the digits at text[i...]; false when there are too many.
bool number(std::string_view text, std::size_t& i, long& value) {
  // At most six digits are read: a seventh gives false with i left after the sixth, so value stays
  // below 1,000,000. No digits at all gives true and 0, so callers test for a digit first.
  value = 0;
  const std::size_t from = i;
  while (i < text.size() && digit(text[i])) {
    if (i - from >= 6) return false;
    value = value * 10 + (text[i] - '0');
    ++i;
  }
  return true;
}

// The formula layer: components "2Cl", "C2H5NO2", "ClH" joined by '.'.
std::string checkFormula(std::string_view formula, int& heavyAtoms) {
  heavyAtoms = 0;
  // An empty formula layer, or one starting in lower case, is no formula and counts no heavy
  // atoms.
  if (formula.empty() || lower(formula.front())) return {};  // no formula (a bare proton: "p+1")
  std::size_t i = 0;
  while (true) {
    long multiplier = 1;
    // Each '.'-joined component may start with a multiplier of at least 1, like the 2 of "2Cl".
    if (i < formula.size() && digit(formula[i]) && (!number(formula, i, multiplier) || multiplier < 1))
      return "the formula layer \"" + std::string(formula) + "\" is malformed";
    bool elements = false;
    while (i < formula.size() && upper(formula[i])) {
      // An element symbol is one upper-case letter and at most one lower-case letter after it.
      const std::size_t symbolStart = i++;
      if (i < formula.size() && lower(formula[i])) ++i;
      const bool hydrogen = i - symbolStart == 1 && formula[symbolStart] == 'H';
      long count = 1;
      if (i < formula.size() && digit(formula[i]) &&
          (!number(formula, i, count) || count < 1 || count > kLargestNumber))
        return "the formula layer \"" + std::string(formula) + "\" counts more atoms than any structure holds";
      // Hydrogens are not counted: "2Cl.C2H5NO2" gives 2 from 2Cl, then 2 + 1 + 2 from C2, N and
      // O2, 7 heavy atoms in all.
      if (!hydrogen) {
        heavyAtoms += static_cast<int>(multiplier * count);
        // The running total is checked after each element, so counting stops at the first one past
        // 9999.
        if (heavyAtoms > kLargestNumber)
          return "the formula layer \"" + std::string(formula) + "\" counts more atoms than any structure holds";
      }
      elements = true;
    }
    // A component with no element, as in "2" or the empty one in "C2..H", is malformed.
    if (!elements) return "the formula layer \"" + std::string(formula) + "\" is malformed";
    if (i == formula.size()) return {};
    // After a component comes either the end of the layer or '.'; anything else, such as the 'h'
    // of "C2h", is malformed.
    if (formula[i] != '.') return "the formula layer \"" + std::string(formula) + "\" is malformed";
    ++i;
  }
}

}  // namespace

std::string checkInchiText(std::string_view inchi, int& heavyAtoms) {
  heavyAtoms = 0;
  std::size_t start = 0;
  // "InChI=1S/" marks a standard InChI and "InChI=1/" a non-standard one; start skips the prefix.
  if (inchi.starts_with("InChI=1S/"))
    start = 9;
  else if (inchi.starts_with("InChI=1/"))
    start = 8;
  else
    return "an InChI begins with \"InChI=1S/\"";
  // The whole text, prefix included, must be printable ASCII with no spaces; the position in the
  // message counts from 1.
  for (std::size_t i = 0; i < inchi.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(inchi[i]);
    if (c <= ' ' || c >= 127) return "the character at position " + std::to_string(i + 1) + " has no place in an InChI";
  }
  std::string_view rest = inchi.substr(start);
  // The formula layer runs up to the first '/' after the prefix, or to the end.
  const std::string_view formula = rest.substr(0, std::min(rest.find('/'), rest.size()));
  if (std::string problem = checkFormula(formula, heavyAtoms); !problem.empty()) return problem;
  // Every number, and the proton and charge layers.
  for (std::size_t i = 0; i < rest.size();) {
    if (!digit(rest[i])) {
      ++i;
      continue;
    }
    // Every run of digits after the prefix must be at most 9999; a run of seven or more fails in
    // number and is quoted by the six digits read.
    const std::size_t from = i;
    long value = 0;
    if (!number(rest, i, value) || value > kLargestNumber)
      return "the number " + std::string(rest.substr(from, std::min<std::size_t>(i - from, 12))) +
             (i - from > 12 ? "..." : "") + " is larger than any structure holds";
  }
  // A second pass over the "/p" and "/q" layers, each up to the next '/': every number in them
  // must be at most 99, so "/p+1" passes and "/q-100" fails.
  for (std::size_t p = rest.find('/'); p != std::string_view::npos; p = rest.find('/', p + 1)) {
    if (p + 1 >= rest.size() || (rest[p + 1] != 'p' && rest[p + 1] != 'q')) continue;
    std::size_t i = p + 2;
    while (i < rest.size() && rest[i] != '/') {
      if (digit(rest[i])) {
        // number cannot fail here, since the pass before refused every run of digits too long for
        // it; its result is dropped.
        long value = 0;
        (void)number(rest, i, value);
        if (value > kLargestProtonShift)
          return std::string(rest[p + 1] == 'p' ? "the proton layer" : "the charge layer") + " shifts " +
                 std::to_string(value) + " charges, more than any structure holds";
      } else {
        ++i;
      }
    }
  }
  return {};
}

namespace {

// The child's answer on the pipe: result code, counts, atoms, stereo, the
// message's length and text.
struct Header {
  // Fixed-width fields, so the parent, a copy of the same program, reads back the layout the child
  // wrote; the counts are checked against the bytes received.
  std::int32_t result;
  std::int32_t atoms;
  std::int32_t stereo;
  std::int32_t messageLength;
};

bool writeAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  // Loops over partial writes and retries a write interrupted by a signal. Any other error, or a
  // write of nothing, gives false. A size of 0 never calls write, so a null pointer with no
  // records is harmless.
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The child dies quietly when the library faults: a sanitizer's or fuzzer's
// handlers are the parent's business, and the parent reports the failure.
void quietDeath() { ::_exit(3); }

[[noreturn]] void runChild(int fd, const std::string& inchi) {
  // Handlers inherited from the parent are reset, so a fault in the library kills the child
  // outright and the parent sees a signal death.
  for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) ::signal(sig, SIG_DFL);
#ifdef ORVALE_SANITIZED
  // Under the sanitizer its report ends in _exit(3), which the parent counts as a failure like any
  // non-zero status.
  __sanitizer_set_death_callback(quietDeath);
#else
  (void)quietDeath;
#endif
  std::string text = inchi, options;
  inchi_InputINCHI in{};
  in.szInChI = text.data();
  // text and options give the library writable buffers of their own; options is empty.
  in.szOptions = options.data();
  inchi_OutputStruct out{};
  Header h{};
  h.result = GetStructFromINCHI(&in, &out);
  const bool ok = h.result == inchi_Ret_OKAY || h.result == inchi_Ret_WARNING;
  // Counts are 0 unless the library succeeded and gave the array, so nothing is read through a
  // null pointer and a refused InChI sends only the header and message.
  h.atoms = ok && out.atom ? out.num_atoms : 0;
  h.stereo = ok && out.stereo0D ? out.num_stereo0D : 0;
  const std::string message = out.szMessage ? out.szMessage : "";
  h.messageLength = static_cast<std::int32_t>(message.size());
  // Header, raw atom records, raw stereo records, then the message bytes with no terminator; the
  // parent checks the total against the header.
  const bool written = writeAll(fd, &h, sizeof h) &&
                       writeAll(fd, out.atom, sizeof(inchi_Atom) * static_cast<std::size_t>(h.atoms)) &&
                       writeAll(fd, out.stereo0D, sizeof(inchi_Stereo0D) * static_cast<std::size_t>(h.stereo)) &&
                       writeAll(fd, message.data(), message.size());
  // No destructors, no exit handlers: this process is a copy of the caller.
  ::_exit(written ? 0 : 1);
}

}  // namespace

// Each failure (no pipe, no process, a timeout, a child that died, exited non-zero or sent the
// wrong number of bytes) returns r with a message before ok is set; only a complete answer is
// unpacked.
RestoredInchi restoreInchi(const std::string& inchi, int timeoutMs) {
  RestoredInchi r;
  int fds[2];
  if (::pipe(fds) != 0) {
    r.message = "no pipe for the InChI library (" + std::string(std::strerror(errno)) + ")";
    return r;
  }
  const pid_t child = ::fork();
  // When fork fails, both ends of the pipe are closed before returning.
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    r.message = "no process for the InChI library (" + std::string(std::strerror(errno)) + ")";
    return r;
  }
  if (child == 0) {
    ::close(fds[0]);
    // The child never comes back here: runChild ends in _exit.
    runChild(fds[1], inchi);
  }
  ::close(fds[1]);
  // The parent has closed its write end just above, so once the child exits or dies the read end
  // reaches end of file and the loop stops.
  std::string answer;
  bool timedOut = false;
  // One deadline covers the whole answer, not each read, so a child that keeps trickling bytes is
  // still stopped in time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[65536];
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    // poll waits only for the time left. An interrupt restarts the wait with a fresh remainder, 0
    // means the time ran out, and an error ends the loop as a failure.
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timedOut = ready == 0;
      break;
    }
    // The answer is read in 64 KiB chunks until end of file (n == 0) or an error.
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  // A child still running at the deadline is killed; waitpid then reaps it in every case, retried
  // when interrupted, so no zombie stays behind.
  if (timedOut) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut) {
    // Seconds are whole: a timeout of 2500 ms reads "2 s".
    r.message = "the InChI library gave no answer within " + std::to_string(timeoutMs / 1000) + " s";
    return r;
  }
  Header h{};
  // Only a normal exit with status 0 counts. A signal, quietDeath's 3 or a failed write's 1 all
  // give "failed on it", as does an answer shorter than the header.
  const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!exited || answer.size() < sizeof h) {
    r.message = "the InChI library failed on it";
    return r;
  }
  std::memcpy(&h, answer.data(), sizeof h);
  // Negative counts are clamped before the size is built and refused just below; the answer must
  // match that size exactly, so a truncated or overlong answer is refused.
  const std::size_t need = sizeof h + sizeof(inchi_Atom) * static_cast<std::size_t>(std::max(0, h.atoms)) +
                           sizeof(inchi_Stereo0D) * static_cast<std::size_t>(std::max(0, h.stereo)) +
                           static_cast<std::size_t>(std::max(0, h.messageLength));
  if (h.atoms < 0 || h.stereo < 0 || h.messageLength < 0 || answer.size() != need) {
    r.message = "the InChI library failed on it";
    return r;
  }
  const char* p = answer.data() + sizeof h;
  r.atoms.resize(static_cast<std::size_t>(h.atoms));
  // An empty vector's data() may be null, which memcpy may not be given even for no bytes.
  if (!r.atoms.empty()) std::memcpy(r.atoms.data(), p, sizeof(inchi_Atom) * r.atoms.size());
  // p moves past the atom records whether or not any were copied.
  p += sizeof(inchi_Atom) * r.atoms.size();
  r.stereo.resize(static_cast<std::size_t>(h.stereo));
  if (!r.stereo.empty()) std::memcpy(r.stereo.data(), p, sizeof(inchi_Stereo0D) * r.stereo.size());
  p += sizeof(inchi_Stereo0D) * r.stereo.size();
  r.message.assign(p, static_cast<std::size_t>(h.messageLength));
  // ok follows the library's own result; a warning counts as success.
  r.ok = h.result == inchi_Ret_OKAY || h.result == inchi_Ret_WARNING;
  // A refusal for which the library gave no message gets a generic one.
  if (!r.ok && r.message.empty()) r.message = "not an InChI";
  return r;
}

}  // namespace chemformats::detail
