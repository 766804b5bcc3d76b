// The full displays: one experiment at a time with its structure thumbnail
// and two small dependence charts. TFullDisplay holds the common layout;
// TPrf_FullDisp steps through the experiment list, TBrwseFullDisp shows the
// experiment chosen in the browse view.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "talvex/display/ExperimentRecord.h"
#include "talvex/display/Navigation.h"
#include "talvex/render/RecordPainter.h"

class QButtonGroup;
class QChartView;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QueryProgram;

// A picture panel: shows an image drawn elsewhere (repaints only copy it).
class RecordPicture : public QWidget {
  Q_OBJECT
 public:
  RecordPicture(const char* name, QSize designSize, QWidget* parent);
  void setImage(QImage image);
  const QImage& image() const { return image_; }
  QSize sizeHint() const override { return designSize_; }
  QSize minimumSizeHint() const override { return designSize_; }
  // The picture's top inside its frame (the condensed picture scrolls).
  void setTop(int top);
  std::function<void(QPoint)> doubleClicked;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QSize designSize_;
  QImage image_;
  int top_ = 0;
};

class TFullDisplay : public QWidget {
  Q_OBJECT
 public:
  TFullDisplay(QueryProgram& program, bool browse);

  // The experiment shown (its record number, 0 when none) and its ligand.
  std::int32_t currentRecord() const { return record_.experimentRecord; }
  int shownLigand() const { return shownLigand_; }
  const talvex::display::ExperimentRecord& shownExperiment() const { return record_; }

  // The hooks of the buttons that hand over to other windows; a button is
  // enabled only once its hook is set.
  struct Hooks {
    std::function<void(const talvex::display::ExperimentRecord&)> ionic, temperature, speciation;
    std::function<void(int ligandRecord)> enlarge;
  };
  void setHooks(Hooks hooks);

  // Draws an experiment with the tracking state of the one before it.
  void drawRecord(const talvex::display::ExperimentRecord& e, const talvex::display::Tracking& tracking);
  // Redraws the structure thumbnail (after the viewer changed the view).
  void refreshThumbnail();

  void DoCopyClipClick();
  void Struct_btnClick();
  void DoIonicClick();
  void DoTempDepClick();
  void DoSpeciationClick();

 protected:
  QueryProgram& program_;
  const bool browse_;
  QScrollBar* scrollBar_ = nullptr;  // FProfScrollBar
  QGroupBox* stepSize_ = nullptr;    // FStep_Size
  QButtonGroup* steps_ = nullptr;
  QPushButton *prev_ = nullptr, *next_ = nullptr, *cancel_ = nullptr;
  QLabel *expNum_ = nullptr, *prfNum_ = nullptr;
  // Forgets the experiment shown.
  void forget();

 private:
  void updatePreviews();
  QPushButton* button(const char* name, const QString& caption);

  QLabel *mlrLabel_ = nullptr, *kMsg_ = nullptr;
  RecordPicture *ligMet_ = nullptr, *expDet_ = nullptr, *comm_ = nullptr, *thumb_ = nullptr;
  QWidget* structPanel_ = nullptr;
  QPushButton *structBtn_ = nullptr, *copy_ = nullptr, *speciation_ = nullptr, *tempDep_ = nullptr, *ionic_ = nullptr;
  QChartView *kvt_ = nullptr, *kvi_ = nullptr;
  talvex::display::ExperimentRecord record_;
  int shownLigand_ = 0;
  Hooks hooks_;
};

// "Full Display of Data for Experiments in List".
class TPrf_FullDisp : public TFullDisplay {
  Q_OBJECT
 public:
  explicit TPrf_FullDisp(QueryProgram& program);

  int position() const { return position_; }
  // Draws list position n (clamped to the list) unless it is shown and no
  // redraw is forced, and shows the window.
  void showPosition(int n, bool force);
  // After a match: scroll bar for the new length, step size "Near".
  void listMatched();
  // The list was discarded: back to position 1, hidden.
  void reset();
  void setScrollPosition(int value);

  void NextBtnClick();
  void PrevBtnClick();
  void FProfScrollBarScroll(int action);
  void FStep_SizeClick();

 protected:
  // Left/Page Up and Right/Page Down step, Home and End go to the list's ends,
  // Ctrl+C copies.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int position_ = 0;  // shown, 0 before the first drawing
  int lastPosition_ = 1;
};

// "Browsing the Experiment File": the browse view's current experiment.
class TBrwseFullDisp : public TFullDisplay {
  Q_OBJECT
 public:
  explicit TBrwseFullDisp(QueryProgram& program);
  void showExperiment(std::int32_t record);
  void Brws_CancelClick();
  std::function<void()> returnToBrowse;  // set by the browse view

 protected:
  void closeEvent(QCloseEvent* event) override;
};
