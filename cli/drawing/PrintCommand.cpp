// "orvale print": matches as "orvale match" does, then prints the list, or the
// positions a selection names ("-5, 6-8, 11, 15 -"), as the print control
// prints them: one job of range after range, the page headers, the references,
// notes and END banner after the last range; the pages go to a PDF file.
#include "PrintCommand.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>

#include "../CliSession.h"
#include "../MatchOptions.h"
#include "GuiApplication.h"
#include "talvex/display/PrintSelection.h"
#include "talvex/display/RecordTexts.h"
#include "talvex/display/TextExport.h"
#include "talvex/render/RecordPainter.h"
#include "textkit/ReplacementFile.h"
#include "textkit/Text.h"

namespace orvale {

namespace {

using namespace talvex;

// Prints the shared match usage under the name print, then this command's own options and exit
// statuses; without an argument it writes to standard error.
void usage(std::FILE* out = stderr) {
  std::fputs((matchCommandUsage("print") +
              "                    [--select RANGES] --pdf FILE [--user NAME] [--date TEXT]\n"
              "  Matches as \"orvale match\" does, then prints the experiment list, or with --select the\n"
              "  positions it names (as the print control reads them: \"-5, 6-8, 11, 15 -\"), as the printed\n"
              "  list on A4 pages of a PDF file. --user and --date replace the header's user name and date\n"
              "  text. It makes a document, so it has no --json.\n"
              "  Exit status: 0 printed, 1 the match found no experiments or the file cannot be written,\n"
              "  2 bad input (a selection naming no position of the list included).\n")
                 .c_str(),
             out);
}

// Reports bad input with the command's prefix and returns 2, so a caller can return its result as
// the exit status.
int fail(const std::string& message) {
  std::fprintf(stderr, "orvale print: %s\n", message.c_str());
  return 2;
}

// Splits the match summary into header lines and drops only trailing lines that are blank after
// trimming, so blank lines inside the summary stay; an empty summary gives no lines.
std::vector<std::string> summaryLines(const std::string& summary) {
  std::vector<std::string> lines;
  for (std::string_view line : textkit::splitLines(summary)) lines.emplace_back(line);
  while (!lines.empty() && textkit::trimBlanks(lines.back()).empty()) lines.pop_back();
  return lines;
}

}  // namespace

int runPrint(const std::vector<std::string>& args) {
  MatchOptions options;
  std::string pdf, select;
  bool selectGiven = false;
  HeaderOptions header;
  // Takes this command's options first, then the header options, then hands the rest to the match
  // options; a branch that only sets error falls through to Bad. --select sets selectGiven before
  // its value is read, so a selection that cleans to nothing is refused below rather than ignored.
  const auto own = [&](OptionWalker& o, std::string& error) {
    const std::string& a = o.option();
    if (a == "--pdf") {
      if (o.value(pdf) && !pdf.empty()) return OptionResult::Taken;
      error = "--pdf needs a file name";
    } else if (a == "--select") {
      selectGiven = true;
      if (o.value(select)) return OptionResult::Taken;
      error = "--select needs list positions, e.g. \"-5, 6-8, 11, 15 -\"";
    } else if (const auto r = headerOption(o, header, error); r != OptionResult::NotMine) {
      return r;
    } else {
      return matchOption(o, options, error);
    }
    return OptionResult::Bad;
  };
  if (const auto status = readCommandOptions(args, options.database, own, usage, fail)) return *status;
  if (pdf.empty()) return fail("--pdf FILE is required");
  const std::string selection = display::cleanSelection(select);
  // Without --select the empty selection is allowed and the whole list is printed.
  if (selectGiven && selection.empty()) return fail("--select needs list positions, e.g. \"-5, 6-8, 11, 15 -\"");

  const auto app = guiApplication();
  CliDialogs dialogs(CliDialogs::Stream::Error, "");
  CliDatabase opened;
  if (const auto status = openAndMatch(options, opened, dialogs, "print", fail)) return *status;
  const auto& list = opened.query.experiments;
  const int length = list.count();
  // Positions are 1-based: a list of 12 experiments prints as the one range 1 to 12 unless a
  // selection replaces it.
  std::vector<display::PrintRange> ranges{{1, length}};
  if (selectGiven) {
    // The selection is normalised against the list's length before it is split into ranges; if
    // none remains, it named no position of the list and the command ends with status 2.
    ranges = display::selectionRanges(display::normaliseSelection(selection, length), length);
    if (ranges.empty()) return fail(display::emptySelectionMessage(selection, length));
  }

  const auto& s = opened.state;
  // The selection text goes to the headers only when --select was given.
  const auto texts = display::printHeaderTexts(s.Edition, header.userName(s.UserName), header.dateText(),
                                               selectGiven ? &selection : nullptr);
  render::PrintHeaders headers;
  headers.first = texts.first;
  headers.second = texts.second;
  headers.third = display::versionLine(s);
  headers.summary = summaryLines(opened.query.SpecSummary);

  // The PDF is built in memory and passed to replaceFile only after every painting step succeeded.
  QBuffer file;
  bool ok = file.open(QIODevice::WriteOnly);
  if (ok) {
    QPdfWriter writer(&file);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15)));
    writer.setCreator(QStringLiteral("orvale print"));
    QPainter painter;
    ok = painter.begin(&writer);
    if (ok) {
      // The page is drawn in the screen's pixels (96 per inch), scaled up.
      const double scale = writer.resolution() / 96.0;
      painter.scale(scale, scale);
      render::PrintJob job;
      job.painter = &painter;
      job.newPage = [&writer] { return writer.newPage(); };
      // The printable height in 96-dpi pixels, times 17/20 in integer arithmetic: A4 less two 15
      // mm margins is 267 mm, about 1009 pixels, giving a limit of 857.
      job.pageLimit =
          static_cast<int>(writer.pageLayout().paintRectPixels(writer.resolution()).height() / scale) * 17 / 20;
      job.font = {QString::fromStdString(s.PrintFont), s.PrintFontSize};
      // A print that returns zero counts as failure; end() is still called, so the painter is
      // closed either way.
      ok = render::printList(job, opened.database, list, ranges, headers) > 0;
      ok = painter.end() && ok;
    }
  }
  textkit::WriteError failure;
  // A failed painter, print job or file replacement each end with status 1 and the same message.
  if (!ok || !textkit::replaceFile(pdf, file.data().toStdString(), failure)) {
    std::fprintf(stderr, "orvale print: %s cannot be written\n", pdf.c_str());
    return 1;
  }
  return 0;
}

}  // namespace orvale
