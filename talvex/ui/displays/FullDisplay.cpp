/*
 * Builds the full-display windows and the picture panel they draw into. RecordPicture holds an
 * image rendered elsewhere and only copies it when repainting. TFullDisplay lays out the
 * navigation row, three record pictures, the structure thumbnail and two preview charts;
 * drawRecord renders one experiment into all of them, then refreshes the thumbnail and the
 * previews. TPrf_FullDisp walks list positions through showPosition and keeps position_ and the
 * scroll bar in step, while TBrwseFullDisp draws a single record and calls returnToBrowse when it
 * is cancelled or closed. Buttons that hand work to other windows go through Hooks, and setHooks
 * enables them.
 */
#include "displays/FullDisplay.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGraphicsSimpleTextItem>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "displays/DisplayControls.h"
#include "platform/Controls.h"
#include "platform/QtDialogs.h"
#include "kit/QueryProgram.h"
#include "talvex/display/Previews.h"
#include "talvex/display/TextExport.h"
#include "talvex/render/Thumbnail.h"
#include "talvex/session/TalvexSubs.h"

namespace {

using talvex::display::ExperimentRecord;

// Every label and clipboard text of the window goes through recordText, so stored record strings
// are shown the same way everywhere.
QString qs(const std::string& s) { return talvex::render::recordText(s); }

// Builds a chart with exactly one line series and two axes. The x axis is linear with integer
// labels, or base-10 logarithmic with %g labels, and the y axis is "lg K" with three ticks.
// showPreview depends on this shape: it takes the first series and treats the left-aligned axis as
// y.
QChartView* previewChart(const char* name, const QString& title, const QString& bottom, bool logarithmic,
                         const QColor& colour, QSize minimum, QWidget* parent) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->legend()->hide();
  chart->setMargins(QMargins(2, 2, 2, 2));
  QFont small = chart->titleFont();
  small.setPointSize(8);
  chart->setTitleFont(small);
  auto* series = new QLineSeries(chart);
  series->setColor(colour);
  chart->addSeries(series);
  QAbstractAxis* x = nullptr;
  if (logarithmic) {
    auto* axis = new QLogValueAxis(chart);
    axis->setBase(10);
    axis->setLabelFormat(QStringLiteral("%g"));
    x = axis;
  } else {
    auto* axis = new QValueAxis(chart);
    axis->setLabelFormat(QStringLiteral("%d"));
    x = axis;
  }
  x->setTitleText(bottom);
  auto* y = new QValueAxis(chart);
  y->setTitleText(QStringLiteral("lg K"));
  y->setLabelFormat(QStringLiteral("%.1f"));
  y->setTickCount(3);
  QFont smaller = small;
  smaller.setPointSize(7);
  for (QAbstractAxis* a : {x, static_cast<QAbstractAxis*>(y)}) {
    a->setTitleFont(smaller);
    a->setLabelsFont(small);
  }
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
  auto* view = new QChartView(chart, parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(minimum);
  view->setToolTip(QStringLiteral("Use the buttons above for the full calculation"));
  return view;
}

// The points' labels of a preview, placed here rather than by the chart,
// which centres each above its point: there the labels of close points
// (0.1 and 0.3 on a lg scale) overlap, and the first runs into the lg K
// axis's labels. Each label keeps to the plot area's width and to the chart,
// above its point, or below it when its neighbour on the left leaves no room
// above, or else pushed right.
class PointLabels : public QObject {
 public:
  // One gap serves both purposes, so a label placed below its point sits kGap under it, just as a
  // label above sits kGap over it.
  static constexpr int kGap = 3;  // pixels between two labels, and between a label and its point
  static constexpr const char* kName = "PointLabels";

  // The chart's labels, made on first use.
  static PointLabels& of(QChart* chart, QLineSeries* series) {
    // The labels object is made a direct child of the chart with this object name, so later calls
    // for the same chart find it again and ignore their series argument.
    if (auto* made = chart->findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
      return *static_cast<PointLabels*>(made);
    return *new PointLabels(chart, series);
  }

  // The chart owns the object. Re-placing on plotAreaChanged keeps the labels on their points when
  // the chart is resized or its axes change range.
  PointLabels(QChart* chart, QLineSeries* series) : QObject(chart), chart_(chart), series_(series) {
    setObjectName(QString::fromLatin1(kName));
    connect(chart, &QChart::plotAreaChanged, this, [this] { place(); });
  }

  // Items are only ever added, never deleted. With five items and three texts, items 3 and 4 are
  // hidden and keep their old text.
  void setTexts(const QStringList& texts) {
    for (int i = 0; i < std::max<int>(texts.size(), items_.size()); ++i) {
      if (i == items_.size()) {
        auto* item = new QGraphicsSimpleTextItem(chart_);
        QFont small = item->font();
        small.setPointSize(7);
        item->setFont(small);
        item->setBrush(QColor(0, 128, 0));
        item->setZValue(10);
        items_.append(item);
      }
      items_[i]->setVisible(i < texts.size());
      if (i < texts.size()) items_[i]->setText(texts[i]);
    }
    place();
  }

  // Labels are placed from left to right. aboveRight and belowRight hold the right edge of the
  // last label placed above or below; both start far to the left, so the first label always goes
  // above. Only as many labels as there are both items and points are placed.
  void place() {
    const QRectF plot = chart_->plotArea();
    const QRectF bounds = chart_->boundingRect();
    const int count = std::min<int>(items_.size(), series_->count());
    qreal aboveRight = -1e9, belowRight = -1e9;
    for (int i = 0; i < count; ++i) {
      QGraphicsSimpleTextItem* item = items_[i];
      if (!item->isVisible()) continue;
      const QPointF at = chart_->mapToPosition(series_->at(i), series_);
      const QSizeF size = item->boundingRect().size();
      // leftmost keeps a label clear of the y axis labels, and rightmost keeps it 2 pixels inside
      // the chart. The std::max stops the clamp's upper bound falling below its lower bound when a
      // label is wider than the room left.
      const qreal leftmost = plot.left() + kGap, rightmost = bounds.right() - 2 - size.width();
      qreal left = std::clamp(at.x() - size.width() / 2, leftmost, std::max(leftmost, rightmost));
      qreal top = at.y() - kGap - size.height();
      // Example with kGap 3: the last label above ends at 100 and this one would start at 90.
      // Since 90 < 103 it collides, so it goes below the point if the last label below ends at or
      // before 87. Otherwise it stays above and is pushed right to start at 103.
      if (left < aboveRight + kGap) {
        if (left >= belowRight + kGap) {
          top = at.y() + kGap;
          belowRight = left + size.width();
          item->setPos(left, top);
          continue;
        }
        left = aboveRight + kGap;
      }
      aboveRight = left + size.width();
      item->setPos(left, top);
    }
  }

 private:
  QChart* chart_;
  QLineSeries* series_;
  QList<QGraphicsSimpleTextItem*> items_;
};

// Hides the chart when the preview is not shown. Otherwise points pair p.x[i] with p.y[i]. The y
// range comes from axisMin and axisMax, and the x range spans the first to the last x when there
// are points.
void showPreview(QChartView* view, const talvex::display::Preview& p, bool labelled) {
  view->setVisible(p.shown);
  if (!p.shown) return;
  QChart* chart = view->chart();
  auto* series = static_cast<QLineSeries*>(chart->series().front());
  QList<QPointF> points;
  for (std::size_t i = 0; i < p.x.size(); ++i) points.append(QPointF(p.x[i], p.y[i]));
  series->replace(points);
  const auto axes = series->attachedAxes();
  for (QAbstractAxis* a : axes) {
    if (a->alignment() == Qt::AlignLeft) {
      a->setRange(p.axisMin, p.axisMax);
    } else if (!p.x.empty()) {
      a->setRange(p.x.front(), p.x.back());
    }
  }
  if (labelled) {
    series->setPointsVisible(true);
    QStringList texts;
    // Where p.labels has an entry for a point it is used; otherwise the x value is printed with up
    // to 7 significant digits, e.g. 0.1 gives "0.1".
    for (std::size_t i = 0; i < p.x.size(); ++i)
      texts << (i < p.labels.size() ? qs(p.labels[i]) : QString::number(p.x[i], 'g', 7));
    PointLabels::of(chart, series).setTexts(texts);
  }
}

}  // namespace

// ---- RecordPicture -----------------------------------------------------------

RecordPicture::RecordPicture(const char* name, QSize designSize, QWidget* parent)
    : QWidget(parent), designSize_(designSize) {
  setObjectName(QString::fromLatin1(name));
  // paintEvent fills its whole rectangle itself, so Qt can skip erasing the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void RecordPicture::setImage(QImage image) {
  image_ = std::move(image);
  update();
}

void RecordPicture::setTop(int top) {
  top_ = top;
  update();
}

void RecordPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The area the image does not cover, for example below it after setTop scrolls it up, is filled
  // with the image's top-left pixel colour so it blends with the picture's background. It is white
  // when there is no image.
  p.fillRect(rect(), image_.isNull() ? QColor(Qt::white) : QColor(image_.pixel(0, 0)));
  if (!image_.isNull()) p.drawImage(QPoint(0, top_), image_);
}

void RecordPicture::mouseDoubleClickEvent(QMouseEvent* event) {
  // The point is turned into picture coordinates: with top_ at -200, a click at y 50 reports y
  // 250.
  if (doubleClicked) doubleClicked(event->position().toPoint() - QPoint(0, top_));
}

// ---- TFullDisplay ------------------------------------------------------------

TFullDisplay::TFullDisplay(QueryProgram& program, bool browse) : program_(program), browse_(browse) {
  setWindowFlag(Qt::Window);
  const double f = platform::screenFactor();
  // The 634×457 design size is scaled by the screen factor, and the width gets 4 extra pixels.
  resize(static_cast<int>(std::lround(634 * f)) + 4, static_cast<int>(std::lround(457 * f)));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);

  // Navigation and the buttons.
  auto* top = new QGridLayout;
  scrollBar_ = new QScrollBar(Qt::Horizontal, this);
  scrollBar_->setObjectName(QStringLiteral("FProfScrollBar"));
  scrollBar_->setMinimumWidth(160);
  steps_ = new QButtonGroup(this);
  stepSize_ = stepSizeGroup("FStep_Size", steps_, this);
  prev_ = button("PrevBtn", QStringLiteral("Previous Expt"));
  next_ = button("NextBtn", QStringLiteral("Next Expt"));
  copy_ = button("DoCopyClip", QStringLiteral("Expt to Clipboard"));
  speciation_ = button("DoSpeciation", QStringLiteral("Speciation"));
  tempDep_ = button("DoTempDep", QStringLiteral("Temp. Dependence"));
  ionic_ = button("DoIonic", QStringLiteral("Ionic Strength Dep."));
  cancel_ = button("Brws_Cancel", QStringLiteral("Cancel Display"));
  cancel_->setMinimumWidth(129);
  expNum_ = new QLabel(this);
  expNum_->setObjectName(QStringLiteral("ExpNumTxt"));
  prfNum_ = new QLabel(this);
  prfNum_->setObjectName(QStringLiteral("PrfNumTxt"));
  // Row 0 holds the scroll bar and the action buttons. Row 1 holds the step size, the list
  // position text, two more buttons and the experiment number. Only the scroll bar's column
  // stretches.
  top->addWidget(scrollBar_, 0, 0);
  top->addWidget(prev_, 0, 1);
  top->addWidget(next_, 0, 2);
  top->addWidget(copy_, 0, 3);
  top->addWidget(speciation_, 0, 4);
  top->addWidget(cancel_, 0, 5);
  top->addWidget(stepSize_, 1, 0);
  top->addWidget(prfNum_, 1, 1, 1, 2);
  top->addWidget(tempDep_, 1, 3);
  top->addWidget(ionic_, 1, 4);
  top->addWidget(expNum_, 1, 5);
  top->setColumnStretch(0, 1);
  layout->addLayout(top);

  const double g = f - 1;
  // Scales a design size by the screen factor: with f 1.25, 436 becomes 436 + round(436 × 0.25) =
  // 545.
  const auto grown = [g](int w, int h) {
    return QSize(w + static_cast<int>(std::lround(w * g)), h + static_cast<int>(std::lround(h * g)));
  };
  auto* middle = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  // Panel 1: metal, reference and ligand, with the structure thumbnail.
  mlrLabel_ = new QLabel(this);
  mlrLabel_->setObjectName(QStringLiteral("MLRLabel"));
  left->addWidget(mlrLabel_);
  auto* panel1 = new QHBoxLayout;
  ligMet_ = new RecordPicture("LigMetImage", grown(436, 128), this);
  panel1->addWidget(ligMet_, 1);
  structPanel_ = new QWidget(this);
  structPanel_->setObjectName(QStringLiteral("Struct_panel"));
  auto* structLayout = new QVBoxLayout(structPanel_);
  structLayout->setContentsMargins(0, 0, 0, 0);
  thumb_ = new RecordPicture("ImageThumb", QSize(96, 84), structPanel_);
  structBtn_ = new QPushButton(QStringLiteral("Enlarge"), structPanel_);
  structBtn_->setObjectName(QStringLiteral("Struct_btn"));
  structBtn_->setAutoDefault(false);
  connect(structBtn_, &QPushButton::clicked, this, &TFullDisplay::Struct_btnClick);
  structLayout->addWidget(thumb_);
  structLayout->addWidget(structBtn_);
  panel1->addWidget(structPanel_);
  left->addLayout(panel1);
  // Panel 2: the data.
  auto* dataRow = new QHBoxLayout;
  auto* dataLabel = new QLabel(QStringLiteral("Data"), this);
  kMsg_ = new QLabel(this);
  kMsg_->setObjectName(QStringLiteral("K_msg"));
  dataRow->addWidget(dataLabel);
  dataRow->addWidget(kMsg_, 1);
  left->addLayout(dataRow);
  expDet_ = new RecordPicture("ExpDetImage", grown(436, 150), this);
  left->addWidget(expDet_);
  middle->addLayout(left, 1);
  // The dependence previews.
  auto* right = new QVBoxLayout;
  kvt_ = previewChart("KvT_Chart", QStringLiteral("Temperature Dependence of K1"), QStringLiteral("Temperature °C"),
                      false, QColor(0, 0, 255), grown(200, 150), this);
  kvi_ = previewChart("KvI_Chart", QStringLiteral("Ionic Strength Dependence of K1"),
                      QStringLiteral("Ionic Strength (lg scale)"), true, QColor(255, 0, 0), grown(200, 150), this);
  right->addWidget(kvt_);
  right->addWidget(kvi_);
  right->addStretch(1);
  middle->addLayout(right);
  layout->addLayout(middle, 1);
  // Panel 5: the comments.
  comm_ = new RecordPicture("CommImage", grown(624, 56), this);
  layout->addWidget(comm_);

  // These three stay disabled until setHooks supplies their hooks.
  for (QPushButton* b : {speciation_, tempDep_, ionic_}) b->setEnabled(false);
  connect(copy_, &QPushButton::clicked, this, &TFullDisplay::DoCopyClipClick);
  connect(ionic_, &QPushButton::clicked, this, &TFullDisplay::DoIonicClick);
  connect(tempDep_, &QPushButton::clicked, this, &TFullDisplay::DoTempDepClick);
  connect(speciation_, &QPushButton::clicked, this, &TFullDisplay::DoSpeciationClick);
}

QPushButton* TFullDisplay::button(const char* name, const QString& caption) {
  return platform::namedButton(this, name, caption);
}

void TFullDisplay::setHooks(Hooks hooks) {
  hooks_ = std::move(hooks);
  // Each button is enabled exactly when its hook is set. Enlarge has no such switch;
  // Struct_btnClick checks its hook instead.
  speciation_->setEnabled(static_cast<bool>(hooks_.speciation));
  tempDep_->setEnabled(static_cast<bool>(hooks_.temperature));
  ionic_->setEnabled(static_cast<bool>(hooks_.ionic));
}

void TFullDisplay::drawRecord(const ExperimentRecord& e, const talvex::display::Tracking& tracking) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  record_ = e;
  const auto& s = program_.state;
  talvex::render::PictureSizes sizes;
  // Each picture is rendered at its current size but never smaller than its design size, so a
  // window that has not been laid out yet still renders at full size.
  sizes.ligandMetal = ligMet_->size().expandedTo(ligMet_->sizeHint());
  sizes.data = expDet_->size().expandedTo(expDet_->sizeHint());
  sizes.comments = comm_->size().expandedTo(comm_->sizeHint());
  sizes.devicePixelRatio = devicePixelRatioF();
  // Browse and list windows render with different record forms. The font comes from the display
  // settings in the program state.
  auto pictures = talvex::render::renderFullRecord(
      e, tracking, s.Edition, browse_ ? talvex::render::RecordForm::Browse : talvex::render::RecordForm::List, sizes,
      {QString::fromStdString(s.DisplayFont), s.DisplayFontSize});
  ligMet_->setImage(std::move(pictures.ligandMetal));
  expDet_->setImage(std::move(pictures.data));
  comm_->setImage(std::move(pictures.comments));
  mlrLabel_->setText(qs(pictures.texts.caption));
  kMsg_->setText(qs(pictures.texts.kMsg));
  expNum_->setText(qs(talvex::display::experimentNumberText(e.experimentRecord)));
  // The ligand is recorded before refreshThumbnail, which draws it, and before the previews are
  // rebuilt from record_.
  shownLigand_ = e.ligandRecord;
  refreshThumbnail();
  updatePreviews();
  QApplication::restoreOverrideCursor();
}

void TFullDisplay::refreshThumbnail() {
  QImage image;
  // The thumbnail is drawn only when structures are enabled and a ligand is set; the && chain
  // skips drawing otherwise. If drawing fails, the whole panel, including Enlarge, is hidden.
  const bool shown = program_.state.ShowStructures && shownLigand_ > 0 &&
                     talvex::render::drawLigandThumbnail(program_.database, shownLigand_, program_.structureView,
                                                         thumb_->sizeHint(), devicePixelRatioF(), image);
  structPanel_->setVisible(shown);
  if (shown) thumb_->setImage(std::move(image));
}

void TFullDisplay::updatePreviews() {
  showPreview(kvt_, talvex::display::temperaturePreview(record_), false);
  showPreview(kvi_, talvex::display::ionicStrengthPreview(record_), true);
}

void TFullDisplay::DoCopyClipClick() {
  // Record 0 means nothing is shown, as after forget.
  if (record_.experimentRecord == 0) return;
  std::vector<std::string> lines;
  std::string error;
  // exportSingle fills either lines or error. On failure only a warning is shown and the clipboard
  // is left as it was.
  if (!talvex::display::exportSingle(program_.database, record_.experimentRecord,
                                     talvex::display::exportConstantName(program_.query.details), lines, error)) {
    program_.dialogs.inform(error, platform::Severity::Warning);
    return;
  }
  // Lines are joined with CR LF before being put on the clipboard.
  QApplication::clipboard()->setText(qs(talvex::display::joinLines(lines, "\r\n")));
  const std::string notice = talvex::display::copiedNotice(browse_ ? "this browse experiment" : "this experiment");
  program_.dialogs.inform(notice);
}

void TFullDisplay::forget() {
  // Clears the record, so later copies do nothing and the hooks receive an empty record, and
  // clears the ligand so Enlarge does nothing.
  record_ = {};
  shownLigand_ = 0;
}

void TFullDisplay::Struct_btnClick() {
  if (shownLigand_ > 0 && hooks_.enlarge) hooks_.enlarge(shownLigand_);
}
void TFullDisplay::DoIonicClick() {
  if (hooks_.ionic) hooks_.ionic(record_);
}
void TFullDisplay::DoTempDepClick() {
  if (hooks_.temperature) hooks_.temperature(record_);
}
void TFullDisplay::DoSpeciationClick() {
  if (hooks_.speciation) hooks_.speciation(record_);
}

// ---- TPrf_FullDisp -----------------------------------------------------------

TPrf_FullDisp::TPrf_FullDisp(QueryProgram& program) : TFullDisplay(program, false) {
  setObjectName(QStringLiteral("Prf_FullDisp"));
  setWindowTitle(QStringLiteral("Full Display of Data for Experiments in List"));
  cancel_->hide();
  connect(next_, &QPushButton::clicked, this, &TPrf_FullDisp::NextBtnClick);
  connect(prev_, &QPushButton::clicked, this, &TPrf_FullDisp::PrevBtnClick);
  connect(scrollBar_, &QScrollBar::actionTriggered, this, &TPrf_FullDisp::FProfScrollBarScroll);
  connect(steps_, &QButtonGroup::idClicked, this, &TPrf_FullDisp::FStep_SizeClick);
}

// An empty list leaves the window untouched and unshown.
void TPrf_FullDisp::showPosition(int n, bool force) {
  const auto& list = program_.query.experiments;
  const int length = list.count();
  if (length == 0) return;
  n = std::clamp(n, 1, length);
  // Redraws only when the position changes or a redraw is forced. On a read failure it warns and
  // returns before updating position_ or showing the window, so the previous experiment stays on
  // screen.
  if (n != position_ || force) {
    ExperimentRecord e;
    if (!talvex::display::readExperiment(program_.database, list.entry(n), e)) {
      program_.dialogs.inform("Experiment " + std::to_string(list.entry(n)) + " cannot be read.",
                              platform::Severity::Warning);
      return;
    }
    // Tracking is computed from the list entries before n, so what a record shows can depend on
    // its predecessors.
    drawRecord(e, talvex::render::trackingBefore(program_.database, list, n));
    position_ = lastPosition_ = n;
    prfNum_->setText(qs(talvex::display::fullPositionText(n, length)));
  }
  // Which navigation controls appear depends only on the list length. They are updated and the
  // window is raised even when nothing was redrawn.
  const auto controls = talvex::display::fullDisplayControls(length);
  scrollBar_->setVisible(controls.scrollBar);
  stepSize_->setVisible(controls.stepSize);
  prev_->setVisible(controls.prevNext);
  next_->setVisible(controls.prevNext);
  show();
  raise();
}

void TPrf_FullDisp::listMatched() {
  const int length = program_.query.experiments.count();
  // Slider values 0 to length-1 stand for positions 1 to length: a list of 30 gives the range 0 to
  // 29.
  scrollBar_->setRange(0, std::max(length - 1, 0));
  scrollBar_->setValue(0);
  // setChecked does not emit idClicked, so the steps are recomputed by calling FStep_SizeClick
  // directly.
  steps_->button(0)->setChecked(true);
  FStep_SizeClick();
  // Since positions are at least 1, position_ 0 makes the next showPosition redraw whatever
  // position it is given.
  position_ = 0;
  lastPosition_ = 1;
}

void TPrf_FullDisp::reset() {
  position_ = 0;
  lastPosition_ = 1;
  forget();
  hide();
}

void TPrf_FullDisp::setScrollPosition(int value) {
  // The slider is moved with its signals blocked, so setting the position from code emits none of
  // them.
  const QSignalBlocker quiet(scrollBar_);
  scrollBar_->setValue(value);
}

void TPrf_FullDisp::NextBtnClick() {
  const int length = program_.query.experiments.count();
  const int n = talvex::display::nextPosition(position_, length);
  // QScrollBar clamps the value to its range, so stepping past either end leaves the slider at
  // that end.
  setScrollPosition(scrollBar_->value() + 1);
  showPosition(n, false);
}

void TPrf_FullDisp::PrevBtnClick() {
  const int length = program_.query.experiments.count();
  const int n = talvex::display::previousPosition(position_, length);
  setScrollPosition(scrollBar_->value() - 1);
  showPosition(n, false);
}

void TPrf_FullDisp::FProfScrollBarScroll(int action) {
  if (action == QAbstractSlider::SliderNoAction) return;
  const int length = program_.query.experiments.count();
  // When actionTriggered fires, sliderPosition already holds the new position but value does not
  // yet, so the position is read from sliderPosition.
  showPosition(talvex::display::fullScrollPosition(scrollBar_->sliderPosition(), scrollBar_->minimum(),
                                                   scrollBar_->maximum(), length),
               false);
}

void TPrf_FullDisp::keyPressEvent(QKeyEvent* event) {
  const int length = program_.query.experiments.count();
  // Copy is checked first, so Ctrl+C works even on an empty list. With an empty list, every other
  // key goes to the base class.
  if (event->matches(QKeySequence::Copy)) {
    DoCopyClipClick();
  } else if (length == 0) {
    TFullDisplay::keyPressEvent(event);
  } else if (event->key() == Qt::Key_Left || event->key() == Qt::Key_PageUp) {
    PrevBtnClick();
  } else if (event->key() == Qt::Key_Right || event->key() == Qt::Key_PageDown) {
    NextBtnClick();
  } else if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) {
    const int n = event->key() == Qt::Key_Home ? 1 : length;
    // Home shows position 1 with the slider at 0; End shows the last position with the slider at
    // length-1.
    setScrollPosition(n - 1);
    showPosition(n, false);
  } else {
    TFullDisplay::keyPressEvent(event);
  }
}

void TPrf_FullDisp::FStep_SizeClick() {
  // The checked id is 0, 1 or 2 for Near, Mid and Far, as stepSizeGroup assigns them. It is cast
  // straight to StepSize, and the steps also depend on the list length.
  const auto steps = talvex::display::fullDisplaySteps(program_.query.experiments.count(),
                                                       static_cast<talvex::display::StepSize>(steps_->checkedId()));
  scrollBar_->setPageStep(steps.page);
  scrollBar_->setSingleStep(steps.line);
}

// ---- TBrwseFullDisp ----------------------------------------------------------

TBrwseFullDisp::TBrwseFullDisp(QueryProgram& program) : TFullDisplay(program, true) {
  setObjectName(QStringLiteral("BrwseFullDisp"));
  setWindowTitle(QStringLiteral("Browsing the Experiment File"));
  // The browse window shows one experiment, so the list navigation and the position text are
  // hidden; its Cancel button remains.
  for (QWidget* w : {static_cast<QWidget*>(scrollBar_), static_cast<QWidget*>(stepSize_), static_cast<QWidget*>(prev_),
                     static_cast<QWidget*>(next_), static_cast<QWidget*>(prfNum_)})
    w->hide();
  connect(cancel_, &QPushButton::clicked, this, &TBrwseFullDisp::Brws_CancelClick);
}

void TBrwseFullDisp::showExperiment(std::int32_t record) {
  ExperimentRecord e;
  // An unreadable record is ignored without a message, and the window is left as it was.
  if (!talvex::display::readExperiment(program_.database, record, e)) return;
  // Browsed experiments are drawn with empty tracking, as they have no list predecessor.
  drawRecord(e, {});
  show();
  raise();
}

// "Cancel Display" and closing: the window forgets its experiment and ligand.
void TBrwseFullDisp::Brws_CancelClick() {
  hide();
  forget();
  if (returnToBrowse) returnToBrowse();
}

void TBrwseFullDisp::closeEvent(QCloseEvent* event) {
  // Closing the window does the same work as Cancel; accepting the event lets the window close.
  event->accept();
  forget();
  if (returnToBrowse) returnToBrowse();
}
