/*
 * Draws record texts at pixel positions. Each canvas keeps a line position y and a pen (penX,
 * penY): newLine moves y down one line height and puts the pen at the left margin of the new line,
 * and write, runs and the chemistry helpers advance penX by each text's width. Run lists from the
 * typography functions are placed by shape, with offsets and sizes taken from the current size and
 * line height. Fonts and shaped texts are cached in one static store that every canvas shares.
 * While measuring, write and runs return at once unless a text log is set, so only y moves. A set
 * log records every draw with its position, colour, size, style and page.
 */
#include "talvex/render/RecordCanvas.h"

#include <QStringDecoder>
#include <cmath>
#include <deque>

namespace talvex::render {

namespace {

// Texts are UTF-8 (the degree sign the value texts add) or table bytes as
// stored (Windows-1252): a text that is not valid UTF-8 is read as the
// latter.
QString qs(std::string_view text) { return recordText(text); }

}  // namespace

// Decodes the bytes as UTF-8 with a stateless decoder; any decoding error means they are read
// again as Windows-1252, and as Latin-1 when that codec is not available.
QString recordText(std::string_view text) {
  const QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = utf8(bytes);
  if (!utf8.hasError()) return decoded;
  QStringDecoder windows("windows-1252");
  return windows.isValid() ? QString(windows(bytes)) : QString::fromLatin1(bytes);
}

namespace {

// Rounds to the nearest point: 10 × 0.8 gives 8, and 11 × 0.8 = 8.8 gives 9.
int scaled(int points, double factor) { return static_cast<int>(std::lround(points * factor)); }

}  // namespace

// The line height is set up from the base size. A printer canvas sets a black pen once, because
// setInk never changes the pen on a printer.
RecordCanvas::RecordCanvas(QPainter* painter, bool printer, CanvasFont font)
    : painter_(painter), printer_(printer), family_(font.family), basePoints_(font.points) {
  setSize(basePoints_);
  if (painter_ && printer_) painter_->setPen(Qt::black);
}

// Secondary, and any ink not listed here, is black.
QColor RecordCanvas::colour(Ink ink) {
  switch (ink) {
    case Ink::Label: return QColor(0, 0, 255);
    case Ink::Primary: return QColor(255, 0, 0);
    case Ink::DeltaG: return QColor(0, 128, 0);
    case Ink::Secondary: break;
  }
  return QColor(0, 0, 0);
}

RecordCanvas::CachedFont& RecordCanvas::cached(int points, Style style) const {
  // One cache for every canvas; a std::deque keeps references valid.
  static std::deque<CachedFont> fonts;
  // A linear search keyed by family, size and style; a new entry gets a pixel size of at least 1.
  for (auto& f : fonts)
    if (f.points == points && f.style == style && f.family == family_) return f;
  QFont f(family_);
  f.setPixelSize(std::max(1, pixelSize(points)));
  f.setBold(style == Style::Bold || style == Style::BoldItalic);
  f.setItalic(style == Style::Italic || style == Style::BoldItalic);
  fonts.push_back({family_, points, style, f, QFontMetrics(f), {}});
  return fonts.back();
}

const RecordCanvas::Shaped& RecordCanvas::shaped(const QString& text, int points, Style style) const {
  CachedFont& f = cached(points, style);
  auto it = f.texts.constFind(text);
  if (it != f.texts.constEnd()) return *it;
  // Past 4096 texts, the font's whole map is emptied rather than trimmed.
  if (f.texts.size() > 4096) f.texts.clear();  // a bound for long runs
  // The width comes from the font metrics, and the static text is laid out once with the font so
  // later draws reuse that layout.
  Shaped s{QStaticText(text), f.metrics.horizontalAdvance(text)};
  s.text.setTextFormat(Qt::PlainText);
  s.text.setPerformanceHint(QStaticText::AggressiveCaching);
  s.text.prepare(QTransform(), f.font);
  return *f.texts.insert(text, s);
}

void RecordCanvas::setSize(int points) {
  // The size is clamped to at least 1, and the line height h_ is taken from the plain style at
  // that size.
  points_ = std::max(1, points);
  h_ = metrics(points_, Style::None).height();
}

void RecordCanvas::setInk(Ink ink) {
  if (!printer_) painter_->setPen(colour(ink));
}

// The draw is logged before painting and whether or not a painter exists. A printer logs an
// invalid colour. The returned width lets callers move the pen even when nothing is painted.
int RecordCanvas::draw(int x, int top, const QString& text, int points, Style style, Ink ink) {
  if (log_) log_->push_back({text, x, top, printer_ ? QColor() : colour(ink), points, style, page});
  const Shaped& s = shaped(text, points, style);
  if (painter_) {
    setInk(ink);
    painter_->setFont(cached(points, style).font);
    painter_->drawStaticText(x, top, s.text);
  }
  return s.advance;
}

int RecordCanvas::width(std::string_view text, Style style) const { return shaped(qs(text), points_, style).advance; }

void RecordCanvas::newLine() {
  // Because penY is taken from y here, any change made to y before a newLine call moves the next
  // line.
  y += h_;
  penX = leftMargin();
  penY = y;
}

void RecordCanvas::write(std::string_view text, Ink ink, Style style) {
  if (measuring() && !log_) return;  // a measuring pass only follows y
  penX += draw(penX, penY, qs(text), points_, style, ink);
}

void RecordCanvas::writeAt(int x, std::string_view text, Ink ink, Style style) {
  moveTo(x);
  write(text, ink, style);
}

// Each run is placed at the pen plus its gapBefore plus its shape's offset, and the pen then ends
// after the drawn text plus the shape's trailing gap. For example, with a size of 10 and h_ 16, a
// FormulaLow run is drawn 8 pixels lower at size 8, and the next run starts 1 pixel after it.
void RecordCanvas::runs(const std::vector<Run>& runs, Ink ink) {
  if (measuring() && !log_) return;
  for (const Run& run : runs) {
    const QString t = qs(shownText(run));
    int x = penX + run.gapBefore;
    int top = penY;
    int points = points_;
    int after = 0;
    switch (run.shape) {
      case Shape::Plain:
      case Shape::Greek: break;
      // The gap equals the font size in points, used as a count of pixels.
      case Shape::GreekAfterGap: x += points_; break;
      case Shape::Subscript:
        x += 2;
        top += h_ / 2;
        points = scaled(points_, 0.8);
        after = 2;
        break;
      case Shape::FormulaLow:
      case Shape::FormulaHigh:
        top += run.shape == Shape::FormulaLow ? h_ / 2 : -(h_ / 2);
        points = scaled(points_, 0.8);
        after = 1;
        break;
      case Shape::MetalSign:
        top -= 2;
        points = scaled(points_, 0.9);
        break;
      case Shape::Superscript:
        // With h_ 16 the top rises by 3 pixels.
        top -= h_ / 2 - 5;
        points = scaled(points_, 0.8);
        break;
    }
    penX = x + draw(x, top, t, points, Style::None, ink) + after;
  }
}

void RecordCanvas::formula(std::string_view text, Ink ink) {
  runs(formulaRuns(text), ink);
  // A third of a line is added below, so the next newLine leaves room for the lowered counts.
  y += h_ / 3;
}

void RecordCanvas::ligandNameLine(std::string_view text, Ink ink) {
  runs(ligandNameRuns(text), ink);
  y += h_ / 3;
}

void RecordCanvas::metal(std::string_view text, Ink ink, bool continueLine) {
  if (!continueLine) moveTo(leftMargin());
  runs(metalRuns(text), ink);
  y += h_ / 3;
}

// For "K1 = ": letter is 0, head is "K", digit is "1" and tail is " = ". A leading blank such as "
// K2 = " stays plain before the letter, and "B" is drawn as a Greek beta. A label with no K or B,
// or one that ends at that letter, is written plainly.
void RecordCanvas::constantLabel(std::string_view label) {
  // The label up to and including its letter, the digit, then " = ".
  const auto letter = label.find_first_of("KB");
  if (letter == std::string_view::npos || letter + 1 >= label.size()) {
    write(label, Ink::Secondary);
    return;
  }
  const std::string_view head = label.substr(0, letter + 1), digit = label.substr(letter + 1, 1),
                         tail = label.substr(letter + 2);
  std::vector<Run> headRuns{{std::string(head.substr(0, letter)), Shape::Plain, 0},
                            {std::string(1, head.back()), head.back() == 'B' ? Shape::Greek : Shape::Plain, 0}};
  // The letter is shifted one font size right and the pen is pulled back 6 pixels after it. The
  // digit is drawn at 0.8 size half a line down, 0.8 of the size further right. Then the pen goes
  // back 6 pixels and forward one font size before the tail.
  penX += points_;
  runs(headRuns, Ink::Secondary);
  penX -= 6;
  const int small = scaled(points_, 0.8);
  const int digitX = penX + scaled(points_, 0.8);
  const QString d = qs(digit);
  penX = digitX + draw(digitX, penY + h_ / 2, d, small, Style::None, Ink::Secondary) - 6;
  penX += points_;
  write(tail, Ink::Secondary);
}

// Draws on the line below y, starting at x. With stayOnLine, y is left unchanged, so a second call
// on the same y shares that line; otherwise y moves below the drawn line. The return value is the
// pen's end plus 8 font sizes, which callers use as the x of a following text.
int RecordCanvas::constantText(std::string_view text, int x, bool boron, bool stayOnLine) {
  penX = x;
  penY = y + h_;
  runs(constantRuns(text, boron), Ink::Primary);
  if (!stayOnLine) y = penY + h_ / 3;
  return penX + 8 * points_;
}

void RecordCanvas::deltaG(std::string_view text) { runs(deltaGRuns(text), Ink::DeltaG); }

void RecordCanvas::comment(std::string_view text, Ink ink, bool boron) { runs(commentRuns(text, boron), ink); }

void RecordCanvas::separator(char c, int count, Ink ink) {
  // The row is drawn one and a half lines below y, and y then advances two and a half lines. With
  // h_ 16 it is drawn at y + 24, y grows by 40, and the next newLine puts text one line further
  // down.
  const int top = y + h_ * 3 / 2;
  draw(leftMargin(), top, QString(count, QLatin1Char(c)), points_, Style::None, ink);
  y += h_ * 5 / 2;
  penX = leftMargin();
  penY = y;
}

}  // namespace talvex::render
