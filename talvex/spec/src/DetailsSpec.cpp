#include "textkit/FieldWidth.h"
#include "textkit/Text.h"
#include "talvex/spec/DetailsSpec.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "talvex/db/Vocabularies.h"
#include "talvex/spec/CleanText.h"

namespace talvex::spec {

namespace {

std::string rightJustified(int v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*d", width, v);
  std::string s(buf);
  return s.size() > static_cast<std::size_t>(width) ? s.substr(s.size() - static_cast<std::size_t>(width)) : s;
}

std::string keyHalf(const std::string& boxText) {
  return textkit::toWidth(std::string(textkit::trimControlsAndBlanks(boxText)), 6);
}

// The page's method and medium entries (1-13, the letters A-M) as key letters
// and codes: the full edition's medium M means any aqueous medium ("a"), the
// mini edition's media are its code list.
void deriveMethodAndMedium(const DetailsPage& p, bool full, DetailsSpec& d) {
  if (full && p.methodEntry >= 1 && p.methodEntry <= 13) {
    d.methodKey = static_cast<char>(64 + p.methodEntry);
    d.method = std::string(1, d.methodKey);
  }
  if (p.mediumEntry >= 1 && p.mediumEntry <= 13) {
    d.mediumKey = static_cast<char>(64 + p.mediumEntry);
    if (full)
      d.medium = d.mediumKey == 'M' ? std::string("a") : std::string(1, d.mediumKey);
    else
      d.medium = db::mediumCodes()[static_cast<std::size_t>(p.mediumEntry)].substr(0, 6);
  }
}

// The ionic strength as cleaned text, and its value when it reads as a plain
// number. False with the message when that number cannot be read.
bool deriveIonicStrength(const DetailsPage& p, DetailsSpec& d, std::string* error) {
  d.concText = std::string(
      textkit::trimControlsAndBlanks(CleanNumberText(std::string(textkit::trimControlsAndBlanks(p.concText)))));
  if (isPlainNumberText(d.concText)) {
    if (!readPlainNumber(d.concText, d.concValue)) {
      if (error) *error = "The ionic strength \"" + d.concText + "\" is not a number";
      return false;
    }
    d.concNumeric = true;
  }
  return true;
}

// The calibration code of the full edition's page.
void deriveCalibration(const DetailsPage& p, bool full, DetailsSpec& d) {
  if (!full) return;
  static const char* const codes[] = {"", "U", "C", "M"};
  if (p.calibration >= 1 && p.calibration <= 3) d.calibration = codes[p.calibration];
}

// The comment, cut to 10 characters in the box and in the key.
void deriveComment(DetailsPage& p, DetailsSpec& d) {
  std::string c = std::string(textkit::trimControlsAndBlanks(p.comment));
  if (c.size() > 10) c.resize(10);
  p.comment = c;
  d.commentGiven = !c.empty();
  d.CommentKey = textkit::toWidth(c, 10);
}

// A temperature range from its two boxes, within -99..999: centre and width
// when approximate, else low and high (one value when exact, swapped when
// reversed) written back to the boxes. An open end sets the opposite kind.
void deriveTemperature(DetailsPage& p, DetailsSpec& d) {
  const std::string lo = std::string(textkit::trimControlsAndBlanks(CleanNumberText(p.loTempText)));
  const std::string hi = std::string(textkit::trimControlsAndBlanks(CleanNumberText(p.hiTempText)));
  d.tempGiven = !std::string(textkit::trimControlsAndBlanks(p.loTempText)).empty() ||
                !std::string(textkit::trimControlsAndBlanks(p.hiTempText)).empty();
  if (!d.tempGiven) return;
  d.tempExact = p.tempKind == RangeKind::Exact;
  d.tempApprox = p.tempKind == RangeKind::Approximate;
  d.tempLowKind = p.tempKind == RangeKind::Low;
  d.tempHighKind = p.tempKind == RangeKind::High;
  int low = -99, high = 999;
  if (d.tempApprox) {
    const int centre = readWholeNumber(lo), width = std::abs(readWholeNumber(hi));
    low = centre - width;
    high = centre + width;
    if (low < -99) low = -99;
    if (high > 999) high = 999;
  } else {
    if (!lo.empty()) low = readWholeNumber(lo);
    if (!hi.empty()) high = readWholeNumber(hi);
    if (low < -99) low = -99;
    if (high > 999) high = 999;
    if (d.tempExact)
      high = low;
    else if (low > high)
      std::swap(low, high);
    if (low > 999) low = 999;
    if (high < -99) high = -99;
    if (!lo.empty() || d.tempExact) p.loTempText = std::to_string(low);
    if (!hi.empty() && !d.tempExact) p.hiTempText = std::to_string(high);
  }
  d.tempLow = low;
  d.tempHigh = high;
  if (low == -99) d.tempHighKind = true;
  if (high == 999) d.tempLowKind = true;
}

// The full edition's data flags and recommendations.
void deriveFlags(const DetailsPage& p, bool full, DetailsSpec& d) {
  if (!full) return;
  for (int i = 0; i < 4; ++i) {
    d.flags[i] = p.flags[i];
    d.anyFlag = d.anyFlag || p.flags[i];
  }
  d.iupacRecommended = p.iupacRecommended;
  d.iupacProvisional = p.iupacProvisional;
  d.anyRecommendation = d.iupacRecommended || d.iupacProvisional;
}

// A constant's text as a number; false with the message when it is none.
bool constantNumber(const std::string& text, double& value, std::string* error) {
  if (readPlainNumber(text, value)) return true;
  if (error) *error = "The constant value \"" + text + "\" is not a number";
  return false;
}

// The constant's range from centre and width, rounded to two decimals.
bool approximateConstantRange(const std::string& lo, const std::string& hi, DetailsSpec& d, double& low, double& high,
                              std::string* error) {
  double centre = 0, width = 0;
  if (!constantNumber(lo, centre, error) || !constantNumber(hi, width, error)) return false;
  if (width < 0) width = -width;
  low = centre - width;
  high = centre + width;
  readPlainNumber(fixed2(low), low);
  readPlainNumber(fixed2(high), high);
  d.ConstRangeKey = keyHalf(fixed2(low)) + keyHalf(fixed2(high));
  return true;
}

// The constant's range from low and high within -99.99..999.99 (one value
// when exact, swapped when reversed), written back to the boxes with two
// decimals.
bool constantRange(const std::string& lo, const std::string& hi, DetailsPage& p, DetailsSpec& d, double& low,
                   double& high, std::string* error) {
  if (!lo.empty() && !constantNumber(lo, low, error)) return false;
  if (!hi.empty() && !constantNumber(hi, high, error)) return false;
  if (low < -99.99) low = -99.99;
  if (high > 999.99) high = 999.99;
  if (d.constExact)
    high = low;
  else if (low > high)
    std::swap(low, high);
  // The values are those of the rewritten boxes (two decimals).
  readPlainNumber(fixed2(low), low);
  readPlainNumber(fixed2(high), high);
  if (!lo.empty() || d.constExact) p.loConstText = fixed2(low);
  if (d.constExact)
    p.hiConstText = fixed2(high);
  else if (!hi.empty())
    p.hiConstText = fixed2(high);
  d.ConstRangeKey = keyHalf(p.loConstText) + keyHalf(p.hiConstText);
  return true;
}

// The constant chosen (K1, K2 or B2) and its range; an open end sets the
// opposite kind. False with the message when a value is not a number.
bool deriveConstant(DetailsPage& p, DetailsSpec& d, std::string* error) {
  if (p.constantName < 1 || p.constantName > 3) return true;
  static const char* const names[] = {"", "K1", "K2", "B2"};
  d.constantName = names[p.constantName];
  d.constantGiven = true;
  d.constExact = p.constKind == RangeKind::Exact;
  d.constApprox = p.constKind == RangeKind::Approximate;
  d.constLowKind = p.constKind == RangeKind::Low;
  d.constHighKind = p.constKind == RangeKind::High;
  const std::string lo = CleanConstantText(p.loConstText);
  const std::string hi = CleanConstantText(p.hiConstText);
  double low = -99.99, high = 999.99;
  if (d.constApprox ? !approximateConstantRange(lo, hi, d, low, high, error)
                    : !constantRange(lo, hi, p, d, low, high, error))
    return false;
  d.constLow = low;
  d.constHigh = high;
  if (fixed2(low) == "-99.99" || std::string(textkit::trimControlsAndBlanks(p.loConstText)).empty())
    d.constHighKind = true;
  if (fixed2(high) == "999.99" || std::string(textkit::trimControlsAndBlanks(p.hiConstText)).empty())
    d.constLowKind = true;
  return true;
}

// The three keys differ, blanks and control characters at their ends aside.
bool keysDiffer(const DetailsSpec& a, const DetailsSpec& b) {
  return std::string(textkit::trimControlsAndBlanks(a.DetailsKey)) !=
             std::string(textkit::trimControlsAndBlanks(b.DetailsKey)) ||
         std::string(textkit::trimControlsAndBlanks(a.ConstRangeKey)) !=
             std::string(textkit::trimControlsAndBlanks(b.ConstRangeKey)) ||
         std::string(textkit::trimControlsAndBlanks(a.CommentKey)) !=
             std::string(textkit::trimControlsAndBlanks(b.CommentKey));
}

}  // namespace

void DetailsSpec::reset() {
  const bool changed = ListChanged;
  *this = DetailsSpec{};
  ListChanged = changed;
}

void DetailsSpec::buildKey(db::Edition edition) {
  std::string k(22, '?');
  if (methodKey != ' ') k[0] = methodKey;
  if (mediumKey != ' ') k[1] = mediumKey;
  if (!concText.empty()) k.replace(2, 4, textkit::toWidth(concText, 4));
  if (edition == db::Edition::Full && !calibration.empty()) k[6] = calibration[0];
  if (tempGiven) {
    k.replace(7, 3, rightJustified(tempLow, 3));
    k.replace(10, 3, rightJustified(tempHigh, 3));
  }
  for (int i = 0; i < 4; ++i)
    if (flags[i]) k[static_cast<std::size_t>(13 + i)] = '1';
  if (iupacRecommended) k[17] = '1';
  if (iupacProvisional) k[18] = '1';
  if (commentGiven) k[19] = 'y';
  if (constantGiven && constantName.size() == 2) k.replace(20, 2, constantName);
  DetailsKey = k;
}

bool DetailsSpec::derive(DetailsPage& page, db::Edition edition, std::string* error) {
  const bool full = edition == db::Edition::Full;
  DetailsSpec d;  // derived completely, then taken over
  DetailsPage p = page;

  deriveMethodAndMedium(p, full, d);
  if (!deriveIonicStrength(p, d, error)) return false;
  deriveCalibration(p, full, d);
  deriveComment(p, d);
  deriveTemperature(p, d);
  deriveFlags(p, full, d);
  if (!deriveConstant(p, d, error)) return false;

  const bool given = !d.method.empty() || !d.medium.empty() || !d.calibration.empty() || d.constantGiven ||
                     !d.concText.empty() || d.tempGiven || d.commentGiven || d.anyFlag || d.anyRecommendation;
  if (!given) {
    d = DetailsSpec{};
  } else {
    d.empty = false;
    d.buildKey(edition);
  }

  const bool changed = keysDiffer(*this, d);
  d.ListChanged = ListChanged || changed;
  *this = d;
  page = p;
  return changed;
}

}  // namespace talvex::spec
