/*
 * Shows a condensed, rendered page of the experiments in program_.query.experiments, starting at
 * first_. renderCondensedPage returns the image and fills bands_ (the vertical ranges of ligands
 * and experiments) and page_ (last experiment, final y and position text). Those feed the image
 * scroll bar, double-click hit-testing, copying and printing. The horizontal bar, Previous/Next
 * and keys choose the first experiment, and the vertical bar scrolls the picture. listMatched
 * resets the state after the list changes, before showPage. In browse mode the window is
 * application-modal, and on close it reports back through browseClosed.
 */
#include "displays/CondDisplay.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "displays/DisplayControls.h"
#include "displays/FullDisplay.h"
#include "kit/Printing.h"
#include "platform/Controls.h"
#include "platform/QtDialogs.h"
#include "kit/QueryProgram.h"
#include "talvex/display/Navigation.h"
#include "talvex/display/RecordTexts.h"
#include "talvex/display/TextExport.h"
#include "talvex/session/TalvexSubs.h"

namespace display = talvex::display;

TCondDisplay::TCondDisplay(QueryProgram& program) : program_(program) {
  setObjectName(QStringLiteral("CondDisplay"));
  setWindowFlag(Qt::Window);
  setWindowTitle(QStringLiteral("Condensed Display of Data for Experiments in List"));
  const double f = platform::screenFactor();
  // 630 × 452 scaled by the screen factor, plus 4 pixels of width. For example, factor 1.25 gives
  // 792 × 565.
  resize(static_cast<int>(std::lround(630 * f)) + 4, static_cast<int>(std::lround(452 * f)));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* top = new QGridLayout;
  const auto button = [this](const char* name, const char* caption) {
    return platform::namedButton(this, name, QString::fromLatin1(caption));
  };
  scrollBar_ = new QScrollBar(Qt::Horizontal, this);
  scrollBar_->setObjectName(QStringLiteral("CProfScrollBar"));
  scrollBar_->setMinimumWidth(160);
  prfNum_ = new QLabel(this);
  prfNum_->setObjectName(QStringLiteral("PrfNumTxt"));
  seeFull_ = button("DoSeeFull", "See Full Display");
  prev_ = button("PrevBtn", "Previous Experiment");
  next_ = button("NextBtn", "Next Experiment");
  auto* print = button("DoPrintScr", "Screen to Printer");
  auto* copy = button("DoCopyClip", "Screen to Clipboard");
  // The group's button ids are read as display::StepSize values in CStep_SizeClick.
  steps_ = new QButtonGroup(this);
  stepSize_ = stepSizeGroup("CStep_Size", steps_, this);
  top->addWidget(scrollBar_, 0, 0);
  top->addWidget(seeFull_, 0, 1);
  top->addWidget(prev_, 0, 2);
  top->addWidget(next_, 0, 3);
  top->addWidget(stepSize_, 1, 0);
  top->addWidget(prfNum_, 1, 1);
  top->addWidget(print, 1, 2);
  top->addWidget(copy, 1, 3);
  top->setColumnStretch(0, 1);
  layout->addLayout(top);

  auto* panel = new QHBoxLayout;
  picture_ = new RecordPicture("CondDispImage", QSize(590, 320), this);
  // Only the vertical position matters for choosing a band.
  picture_->doubleClicked = [this](QPoint at) { CondDispImageDblClick(at.y()); };
  imageScroll_ = new QScrollBar(Qt::Vertical, this);
  imageScroll_->setObjectName(QStringLiteral("CondImScroll"));
  panel->addWidget(picture_, 1);
  panel->addWidget(imageScroll_);
  layout->addLayout(panel, 1);

  connect(next_, &QPushButton::clicked, this, &TCondDisplay::NextBtnClick);
  connect(prev_, &QPushButton::clicked, this, &TCondDisplay::PrevBtnClick);
  connect(seeFull_, &QPushButton::clicked, this, &TCondDisplay::DoSeeFullClick);
  connect(copy, &QPushButton::clicked, this, &TCondDisplay::DoCopyClipClick);
  connect(print, &QPushButton::clicked, this, &TCondDisplay::DoPrintScrClick);
  connect(scrollBar_, &QScrollBar::actionTriggered, this, &TCondDisplay::CProfScrollBarScroll);
  connect(steps_, &QButtonGroup::idClicked, this, &TCondDisplay::CStep_SizeClick);
  connect(imageScroll_, &QScrollBar::valueChanged, this,
          [this](int v) { picture_->setTop(display::condensedPictureTop(v, imageScroll_->maximum())); });
}

const QImage& TCondDisplay::picture() const { return picture_->image(); }

void TCondDisplay::showPage(int n, bool force) {
  const auto& list = program_.query.experiments;
  const int length = list.count();
  // With an empty list nothing is drawn and the window is not shown.
  if (length == 0) return;
  n = std::clamp(n, 1, length);
  // The page is re-rendered only when none is drawn yet, the first experiment changed, or force is
  // set. Control visibility is still updated on every call.
  if (!drawn_ || n != first_ || force) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto& s = program_.state;
    QImage image = talvex::render::renderCondensedPage(
        program_.database, list, n, std::max(picture_->width(), picture_->sizeHint().width()), devicePixelRatioF(),
        {QString::fromStdString(s.DisplayFont), s.DisplayFontSize}, bands_, page_);
    picture_->setImage(std::move(image));
    first_ = n;
    drawn_ = true;
    prfNum_->setText(talvex::render::recordText(page_.positionText));
    // Must follow the render, because it reads page_.finalY and page_.last.
    setPictureScroll();
    QApplication::restoreOverrideCursor();
  }
  const auto controls = display::condensedDisplayControls(length);
  stepSize_->setVisible(controls.stepSize);
  scrollBar_->setVisible(controls.scrollBar);
  prev_->setVisible(controls.prevNext);
  next_->setVisible(controls.prevNext);
  show();
  raise();
}

void TCondDisplay::setPictureScroll() {
  // page_.last - first_ + 1 is the number of experiments on the page. Signals are blocked so
  // setting the range and value does not move the picture; its top is reset explicitly instead.
  const auto scroll = display::condensedPictureScroll(page_.finalY, page_.last - first_ + 1);
  const QSignalBlocker quiet(imageScroll_);
  imageScroll_->setRange(0, std::max(scroll.maximum - 300, 0));
  imageScroll_->setPageStep(scroll.page);
  imageScroll_->setSingleStep(scroll.line);
  imageScroll_->setValue(0);
  picture_->setTop(0);
}

void TCondDisplay::listMatched() {
  const int length = program_.query.experiments.count();
  // One step of the bar is one experiment: its maximum is the list's length.
  scrollBar_->setRange(0, std::max(length, 1));
  scrollBar_->setValue(0);
  // Resets the step size to the first button and applies it. drawn_ false forces the next showPage
  // to render.
  steps_->button(0)->setChecked(true);
  CStep_SizeClick();
  drawn_ = false;
  first_ = 1;
}

void TCondDisplay::showForBrowse(talvex::spec::ListKind kind) {
  static const char* const nouns[] = {"Ligand", "Metal", "Reference"};
  browseKind_ = kind;
  seeFull_->setEnabled(false);
  setWindowTitle(QStringLiteral("Condensed Display of Constants for Browsed %1 (close window to return to Browse)")
                     .arg(QString::fromLatin1(nouns[static_cast<int>(kind)])));
  // Modality is set only on the first browse, and only while the window is hidden.
  if (!browseShown_ && !isVisible()) setWindowModality(Qt::ApplicationModal);
  browseShown_ = true;
  listMatched();
  showPage(1, true);
  raise();
}

void TCondDisplay::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (!browseKind_) return;
  const auto kind = *browseKind_;
  // browseKind_ is cleared before the callback, so the callback may start a new browse.
  browseKind_.reset();
  seeFull_->setEnabled(true);
  // Hidden first: a window that stops being modal while it is still shown
  // leaves every other window blocked after it has gone.
  hide();
  setWindowModality(Qt::NonModal);
  setWindowTitle(QStringLiteral("Condensed Display of Data for Experiments in List"));
  if (browseClosed) browseClosed(kind);
}

// Drops the page, the bands and the image, so the next showPage renders from scratch.
void TCondDisplay::reset() {
  drawn_ = false;
  first_ = 1;
  page_ = {};
  bands_.clear();
  picture_->setImage({});
  hide();
}

void TCondDisplay::NextBtnClick() {
  const int length = program_.query.experiments.count();
  {
    const QSignalBlocker quiet(scrollBar_);
    // The bar follows by one step with its signals blocked. The page itself comes from
    // nextPosition applied to first_, not from the bar.
    scrollBar_->setValue(scrollBar_->value() + 1);
  }
  showPage(display::nextPosition(first_, length), false);
}

void TCondDisplay::PrevBtnClick() {
  const int length = program_.query.experiments.count();
  {
    const QSignalBlocker quiet(scrollBar_);
    scrollBar_->setValue(scrollBar_->value() - 1);
  }
  showPage(display::previousPosition(first_, length), false);
}

void TCondDisplay::CProfScrollBarScroll(int action) {
  // actionTriggered fires before the value is applied, so sliderPosition, not value, gives the new
  // position.
  if (action == QAbstractSlider::SliderNoAction) return;
  const int length = program_.query.experiments.count();
  showPage(display::condensedScrollPosition(scrollBar_->sliderPosition(), scrollBar_->minimum(), scrollBar_->maximum(),
                                            length),
           false);
}

void TCondDisplay::CStep_SizeClick() {
  // The page and line steps depend on the list length and the checked step size.
  const auto steps = display::condensedDisplaySteps(program_.query.experiments.count(),
                                                    static_cast<display::StepSize>(steps_->checkedId()));
  scrollBar_->setPageStep(steps.page);
  scrollBar_->setSingleStep(steps.line);
}

void TCondDisplay::DoSeeFullClick() {
  if (openFullDisplay) openFullDisplay(first_);
}

void TCondDisplay::CondDispImageDblClick(int y) {
  // Ligand bands are checked first and only give a notice. A y below the last experiment band
  // selects the last experiment. A y in a gap between bands opens nothing. The band index is an
  // offset from first_.
  for (const auto& band : bands_.ligands)
    if (y >= band.top && y < band.bottom) {
      program_.dialogs.inform("You have clicked on a ligand ...");
      return;
    }
  const auto& experiments = bands_.experiments;
  if (experiments.empty()) return;
  int index = -1;
  if (y >= experiments.back().bottom) index = static_cast<int>(experiments.size()) - 1;
  for (std::size_t i = 0; i < experiments.size() && index < 0; ++i)
    if (y >= experiments[i].top && y < experiments[i].bottom) index = static_cast<int>(i);
  if (index >= 0 && openFullDisplay) openFullDisplay(first_ + index);
}

void TCondDisplay::DoCopyClipClick() {
  // Copying and printing both cover first_ to page_.last of the page actually drawn, so both do
  // nothing before the first render.
  if (!drawn_) return;
  const auto header = display::exportHeader(program_.state, program_.query, display::currentDateText());
  std::vector<std::string> lines;
  std::string error;
  if (!display::exportRange(program_.query, first_, page_.last, header, lines, error)) {
    program_.dialogs.inform(error, platform::Severity::Warning);
    return;
  }
  // Lines are joined with CRLF for the clipboard text.
  QApplication::clipboard()->setText(talvex::render::recordText(display::joinLines(lines, "\r\n")));
  const std::string notice = display::copiedNotice("the current screen");
  program_.dialogs.inform(notice);
}

void TCondDisplay::DoPrintScrClick() {
  if (!drawn_) return;
  const auto& s = program_.state;
  const std::string date = display::currentDateText();
  talvex::render::PrintHeaders headers;
  headers.first = "Selected experiments printed for " + s.UserName;
  headers.second = " (" + std::to_string(first_) + " to " + std::to_string(page_.last) +
                   (s.Edition == talvex::db::Edition::Full ? ") from Orvale on " : ") from Mini-Orvale on ") + date;
  headers.third = display::versionLine(s);
  headers.summary = summaryLines(program_.query.SpecSummary);
  printExperiments(program_, this, first_, page_.last, headers);
}

void TCondDisplay::keyPressEvent(QKeyEvent* event) {
  const int length = program_.query.experiments.count();
  // Copy works even on an empty list. The navigation keys below need at least one experiment.
  if (event->matches(QKeySequence::Copy)) {
    DoCopyClipClick();
  } else if (length == 0) {
    QWidget::keyPressEvent(event);
  } else if (event->key() == Qt::Key_Left || event->key() == Qt::Key_PageUp) {
    PrevBtnClick();
  } else if (event->key() == Qt::Key_Right || event->key() == Qt::Key_PageDown) {
    NextBtnClick();
  } else if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    // Up and Down scroll the picture by one line instead of changing the experiment.
    imageScroll_->triggerAction(event->key() == Qt::Key_Up ? QAbstractSlider::SliderSingleStepSub
                                                           : QAbstractSlider::SliderSingleStepAdd);
  } else if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) {
    // End goes to length - 3, at least 1. For example, 10 experiments give 7.
    showPage(event->key() == Qt::Key_Home ? 1 : std::max(1, length - 3), false);
  } else {
    QWidget::keyPressEvent(event);
  }
}

void TCondDisplay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The image width follows the picture width, so a resize forces a redraw of the same page.
  if (drawn_ && isVisible()) showPage(first_, true);
}
