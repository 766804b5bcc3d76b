// "orvale show": matches as "orvale match" does, then draws the full record
// at a list position (its three pictures, the caption and constant
// definition, the structure thumbnail) or the condensed page that begins
// there, with the display windows' drawing code.
#include "ShowCommand.h"

#include <QBuffer>
#include <QPainter>
#include <cstdio>

#include "../CliSession.h"
#include "../MatchOptions.h"
#include "GuiApplication.h"
#include "talvex/render/RecordPainter.h"
#include "talvex/render/Thumbnail.h"
#include "textkit/ReplacementFile.h"

namespace orvale {

namespace {

using namespace talvex;

// Prints the shared match usage under the name show, then this command's own options and exit
// statuses.
void usage(std::FILE* out = stderr) {
  std::fputs((matchCommandUsage("show") +
              "                   --position N --png FILE [--condensed]\n"
              "  Matches as \"orvale match\" does, then draws the full display's record of list position N\n"
              "  (with --condensed: the condensed page that begins at N) to a PNG file, as on screen.\n"
              "  It makes a picture, so it has no --json.\n"
              "  Exit status: 0 drawn, 1 the match found no experiments or the file cannot be written,\n"
              "  2 bad input.\n")
                 .c_str(),
             out);
}

// Reports bad input with the command's prefix and returns 2, ready to be returned as the exit
// status.
int fail(const std::string& message) {
  std::fprintf(stderr, "orvale show: %s\n", message.c_str());
  return 2;
}

// The full display's pictures one under the other, as the window arranges them.
QImage fullDisplayPicture(db::Database& database, const match::ExperimentList& list, int position,
                          const render::CanvasFont& font, bool structures) {
  display::ExperimentRecord e;
  // A record that cannot be read gives a null image, which runShow reports as an unwritable file
  // with status 1.
  if (!display::readExperiment(database, list.entry(position), e)) return {};
  // The data picture as wide as the comments, so that the free-energy line of
  // three constants is drawn whole.
  render::PictureSizes sizes;
  sizes.data.setWidth(sizes.comments.width());
  // The same sizes object drives both this rendering and the layout below.
  auto pictures = render::renderFullRecord(e, render::trackingBefore(database, list, position), database.edition,
                                           render::RecordForm::List, sizes, font);
  QImage thumbnail;
  const QSize thumbSize(96, 84);
  // The thumbnail is drawn only when structures are shown and drawing it succeeds; otherwise its
  // slot beside the ligand-metal picture keeps the background.
  const bool thumb = structures && render::drawLigandThumbnail(database, e.ligandRecord, {}, thumbSize, 1, thumbnail);
  const int line = 20, gap = 4;
  // The width is the wider of the comments picture and the ligand-metal picture plus the 96-pixel
  // thumbnail slot: with comments 600 and ligand-metal 450 wide, 450 + 4 + 96 = 550, so 600.
  const int width = std::max(sizes.comments.width(), sizes.ligandMetal.width() + gap + thumbSize.width());
  // The height stacks a caption line, the ligand-metal picture, the Data label line, the data
  // picture, a gap and the comments picture.
  const int height = line + sizes.ligandMetal.height() + line + sizes.data.height() + gap + sizes.comments.height();
  // A 4-pixel margin on every side; the translate below makes y = 0 the top inside it.
  QImage image(width + 2 * gap, height + 2 * gap, QImage::Format_RGB32);
  image.fill(QColor(240, 240, 240));
  QPainter p(&image);
  p.translate(gap, gap);
  QFont label(font.family);
  label.setPixelSize(12);
  p.setFont(label);
  p.setPen(Qt::black);
  int y = 0;
  // Each label is centred vertically in a 20-pixel line, and y advances by each band's height in
  // drawing order.
  p.drawText(QRect(0, y, width, line), Qt::AlignVCenter, render::recordText(pictures.texts.caption));
  y += line;
  p.drawImage(0, y, pictures.ligandMetal);
  if (thumb) p.drawImage(sizes.ligandMetal.width() + gap, y, thumbnail);
  y += sizes.ligandMetal.height();
  p.drawText(QRect(0, y, width, line), Qt::AlignVCenter,
             QStringLiteral("Data  ") + render::recordText(pictures.texts.kMsg));
  y += line;
  p.drawImage(0, y, pictures.data);
  y += sizes.data.height() + gap;
  p.drawImage(0, y, pictures.comments);
  return image;
}

}  // namespace

int runShow(const std::vector<std::string>& args) {
  MatchOptions options;
  int position = 0;
  std::string png;
  bool condensed = false;
  const auto own = [&](OptionWalker& o, std::string& error) {
    const std::string& a = o.option();
    // position stays 0 unless --position is taken, which is how its absence is detected below.
    if (const auto r = listPositionOption(o, "--position", position, error); r != OptionResult::NotMine) {
      return r;
    } else if (a == "--png") {
      if (o.value(png) && !png.empty()) return OptionResult::Taken;
      error = "--png needs a file name";
    } else if (a == "--condensed") {
      condensed = true;
      return OptionResult::Taken;
    } else {
      return matchOption(o, options, error);
    }
    return OptionResult::Bad;
  };
  if (const auto status = readCommandOptions(args, options.database, own, usage, fail)) return *status;
  if (position == 0) return fail("--position N is required");
  if (png.empty()) return fail("--png FILE is required");

  const auto app = guiApplication();
  CliDialogs dialogs(CliDialogs::Stream::Error, "");
  CliDatabase opened;
  if (const auto status = openAndMatch(options, opened, dialogs, "show", fail)) return *status;
  const auto& list = opened.query.experiments;
  // The upper bound can be checked only now, once the match has given the list's length.
  if (position > list.count()) return fail(beyondListText("--position", position, list.count()));

  const render::CanvasFont font{QString::fromStdString(opened.state.DisplayFont), opened.state.DisplayFontSize};
  QImage image;
  if (condensed) {
    render::CondensedBands bands;
    render::CondensedPage page;
    // The bands and page this call fills are not used further; only the image is saved.
    image = render::renderCondensedPage(opened.database, list, position, 590, 1, font, bands, page);
  } else {
    image = fullDisplayPicture(opened.database, list, position, font, opened.state.ShowStructures);
  }
  QBuffer file;
  textkit::WriteError failure;
  // The PNG is encoded into memory and replaceFile is called only after encoding succeeded; a null
  // image fails here too, with status 1.
  if (image.isNull() || !file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") ||
      !textkit::replaceFile(png, file.data().toStdString(), failure)) {
    std::fprintf(stderr, "orvale show: %s cannot be written\n", png.c_str());
    return 1;
  }
  return 0;
}

}  // namespace orvale
