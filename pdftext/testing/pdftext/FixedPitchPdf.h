// Test fixtures: lines of text printed to a PDF file in Courier, as a text
// editor prints a file — a fixed number of lines per page, a line longer
// than the page's width wrapped onto the next printed line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "textkit/ReplacementFile.h"
#include "textkit/Text.h"

namespace pdftext::testing {

struct PrintOptions {
  int linesPerPage = 50;
  std::size_t wrapAt = 83;  // characters per printed line
  double fontSize = 10;     // Courier: one character is 0.6 of the size wide
  double leftMargin = 56.64;
  double topMargin = 60;
  bool encrypted = false;  // a password the reader does not know
};

// A line as the print puts it on paper (`width` characters, counted in
// bytes): a longer line is wrapped at its last blank that lets it fit (the
// blank dropped), or cut at the width where it has no such blank.
inline std::vector<std::string> printedLines(std::string line, std::size_t width) {
  std::vector<std::string> out;
  while (line.size() > width) {
    const std::size_t text = line.find_first_not_of(' ');
    std::size_t at = line.rfind(' ', width);
    if (at == std::string::npos || text == std::string::npos || at <= text) {
      out.push_back(line.substr(0, width));
      line.erase(0, width);
    } else {
      std::size_t end = at;
      while (end > 0 && line[end - 1] == ' ') --end;
      out.push_back(line.substr(0, end));
      line.erase(0, at + 1);
    }
  }
  out.push_back(line);
  return out;
}

// UTF-8 to the font's WinAnsi bytes (Latin-1 and the Windows-1252 extras used here; others as "?").
inline std::string winAnsi(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      out += cp < 0x100 ? static_cast<char>(cp) : '?';
      i += 2;
    } else {
      out += '?';
      ++i;
      while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

inline std::string pdfString(const std::string& bytes) {
  std::string s = "(";
  for (const char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') s += '\\';
    s += c;
  }
  return s + ")";
}

// The bytes of the PDF file.
inline std::string fixedPitchPdf(const std::vector<std::string>& utf8Lines, const PrintOptions& o = {}) {
  std::vector<std::string> printed;
  for (const std::string& l : utf8Lines)
    for (std::string& p : printedLines(winAnsi(l), o.wrapAt)) printed.push_back(std::move(p));
  std::vector<std::string> streams;
  for (std::size_t first = 0; first < printed.size() || streams.empty();
       first += static_cast<std::size_t>(o.linesPerPage)) {
    std::string s;
    for (std::size_t k = 0; k < static_cast<std::size_t>(o.linesPerPage) && first + k < printed.size(); ++k) {
      const std::string& line = printed[first + k];
      if (line.find_first_not_of(' ') == std::string::npos) continue;
      char at[96];
      std::snprintf(at, sizeof at, "BT /F1 %.2f Tf %.3f %.3f Td ", o.fontSize, o.leftMargin,
                    792.0 - o.topMargin - static_cast<double>(k) * o.fontSize * 1.2);
      s += at + pdfString(line) + " Tj ET\n";
    }
    streams.push_back(s);
  }
  std::vector<std::string> objects;
  std::string kids;
  const std::size_t firstPage = 4;
  for (std::size_t p = 0; p < streams.size(); ++p) kids += std::to_string(firstPage + 2 * p) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(streams.size()) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
  for (std::size_t p = 0; p < streams.size(); ++p) {
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
        "/Contents " +
        std::to_string(firstPage + 2 * p + 1) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(streams[p].size()) + " >>\nstream\n" + streams[p] + "endstream");
  }
  if (o.encrypted)
    objects.push_back("<< /Filter /Standard /V 1 /R 2 /Length 40 /P -4 /O <" + std::string(64, 'A') + "> /U <" +
                      std::string(64, 'B') + "> >>");
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t off : offsets) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", off);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R";
  if (o.encrypted)
    pdf += " /Encrypt " + std::to_string(objects.size()) +
           " 0 R /ID [<0123456789ABCDEF0123456789ABCDEF> "
           "<0123456789ABCDEF0123456789ABCDEF>]";
  pdf += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// Writes the PDF file; false when it cannot be written.
inline bool writeFixedPitchPdf(const std::string& path, const std::vector<std::string>& utf8Lines,
                               const PrintOptions& o = {}) {
  textkit::WriteError error;
  return textkit::replaceFile(path, fixedPitchPdf(utf8Lines, o), error);
}

}  // namespace pdftext::testing
