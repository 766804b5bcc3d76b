// The text of a PDF made by printing a plain text file in one fixed-pitch
// font: each word is put back at its character column and each printed line
// at its row, so that the columns of the text come back exactly (extraction
// that lays text out by itself adds and drops blanks).
#pragma once

#include <string>
#include <vector>

namespace pdftext {

struct PrintedLine {
  int page = 0;      // from 1
  int row = 0;       // printed line on its page, from 1
  std::string text;  // UTF-8, without trailing blanks
};

struct PrintedText {
  std::vector<PrintedLine> lines;  // blank rows between printed lines included, as empty lines
  double pitch = 0;                // width of one character, in points
  int pages = 0;
};

enum class PdfFailure {
  None,
  NotPdf,     // the file does not start like a PDF
  Damaged,    // poppler cannot read it
  Encrypted,  // it needs a password
  NoText,     // no page holds text (a scan, say)
  Unreadable  // the file cannot be opened
};

struct PdfResult {
  PdfFailure failure = PdfFailure::None;
  std::string message;  // names the file
};

// True when bytes begin like a PDF file ("%PDF-" within the first kilobyte).
bool looksLikePdf(std::string_view bytes);

// Reads every page of the PDF file at path. Words are placed at
// round((x - left margin) / pitch), where the left margin is the leftmost
// word of the document and the pitch the median width of one character of
// its words; rows at round((y - top) / line height), the line height being
// the smallest gap between rows.
[[nodiscard]] PdfResult readPrintedText(const std::string& path, PrintedText& out);
// The same, for the bytes of a PDF file (the fuzz target's entry); name is
// used in messages.
[[nodiscard]] PdfResult readPrintedText(const std::string& bytes, const std::string& name, PrintedText& out);

}  // namespace pdftext
