/*
 * Base class for the graph windows. It owns a chart in a view, an overlay for coordinates and for
 * the note on failed points, and three overlay panels for zoom instructions, clipboard copy and
 * printing, each built hidden and centred on demand. Subclasses supply the graph through
 * drawGraph, the layout through placeControls and the table through csvText. Every copy, print or
 * export draws into a fresh QChart through paintForOutput, so the on-screen chart is never changed
 * by output. An event filter on the central widget re-places controls and panels on each resize
 * and hides the coordinates when the mouse leaves the plot.
 */
#include "results/ResultsGraphWindow.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QXYSeries>
#include <cmath>

#include "equivane/ResultCsv.h"
#include "platform/Controls.h"

using namespace equivane::plot;

namespace {

constexpr const char* kZoomText =
    "To move graph contents: \n"
    "        Hold down RIGHT mouse button and drag.\n"
    "To zoom: \n"
    "        Hold down LEFT mouse button at top left corner of area to zoom and \n"
    "        drag to bottom right of required area. Release mouse button\n"
    "To restore after zoom: \n"
    "        Hold down LEFT mouse button anywhere on graph. Drag towards \n"
    "        top left and release. ";

constexpr const char* kPrintNote =
    "Drag a rectangle on the printer page to place the graph, then click \"Print Graphs\". "
    "For the best quality copy the graph to the clipboard as a meta file and paste it into your document.";

// The frames start hidden and fill their own background, so when they are shown and raised they
// cover the chart beneath them instead of showing through.
QFrame* panel(QWidget* parent, const QString& name) {
  auto* f = new QFrame(parent);
  f->setObjectName(name);
  f->setFrameShape(QFrame::Panel);
  f->setFrameShadow(QFrame::Raised);
  f->setAutoFillBackground(true);
  f->hide();
  return f;
}

}  // namespace

bool screenAt120Dpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // The logical DPI is multiplied by the pixel ratio, so scaling also counts: 96 × 1.25 = 120
  // gives true, and 96 × 1.0 = 96 gives false.
  return screen && std::lround(screen->logicalDotsPerInch() * screen->devicePixelRatio()) >= 120;
}

ResultGraphWindow::ResultGraphWindow(ResultsEnvironment& env, const QString& chartName) : env_(env) {
  central_ = new QWidget(this);
  central_->setMouseTracking(true);
  // The filter is what sends resizes of the central widget to placeControls and placePanels, and
  // mouse moves off the chart to hiding the coordinates.
  central_->installEventFilter(this);
  setCentralWidget(central_);
  chart_ = new QChart;
  chart_->setMargins(QMargins(6, 6, 6, 6));
  view_ = new ResultsChartView(chart_, central_);
  view_->setObjectName(chartName);
  view_->mouseMoved = [this](QPoint at) { chartMouseMoved(at); };
  view_->mouseLeft = [this] { coord_->hide(); };
  key_ = new KeyImage(central_);
  coord_ = new CoordPanel(central_);
  convergence_ = new QLabel(central_);
  convergence_->setObjectName(QStringLiteral("ConvergenceLabel"));
  convergence_->setWordWrap(true);
  convergence_->setStyleSheet(QStringLiteral("color: #b00000"));
  // Hidden until drawGraph receives a non-empty failedText.
  convergence_->hide();
  // Panels come last because they are children of central_ and start hidden. ZoomgraphsMenuClick,
  // ClipboardMenuClick and PrinterMenuClick each show one and raise it above the chart.
  buildZoomPanel();
  buildClipPanel();
  buildPrintPanel();
}

QStringList ResultGraphWindow::curveTitles() const {
  QStringList titles;
  for (const Curve& c : graph_.curves) titles << c.title;
  return titles;
}

void ResultGraphWindow::drawGraph(Graph graph) {
  graph_ = std::move(graph);
  // graph_ is stored first because redraws and every output path later read it back instead of the
  // argument.
  showGraph(*chart_, graph_, look_);
  convergence_->setText(graph_.failedText);
  convergence_->setVisible(!graph_.failedText.isEmpty());
}

bool ResultGraphWindow::keyImageBackground() const {
  // Only pure white or pure black count; any other background colour gives false.
  return look_.background == QColor(Qt::white) || look_.background == QColor(Qt::black);
}

void ResultGraphWindow::paintForOutput(QChart& chart, bool) {
  // The output uses a copy of look_ with the legend forced on, so the screen setting stays as it
  // is. Callers that honour a legend checkbox hide the legend again afterwards. The pie flag is
  // ignored here, because the base class offers no pie.
  ChartLook look = look_;
  look.legend = true;
  showGraph(chart, graph_, look);
}

void ResultGraphWindow::placeWindow(int width, int height) {
  const double f = platform::screenFactor();
  // For example, 600 × 400 at a factor of 1.25 becomes 750 × 500. The move then puts the window's
  // centre 10 pixels above the centre of the available screen area.
  resize(static_cast<int>(width * f), static_cast<int>(height * f));
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(this->width() / 2, this->height() / 2 + 10));
  if (screenAt120Dpi()) setWindowState(Qt::WindowMaximized);
}

// ---- menus ----

QAction* ResultGraphWindow::action(QMenu* menu, const QString& text, const QString& name,
                                   std::function<void()> handler) {
  // A null menu makes the item a direct menu-bar entry, which is how the clipboard and printer
  // items appear. The connection's context is this, so it ends with the window.
  QAction* a = menu ? menu->addAction(text) : menuBar()->addAction(text);
  a->setObjectName(name);
  connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
  return a;
}

QMenu* ResultGraphWindow::addDisplayMenu(bool withLegend) {
  QMenu* m = menuBar()->addMenu(QStringLiteral("&Display"));
  m->setObjectName(QStringLiteral("DisplayMenu"));
  action(m, QStringLiteral("&Background Colour"), QStringLiteral("BackgroundColour1"),
         [this] { BackgroundColourClick(); });
  show3DAction_ = action(m, QStringLiteral("Show &3D"), QStringLiteral("Show3DMenu"), [this] { Show3DMenuClick(); });
  show3DAction_->setCheckable(true);
  action(m, QStringLiteral("&Zoom graphs"), QStringLiteral("ZoomgraphsMenu"), [this] { ZoomgraphsMenuClick(); });
  if (withLegend) {
    legendAction_ = m->addAction(QStringLiteral("Show full Chart &Legend"));
    legendAction_->setObjectName(QStringLiteral("LegendMenu"));
    legendAction_->setCheckable(true);
  }
  // The menu is returned so the caller can add items of its own. The legend action is created
  // checkable, but no handler is connected here.
  return m;
}

void ResultGraphWindow::addOutputMenus() {
  action(nullptr, QStringLiteral("to &Clipboard"), QStringLiteral("ClipboardMenu"), [this] { ClipboardMenuClick(); });
  action(nullptr, QStringLiteral("to &Printer"), QStringLiteral("PrinterMenu"), [this] { PrinterMenuClick(); });
}

void ResultGraphWindow::addExportMenu() {
  QMenu* m = menuBar()->addMenu(QStringLiteral("&Export"));
  m->setObjectName(QStringLiteral("ExportMenu"));
  struct Kind {
    const char* text;
    const char* name;
    const char* filter;
    const char* suffix;
  };
  static const Kind kinds[] = {
      {"Graph as &PNG...", "ExportPng", "PNG picture (*.png)", ".png"},
      {"Graph as &SVG...", "ExportSvg", "SVG picture (*.svg)", ".svg"},
      {"Graph as P&DF...", "ExportPdf", "PDF file (*.pdf)", ".pdf"},
  };
  for (const Kind& k : kinds)
    action(m, QString::fromLatin1(k.text), QString::fromLatin1(k.name), [this, k] {
      const QString file = env_.askFile(this, QStringLiteral("Export the graph"), QString::fromLatin1(k.filter),
                                        QString::fromLatin1(k.suffix));
      if (file.isEmpty()) return;
      if (const QString message = exportGraph(file); !message.isEmpty())
        env_.dialogs.inform(message.toStdString(), platform::Severity::Error);
    });
  action(m, QStringLiteral("Table as &CSV..."), QStringLiteral("ExportCsv"), [this] {
    // With no results yet, the CSV item does nothing at all: no dialog and no message.
    if (env_.hasResults()) env_.saveCsvAs(this, QStringLiteral("Export the table"), csvText());
  });
}

// ---- exports ----

QString ResultGraphWindow::exportGraph(const QString& path, QSize size) {
  // The default empty QSize is invalid, so the view's size is used. If either side is below 320 ×
  // 240, the picture becomes 800 × 600. For example, a 300 × 500 view gives 800 × 600.
  if (!size.isValid()) {
    size = view_->size();
    if (size.width() < 320 || size.height() < 240) size = QSize(800, 600);
  }
  QChart chart;
  paintForOutput(chart, false);
  return exportChart(chart, path, size);
}

QString ResultGraphWindow::exportCsv(const QString& path) {
  if (!env_.hasResults()) return QStringLiteral("No calculated results");
  // An empty return means the file was written; otherwise the text is saveText's message, or the
  // no-results text above.
  return QString::fromStdString(equivane::saveText(path.toStdString(), csvText()));
}

// ---- display ----

void ResultGraphWindow::BackgroundColourClick() {
  if (!env_.chooseColour) return;
  const QColor c = env_.chooseColour(this, look_.background);
  // An invalid colour means the dialog was cancelled, so the background and the chart stay as they
  // were.
  if (c.isValid()) setBackgroundColour(c);
}

void ResultGraphWindow::setBackgroundColour(const QColor& colour) {
  look_.background = colour;
  redraw();
}

void ResultGraphWindow::Show3DMenuClick() {
  look_.show3D = !look_.show3D;
  // show3DAction_ exists only after addDisplayMenu has run, hence the check; the flag toggles
  // either way.
  if (show3DAction_) show3DAction_->setChecked(look_.show3D);
  redraw();
}

void ResultGraphWindow::ZoomgraphsMenuClick() {
  zoomPanel_->show();
  zoomPanel_->raise();
}

void ResultGraphWindow::CancelInstClick() { zoomPanel_->hide(); }

void ResultGraphWindow::buildZoomPanel() {
  zoomPanel_ = panel(central_, QStringLiteral("ZoomPanel"));
  auto* box = new QVBoxLayout(zoomPanel_);
  auto* text = new QLabel(QString::fromLatin1(kZoomText), zoomPanel_);
  box->addWidget(text);
  QPushButton* cancel =
      platform::namedButton(zoomPanel_, "CancelInst", QStringLiteral("Cancel"), platform::ReturnPresses::AsQtDecides);
  box->addWidget(cancel, 0, Qt::AlignRight);
  connect(cancel, &QPushButton::clicked, this, [this] { CancelInstClick(); });
}

// ---- coordinates ----

void ResultGraphWindow::chartMouseMoved(QPoint at) {
  // The view position goes to scene coordinates and then to chart coordinates, so plotArea and
  // mapToPosition compare in the same space.
  const QPointF inChart = chart_->mapFromScene(view_->mapToScene(at));
  const QList<QAbstractSeries*> series = chart_->series();
  if (series.isEmpty() || !chart_->plotArea().contains(inChart)) {
    coord_->hide();
    return;
  }
  bool overPoint = false;
  for (QAbstractSeries* s : series) {
    auto* xy = qobject_cast<QXYSeries*>(s);
    if (!xy || !xy->isVisible()) continue;
    for (const QPointF& p : xy->points()) {
      const QPointF d = chart_->mapToPosition(p, xy) - inChart;
      // A point counts as under the mouse when it lies within a 3-pixel square on each side of the
      // cursor, on any visible XY series.
      if (std::abs(d.x()) <= 3 && std::abs(d.y()) <= 3) {
        overPoint = true;
        break;
      }
    }
    if (overPoint) break;
  }
  // The value is read through the first series' axes, so every series is assumed to share those
  // axes for the readout.
  const auto [x, y] = coordinateTexts(chart_->mapToValue(inChart, series.front()));
  coord_->showCoordinates(x, y, overPoint);
}

bool ResultGraphWindow::eventFilter(QObject* watched, QEvent* event) {
  // Over the window's background (or the pie) the coordinates go.
  if (event->type() == QEvent::MouseMove && watched != view_->viewport()) coord_->hide();
  if (watched == central_) {
    if (event->type() == QEvent::Resize) {
      // Controls are placed before panels, so a panel's position uses the same size the controls
      // were just laid out for.
      placeControls(central_->width(), central_->height());
      placePanels(central_->width(), central_->height());
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- clipboard ----

void ResultGraphWindow::buildClipPanel() {
  clipPanel_ = panel(central_, QStringLiteral("ClipPanel"));
  auto* box = new QVBoxLayout(clipPanel_);
  auto* how = new QGroupBox(QStringLiteral("Copy to clipboard"), clipPanel_);
  auto* howBox = new QVBoxLayout(how);
  auto* meta = new QRadioButton(QStringLiteral("As meta file"), how);
  meta->setObjectName(QStringLiteral("AsMetafile"));
  // The defaults are a meta file (SVG), the legend included, and the speciation graph rather than
  // the pie.
  meta->setChecked(true);
  asBitmap_ = new QRadioButton(QStringLiteral("As bitmap"), how);
  asBitmap_->setObjectName(QStringLiteral("AsBitmap"));
  howBox->addWidget(meta);
  howBox->addWidget(asBitmap_);
  box->addWidget(how);
  clipLegend_ = new QCheckBox(QStringLiteral("Include Legend"), clipPanel_);
  clipLegend_->setObjectName(QStringLiteral("LegendBox"));
  clipLegend_->setChecked(true);
  box->addWidget(clipLegend_);
  auto* which = new QGroupBox(QStringLiteral("Select graph"), clipPanel_);
  which->setObjectName(QStringLiteral("SelectGraph"));
  auto* whichBox = new QVBoxLayout(which);
  speciation_ = new QRadioButton(QStringLiteral("Speciation"), which);
  speciation_->setChecked(true);
  pieChart_ = new QRadioButton(QStringLiteral("Pie Chart"), which);
  pieChart_->setObjectName(QStringLiteral("SelectPie"));
  whichBox->addWidget(speciation_);
  whichBox->addWidget(pieChart_);
  box->addWidget(which);
  auto* buttons = new QHBoxLayout;
  QPushButton* copy =
      platform::namedButton(clipPanel_, "ClipCopyBtn", QStringLiteral("Copy"), platform::ReturnPresses::AsQtDecides);
  QPushButton* cancel = platform::namedButton(clipPanel_, "ClipCancelBtn", QStringLiteral("Cancel"),
                                              platform::ReturnPresses::AsQtDecides);
  buttons->addWidget(copy);
  buttons->addWidget(cancel);
  box->addLayout(buttons);
  connect(copy, &QPushButton::clicked, this, [this] { ClipCopyBtnClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { ClipCancelBtnClick(); });
}

void ResultGraphWindow::ClipboardMenuClick() {
  // The graph choice is shown only when the window offers a pie. adjustSize runs before centring,
  // so the panel is centred at its new height.
  clipPanel_->findChild<QWidget*>(QStringLiteral("SelectGraph"))->setVisible(offersPie());
  clipPanel_->adjustSize();
  placePanels(central_->width(), central_->height());
  clipPanel_->show();
  clipPanel_->raise();
}

void ResultGraphWindow::ClipCopyBtnClick() {
  QChart chart;
  const bool pie = offersPie() && pieChart_->isChecked();
  paintForOutput(chart, pie);
  chart.legend()->setVisible(clipLegend_->isChecked());
  // The pie uses a fixed 400 × 300, which passes the minimum check. The curves use the view's
  // size, and a view below 320 × 240 gives 800 × 600.
  QSize size = pie ? QSize(400, 300) : view_->size();
  if (size.width() < 320 || size.height() < 240) size = QSize(800, 600);
  auto* data = new QMimeData;
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderChart(chart, painter, QRectF(QPointF(0, 0), QSizeF(size)), QSizeF(size));
  }
  if (!asBitmap_->isChecked()) {
    // The scalable picture is the meta file of this platform.
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(size);
    generator.setViewBox(QRectF(QPointF(0, 0), QSizeF(size)));
    {
      QPainter painter(&generator);
      renderChart(chart, painter, QRectF(QPointF(0, 0), QSizeF(size)), QSizeF(size));
    }
    data->setData(QStringLiteral("image/svg+xml"), svg.data());
  }
  data->setImageData(image);
  // QClipboard::setMimeData takes ownership of data, so it is not deleted here.
  QApplication::clipboard()->setMimeData(data);
  clipPanel_->hide();
}

void ResultGraphWindow::ClipCancelBtnClick() { clipPanel_->hide(); }

// ---- printer ----

void ResultGraphWindow::buildPrintPanel() {
  printPanel_ = panel(central_, QStringLiteral("PrintPanel"));
  auto* row = new QHBoxLayout(printPanel_);
  page_ = new PageImage(printPanel_);
  // 212 / 150 is about 1.41, the A4 proportion, so the rectangle drawn on it maps onto the printer
  // page in proportion.
  page_->setFixedSize(150, 212);  // A4 upright
  // Printing stays disabled until the user has dragged a rectangle.
  page_->onPlaced = [this] { printGraphs_->setEnabled(true); };
  row->addWidget(page_);
  auto* side = new QVBoxLayout;
  auto* note = new QLabel(QString::fromLatin1(kPrintNote), printPanel_);
  note->setWordWrap(true);
  note->setFixedWidth(180);
  side->addWidget(note);
  printLegend_ = new QCheckBox(QStringLiteral("Include Legend"), printPanel_);
  printLegend_->setObjectName(QStringLiteral("PrintLegendBox"));
  printLegend_->setChecked(true);
  side->addWidget(printLegend_);
  side->addStretch();
  printGraphs_ = platform::namedButton(printPanel_, "PrintGraphsBtn", QStringLiteral("Print Graphs"),
                                       platform::ReturnPresses::AsQtDecides);
  QPushButton* cancel =
      platform::namedButton(printPanel_, "CancelBtn", QStringLiteral("Cancel"), platform::ReturnPresses::AsQtDecides);
  side->addWidget(printGraphs_);
  side->addWidget(cancel);
  row->addLayout(side);
  connect(printGraphs_, &QPushButton::clicked, this, [this] { PrintGraphsBtnClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

void ResultGraphWindow::PrinterMenuClick() {
  // Each opening starts with an empty page and a disabled button, so the previous rectangle is
  // never reused.
  page_->reset();
  printGraphs_->setEnabled(false);
  printPanel_->adjustSize();
  placePanels(central_->width(), central_->height());
  printPanel_->show();
  printPanel_->raise();
}

void ResultGraphWindow::PrintGraphsBtnClick() {
  if (!page_->placed()) return;
  QPrinter printer(QPrinter::HighResolution);
  if (!env_.choosePrinter(this, printer)) return;
  QChart chart;
  paintForOutput(chart, false);
  chart.legend()->setVisible(printLegend_->isChecked());
  // The rectangle's corners scaled from the page image to the printer page.
  const QRect paper = printer.pageLayout().paintRectPixels(printer.resolution());
  // For example, a printable area of 4800 × 6800 pixels gives sx = 4800 / 150 = 32 and sy ≈ 32.08,
  // so a rectangle edge at x = 15 on the image lands at 480 on paper.
  const double sx = static_cast<double>(paper.width()) / page_->width();
  const double sy = static_cast<double>(paper.height()) / page_->height();
  const QRect r = page_->rectangle();
  const QRect target(QPoint(static_cast<int>(r.left() * sx), static_cast<int>(r.top() * sy)),
                     QPoint(static_cast<int>(r.right() * sx), static_cast<int>(r.bottom() * sy)));
  // This converts printer pixels to 96-dpi units: at 1200 dpi the factor is 0.08, so a
  // 3840-pixel-wide target is passed as 307.2 units. The chart is laid out at about its on-screen
  // scale and not at printer resolution.
  const double toScreen = 96.0 / printer.resolution();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QPainter painter;
  bool ok = painter.begin(&printer);
  if (ok) {
    renderChart(chart, painter, target, QSizeF(target.size()) * toScreen);
    ok = painter.end();
  } else {
    // When begin fails, the print job is aborted and ok stays false, so the error below is
    // reported.
    printer.abort();
  }
  // The cursor is restored on both paths before any message box appears.
  QApplication::restoreOverrideCursor();
  if (!ok) env_.dialogs.inform("The graph could not be printed.", platform::Severity::Error);
  printPanel_->hide();
}

void ResultGraphWindow::CancelClick() { printPanel_->hide(); }

// ---- layout ----

void ResultGraphWindow::placePanels(int width, int height) {
  for (QWidget* p : {zoomPanel_, clipPanel_, printPanel_}) {
    p->adjustSize();
    // Each panel is centred, with its position clamped at zero: a 600-pixel-wide panel in a
    // 500-pixel area starts at x = 0 instead of −50.
    p->move(std::max(0, (width - p->width()) / 2), std::max(0, (height - p->height()) / 2));
  }
}
