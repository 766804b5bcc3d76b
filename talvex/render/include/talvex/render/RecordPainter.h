// An experiment drawn as the displays and the printer show it: the full
// record on the three picture panels of a full display, the condensed block
// (many experiments one under the other, on screen or on printer pages) and
// the printed list with its headers, references and notes.
#pragma once

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <functional>
#include <string>
#include <vector>

#include "talvex/display/ExperimentRecord.h"
#include "talvex/display/PrintSelection.h"
#include "talvex/display/RecordTexts.h"
#include "talvex/display/TextExport.h"
#include "talvex/match/ExperimentList.h"
#include "talvex/render/RecordCanvas.h"

namespace talvex::render {

using display::ExperimentRecord;
using display::RecordForm;
using display::Tracking;

// What drawing a full record sets besides the pictures.
struct FullRecordTexts {
  std::string caption;  // MLRLabel
  std::string kMsg;     // K_msg
};

// The full record on its three panels (each canvas cleared by the caller):
// metal, ligand and reference; the data; the comments. `tracking` holds the
// experiment before it in the list (repeated items are drawn black).
FullRecordTexts drawFullRecord(RecordCanvas& ligandMetal, RecordCanvas& data, RecordCanvas& comments,
                               const ExperimentRecord& e, const Tracking& tracking, db::Edition edition,
                               RecordForm form);

// Where each experiment and ligand heading of a condensed page was drawn, to
// map a double-click back to an experiment.
struct CondensedBands {
  struct Band {
    int top = 0, bottom = 0;
  };
  struct LigandBand {
    int top = 0, bottom = 0;
    int ligand = 0;
  };
  std::vector<Band> experiments;  // at most one page
  std::vector<LigandBand> ligands;
  void clear() {
    experiments.clear();
    ligands.clear();
  }
};

// What the block routine carries from block to block.
struct BlockState {
  db::Edition edition = db::Edition::Full;
  Tracking tracking;                            // last ligand, metal, short reference
  int continuedLigand = 0;                      // the ligand before the page (screen) or on the previous page (printer)
  display::FootnoteState* footnotes = nullptr;  // printer: references and flags listed
  CondensedBands* bands = nullptr;              // screen: where blocks were drawn
};

// One condensed block for the experiment at list position `position`.
void drawCondensedBlock(RecordCanvas& canvas, const ExperimentRecord& e, int position, BlockState& state);

// A condensed page: positions first .. first + 29 of the list (fewer at its
// end), read once, with the ligand of the experiment before the page (0 when
// none), which the page's first heading continues.
struct CondensedExperiments {
  db::Edition edition = db::Edition::Full;
  int first = 1, length = 0;
  int ligandBefore = 0;
  std::vector<ExperimentRecord> experiments;
};
CondensedExperiments readCondensedPage(db::Database& database, const match::ExperimentList& list, int first);

struct CondensedPage {
  int last = 0;              // last position drawn
  int finalY = 0;            // the y after the last block
  std::string positionText;  // PrfNumTxt
};
CondensedPage drawCondensedPage(RecordCanvas& canvas, const CondensedExperiments& page, CondensedBands& bands);

// The printed list: positions first .. last with page headers and page
// breaks, then the closing sections. The header texts are the caller's: the
// first ("Selected experiments printed for ..."), the second ("    from
// Orvale on ..."), the third (the version line); `summary` is the
// specification summary, one line per entry.
struct PrintHeaders {
  std::string first, second, third;
  std::vector<std::string> summary;
};
struct PrintJob {
  QPainter* painter = nullptr;
  // Starts a new page (QPagedPaintDevice::newPage); false when it failed.
  std::function<bool()> newPage;
  int pageLimit = 0;   // y beyond which a page ends (page height x 17 / 20)
  int pageNumber = 1;  // of the first page
  CanvasFont font;
  std::vector<CanvasText>* log = nullptr;  // tests: the texts printed
};
// Returns the number of pages printed; 0 when an experiment could not be read.
int printList(PrintJob& job, db::Database& database, const match::ExperimentList& list, int first, int last,
              const PrintHeaders& headers);
// The same for several ranges in turn, as one job: the page number, y, the
// last ligand and the references and flags listed run on from range to range,
// and the closing sections follow the last range only. Positions outside the
// list are left out.
int printList(PrintJob& job, db::Database& database, const match::ExperimentList& list,
              const std::vector<display::PrintRange>& ranges, const PrintHeaders& headers);

}  // namespace talvex::render

namespace talvex::render {

// The tracking state for the full record at list position n: from the
// experiment at n - 1 (none for position 1).
Tracking trackingBefore(db::Database& database, const match::ExperimentList& list, int position);

// The three pictures of a full display, drawn on aqua.
struct PictureSizes {
  QSize ligandMetal{436, 128}, data{436, 150}, comments{624, 56};
  qreal devicePixelRatio = 1;
};
struct FullRecordPictures {
  QImage ligandMetal, data, comments;
  FullRecordTexts texts;
};
FullRecordPictures renderFullRecord(const ExperimentRecord& e, const Tracking& tracking, db::Edition edition,
                                    RecordForm form, const PictureSizes& sizes, const CanvasFont& font);

// A condensed page as one picture `width` wide and as tall as its blocks.
QImage renderCondensedPage(db::Database& database, const match::ExperimentList& list, int first, int width,
                           qreal devicePixelRatio, const CanvasFont& font, CondensedBands& bands, CondensedPage& page);

}  // namespace talvex::render
