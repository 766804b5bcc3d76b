// "orvale correct ionic" and "orvale correct temperature": the values go into
// the windows' edits as typed and the windows' calculations run on them; the
// tables are printed as the windows show them, the windows' messages go to
// standard error. Exit status 0 when the table was calculated, 2 when the
// input was refused.
#include "CorrectCommand.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "CliSession.h"
#include "Json.h"
#include "platform/Dialogs.h"
#include "talvex/calc/IonicStrength.h"
#include "talvex/calc/TemperatureCorrection.h"

namespace orvale {

namespace {

namespace calc = talvex::calc;

void usage(std::FILE* out = stderr) {
  std::fputs(
      "usage: orvale correct ionic --lgk V --temp T --strength I [--type N] [--metal-charge ZM]\n"
      "                            [--ligand-charge ZL] [--json]\n"
      "       orvale correct temperature --lgk V --temp T --dh VALUE [--json]\n"
      "  ionic:       lg K at 15 ionic strengths from 1e-8 to 1 M by the Davies equation, from lg K at\n"
      "               ionic strength I (M, at most 0.301) and T (deg C); constant type N 1..13 (default 1:\n"
      "               K1), metal charge 1..4 (default 2), ligand charge -6..2 (default -1)\n"
      "  temperature: lg K at T-30 .. T+30 deg C by the van't Hoff equation, from lg K at T and DH (kJ/mol)\n"
      "  Values are plain decimal numbers with \".\"; an option left out counts as an empty box.\n"
      "  Prints the table as the window shows it, one line per row. --json prints\n"
      "  {\"correction\": \"ionic\", \"rows\": [{\"ionic_strength_M\": NUMBER, \"lg_k\": NUMBER, \"line\": TEXT}, "
      "...]}\n"
      "  or {\"correction\": \"temperature\", \"rows\": [{\"temperature_C\": NUMBER, \"lg_k\": NUMBER,\n"
      "  \"line\": TEXT}, ...]} instead, the numbers as the table shows them.\n"
      "  Exit status: 0 table printed, 2 bad input (the window's message on standard error).\n",
      out);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "orvale correct: %s\n", message.c_str());
  return 2;
}

// The windows' messages, one to a line (a CR LF inside a message becomes a line break).
struct ErrorStreamDialogs : platform::Dialogs {
  void inform(std::string_view text, platform::Severity) override {
    std::string line(text);
    for (std::size_t p = line.find("\r\n"); p != std::string::npos; p = line.find("\r\n", p)) line.erase(p, 1);
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  bool confirm(std::string_view) override { return false; }
  platform::Answer ask3(std::string_view) override { return platform::Answer::Cancel; }
  void yieldToUi() override {}
};

// The options after the correction's name, given as --name VALUE; false (with a message) for an unknown or
// repeated one, or one without its value.
bool readOptions(const std::vector<std::string>& args, const std::vector<std::string_view>& known,
                 std::map<std::string, std::string>& values) {
  OptionWalker o(args);
  o.next();  // the correction
  while (o.next()) {
    const std::string& a = o.option();
    if (std::find(known.begin(), known.end(), a) == known.end()) {
      fail("unknown option \"" + a + "\"");
      return false;
    }
    std::string value;
    if (!o.value(value)) {
      fail(a + " needs a value");
      return false;
    }
    if (!values.emplace(a, value).second) {
      fail(a + " given twice");
      return false;
    }
  }
  return true;
}

// A whole number within the spin edit's range.
bool spinValue(const std::map<std::string, std::string>& values, const std::string& option, calc::SpinRange range,
               int& value) {
  const auto found = values.find(option);
  if (found == values.end()) return true;
  const std::string& text = found->second;
  int v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < range.low || v > range.high) {
    fail(option + " must be a whole number from " + std::to_string(range.low) + " to " + std::to_string(range.high));
    return false;
  }
  value = v;
  return true;
}

// The table's rows as JSON: each line holds the ionic strength (with " M") or
// the temperature (with "°C") and then lg K.
void writeTableJson(const char* correction, const char* column, const std::string& unit,
                    const std::vector<std::string>& lines) {
  json::Writer w;
  w.beginObject().key("correction").text(correction).key("rows").beginArray();
  for (const std::string& line : lines) {
    const std::size_t at = line.find(unit);
    const std::string condition = line.substr(0, at);
    const std::string lgk = at == std::string::npos ? std::string() : line.substr(at + unit.size());
    w.beginObject().key(column).numberOrText(condition).key("lg_k").numberOrText(lgk).key("line").text(line);
    w.endObject();
  }
  w.endArray().endObject().print();
}

// Takes --json out of the arguments; true when it was there.
bool takeJson(std::vector<std::string>& args) {
  const std::size_t before = args.size();
  std::erase(args, std::string("--json"));
  return args.size() != before;
}

std::string valueOf(const std::map<std::string, std::string>& values, const std::string& option) {
  const auto found = values.find(option);
  return found == values.end() ? std::string() : found->second;
}

int runIonic(std::vector<std::string> args) {
  const bool json = takeJson(args);
  std::map<std::string, std::string> values;
  if (!readOptions(args, {"--lgk", "--temp", "--strength", "--type", "--metal-charge", "--ligand-charge"}, values))
    return usage(), 2;
  calc::IonicStrengthForm form;
  form.Kedit = valueOf(values, "--lgk");
  form.Tedit = valueOf(values, "--temp");
  form.Iedit = valueOf(values, "--strength");
  if (!spinValue(values, "--type", calc::kConstantTypeRange, form.Ktype) ||
      !spinValue(values, "--metal-charge", calc::kMetalChargeRange, form.Mcharge) ||
      !spinValue(values, "--ligand-charge", calc::kLigandChargeRange, form.Lcharge))
    return 2;
  ErrorStreamDialogs dialogs;
  if (!calc::calculateIonicStrength(form, dialogs)) return 2;
  if (json) {
    writeTableJson("ionic", "ionic_strength_M", " M", form.Memo3);
    return 0;
  }
  for (const std::string& line : form.Memo3) std::printf("%s\n", line.c_str());
  return 0;
}

int runTemperature(std::vector<std::string> args) {
  const bool json = takeJson(args);
  std::map<std::string, std::string> values;
  if (!readOptions(args, {"--lgk", "--temp", "--dh"}, values)) return usage(), 2;
  calc::TemperatureForm form;
  form.LgB1Edit = valueOf(values, "--lgk");
  form.Temp1Edit = valueOf(values, "--temp");
  form.DHEdit = valueOf(values, "--dh");
  ErrorStreamDialogs dialogs;
  if (calc::calculateTemperature(form, dialogs) != calc::TemperatureFocus::Unchanged) return 2;
  if (json) {
    writeTableJson("temperature", "temperature_C", "\u00B0C", form.Memo1);
    return 0;
  }
  for (const std::string& line : form.Memo1) std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace

int runCorrect(const std::vector<std::string>& args) {
  if (args.empty()) return usage(), 2;
  if (asksForHelp(args)) return usage(stdout), 0;
  if (args[0] == "ionic") return runIonic(args);
  if (args[0] == "temperature") return runTemperature(args);
  fail("unknown correction \"" + args[0] + "\"");
  return usage(), 2;
}

}  // namespace orvale
