/*
 * Reads a PDF through poppler and turns each page's text boxes into words that carry a position, a
 * width and a character count. From all words together it takes a character pitch (the median
 * width per character) and a row pitch (the most frequent gap between rows). The leftmost word and
 * the topmost word of the whole document give the origin. Each word is then placed at a column and
 * row from that origin, and empty lines fill the rows between occupied ones. Failures come back as
 * a PdfResult whose message is prefixed by the name.
 */
#include "pdftext/PrintedText.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

namespace pdftext {

namespace {

// Beyond these a file is no print of a text: its words are placed no further.
constexpr int kMaxColumn = 4000;
// Rows outside 0 to 2000 are dropped, while columns are clamped to 4000 instead.
constexpr int kMaxRowsPerPage = 2000;

struct Word {
  double x = 0, y = 0, width = 0;
  std::string text;
  std::size_t chars = 0;
};

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", which takes two
// bytes, counts as 1.
std::size_t charCount(const std::string& utf8) {
  std::size_t n = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

void quietPoppler() {
  // A function-local static runs its initializer once per process, installing a handler that
  // discards poppler's debug and error messages.
  static const bool once = [] {
    poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
    return true;
  }();
  (void)once;
}

PdfResult failed(PdfFailure f, const std::string& name, const std::string& what) { return {f, name + ": " + what}; }

// The vector is taken by value because nth_element reorders it; for an even size this is the upper
// middle, so {1,2,3,4} gives 3.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The gap between printed rows: the most frequent distance between
// neighbouring rows (to 0.1 pt), so that a skipped blank row does not count.
double rowPitch(const std::vector<std::vector<Word>>& pages) {
  std::map<long, int> gaps;
  for (const auto& words : pages) {
    std::vector<double> ys;
    for (const Word& w : words) ys.push_back(w.y);
    std::sort(ys.begin(), ys.end());
    // Y values within 0.5 pt of the previous kept value are merged, so the words of one printed
    // line count as a single row.
    ys.erase(std::unique(ys.begin(), ys.end(), [](double a, double b) { return std::fabs(a - b) < 0.5; }), ys.end());
    // Gaps are keyed in tenths of a point, so 12.04 pt becomes 120.
    for (std::size_t i = 1; i < ys.size(); ++i) gaps[std::lround((ys[i] - ys[i - 1]) * 10)]++;
  }
  long best = 0;
  int count = 0;
  for (const auto& [gap, n] : gaps)
    if (n > count && gap > 0) best = gap, count = n;
  return static_cast<double>(best) / 10.0;
}

}  // namespace

bool looksLikePdf(std::string_view bytes) { return bytes.substr(0, 1024).find("%PDF-") != std::string_view::npos; }

PdfResult readPrintedText(const std::string& path, PrintedText& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return failed(PdfFailure::Unreadable, path, "the file cannot be opened");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return failed(PdfFailure::Unreadable, path, "the file cannot be read");
  return readPrintedText(bytes.str(), path, out);
}

PdfResult readPrintedText(const std::string& bytes, const std::string& name, PrintedText& out) {
  // The result is cleared first, so every failure below leaves it empty.
  out = {};
  if (!looksLikePdf(bytes)) return failed(PdfFailure::NotPdf, name, "not a PDF file");
  // poppler takes the length as an int.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return failed(PdfFailure::Damaged, name, "the PDF file is too large");
  quietPoppler();
  std::unique_ptr<poppler::document> doc(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!doc) {
    // poppler says no more than that it failed: an encrypted file it cannot
    // open without a password fails the same way as a damaged one.
    if (bytes.find("/Encrypt") != std::string::npos)
      return failed(PdfFailure::Encrypted, name, "the PDF file is encrypted (it needs a password)");
    return failed(PdfFailure::Damaged, name, "the PDF file is damaged and cannot be read");
  }
  if (doc->is_locked()) return failed(PdfFailure::Encrypted, name, "the PDF file is encrypted (it needs a password)");

  const int pageCount = doc->pages();
  std::vector<std::vector<Word>> pages(static_cast<std::size_t>(std::max(pageCount, 0)));
  std::vector<double> pitches;
  // One left and one top serve every page, so all pages share the document's margins.
  double left = 1e300, top = 1e300;
  for (int p = 0; p < pageCount; ++p) {
    std::unique_ptr<poppler::page> page(doc->create_page(p));
    if (!page) continue;
    for (const poppler::text_box& box : page->text_list()) {
      const poppler::byte_array utf8 = box.text().to_utf8();
      Word w;
      w.text.assign(utf8.begin(), utf8.end());
      w.chars = charCount(w.text);
      const poppler::rectf r = box.bbox();
      w.x = r.x();
      w.y = r.y();
      w.width = r.width();
      if (w.chars == 0 || !std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.width)) continue;
      // Only words of three or more characters feed the pitch at first; single-character boxes are
      // used only when no longer word exists.
      if (w.chars >= 3 && w.width > 0) pitches.push_back(w.width / static_cast<double>(w.chars));
      left = std::min(left, w.x);
      top = std::min(top, w.y);
      pages[static_cast<std::size_t>(p)].push_back(std::move(w));
    }
  }
  out.pages = pageCount;
  if (pitches.empty()) {
    for (const auto& words : pages)
      for (const Word& w : words)
        if (w.width > 0) pitches.push_back(w.width / static_cast<double>(w.chars));
  }
  out.pitch = median(pitches);
  // Written as !(x > 0.01) so that a NaN pitch also fails.
  if (!(out.pitch > 0.01)) return failed(PdfFailure::NoText, name, "the PDF file holds no text");
  double lineHeight = rowPitch(pages);
  // With no row gap, as when every page has one row, the fallback line height is twice the pitch.
  if (!(lineHeight > 0.01)) lineHeight = out.pitch * 2;

  for (std::size_t p = 0; p < pages.size(); ++p) {
    auto& words = pages[p];
    std::map<long, std::vector<const Word*>> rows;
    for (const Word& w : words) {
      // For example, with top 72 and line height 12, y 96 gives row 2, which is output as printed
      // row 3.
      const double r = std::round((w.y - top) / lineHeight);
      if (r < 0 || r >= kMaxRowsPerPage) continue;
      rows[static_cast<long>(r)].push_back(&w);
    }
    long lastRow = -1;
    for (auto& [row, inRow] : rows) {
      // Blank lines are inserted only between occupied rows, never before the first or after the
      // last.
      if (lastRow >= 0)
        for (long blank = lastRow + 1; blank < row; ++blank)
          out.lines.push_back({static_cast<int>(p + 1), static_cast<int>(blank + 1), {}});
      lastRow = row;
      std::sort(inRow.begin(), inRow.end(), [](const Word* a, const Word* b) { return a->x < b->x; });
      std::string line;
      std::size_t chars = 0;
      for (const Word* w : inRow) {
        // For example, with left 56.64 and pitch 6, x 80.64 gives column 4; spaces pad from the
        // characters already written up to that column.
        const double c = std::round((w->x - left) / out.pitch);
        const std::size_t column = static_cast<std::size_t>(std::clamp(c, 0.0, static_cast<double>(kMaxColumn)));
        if (chars < column) {
          line.append(column - chars, ' ');
          chars = column;
        } else if (chars > 0) {
          // Overlapping words (not a fixed-pitch print): keep them apart.
          line += ' ';
          ++chars;
        }
        line += w->text;
        // Characters are counted as code points, so text after multibyte characters still lands on
        // its column.
        chars += w->chars;
      }
      out.lines.push_back({static_cast<int>(p + 1), static_cast<int>(row + 1), std::move(line)});
    }
  }
  return {};
}

}  // namespace pdftext
