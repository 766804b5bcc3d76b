// The main window's controls, layout, menus and window events. The handlers
// live in SpMainEditing.cpp (problem, grids, files, hand-off),
// SpMainCalculation.cpp (modes, sweep, output) and SpMainTools.cpp
// (companion programs, help).
#include "main/fmSpMain.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "equivane/InputRules.h"
#include "main/InputGrid.h"
#include "correct/CorrectionWindows.h"
#include "main/StartPicture.h"
#include "main/ToolIcons.h"
#include "platform/Controls.h"
#include "platform/Desktop.h"
#include "results/ResultWindows.h"
#include "results/SpanaDiagramWindow.h"
#include "titration/TitrationDataWindow.h"

namespace {

// Tooltip texts carry CRLF line ends, and each pair becomes a single LF before it reaches the
// widget.
QString hint(const char* text) {
  return QString::fromLatin1(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The label gets an object name only when one is passed; unnamed labels are plain layout text.
QLabel* label(const QString& text, QWidget* parent, const char* name = nullptr) {
  auto* l = new QLabel(text, parent);
  if (name) l->setObjectName(QString::fromLatin1(name));
  return l;
}

// A named drop-down list with the given items. Its tooltip, if any, goes through hint() for its
// line ends.
QComboBox* list(const char* name, QWidget* parent, const QStringList& items = {}, const char* tip = nullptr) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->addItems(items);
  if (tip) box->setToolTip(hint(tip));
  return box;
}

// A raised, styled frame carrying its object name, used for the range and precision panels.
QFrame* panel(const char* name, QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setFrameShape(QFrame::StyledPanel);
  f->setFrameShadow(QFrame::Raised);
  return f;
}

// The yellow note a remove button shows over its grid.
QLabel* removeNote(const char* text, const char* name, QWidget* parent) {
  auto* note = new QLabel(QString::fromLatin1(text), parent);
  note->setObjectName(QString::fromLatin1(name));
  note->setAlignment(Qt::AlignCenter);
  note->setFrameShape(QFrame::Panel);
  note->setStyleSheet(QStringLiteral("background: #fff6b0; color: #6a2a00; padding: 3px;"));
  note->hide();
  return note;
}

// Starts at 7.0 and is no wider than eight zeros plus 12 pixels.
QLineEdit* phEdit(const char* name, QWidget* parent) {
  auto* e = new QLineEdit(QStringLiteral("7.0"), parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
  return e;
}

}  // namespace

// Builds the whole window before anything is shown. First come the title row, the body with the
// start picture, input pages and mode area, and the status line. Then come the tool bar and menus,
// then the result, correction, titration and diagram windows. Everything but the start picture,
// tool bar, menus and status line is then hidden, and the window is sized by the screen factor and
// centred.
TSpMain::TSpMain(platform::Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), session_(std::make_unique<equivane::SpeciationSession>()) {
  setObjectName(QStringLiteral("SpMain"));
  setWindowTitle(QString::fromLatin1(kCaption));
  // 201 points agrees with the precision panel's checked 201 button and the status line's first
  // value. fixedPh 7.0 matches the text the pH boxes start with.
  pending_.points = 201;
  pending_.fixedPh = 7.0;
  pending_.x0 = 2.0;

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("SpMainClient"));
  setCentralWidget(central);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(8, 6, 8, 4);
  layout->setSpacing(6);

  // The title box.
  auto* titleRow = new QHBoxLayout;
  titleLabel_ = label(QStringLiteral("Title"), central, "TitleLabel");
  edit1_ = new QLineEdit(central);
  edit1_->setObjectName(QStringLiteral("Edit1"));
  titleLabel_->setBuddy(edit1_);
  titleRow->addWidget(titleLabel_);
  titleRow->addWidget(edit1_, 1);
  layout->addLayout(titleRow);

  // The start picture, or the input pages beside the calculation controls.
  auto* body = new QHBoxLayout;
  body->setSpacing(8);
  // Alone, the start picture stands at its own width in the middle.
  startImagePanel_ = new StartPicture(central);
  // The picture, the pages and the mode area stretch 1, 3 and 0; the mode area's width is fixed in
  // buildModeArea.
  body->addWidget(startImagePanel_, 1, Qt::AlignHCenter);
  body->addWidget(buildInputPages(), 3);
  body->addWidget(modeArea_ = buildModeArea(), 0);
  layout->addLayout(body, 1);
  layout->addWidget(buildStatusLine());

  buildToolBar();
  buildMenus();

  // The results, created with the program and hidden until asked for.
  results_ = std::make_unique<ResultWindowSet>(*session_, dialogs_);
  hoffcor_ = std::make_unique<HoffcorWindow>(dialogs_);
  davcor_ = std::make_unique<DavcorWindow>(dialogs_);
  titrationData_ = std::make_unique<TitrationDataWindow>(session_->problem, dialogs_);
  spanaDiagram_ = std::make_unique<SpanaDiagramWindow>(dialogs_);
  // The titration panel reaches back through these: readProblem returns what readGrids() returns,
  // and constantsChanged refills the grids from the problem.
  titrationData_->readProblem = [this] { return readGrids(); };
  titrationData_->constantsChanged = [this] { fillGrids(); };
  // A result window can bring the main window back, shown, on top and focused.
  results_->showMainWindow = [this] {
    show();
    raise();
    activateWindow();
  };

  // Nothing but the tool bar, the menus, the start picture and the status
  // line until a problem exists.
  titleLabel_->hide();
  edit1_->hide();
  inputdata_->hide();
  modeArea_->hide();
  modeRow_->hide();
  hideRangePanels();
  precisionPanel_->hide();
  instructions_->hide();
  child<QPushButton>("ShowGraphs")->hide();
  child<QPushButton>("Addndata")->hide();
  // Saving and showing results start disabled.
  for (const char* name : {"savedata", "SaveOutput", "ShowOutput", "ShowGr"})
    child<QToolButton>(name)->setEnabled(false);
  // This must follow buildToolBar, since it hides buttons through toolActions_, which buildToolBar
  // fills.
  showCompanionButtons();

  // The additional data of a hand-off open at the first movement of the mouse.
  setMouseTracking(true);
  // Mouse tracking delivers moves without a pressed button. Move events go to the widget under the
  // pointer, so the filter sits on the central widget, the first page and the reactant grid's
  // viewport, and eventFilter opens pending additional data from any of them.
  central->setMouseTracking(true);
  central->installEventFilter(this);
  for (QWidget* w : {child<QWidget>("TabSheet1"), reactGrid_->viewport()}) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }

  // The window is 700 × 500 at the screen factor, centred in the primary screen's free area. With
  // no primary screen it keeps Qt's placement.
  const double f = platform::screenFactor();
  resize(static_cast<int>(700 * f), static_cast<int>(500 * f));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->availableGeometry();
    move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
  }
}

// Defaulted here, where this file's includes declare the owned windows in full, as the unique_ptr
// members need for deletion.
TSpMain::~TSpMain() = default;

// The titration panel works on the problem's species, so it needs a shown problem and grids that
// read without failure. When readGrids fails, the panel stays closed.
void TSpMain::TitrationDataClick() {
  if (!problemShown_) {
    inform("Open or make a problem first: its species are the model the titrations refine");
    return;
  }
  if (!readGrids()) return;
  titrationData_->showPanel();
}

// Builds the tool bar from a table of name, icon, tooltip and handler. Each entry becomes an
// auto-raised QToolButton whose bar action is kept in toolActions_ under the button's name.
void TSpMain::buildToolBar() {
  auto* bar = addToolBar(QStringLiteral("Tools"));
  bar->setObjectName(QStringLiteral("ToolPanel"));
  bar->setMovable(false);
  bar->setIconSize(QSize(22, 22));
  using equivane::ui::letterIcon;
  const QColor companion(70, 120, 70);
  struct Button {
    const char* name;
    QIcon icon;
    const char* hint;
    // A pointer to a TSpMain member, connected directly to the button's clicked signal.
    void (TSpMain::*handler)();
  };
  const Button buttons[] = {
      {"NewButton", platform::themeIcon(QStringLiteral("document-new")),
       "Clear any existing data and\r\nOpen a new profile", &TSpMain::NewButtonClick},
      {"ExistingButton", platform::themeIcon(QStringLiteral("document-open")),
       "Open an existing Equivane\r\ndata file and load data", &TSpMain::ExistingButtonClick},
      {"savedata", platform::themeIcon(QStringLiteral("document-save")), "Save present data\r\nto a disk file",
       &TSpMain::savedataClick},
      {"SaveOutput", platform::themeIcon(QStringLiteral("document-save-as")),
       "Save calculated free percentage\r\nconcentrations to a disk file", &TSpMain::SaveOutputClick},
      {"SpeedButton3", platform::themeIcon(QStringLiteral("application-exit")), "Close Equivane\r\nand Exit",
       &TSpMain::SpeedButton3Click},
      {"ShowOutput", platform::themeIcon(QStringLiteral("x-office-document")),
       "Show calculated free percentage\r\nconcentrations on the screen", &TSpMain::ShowOutputClick},
      {"ShowGr", equivane::ui::curvesIcon(), "Display calculated % speciation\r\ncurves as lines or pie charts",
       &TSpMain::PercentGraphsClick},
      {"SpeedButton7", platform::themeIcon(QStringLiteral("accessories-calculator")), "Windows Calculator",
       &TSpMain::SpeedButton7Click},
      {"infobtn", platform::themeIcon(QStringLiteral("help-about")), "Information on 'Equivane'",
       &TSpMain::infobtnClick},
      {"SpeedButton5", platform::themeIcon(QStringLiteral("help-contents")), "Help in using 'Equivane'",
       &TSpMain::SpeedButton5Click},
      {"ShowInst", platform::themeIcon(QStringLiteral("view-reveal")), "Show the instructions",
       &TSpMain::ShowInstClick},
      {"HideInst", platform::themeIcon(QStringLiteral("view-conceal")), "Hide the instructions",
       &TSpMain::HideInstClick},
      {"TempVarBtn", letterIcon(QStringLiteral("T"), QColor(190, 80, 40)),
       "Run Hoffcor.  To correct constants for\r\ntemperature changes using  the van't Hoff equation.",
       &TSpMain::TempVarBtnClick},
      {"SpeedButton9", letterIcon(QStringLiteral("I"), QColor(40, 90, 170)),
       "Run Davcor: To correct constants for\r\nionic strength changes using the Davies equation",
       &TSpMain::SpeedButton9Click},
      {"LessonsTut", letterIcon(QStringLiteral("Tut"), companion),
       "A Brintel tutorial on the calculation and\r\nuse of speciation curves. May not be\r\npresent.",
       &TSpMain::LessonsTutClick},
      {"HLTitns", letterIcon(QStringLiteral("HL"), companion),
       "A program to simulate  Acid/Base titration\r\ncurves and speciation. May not be present",
       &TSpMain::HLTitnsClick},
      {"MLTitns", letterIcon(QStringLiteral("ML"), companion),
       "A program to simulate metal-ligand titration\r\ncurves and speciation. May not be present",
       &TSpMain::MLTitnsClick},
  };
  for (const Button& b : buttons) {
    auto* tb = new QToolButton(bar);
    tb->setObjectName(QString::fromLatin1(b.name));
    tb->setIcon(b.icon);
    tb->setToolTip(hint(b.hint));
    tb->setAutoRaise(true);
    // A widget in a tool bar is hidden through the QAction that addWidget returns, not through the
    // widget itself, so that action is what setToolVisible needs.
    toolActions_.insert(tb->objectName(), bar->addWidget(tb));
    connect(tb, &QToolButton::clicked, this, b.handler);
    // Separators between the groups: files, results, tools, help, companions.
    const QString n = tb->objectName();
    // The separator follows its button, so the 17 buttons fall into groups of 5, 2, 1, 4 and 5.
    if (n == QStringLiteral("SpeedButton3") || n == QStringLiteral("ShowGr") || n == QStringLiteral("SpeedButton7") ||
        n == QStringLiteral("HideInst"))
      bar->addSeparator();
  }
}

// A name with no action gives null from value() and is ignored.
void TSpMain::setToolVisible(const char* name, bool visible) {
  if (QAction* a = toolActions_.value(QString::fromLatin1(name))) a->setVisible(visible);
}

// Builds the menu bar. The action helper adds a named item and connects it to any TSpMain handler.
// Save, Save As and Add Hydrolysis Species start disabled.
void TSpMain::buildMenus() {
  const auto action = [this](QMenu* menu, const QString& caption, const char* name, auto handler) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File    "));
  file->setObjectName(QStringLiteral("File1"));
  action(file, QStringLiteral("&New"), "New1", &TSpMain::NewButtonClick);
  action(file, QStringLiteral("&Open"), "Open1", &TSpMain::ExistingButtonClick);
  saveAction_ = action(file, QStringLiteral("&Save"), "Save1", &TSpMain::Save1Click);
  saveAsAction_ = action(file, QStringLiteral("Save &As"), "SaveAs1", &TSpMain::savedataClick);
  saveAction_->setEnabled(false);
  saveAsAction_->setEnabled(false);
  file->addSeparator();
  addHydrolysisAction_ =
      action(file, QStringLiteral("Add &Hydrolysis Species..."), "AddHydrolysis1", &TSpMain::AddHydrolysisClick);
  addHydrolysisAction_->setEnabled(false);
  file->addSeparator();
  action(file, QStringLiteral("E&xit"), "E1", &TSpMain::E1Click);

  QMenu* output = menuBar()->addMenu(QStringLiteral("&Output   "));
  output->setObjectName(QStringLiteral("Output1"));
  const auto submenu = [output](const QString& caption, const char* name) {
    QMenu* m = output->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    // A submenu is greyed out in the Output menu through its own menu action. That action is named
    // after the submenu plus "Item", and every submenu starts disabled.
    m->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
    m->menuAction()->setEnabled(false);
    return m;
  };
  showGraphsMenu_ = submenu(QStringLiteral("&Show Graphs...."), "ShowGraphs1");
  action(showGraphsMenu_, QStringLiteral("% Graphs"), "PercentGraphs1", &TSpMain::PercentGraphsClick);
  action(showGraphsMenu_, QStringLiteral("lg Graphs"), "LgGraphs1", &TSpMain::LgGraphsClick);
  percentMenu_ = submenu(QStringLiteral("Percentage values ...."), "Percentagevalues1");
  action(percentMenu_, QStringLiteral("to Disk"), "T1", &TSpMain::T1Click);
  action(percentMenu_, QStringLiteral("to Screen"), "T2", &TSpMain::T2Click);
  actualMenu_ = submenu(QStringLiteral("Actual concs....."), "Actualconcs1");
  action(actualMenu_, QStringLiteral("to Disk"), "t3", &TSpMain::t3Click);
  action(actualMenu_, QStringLiteral("to Screen"), "t4", &TSpMain::t4Click);
  lgMenu_ = submenu(QStringLiteral("Lg values ..."), "Lgvalues1");
  action(lgMenu_, QStringLiteral("to Disk"), "t5", &TSpMain::t5Click);
  action(lgMenu_, QStringLiteral("to Screen"), "t6", &TSpMain::t6Click);

  // Precision/Speed and Titration Data are plain actions on the bar with no menu beneath, so a
  // click runs the handler at once.
  QAction* precision = menuBar()->addAction(QStringLiteral("&Precision/Speed   "));
  precision->setObjectName(QStringLiteral("PrecisionMenu"));
  connect(precision, &QAction::triggered, this, &TSpMain::PrecisionMenuClick);

  QAction* titrationData = menuBar()->addAction(QStringLiteral("&Titration Data   "));
  titrationData->setObjectName(QStringLiteral("TitrationData1"));
  connect(titrationData, &QAction::triggered, this, &TSpMain::TitrationDataClick);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("Help1"));
  action(help, QStringLiteral("&Contents"), "Contents1", &TSpMain::Contents1Click);
  action(help, QStringLiteral("&About..."), "About1", &TSpMain::About1Click);
}

// Builds the three input pages from a table. Each page gets its remove note, grid, and add and
// remove buttons; the solubility page adds two more buttons and the reactants page adds the
// conditions box. The grids are kept by kind, and the page signals are connected once all three
// exist.
QWidget* TSpMain::buildInputPages() {
  inputdata_ = new QTabWidget;
  inputdata_->setObjectName(QStringLiteral("inputdata"));
  // Every page's tab whole, at any font size: the pages are never narrower.
  inputdata_->setUsesScrollButtons(false);
  inputdata_->setElideMode(Qt::ElideNone);
  struct Page {
    const char* name;
    const char* caption;
    equivane::GridKind kind;
    const char* grid;
    const char* add;
    const char* addCaption;
    const char* remove;
    const char* removeCaption;
    const char* note;
    const char* noteText;
  };
  const Page pages[] = {
      {"TabSheet1", "Reactants", equivane::GridKind::React, "ReactGrid", "AddReactant", "Add Reactant",
       "RemoveReactant", "Remove Reactant", "Panel1", "Click on reactant to remove"},
      {"TabSheet2", "Constants", equivane::GridKind::Kons, "KonsGrid", "AddConstant", "Add Constant", "RemoveConstant",
       "Remove Constant", "Panel2", "Click on constant to remove"},
      {"TabSheet3", "Solubility Data", equivane::GridKind::Solub, "SolubGrid", "AddSP", "Add Sol. Product", "RemoveSP",
       "Remove Sol. Prod.", "Panel4", "Click on S.P. to remove"},
  };
  for (const Page& p : pages) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(p.name));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    auto* grid = new InputGrid(p.kind, p.grid, page);
    v->addWidget(removeNote(p.noteText, p.note, page));
    v->addWidget(grid, 1);
    auto* buttons = new QGridLayout;
    buttons->addWidget(
        platform::namedButton(page, p.add, QString::fromLatin1(p.addCaption), platform::ReturnPresses::AsQtDecides), 0,
        0);
    buttons->addWidget(platform::namedButton(page, p.remove, QString::fromLatin1(p.removeCaption),
                                             platform::ReturnPresses::AsQtDecides),
                       0, 1);
    if (p.kind == equivane::GridKind::Solub) {
      buttons->addWidget(platform::namedButton(page, "SolubilBtn", QStringLiteral("Include Solubility"),
                                               platform::ReturnPresses::AsQtDecides),
                         1, 0);
      buttons->addWidget(platform::namedButton(page, "SolHelp", QStringLiteral("Help on solubility products"),
                                               platform::ReturnPresses::AsQtDecides),
                         1, 1);
    }
    // An empty third column that stretches keeps the buttons to the left.
    buttons->setColumnStretch(2, 1);
    v->addLayout(buttons);
    if (p.kind == equivane::GridKind::React) v->addWidget(buildConditionsBox());
    inputdata_->addTab(page, QString::fromLatin1(p.caption));
    // The switch covers all three kinds, so each grid pointer is set by its own page.
    switch (p.kind) {
      case equivane::GridKind::React: reactGrid_ = grid; break;
      case equivane::GridKind::Kons: konsGrid_ = grid; break;
      case equivane::GridKind::Solub: solubGrid_ = grid; break;
    }
  }
  // The pages are not yet the window's children: their buttons are found in the page control.
  const auto pageButton = [this](const char* name) {
    return inputdata_->findChild<QPushButton*>(QString::fromLatin1(name));
  };
  // Enter in the reactant grid goes on to "Add Reactant".
  reactGrid_->enterPressed = [this] { child<QPushButton>("AddReactant")->setFocus(); };
  connect(reactGrid_, &InputGrid::released, this, &TSpMain::ReactGridMouseUp);
  connect(konsGrid_, &InputGrid::released, this, &TSpMain::KonsGridMouseUp);
  connect(solubGrid_, &InputGrid::released, this, &TSpMain::SolubGridMouseUp);
  connect(pageButton("AddReactant"), &QPushButton::clicked, this, &TSpMain::AddReactantClick);
  connect(pageButton("RemoveReactant"), &QPushButton::clicked, this, &TSpMain::RemoveReactantClick);
  connect(pageButton("AddConstant"), &QPushButton::clicked, this, &TSpMain::AddConstantClick);
  connect(pageButton("RemoveConstant"), &QPushButton::clicked, this, &TSpMain::RemoveConstantClick);
  connect(pageButton("AddSP"), &QPushButton::clicked, this, &TSpMain::AddSPClick);
  connect(pageButton("RemoveSP"), &QPushButton::clicked, this, &TSpMain::RemoveSPClick);
  connect(pageButton("SolubilBtn"), &QPushButton::clicked, this, &TSpMain::SolubilBtnClick);
  connect(pageButton("SolHelp"), &QPushButton::clicked, this, &TSpMain::SolHelpClick);
  // A page change stands only when inputdataChanging() agrees; otherwise showPage turns back to
  // currentPage_. showPage's own setCurrentIndex raises this signal again, and changingPage_ makes
  // that a no-op. For example, on Reactants (0), a click on Constants with inputdataChanging()
  // false returns to page 0, and currentPage_ stays 0.
  connect(inputdata_, &QTabWidget::currentChanged, this, [this](int index) {
    if (changingPage_) return;
    if (inputdataChanging()) {
      currentPage_ = index;
      return;
    }
    showPage(currentPage_);
  });
  return inputdata_;
}

// changingPage_ is set only around setCurrentIndex, so the tab handler ignores the change this
// call causes.
void TSpMain::showPage(int index) {
  changingPage_ = true;
  inputdata_->setCurrentIndex(index);
  currentPage_ = index;
  changingPage_ = false;
}

// Builds the right-hand column: the mode buttons, the five panels, the instructions and two result
// buttons. Its width is fixed to the widest of the mode row and the panels.
QWidget* TSpMain::buildModeArea() {
  auto* area = new QWidget;
  area->setObjectName(QStringLiteral("ModeArea"));
  area->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  auto* v = new QVBoxLayout(area);
  v->setContentsMargins(0, 0, 0, 0);

  // "Calculate as a function of: (pH) , (pX) or (Reactant conc.)"
  modeRow_ = new QWidget(area);
  modeRow_->setObjectName(QStringLiteral("ModeRow"));
  auto* modes = new QGridLayout(modeRow_);
  modes->setContentsMargins(0, 0, 0, 0);
  modes->addWidget(label(QStringLiteral("Calculate as a function of:"), modeRow_, "ModeLabel"), 0, 0, 1, 5);
  auto* calcPh = platform::namedButton(modeRow_, "CalcpH", QStringLiteral("pH"), platform::ReturnPresses::AsQtDecides);
  auto* pxButton = platform::namedButton(modeRow_, "pXBtn", QStringLiteral("pX"), platform::ReturnPresses::AsQtDecides);
  auto* calcReact = platform::namedButton(modeRow_, "CalcReact", QStringLiteral("Reactant conc."),
                                          platform::ReturnPresses::AsQtDecides);
  modes->addWidget(calcPh, 1, 0);
  modes->addWidget(label(QStringLiteral(","), modeRow_), 1, 1);
  modes->addWidget(pxButton, 1, 2);
  modes->addWidget(label(QStringLiteral("or"), modeRow_), 1, 3);
  modes->addWidget(calcReact, 1, 4);
  connect(calcPh, &QPushButton::clicked, this, &TSpMain::CalcpHClick);
  connect(pxButton, &QPushButton::clicked, this, &TSpMain::pXBtnClick);
  connect(calcReact, &QPushButton::clicked, this, &TSpMain::CalcReactClick);
  auto* titration = platform::namedButton(modeRow_, "TitrationBtn", QStringLiteral("Titration"),
                                          platform::ReturnPresses::AsQtDecides);
  titration->setToolTip(QStringLiteral("Simulate a titration: the species against the volume of titrant added"));
  modes->addWidget(label(QStringLiteral("or a"), modeRow_), 2, 3);
  modes->addWidget(titration, 2, 4);
  connect(titration, &QPushButton::clicked, this, &TSpMain::TitrationBtnClick);
  v->addWidget(modeRow_);

  // The panels are made without a parent; adding them to this layout gives them one.
  v->addWidget(phPanel_ = buildPhPanel());
  v->addWidget(pxPanel_ = buildPxPanel());
  v->addWidget(concPanel_ = buildConcPanel());
  v->addWidget(titrationPanel_ = buildTitrationPanel());
  v->addWidget(precisionPanel_ = buildPrecisionPanel());

  instructions_ = new QLabel(
      QStringLiteral("1. Enter the reactants and their total concentrations (mmol/l), the constants (lg beta with "
                     "the number of each reactant in the species) and, if needed, solubility products.\n"
                     "2. Choose pH, pX or Reactant conc.\n"
                     "3. Choose the range and the reactant to plot, then Calculate.\n"
                     "4. Display the graphs or the tables of values."),
      area);
  instructions_->setObjectName(QStringLiteral("InstPanel"));
  instructions_->setWordWrap(true);
  instructions_->setFrameShape(QFrame::StyledPanel);
  instructions_->setStyleSheet(QStringLiteral("color: #1f3a68; padding: 4px;"));
  v->addWidget(instructions_);
  v->addStretch(1);

  auto* showGraphs = platform::namedButton(area, "ShowGraphs", QStringLiteral("Display &Graphs"),
                                           platform::ReturnPresses::AsQtDecides);
  auto* addndata = platform::namedButton(area, "Addndata", QStringLiteral("Show &Additional data"),
                                         platform::ReturnPresses::AsQtDecides);
  addndata->setToolTip(QStringLiteral("Display additional data from database"));
  connect(showGraphs, &QPushButton::clicked, this, &TSpMain::ShowGraphsClick);
  connect(addndata, &QPushButton::clicked, this, &TSpMain::AddndataClick);
  v->addWidget(showGraphs);
  v->addWidget(addndata);
  // As wide as the widest panel, so that the pages keep their width whichever panel is shown.
  int width = modeRow_->sizeHint().width();
  for (QWidget* w : std::initializer_list<QWidget*>{phPanel_, pxPanel_, concPanel_, titrationPanel_, precisionPanel_})
    width = std::max(width, w->sizeHint().width());
  // The instructions wrap at the same width, so their long lines never widen the column.
  area->setFixedWidth(width);
  instructions_->setMaximumWidth(width);
  return area;
}

// Builds the range panel for a pH sweep: editable start and end lists, a reactant to plot, and
// Calculate and Cancel. Start items run from 0.0 and end items from 1.0, one per whole number, as
// many as kInitialRangeItems and kFinalRangeItems.
QFrame* TSpMain::buildPhPanel() {
  QFrame* p = panel("pHPanel", nullptr);
  auto* g = new QGridLayout(p);
  QStringList starts, ends;
  for (int i = 0; i < equivane::kInitialRangeItems; ++i) starts << QStringLiteral("%1.0").arg(i);
  for (int i = 1; i <= equivane::kFinalRangeItems; ++i) ends << QStringLiteral("%1.0").arg(i);
  pHpXlabel_ = label(QString(), p, "pHpXlabel");
  pHpXlabelTo_ = label(QString(), p, "pHpXlabelTo");
  pHibox_ = list("pHibox", p, starts, "Minimum pH in range");
  pHfbox_ = list("pHfbox", p, ends, "Maximum pH in range");
  // The lists offer whole numbers; any range with decimals may be typed (a
  // problem file's 2.0 to 7.5 shows as it is).
  for (QComboBox* box : {pHibox_, pHfbox_}) {
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // The filter lets eventFilter drop keys that a pH box does not take.
    box->lineEdit()->installEventFilter(this);
  }
  specListpH_ = list("SpecListpH", p, {}, "Select reagent on which concentration % will be based");
  g->addWidget(pHpXlabel_, 0, 0);
  g->addWidget(pHibox_, 0, 1);
  g->addWidget(pHpXlabelTo_, 0, 2);
  g->addWidget(pHfbox_, 0, 3);
  g->addWidget(label(QStringLiteral("Reactant\n to Plot"), p), 1, 0);
  g->addWidget(specListpH_, 1, 1, 1, 3);
  auto* calculate =
      platform::namedButton(p, "pHRangeBtn", QStringLiteral("Calculate"), platform::ReturnPresses::AsQtDecides);
  auto* cancel =
      platform::namedButton(p, "pHRangeCancelBtn", QStringLiteral("Cancel"), platform::ReturnPresses::AsQtDecides);
  auto* row = new QHBoxLayout;
  row->addWidget(calculate);
  row->addWidget(cancel);
  g->addLayout(row, 2, 0, 1, 4);
  connect(calculate, &QPushButton::clicked, this, &TSpMain::pHRangeBtnClick);
  connect(cancel, &QPushButton::clicked, this, &TSpMain::pHRangeCancelBtnClick);
  // The run of spaces marks where the start box sits between the two labels.
  setRangeLabel(QStringLiteral("pH range from pH                         to pH"));
  return p;
}

// Splits at each run of three or more spaces and uses the first two parts. For example, "pH range
// from pH", a gap, then "to pH" gives the two labels. Text with no such gap leaves the second
// label empty, because value() gives an empty string past the end.
void TSpMain::setRangeLabel(const QString& text) {
  // The boxes sit in the label's gap.
  const QStringList parts = text.split(QRegularExpression(QStringLiteral("\\s{3,}")));
  pHpXlabel_->setText(parts.value(0));
  pHpXlabelTo_->setText(parts.value(1));
}

// Builds the panel for a pX sweep: the reactant to vary in ReactantBox across two rows, the fixed
// pH in Edit2, and OK and Cancel.
QFrame* TSpMain::buildPxPanel() {
  QFrame* p = panel("PanelpX", nullptr);
  auto* g = new QGridLayout(p);
  g->addWidget(label(QStringLiteral("Reactant to"), p), 0, 0);
  g->addWidget(label(QStringLiteral("vary as pX"), p), 1, 0);
  reactantBox_ = list("ReactantBox", p);
  g->addWidget(reactantBox_, 0, 1, 2, 1);
  g->addWidget(label(QStringLiteral("at pH"), p), 2, 0);
  edit2_ = phEdit("Edit2", p);
  edit2_->installEventFilter(this);
  g->addWidget(edit2_, 2, 1, Qt::AlignLeft);
  auto* ok = platform::namedButton(p, "pXaccept", QStringLiteral("OK"), platform::ReturnPresses::AsQtDecides);
  auto* cancel = platform::namedButton(p, "PXcancel", QStringLiteral("Cancel"), platform::ReturnPresses::AsQtDecides);
  auto* row = new QHBoxLayout;
  row->addWidget(ok);
  row->addWidget(cancel);
  g->addLayout(row, 3, 0, 1, 2);
  connect(ok, &QPushButton::clicked, this, &TSpMain::pXacceptClick);
  connect(cancel, &QPushButton::clicked, this, &TSpMain::PXcancelClick);
  return p;
}

// Builds the panel for a concentration sweep: the reactant to vary, the pH, and the top of the
// total concentration range, chosen from the listed values in mM.
QFrame* TSpMain::buildConcPanel() {
  QFrame* p = panel("ConcPanel", nullptr);
  auto* g = new QGridLayout(p);
  g->addWidget(label(QStringLiteral("Select reactant to vary"), p), 0, 0);
  specList_ = list("SpecList", p, {}, "Select reactant on which % of\r\nspecies concentrations will be based");
  g->addWidget(specList_, 0, 1, 1, 2);
  g->addWidget(label(QStringLiteral("Enter pH"), p), 1, 0);
  pHselected_ = phEdit("pHselected", p);
  pHselected_->installEventFilter(this);
  g->addWidget(pHselected_, 1, 1, Qt::AlignLeft);
  g->addWidget(label(QStringLiteral("Total conc to vary from 0 to"), p), 2, 0);
  concbox_ = list(
      "Concbox", p,
      {QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.5"), QStringLiteral("1.0"),
       QStringLiteral("2.0"), QStringLiteral("5.0"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"),
       QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("500"), QStringLiteral("1000")});
  g->addWidget(concbox_, 2, 1);
  g->addWidget(label(QStringLiteral("mM dm-3"), p), 2, 2);
  auto* calculate =
      platform::namedButton(p, "pXCalcBtn", QStringLiteral("Calculate"), platform::ReturnPresses::AsQtDecides);
  auto* cancel =
      platform::namedButton(p, "pXCancelBtn", QStringLiteral("Cancel"), platform::ReturnPresses::AsQtDecides);
  auto* row = new QHBoxLayout;
  row->addWidget(calculate);
  row->addWidget(cancel);
  g->addLayout(row, 3, 0, 1, 3);
  connect(calculate, &QPushButton::clicked, this, &TSpMain::pXCalcBtnClick);
  connect(cancel, &QPushButton::clicked, this, &TSpMain::pXCancelBtnClick);
  return p;
}

// Two radio buttons with ids 0 and 1 stand for 101 and 201 points. Id 1 starts checked to match
// pending_.points, and idClicked passes the id to DatapointsClick.
QFrame* TSpMain::buildPrecisionPanel() {
  QFrame* p = panel("PrecisionPanel", nullptr);
  auto* h = new QHBoxLayout(p);
  auto* group = new QGroupBox(QStringLiteral("No. of points"), p);
  group->setObjectName(QStringLiteral("Datapoints"));
  auto* gv = new QVBoxLayout(group);
  auto* buttons = new QButtonGroup(group);
  const char* captions[] = {"101 points", "201 points"};
  for (int i = 0; i < 2; ++i) {
    auto* r = new QRadioButton(QString::fromLatin1(captions[i]), group);
    r->setObjectName(QStringLiteral("Datapoints%1").arg(i));
    buttons->addButton(r, i);
    gv->addWidget(r);
  }
  buttons->button(1)->setChecked(true);
  connect(buttons, &QButtonGroup::idClicked, this, &TSpMain::DatapointsClick);
  h->addWidget(group);
  auto* right = new QVBoxLayout;
  auto* note =
      label(QStringLiteral("Select:\n101: faster calculations.\n201: for higher precision."), p, "PrecisionNote");
  right->addWidget(note);
  auto* close =
      platform::namedButton(p, "PrecisionBtn", QStringLiteral("&Close"), platform::ReturnPresses::AsQtDecides);
  connect(close, &QPushButton::clicked, this, &TSpMain::PrecisionBtnClick);
  right->addWidget(close);
  h->addLayout(right);
  return p;
}

// Builds the status line with three sunken value labels: the data file, the graph data in memory,
// which takes the spare width, and the number of points.
QWidget* TSpMain::buildStatusLine() {
  auto* line = new QFrame;
  line->setObjectName(QStringLiteral("StatusLine"));
  line->setFrameShape(QFrame::StyledPanel);
  auto* h = new QHBoxLayout(line);
  h->setContentsMargins(6, 2, 6, 2);
  const auto value = [line](const QString& text, const char* name) {
    QLabel* l = label(text, line, name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    l->setStyleSheet(QStringLiteral("padding: 0 4px;"));
    return l;
  };
  h->addWidget(label(QStringLiteral("Data file"), line));
  h->addWidget(datafilelabel_ = value(QStringLiteral("None"), "Datafilelabel"));
  h->addSpacing(12);
  h->addWidget(label(QStringLiteral("Graph data in memory:"), line));
  h->addWidget(datainMemoryLabel_ = value(QStringLiteral("None"), "DatainMemoryLabel"), 1);
  h->addSpacing(12);
  h->addWidget(datapointsLabel_ = value(QStringLiteral("201"), "DatapointsLabel"));
  // The point count alone drops the ten-zero minimum and sits right-aligned against its "Data
  // points" caption.
  datapointsLabel_->setMinimumWidth(0);
  datapointsLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  h->addWidget(label(QStringLiteral("Data points"), line));
  return line;
}

// Hides the four range panels; the precision panel is left as it is.
void TSpMain::hideRangePanels() {
  phPanel_->hide();
  pxPanel_->hide();
  concPanel_->hide();
  titrationPanel_->hide();
}

// Handles events for every object given installEventFilter above. Any mouse move while additional
// data are pending opens them, and the move still goes on to its widget. Key presses in Edit2,
// pHselected and the two range boxes' line edits are checked with keyAccepted.
bool TSpMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove && additionalPending_) FormMouseMove();
  const bool rangeBox = watched == pHibox_->lineEdit() || watched == pHfbox_->lineEdit();
  if (event->type() == QEvent::KeyPress && (watched == edit2_ || watched == pHselected_ || rangeBox)) {
    // The pH boxes take digits, "." and backspace; anything else typed is dropped.
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Only the first character of the key's text is tested, and a rejected Enter is swallowed
    // along with rejected printable characters.
    if (!text.isEmpty() && !equivane::keyAccepted(equivane::KeyField::PhEdit, text.front().unicode())) {
      const char32_t c = text.front().unicode();
      // Editing keys that type no character (Delete, arrows, Tab) keep their meaning.
      if (c >= 0x20 || c == equivane::kEnter) return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// The flag is cleared before the data window opens, so later moves, including any during its
// opening, do not open it again.
void TSpMain::FormMouseMove() {
  if (!additionalPending_) return;
  additionalPending_ = false;
  results_->showAdditionalData();
}

// Hides every result window and the diagram before accepting the close, then emits programEnded.
void TSpMain::closeEvent(QCloseEvent* event) {
  results_->hideAll();
  spanaDiagram_->hide();
  event->accept();
  emit programEnded();
}

// Exit goes through close(), so the same closeEvent cleanup runs.
void TSpMain::E1Click() { close(); }

// Every message of the window passes through the injected dialogs object with the given severity.
void TSpMain::inform(const std::string& text, platform::Severity severity) { dialogs_.inform(text, severity); }
