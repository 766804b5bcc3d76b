// The condensed display: up to thirty experiments of the list at a time, on a
// picture that scrolls, with copying, printing and the double-click that
// opens the full display at an experiment.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "talvex/render/RecordPainter.h"
#include "talvex/spec/Specifications.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class RecordPicture;
class QueryProgram;

class TCondDisplay : public QWidget {
  Q_OBJECT
 public:
  explicit TCondDisplay(QueryProgram& program);

  int first() const { return first_; }
  int last() const { return page_.last; }
  const talvex::render::CondensedBands& bands() const { return bands_; }
  const QImage& picture() const;

  // Draws the page that begins at n unless it is shown and no redraw is
  // forced, and shows the window.
  void showPage(int n, bool force);
  void listMatched();
  void reset();

  // Opens the full display at a list position (set by the main window).
  std::function<void(int position)> openFullDisplay;

  // Browse mode: the constants of one browsed ligand, metal or reference
  // from the list's first position, with its caption; "See Full Display" is
  // disabled; modal the first time in the run. Closing the window ends the
  // mode and calls browseClosed with the kind.
  void showForBrowse(talvex::spec::ListKind kind);
  std::optional<talvex::spec::ListKind> browseMode() const { return browseKind_; }
  std::function<void(talvex::spec::ListKind)> browseClosed;

  void NextBtnClick();
  void PrevBtnClick();
  void CProfScrollBarScroll(int action);
  void CStep_SizeClick();
  void DoSeeFullClick();
  void DoCopyClipClick();
  void DoPrintScrClick();
  // A double-click at y of the drawn page (picture coordinates).
  void CondDispImageDblClick(int y);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Page Up/Down and the arrows step as the buttons do, Home and End go to
  // the list's ends, Ctrl+C copies the screen.
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void setPictureScroll();

  QueryProgram& program_;
  QScrollBar *scrollBar_ = nullptr, *imageScroll_ = nullptr;  // CProfScrollBar, CondImScroll
  QGroupBox* stepSize_ = nullptr;
  QButtonGroup* steps_ = nullptr;
  QPushButton *prev_ = nullptr, *next_ = nullptr, *seeFull_ = nullptr;
  QLabel* prfNum_ = nullptr;
  RecordPicture* picture_ = nullptr;
  int first_ = 1;
  bool drawn_ = false;
  std::optional<talvex::spec::ListKind> browseKind_;
  bool browseShown_ = false;
  talvex::render::CondensedPage page_;
  talvex::render::CondensedBands bands_;
};
