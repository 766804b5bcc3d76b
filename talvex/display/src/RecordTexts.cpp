#include "talvex/display/RecordTexts.h"

#include <cmath>
#include <cstdio>

#include "TextColumns.h"
#include "talvex/db/Vocabularies.h"
#include "talvex/spec/CleanText.h"
#include "talvex/spec/LigandSearch.h"
#include "textkit/Text.h"

namespace talvex::display {

using textkit::trimmedOfBlanks;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of a text, read up to the first character that cannot continue it: an optional sign,
// digits with one decimal point, and an exponent when digits follow its "E". 0 when no digit starts it.
double leadingNumber(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false;
  while (i < t.size() && isDigit(t[i])) ++i, digits = true;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && isDigit(t[i])) ++i, digits = true;
  }
  if (!digits) return 0;
  std::size_t end = i;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    if (j < t.size() && isDigit(t[j])) {
      while (j < t.size() && isDigit(t[j])) ++j;
      end = j;
    }
  }
  const std::string number(t.substr(0, end));
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace

std::string temperatureText(std::string_view TEMP) {
  std::string t = trimmedOfBlanks(TEMP);
  const bool degrees = spec::readWholeNumber(t) != 0 || (!t.empty() && t[0] == '0');
  t += degrees ? std::string(kDegreesCelsius) : std::string(" ");
  return t;
}

std::string ionicStrengthText(std::string_view CONC) {
  std::string c = trimmedOfBlanks(CONC);
  const bool molar = leadingNumber(c) != 0 && c.find('%') == std::string::npos;
  c += molar ? "M" : " ";
  return c;
}

std::string calibrationWord(std::string_view CALIB) {
  const std::string_view c = textkit::trimBlanks(CALIB);
  if (c == "U") return "Unknown";
  if (c == "C") return "Concentration";
  return "Activity";
}

std::string recommendationText(std::string_view IUPAC, RecordForm form) {
  const std::string code = trimmedOfBlanks(IUPAC);
  if (code == "P") return "IUPAC Provisional Recommendation";
  if (code == "R") return "IUPAC Recommended";
  if (code == "T") return "IUPAC Tentative Recommendation";
  if (code.empty() || code == "#") return {};
  return std::string(form == RecordForm::Browse ? " " : "") + "(Recommendation : " + code + ")";
}

LigandNameSplit splitLigandName(std::string_view FULL_NAME) {
  // The acid form stands in the field's last three characters. An "L" with blanks after it is part of the
  // name: the original database holds names with the acid form typed further left, and its program showed
  // them as part of the name, without a suffix.
  const std::string_view t = textkit::trimBlanks(FULL_NAME);
  if (t.empty() || FULL_NAME.back() != 'L') return {std::string(t), {}};
  const std::string_view suffix = detail::lastChars(t, 3);
  return {trimmedOfBlanks(t.substr(0, t.size() - suffix.size())), std::string(suffix)};
}

ClassNamesText classNames(std::string_view CLASS) {
  const std::string codes = trimmedOfBlanks(CLASS);
  ClassNamesText r;
  r.label = codes.size() == 2 ? "Ligand Classes : " : "Ligand Class : ";
  if (codes.empty()) r.names = "  none given";
  for (std::size_t i = 0; i < codes.size(); ++i)
    r.names += (i ? " / " : "") + trimmedOfBlanks(spec::ligandClassName(codes[i]));
  return r;
}

std::string shortReference(const ExperimentRecord& e) { return trimmedOfBlanks(e.REFYR) + trimmedOfBlanks(e.REFIN); }

CodeTexts methodTexts(std::string_view METHOD) {
  const std::string_view m = textkit::trimBlanks(METHOD);
  const int entry = m.empty() ? 0 : db::methodEntry(m[0]);
  if (entry == 0) return {};
  const std::string& line = db::methodCodes()[static_cast<std::size_t>(entry)];
  return {line.substr(0, 3), trimmedOfBlanks(std::string_view(line).substr(3))};
}

CodeTexts mediumTexts(db::Edition edition, std::string_view MEDIUM) {
  const int entry = db::mediumEntry(edition, edition == db::Edition::Full ? textkit::trimBlanks(MEDIUM) : MEDIUM);
  if (entry == 0) {
    // A mini-edition code outside the table is shown as it stands.
    if (edition == db::Edition::Mini && !textkit::trimBlanks(MEDIUM).empty())
      return {detail::padRight(detail::firstChars(MEDIUM, 6), 6), trimmedOfBlanks(MEDIUM)};
    return {};
  }
  const std::string& line = db::mediumCodes()[static_cast<std::size_t>(entry)];
  return {line.substr(0, 6), trimmedOfBlanks(std::string_view(line).substr(6))};
}

std::string deltaGText(std::string_view constant, std::string_view temperature, std::string_view name) {
  if (textkit::trimBlanks(constant).empty()) return {};
  const std::string cleaned = spec::CleanConstantText(constant);
  double lgK = 0;
  // A constant that forms no number gives no clause, like one that reads 0.
  if (!spec::readPlainNumber(cleaned, lgK) || lgK == 0) return {};
  const int t = spec::readWholeNumber(textkit::trimBlanks(temperature));
  const double dG = -(lgK * 0.019148 * (t + 273.1));
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", dG);
  return "dG (" + std::string(name) + "=" + cleaned + ") = " + buffer;
}

std::string kMsgText(int metalNumber, std::string_view EMPFORM) {
  if (metalNumber == 0 || metalNumber == 1) return "K1=[HL]/[H][L]      K2=[H2L]/[H][HL]      Beta2=[H2L]/[H]^2[L]";
  if (textkit::trimBlanks(EMPFORM) == "OH-") return "*K1 = [M(OH)][H]/[M]         *Beta(m,n) = [Mm(OH)n][H]^n/[M]^m ";
  return "K1=[ML]/[M][L]      K2=[ML2]/[ML][L]      Beta2=[ML2]/[M][L]^2 ";
}

std::string dateText(const std::tm& time) {
  const auto& days = db::dayNames();
  const auto& months = db::monthNames();
  const std::string day = days[static_cast<std::size_t>(((time.tm_wday % 7) + 7) % 7)];
  const std::string month = months[static_cast<std::size_t>(((time.tm_mon % 12) + 12) % 12)];
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%s, %02d%s, %04d at %02d:%02d:%02d", day.c_str(), time.tm_mday, month.c_str(),
                time.tm_year + 1900, time.tm_hour, time.tm_min, time.tm_sec);
  return buffer;
}

std::string currentDateText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return dateText(local);
}

}  // namespace talvex::display
