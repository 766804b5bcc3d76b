// The drawing state of one surface that experiment records are written on: a
// picture of a display window or a printer page. It keeps the current line
// (y, its top), the pen (where the next character goes), the font size and
// the colours, and writes the inline text kinds run by run.
//
// Coordinates are logical pixels of a 96-dpi screen; a printer page is drawn
// through a scale so that it looks as on screen. On a printer no colour is
// ever set: everything is drawn in the default colour.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <string>
#include <string_view>
#include <vector>

#include "talvex/render/Typography.h"

namespace talvex::render {

// A text of the records as a QString: UTF-8 (the texts the program adds),
// or table bytes as stored (Windows-1252) when it is not valid UTF-8.
QString recordText(std::string_view text);

enum class Ink { Label, Primary, Secondary, DeltaG };  // blue, red, black, green
enum class Style { None, Bold, Italic, BoldItalic };

// A text the canvas drew, for tests.
struct CanvasText {
  QString text;
  int x = 0, top = 0;
  QColor colour;  // invalid on a printer: no colour was set
  int points = 0;
  Style style = Style::None;
  int page = 0;  // the canvas's page number when drawn
};

struct CanvasFont {
  QString family = QStringLiteral("Arial");
  int points = 9;
};

class RecordCanvas {
 public:
  // painter may be null: the canvas then only follows the positions (a
  // measuring pass that finds how tall a drawing will be).
  RecordCanvas(QPainter* painter, bool printer, CanvasFont font);

  // The display colours (screen only).
  static QColor colour(Ink ink);
  static QColor background() { return QColor(0, 255, 255); }  // aqua

  int y = 0;     // top of the current line
  int penX = 0;  // where text written at the pen goes: (penX, penY) is the
  int penY = 0;  // top-left of the next character
  int size() const { return points_; }
  int lineHeight() const { return h_; }
  int leftMargin() const { return basePoints_; }
  void setSize(int points);  // the current size s (the line height follows)
  void resetSize() { setSize(basePoints_); }
  bool printer() const { return printer_; }
  bool measuring() const { return painter_ == nullptr; }

  // Moves y down one line height and the pen to the left margin of that line.
  void newLine();
  // Puts the pen at x on the current line.
  void moveTo(int x) {
    penX = x;
    penY = y;
  }
  // Writes at the pen and moves the pen past the text.
  void write(std::string_view text, Ink ink, Style style = Style::None);
  // A label (blue) and its value (black) at the pen.
  void field(std::string_view label, std::string_view value) {
    write(label, Ink::Label);
    write(value, Ink::Secondary);
  }
  // Writes at x on the current line.
  void writeAt(int x, std::string_view text, Ink ink, Style style = Style::None);

  // The inline kinds (see Typography.h).
  void formula(std::string_view text, Ink ink);         // y then moves down by h/3
  void ligandNameLine(std::string_view text, Ink ink);  // the same with the name rule
  void metal(std::string_view text, Ink ink, bool continueLine);
  // "K1 = ", "   B2 = ": the letter (beta for "B") s pixels right of the pen,
  // the digit lowered, " = " s pixels further.
  void constantLabel(std::string_view label);
  // A BETA text on the line one line height below y, starting at x; unless
  // stayOnLine, y then becomes that line plus h/3. Returns the x after the
  // text.
  int constantText(std::string_view text, int x, bool boron, bool stayOnLine);
  void deltaG(std::string_view text);
  void comment(std::string_view text, Ink ink, bool boron);
  // A line of the character repeated count times, 1.5 h below y; y moves 2.5 h.
  void separator(char c, int count, Ink ink);

  // Writes runs at the pen.
  void runs(const std::vector<Run>& runs, Ink ink);
  // Tests: every text drawn from now on is appended here (null: none).
  void setTextLog(std::vector<CanvasText>* log) { log_ = log; }
  int page = 1;  // counted by the printed list

  // Width of a text at the current size.
  int width(std::string_view text, Style style = Style::None) const;

 private:
  int pixelSize(int points) const { return (points * 4 + 1) / 3; }  // points at 96 dpi
  // Draws a text with its cell's top-left corner at (x, top); returns its
  // advance.
  int draw(int x, int top, const QString& text, int points, Style style, Ink ink);
  void setInk(Ink ink);

  QPainter* painter_;
  std::vector<CanvasText>* log_ = nullptr;
  bool printer_;
  QString family_;
  int basePoints_;
  int points_ = 9;
  int h_ = 0;
  // Fonts, metrics and shaped texts by family, size and style, kept for the
  // program's run: the blocks of a page repeat their labels, and stepping
  // through a list repeats most texts.
  struct Shaped {
    QStaticText text;
    int advance = 0;
  };
  struct CachedFont {
    QString family;
    int points;
    Style style;
    QFont font;
    QFontMetrics metrics;
    QHash<QString, Shaped> texts;
  };
  CachedFont& cached(int points, Style style) const;
  const QFontMetrics& metrics(int points, Style style) const { return cached(points, style).metrics; }
  const Shaped& shaped(const QString& text, int points, Style style) const;
};

}  // namespace talvex::render
