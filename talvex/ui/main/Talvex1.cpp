/*
 * Builds and runs the main window: six tabbed pages (ligand, metal and reference list pages, the
 * scrolled experimental-details page, Browse, and the experiment list), plus a toolbar and menus.
 * Their buttons and items are joined to MainCommand values through commands_, so one enable call
 * and one handler reach every control of a command. Handlers return early unless a database is
 * attached and no match is running. They then call talvex::spec or talvex::match functions on
 * program_.query, and refreshAll() copies the query's lists, summaries and command states back
 * into the widgets. Long searches and matches disable all but their stop controls and later
 * re-enable exactly what they disabled.
 */
#include "main/Talvex1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QLabel>
#include <QTabBar>
#include <algorithm>
#include <functional>
#include <optional>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "calc/Compare_Mets.h"
#include "displays/CondDisplay.h"
#include "displays/FullDisplay.h"
#include "displays/PrintControl.h"
#include "kit/Printing.h"
#include "kit/HintLabel.h"
#include "pages/BrowsePage.h"
#include "pages/TalvexExpDet.h"
#include "pages/TalvexLigands.h"
#include "pages/TalvexMetals.h"
#include "pages/TalvexReferences.h"
#include "platform/Controls.h"
#include "platform/Desktop.h"
#include "platform/QtDialogs.h"
#include "main/MainProgram.h"
#include "talvex/match/Prf_Code.h"
#include "talvex/spec/Specifications.h"

using talvex::db::Edition;

namespace {

// The command of a list page's clear button and menu item.
MainCommand clearCommand(talvex::spec::ListKind kind) {
  // Reference breaks out to the return below. Any value outside the three cases therefore also
  // maps to ClearReferences instead of reaching the end of the function without a return.
  switch (kind) {
    case talvex::spec::ListKind::Ligand: return MainCommand::ClearLigands;
    case talvex::spec::ListKind::Metal: return MainCommand::ClearMetals;
    case talvex::spec::ListKind::Reference: break;
  }
  return MainCommand::ClearReferences;
}

}  // namespace

TTalvexFm1::TTalvexFm1(MainProgram& program) : program_(program) {
  // `full` is true only for the Full edition. Other editions lose the reference tab here and in
  // openAfterUseDatabase.
  const bool full = program_.state.Edition == Edition::Full;
  setObjectName(QStringLiteral("TalvexFm1"));
  setWindowTitle(caption());
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  using talvex::spec::ListKind;
  // Tabs are added in the order of the MainPage values, because pages are looked up later by those
  // values (pages_->widget(static_cast<int>(MainPage::Metals)), setTabVisible(2, …)). The three
  // list pages also sit at their ListKind values, which showPage(ListKind) uses directly as a tab
  // index.
  pages_->addTab(
      listPage(
          ListKind::Ligand, "Ligands", "LigList", "LigTotal", "Lig", "Ligands",
          {{"LigTextMemo",
            "Type an empirical formula, a name or a CAS number, choose how to match it, then click Search."},
           {"LigTabsMemo", "Each search adds to the ligand list; highlight lines to keep them and reject the rest."}}),
      QStringLiteral("Specify Ligands"));
  pages_->addTab(
      listPage(ListKind::Metal, "Metals", "MetList", "MetTotal", "Met", "Metals",
               {{"MetTextMemo", "Type a metal ion (e.g. Cu++) or tick a group of metals, then click Search."},
                {"MetTabsMemo", "Hydrogen / Deuterium gives the protonation constants."},
                {"MetMatchMemo", "Each search adds to the metal list."}}),
      QStringLiteral("Specify Metals"));
  pages_->addTab(
      listPage(ListKind::Reference, "References", "RefList", "RefTotal", "Ref", "References",
               {{"RefTextMemo", "Type a journal, an author, a short reference or a year range, then click Search."},
                {"RefTabsMemo", "A year range alone limits every match to those years."}}),
      QStringLiteral("Specify References"));
  // The details page builds its own controls and its own clear button. Its inputChanged signal
  // keeps Clear Experimental Details in step with what has been typed, before any specification is
  // derived from it.
  expDet_ = new ExpDetPage(program_.state.Edition, program_.dialogs);
  connect(expDet_, &ExpDetPage::inputChanged, this, [this] { updateDetailsClear(); });
  // The page is taller than the window's first size: it scrolls.
  auto* detailsScroll = new QScrollArea;
  detailsScroll->setObjectName(QStringLiteral("ExpDetScroll"));
  detailsScroll->setWidget(expDet_);
  // A resizable scroll widget fills the area's width and still scrolls vertically when the page's
  // minimum height exceeds the window's height.
  detailsScroll->setWidgetResizable(true);
  detailsScroll->setFrameShape(QFrame::NoFrame);
  pages_->addTab(detailsScroll, QStringLiteral("Specify Experimental Details"));
  browse_ = new BrowsePage(program_);
  pages_->addTab(browse_, QStringLiteral("Browse"));
  // The metal page's search side above its summary and list.
  {
    // The search panels are added only after all tabs exist. Each is placed directly above the
    // summary memo that listPage named, so it lands between the page's hint labels and its
    // summary. If findChild found nothing, indexOf would give -1, and QBoxLayout::insertWidget
    // appends at the end for a negative index.
    QWidget* page = pages_->widget(static_cast<int>(MainPage::Metals));
    // The static_cast holds because textPage gave every page a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    metals_ = new MetalsPanel(program_, *this, page);
    layout->insertWidget(layout->indexOf(page->findChild<QPlainTextEdit*>(QStringLiteral("MetTotal"))), metals_);
  }
  // The ligand page's search side above its summary and list.
  {
    QWidget* page = pages_->widget(static_cast<int>(MainPage::Ligands));
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    // The ligand panel gets the page's list widget itself, not only the page.
    ligands_ = new LigandsPanel(program_, *this, *page->findChild<QListWidget*>(QStringLiteral("LigList")), page);
    auto* summary = page->findChild<QPlainTextEdit*>(QStringLiteral("LigTotal"));
    // Trace with two hint labels: the summary is at 2, so the panel goes to 2 and the summary
    // moves to 3. Removing the summary moves the list up to 3, and the new row is inserted at 3,
    // pushing the list to 4. The row ends up exactly where the summary was.
    const int at = layout->indexOf(summary);
    layout->insertWidget(at, ligands_);
    // The chosen structure's picture beside the summary.
    layout->removeWidget(summary);
    auto* summaryRow = new QHBoxLayout;
    summaryRow->addWidget(summary, 1);
    summaryRow->addWidget(ligands_->classPicturePanel(), 0, Qt::AlignTop);
    layout->insertLayout(at + 1, summaryRow);
  }
  // The reference page's search side above its summary and list.
  {
    QWidget* page = pages_->widget(static_cast<int>(MainPage::References));
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    references_ = new ReferencesPanel(program_, *this, page);
    layout->insertWidget(layout->indexOf(page->findChild<QPlainTextEdit*>(QStringLiteral("RefTotal"))), references_);
  }
  // The experiment list is the sixth and last tab.
  pages_->addTab(profilePage(), QStringLiteral("Experiment List"));
  // Tab 2 is the reference page. It is shown only in the Full edition, and openAfterUseDatabase
  // repeats this when the database is opened.
  pages_->setTabVisible(2, full);
  setCentralWidget(pages_);
  // The details page owns this button. Joining it to ClearDetails gives it the same enabled state
  // and handler as the Experimental Details menu item.
  commands_.join(MainCommand::ClearDetails, expDet_->clearButton());
  buildToolBar();
  buildMenus();
  connectCommands();
  // An application-wide filter sees every widget's events. eventFilter uses it to drop tooltips in
  // all windows while hints are off.
  qApp->installEventFilter(this);
  // The first addTab already made page 0 current. Connecting only now keeps pageChanged from
  // running while the panels are still being built.
  connect(pages_, &QTabWidget::currentChanged, this, &TTalvexFm1::pageChanged);

  // 639 x 420 at the screen factor, wider when the page captions need it.
  const double f = platform::screenFactor();
  // Example at screen factor 1.5: 639 × 1.5 = 958.5, truncated to 958. A tab bar wanting 1000
  // pixels gives 1016 instead. The height is 420 × 1.5 = 630. The minimum width below is not
  // scaled.
  resize(std::max(static_cast<int>(639 * f), pages_->tabBar()->sizeHint().width() + 16), static_cast<int>(420 * f));
  setMinimumWidth(635);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->availableGeometry();
    // The window is centred in the primary screen's available area and raised by 10 pixels.
    // Example: a 1920 × 1040 area at (0,0) with a 958 × 630 window gives x = 481 and y = 205 − 10
    // = 195.
    move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2 - 10);
  }
}

QString TTalvexFm1::caption() const {
  // changeEvent sets this again on every activation, so a later change of ProgramName reaches the
  // title bar.
  return QStringLiteral("Main Window  :  ") + QString::fromStdString(program_.state.ProgramName);
}

// Hint labels come first, in the given order, then the read-only summary with stretch 1. The
// object names given here are the keys later lookups use: findChild for summaries, kHelpMemos in
// see_hintsClick and "first_memo" in endFirstUse.
QWidget* TTalvexFm1::textPage(const char* name, const char* memo, const QString& text,
                              std::initializer_list<HelpMemo> helpMemos) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(page);
  for (const HelpMemo& m : helpMemos) {
    layout->addWidget(hintLabel(QString::fromLatin1(m.text), m.name, page));
  }
  auto* summary = new QPlainTextEdit(text, page);
  summary->setObjectName(QString::fromLatin1(memo));
  summary->setReadOnly(true);
  layout->addWidget(summary, 1);
  return page;
}

QWidget* TTalvexFm1::listPage(talvex::spec::ListKind kind, const char* name, const char* list, const char* memo,
                              const char* prefix, const char* noun, std::initializer_list<HelpMemo> helpMemos) {
  // The page starts as a text page. Its summary is then shrunk to a strip, and the list box and a
  // row of five buttons are added below it.
  QWidget* page = textPage(name, memo, QString(), helpMemos);
  auto* layout = static_cast<QVBoxLayout*>(page->layout());
  auto* summary = page->findChild<QPlainTextEdit*>(QString::fromLatin1(memo));
  layout->setStretchFactor(summary, 0);
  // The summary stays at most 64 pixels high with no stretch, so the list box below takes the
  // page's spare height.
  summary->setMaximumHeight(64);
  auto* box = new QListWidget(page);
  box->setObjectName(QString::fromLatin1(list));
  // A click toggles one line: the line's selection is its entry's highlight.
  box->setSelectionMode(QAbstractItemView::MultiSelection);
  QFont fixed(QStringLiteral("Courier New"));
  fixed.setStyleHint(QFont::TypeWriter);
  box->setFont(fixed);
  // Filtering the viewport lets eventFilter catch clicks on the list area. It uses this for the
  // empty ligand list.
  box->viewport()->installEventFilter(this);
  // Each selection change writes every row's state into the query. Rows count from 0 and entries
  // from 1, so row 0 is entry 1, and the loop stops at the shorter of the widget and the list.
  // While refreshList rebuilds the widget, mirroring_ keeps these writes back out.
  connect(box, &QListWidget::itemSelectionChanged, this, [this, kind, box] {
    if (mirroring_) return;
    auto& l = program_.query.list(kind);
    for (int i = 0; i < box->count() && i < l.count(); ++i) l.setHighlighted(i + 1, box->item(i)->isSelected());
  });
  layout->addWidget(box, 1);

  const bool references = kind == talvex::spec::ListKind::Reference;
  const QString p = QString::fromLatin1(prefix);
  const QString n = QString::fromLatin1(noun);
  struct Button {
    QString name, caption;
  };
  // This array and `operations` below run in parallel: index i of each describes the same button,
  // so they must be changed together. Example: prefix "Lig" and noun "Ligands" give "LigSpecClr"
  // and "Clear Ligand Specification", because chopped(1) drops the plural s.
  const Button buttons[] = {
      {p + QStringLiteral("ListSelAll"),
       references ? QStringLiteral("Highlight All References") : QStringLiteral("Highlight All")},
      {p + QStringLiteral("ListSelNone"), QStringLiteral("Highlight None")},
      {p + QStringLiteral("ListInvert"),
       references ? QStringLiteral("Invert Reference Highlights") : QStringLiteral("Invert Highlights")},
      {p + QStringLiteral("ListSel"), QStringLiteral("Reject non-Highlighted ") + n},
      {p + QStringLiteral("SpecClr"), QStringLiteral("Clear %1 Specification").arg(n.chopped(1))},
  };
  using talvex::spec::ListOperation;
  constexpr ListOperation operations[] = {ListOperation::HighlightAll, ListOperation::HighlightNone,
                                          ListOperation::InvertHighlights, ListOperation::RejectNonHighlighted,
                                          ListOperation::ClearSpecification};
  auto* row = new QHBoxLayout;
  for (std::size_t i = 0; i < std::size(operations); ++i) {
    const ListOperation op = operations[i];
    auto* b = new QPushButton(buttons[i].caption, page);
    b->setObjectName(buttons[i].name);
    // Every button starts disabled. updateListButtons enables them once the list or the panel has
    // something in it.
    b->setEnabled(false);
    // The clear button runs through its command, so it shares its enabled state with the matching
    // Clear menu item. The stretch added before it pushes it to the right end of the row. The
    // other four buttons are kept per kind and are enabled only while the list holds entries.
    if (op == ListOperation::ClearSpecification) {
      commands_.join(clearCommand(kind), b);
      row->addStretch(1);
    } else {
      listButtons_[static_cast<int>(kind)].push_back(b);
      connect(b, &QPushButton::clicked, this, [this, kind, op] { listButtonClick(kind, op); });
    }
    row->addWidget(b);
  }
  layout->addLayout(row);
  return page;
}

QWidget* TTalvexFm1::profilePage() {
  // The summary here shows the query's SpecSummary (see refreshAll), set in a fixed-pitch font.
  // The hint tells first-time users where to start and is hidden by endFirstUse.
  QWidget* page = textPage("Profile", "PrfMemo", QStringLiteral("No specifications made yet"),
                           {{"first_memo",
                             "New here? Specify ligands, metals, references or experimental details on the "
                             "pages above, then click Match Specifications."}});
  auto* layout = static_cast<QVBoxLayout*>(page->layout());
  prfMemo_ = page->findChild<QPlainTextEdit*>(QStringLiteral("PrfMemo"));
  QFont fixed(QStringLiteral("Courier New"));
  fixed.setStyleHint(QFont::TypeWriter);
  prfMemo_->setFont(fixed);

  auto* progress = new QHBoxLayout;
  prfMsg_ = new QLabel(page);
  prfMsg_->setObjectName(QStringLiteral("prf_msg"));
  prfGauge_ = new QProgressBar(page);
  prfGauge_->setObjectName(QStringLiteral("prf_gauge"));
  prfGauge_->setToolTip(QStringLiteral("Shows progress of experiment list while matching specifications"));
  pquit_ = new QPushButton(QStringLiteral("Stop"), page);
  pquit_->setObjectName(QStringLiteral("PQuit_Btn"));
  pquit_->setToolTip(QStringLiteral("Click here to accept the incomplete list of experiments"));
  connect(pquit_, &QPushButton::clicked, this, &TTalvexFm1::PQuit_BtnClick);
  progress->addWidget(prfMsg_);
  progress->addWidget(prfGauge_, 1);
  progress->addWidget(pquit_);
  // The progress row stays hidden until matchStarted shows it. matchEnded and changeEvent hide it
  // again.
  for (QWidget* w : {static_cast<QWidget*>(prfMsg_), static_cast<QWidget*>(prfGauge_), static_cast<QWidget*>(pquit_)})
    w->hide();
  layout->addLayout(progress);

  auto* row = new QHBoxLayout;
  // These buttons get no handler of their own: connectCommands gives each command its handler, and
  // updateCommands decides when each is enabled.
  const struct {
    MainCommand command;
    const char* name;
    const char* caption;
  } buttons[] = {{MainCommand::MatchSpecifications, "DoExtractProfile", "Match Specifications"},
                 {MainCommand::CancelExperimentList, "DoCancelProfile", "Cancel Experiment List"},
                 {MainCommand::CancelListAllSpecifications, "DoClearSpecification", "Cancel List/All Specifications"},
                 {MainCommand::ProtonateExperimentList, "DoProtProfile", "Protonate Experiment List"}};
  for (const auto& [command, name, caption] : buttons) {
    auto* b = new QPushButton(QString::fromLatin1(caption), page);
    b->setObjectName(QString::fromLatin1(name));
    b->setEnabled(false);
    row->addWidget(b);
    commands_.join(command, b);
  }
  row->addStretch(1);
  layout->addLayout(row);
  return page;
}

void TTalvexFm1::buildToolBar() {
  // In each entry, `enabled` is only the starting state. Command buttons are joined to their
  // command, and the others run their own member handler.
  const bool full = program_.state.Edition == Edition::Full;
  const QString name = QString::fromStdString(program_.state.ProgramName);
  auto* bar = addToolBar(QStringLiteral("Tools"));
  bar->setObjectName(QStringLiteral("Panel1"));
  bar->setMovable(false);
  // A button runs its command's handler (connectCommands) or its own.
  struct Button {
    const char* name;
    const char* icon;
    QString hint;
    bool enabled;
    std::optional<MainCommand> command;
    void (TTalvexFm1::*handler)() = nullptr;
  };
  const Button buttons[] = {
      {"ExitBtn", "application-exit", QStringLiteral("Close ") + name, true, {}, &TTalvexFm1::ExitBtnClick},
      {"newlist", "document-new",
       QStringLiteral("Erase list of experiments and remove display windows\nbut retain all specifications"), false,
       MainCommand::CancelExperimentList},
      {"loadlist", "document-open",
       QStringLiteral("Reload an existing list of experiments\nwith the specifications data"), false,
       MainCommand::ReloadExperimentList},
      {"savelist", "document-save",
       QStringLiteral("Save the list of experiments with the specifications data to a named disk file "), false,
       MainCommand::SaveExperimentList},
      {"savedata", "document-save-as",
       QStringLiteral("Export raw data for all experiments in list\nto a named disk file"), false,
       MainCommand::DataToDisk},
      {"clipdata", "edit-copy", QStringLiteral("Export raw data for all experiments in list to the ClipBoard"), false,
       MainCommand::DataToClipboard},
      {"printdata", "document-print", QStringLiteral("Export formatted data for all experiments in list to printer"),
       false, MainCommand::DataToPrinter},
      {"FullDisplay", "document-page-setup",
       QStringLiteral("Display experiment data for a single experiment in the list"), false, MainCommand::FullDisplay},
      {"CondDisplay", "view-list",
       QStringLiteral("Display experiment data in condensed format for a batch of experiments in the list"), false,
       MainCommand::CondensedDisplay},
      {"Brows", "system-search", QStringLiteral("Browse through any of the data in the database"), true,
       MainCommand::Browse},
      {"TalvexHelpBtn", "help-contents",
       full ? QStringLiteral("Help in using Orvale") : QStringLiteral("Help in using Mini-Orvale"), true,
       MainCommand::HelpContents},
      {"BkgHelpBtn", "help-browser",
       QStringLiteral("Background help on stability constants,\ntheir use and factors which influence their magnitude"),
       true, MainCommand::BackgroundHelp},
      {"BackBtn",
       "go-previous",
       QStringLiteral("Recall Title window\n(Statistics, New User etc.)"),
       true,
       {},
       &TTalvexFm1::BackBtnClick},
      {"notepad", "accessories-text-editor", QStringLiteral("Text editor"), true, {}, &TTalvexFm1::notepadClick},
      {"calculator", "accessories-calculator", QStringLiteral("Calculator"), true, {}, &TTalvexFm1::calculatorClick},
      {"SITBtn",
       "accessories-dictionary",
       QStringLiteral("Correct for ionic strength changes using Specific Interaction Theory (SIT)"),
       true,
       {},
       &TTalvexFm1::SITBtnClick},
      {"see_hints",
       "dialog-information",
       QStringLiteral("Suppresses all hints  (click a second time\nto re-enable all hints - including this one)"),
       true,
       {},
       &TTalvexFm1::see_hintsClick},
  };
  for (const Button& b : buttons) {
    auto* tb = new QToolButton(bar);
    tb->setObjectName(QString::fromLatin1(b.name));
    tb->setIcon(platform::themeIcon(QString::fromLatin1(b.icon)));
    tb->setToolTip(b.hint);
    tb->setEnabled(b.enabled);
    bar->addWidget(tb);
    // An entry may have a command, a handler, or, as written, never both.
    if (b.command) commands_.join(*b.command, tb);
    if (b.handler) connect(tb, &QToolButton::clicked, this, b.handler);
  }
}

// The menus appear on the bar in the order these calls add them.
void TTalvexFm1::buildMenus() {
  buildFileMenu();
  buildSpecificationMenus();
  buildListMenu();
  buildBrowseMenu();
  buildWindowAndHelpMenus();
}

// Items of commands not available yet stay visible but disabled.
QAction* TTalvexFm1::commandItem(MainCommand command, QMenu* menu, const char* caption, const char* objectName,
                                 MainCommands::Initially initially) {
  // Every command item goes through commands_, so a later setEnabled of its command reaches it
  // together with the command's buttons.
  return commands_.addItem(command, menu, QString::fromLatin1(caption), objectName, initially);
}

void TTalvexFm1::buildFileMenu() {
  using C = MainCommand;
  using Initially = MainCommands::Initially;
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  // New and Printer Setup start enabled. Open and Save take commandItem's default starting state
  // until updateCommands sets them.
  commandItem(C::CancelListAllSpecifications, file, "&New    (Cancel Experiment List + All Specifications)", "New1",
              Initially::Enabled);
  commandItem(C::ReloadExperimentList, file, "&Open   (Reload Experiment List + Specifications)", "Open1");
  commandItem(C::SaveExperimentList, file, "&Save   (Record Experiment List + Specifications)", "Save1");
  commandItem(C::PrinterSetup, file, "&Printer Setup", "PrinterSetup1", Initially::Enabled);
  // Import is not a command: it is never disabled by the command states, and it opens the import
  // window modal over this window.
  file->addAction(QStringLiteral("&Import Exports..."), this, [this] { program_.importExports(this); })
      ->setObjectName(QStringLiteral("ImportExports1"));
  file->addSeparator();
  // Exit only calls close(), so closeEvent runs the same exit sequence as the title bar's close
  // button and Alt+F4.
  QAction* exit = file->addAction(QStringLiteral("E&xit"), this, &TTalvexFm1::ExitBtnClick);
  exit->setObjectName(QStringLiteral("Exit1"));
  exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
}

// Ligands, metals, references and experimental details.
void TTalvexFm1::buildSpecificationMenus() {
  using C = MainCommand;
  using Initially = MainCommands::Initially;
  const bool full = program_.state.Edition == Edition::Full;
  // The helper returns a fresh lambda for each page, so each menu item keeps its own page value.
  const auto page = [this](MainPage p) { return [this, p] { showPage(p); }; };
  QMenu* ligands = menuBar()->addMenu(QStringLiteral("&Ligand List"));
  ligands->addAction(QStringLiteral("Specify Ligands by Name/Formula"), this, page(MainPage::Ligands))
      ->setObjectName(QStringLiteral("LigByName1"));
  commandItem(C::LigandsByClass, ligands, "Specify Ligands by Class/Structure", "LigClass1", Initially::Enabled);
  commandItem(C::SearchLigands, ligands, "&Search Ligand File", "LigDoNew1");
  commandItem(C::ClearLigands, ligands, "&Clear Ligand Specification", "LigSpecClr1", Initially::Enabled);

  QMenu* metals = menuBar()->addMenu(QStringLiteral("&Metal List"));
  metals->addAction(QStringLiteral("Specify Metals"), this, page(MainPage::Metals))
      ->setObjectName(QStringLiteral("SpecMetals1"));
  commandItem(C::SearchMetals, metals, "&Search Metal File", "MetDoNew1");
  commandItem(C::ClearMetals, metals, "&Clear Metal Specification", "MetSpecClr1", Initially::Enabled);
  // Comparing two metals is offered only in the Full edition.
  commandItem(C::CompareMetals, metals, "Compare Constants ForTwo Metals", "CompareMets1", Initially::Enabled)
      ->setVisible(full);

  QMenu* references = menuBar()->addMenu(QStringLiteral("&Reference List"));
  // The whole Reference menu is hidden outside the Full edition, as the reference tab is.
  references->menuAction()->setVisible(full);
  references->addAction(QStringLiteral("Specify References"), this, page(MainPage::References))
      ->setObjectName(QStringLiteral("SpecRefs1"));
  // Enabled by the page's keys, as "Search" is.
  commandItem(C::SearchReferences, references, "&Search Reference File", "RefDoNew1");
  commandItem(C::ClearReferences, references, "&Clear Reference Specification", "RefSpecClr1", Initially::Enabled);

  QMenu* details = menuBar()->addMenu(QStringLiteral("E&xperimental Details"));
  details->addAction(QStringLiteral("Specify Experimental Details"), this, page(MainPage::Details))
      ->setObjectName(QStringLiteral("SpecDetails1"));
  commandItem(C::ClearDetails, details, "&Clear Experimental Details", "ExpSpecClr1", Initially::Enabled);
}

void TTalvexFm1::buildListMenu() {
  using C = MainCommand;
  using Initially = MainCommands::Initially;
  const bool full = program_.state.Edition == Edition::Full;
  const auto page = [this](MainPage p) { return [this, p] { showPage(p); }; };
  QMenu* list = menuBar()->addMenu(QStringLiteral("&Experiment List"));
  list->addAction(QStringLiteral("Enter 'Experiment List' Tabbed Page"), this, page(MainPage::ExperimentList))
      ->setObjectName(QStringLiteral("EnterProfile1"));
  commandItem(C::MatchSpecifications, list, "&Match Specifications", "DoExtractProfile1", Initially::Enabled);
  commandItem(C::ReloadExperimentList, list, "&Reload Experiment List", "DoLoadProfile1");
  commandItem(C::SaveExperimentList, list, "&Save Experiment List to Disk", "DoSaveProfile1");
  commandItem(C::ProtonateExperimentList, list, "&Protonate Experiment List", "Protonate1")->setVisible(full);
  sort_ = list->addMenu(QStringLiteral("S&ort Experiment List"));
  sort_->setObjectName(QStringLiteral("Sort1"));
  // The Sort submenu starts hidden and disabled. updateCommands later sets its visibility from
  // SortVisible and its enabling from SortExperimentList.
  sort_->menuAction()->setVisible(full);
  sort_->menuAction()->setEnabled(false);
  {
    // LMR_sortClick ... K1_sortClick: orders 1 to 6.
    const std::pair<const char*, const char*> orders[] = {
        {"by Ligand / Metal / Reference", "LMR_sort"}, {"by Metal / Ligand / Reference", "MLR_sort"},
        {"by Ligand / Reference / Metal", "LRM_sort"}, {"by Reference / Ligand / Metal", "RLM_sort"},
        {"by Reference / Metal / Ligand", "RML_sort"}, {"by log K1 Value (descending)", "K1_sort"}};
    // Codes follow the caption order: "by Ligand / Metal / Reference" is 1 and "by log K1 Value
    // (descending)" is 6. Each lambda captures its own copy of `code`, since `order` keeps
    // changing.
    int order = 0;
    for (const auto& [caption, objectName] : orders) {
      QAction* a = sort_->addAction(QString::fromLatin1(caption));
      a->setObjectName(QString::fromLatin1(objectName));
      a->setEnabled(false);
      const int code = ++order;
      connect(a, &QAction::triggered, this, [this, code] { sortClick(code); });
    }
  }
  commandItem(C::FullDisplay, list, "&Full Display (single expt.)", "FullDisplay1");
  commandItem(C::CondensedDisplay, list, "&Condensed Display", "CondDisplay1");
  commandItem(C::DataToPrinter, list, "&Experiment Data To Printer", "PrintData1");
  commandItem(C::DataToDisk, list, "Experiment Data To &Disk", "SaveData1");
  commandItem(C::DataToClipboard, list, "Experiment Data to Clip&Board", "ClipData1");
  commandItem(C::DataToCsvFile, list, "Experiment Data to &CSV File", "SaveCsv1");
  commandItem(C::CancelExperimentList, list, "Cancel E&xperiment List", "DoCancelProfile1", Initially::Enabled);
  commandItem(C::CancelListAllSpecifications, list, "Cancel List / &All Specifications", "DoClearSpecification1",
              Initially::Enabled);
}

void TTalvexFm1::buildBrowseMenu() {
  using Initially = MainCommands::Initially;
  const bool full = program_.state.Edition == Edition::Full;
  QMenu* browse = menuBar()->addMenu(QStringLiteral("&Browse Database"));
  // Entering the Browse page calls BrowsePage directly and does not go through a command.
  browse->addAction(QStringLiteral("Enter 'Browse' Tabbed Page"), browse_, &BrowsePage::EnterBrowseTabClick)
      ->setObjectName(QStringLiteral("EnterBrowse1"));
  {
    using talvex::browse::BrowseKind;
    const struct {
      const char* caption;
      const char* name;
      BrowseKind kind;
    } kinds[] = {{"Browse &Experiment File", "BrwsExpt1", BrowseKind::Experiments},
                 {"Browse &Ligand File", "BrwsLig1", BrowseKind::Ligands},
                 {"Browse &Metal File", "BrwsMet1", BrowseKind::Metals},
                 {"Browse &Reference File", "BrwsRef1", BrowseKind::References},
                 {"Browse &Author Names", "BrwsAuth1", BrowseKind::Authors}};
    // Reference and author browsing are hidden outside the Full edition. The other three kinds are
    // always visible.
    for (const auto& k : kinds)
      commandItem(browseCommand(k.kind), browse, k.caption, k.name, Initially::Enabled)
          ->setVisible(full || (k.kind != BrowseKind::References && k.kind != BrowseKind::Authors));
  }
}

void TTalvexFm1::buildWindowAndHelpMenus() {
  const QString name = QString::fromStdString(program_.state.ProgramName);
  QMenu* windows = menuBar()->addMenu(QStringLiteral("&Windows"));
  windows->addAction(QStringLiteral("&Open Title Window"), this, &TTalvexFm1::BackBtnClick)
      ->setObjectName(QStringLiteral("OpenTitle1"));
  // The item repeats the title window's Structures action. It takes that action's caption now, and
  // structuresChanged keeps caption and visibility in step. Its click is handed to the program.
  structures_ = windows->addAction(program_.structuresAction()->text(), this, [this] { program_.switchStructures(); });
  structures_->setObjectName(QStringLiteral("Structures1"));
  structures_->setVisible(program_.state.StructuresAvailable);
  // Tile and Cascade only report that there is nothing to arrange.
  windows->addAction(QStringLiteral("&Tile"), this, [this] { program_.dialogs.inform("No child windows to tile !"); })
      ->setObjectName(QStringLiteral("Tile1"));
  windows
      ->addAction(QStringLiteral("&Cascade"), this,
                  [this] { program_.dialogs.inform("No child windows to cascade !"); })
      ->setObjectName(QStringLiteral("Cascade1"));

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  using Help = MainProgram::Help;
  const std::pair<QString, Help> topics[] = {{QStringLiteral("&Help on ") + name, Help::Contents},
                                             {QStringLiteral("&Overview"), Help::Overview},
                                             {QStringLiteral("&Getting Started"), Help::GettingStarted},
                                             {QStringLiteral("&Background Help"), Help::Background},
                                             {QStringLiteral("Help &About"), Help::About},
                                             {QStringLiteral("Version Numbers"), Help::Versions}};
  for (const auto& [caption, topic] : topics)
    help->addAction(caption, this, [this, topic = topic] { program_.help(topic); });
  help->addSeparator();
  // hints_ is kept so see_hintsClick can flip its caption between Suppress and See.
  hints_ = help->addAction(QStringLiteral("&Suppress Hints"), this, &TTalvexFm1::see_hintsClick);
  hints_->setObjectName(QStringLiteral("SuppressHints1"));
}

void TTalvexFm1::connectCommands() {
  using C = MainCommand;
  using talvex::spec::ListKind;
  using talvex::spec::ListOperation;
  // The three list clears go through listButtonClick, which hands each one to its page's panel.
  const auto clear = [this](ListKind kind) {
    return [this, kind] { listButtonClick(kind, ListOperation::ClearSpecification); };
  };
  const std::pair<MainCommand, std::function<void()>> handlers[] = {
      {C::MatchSpecifications, [this] { DoExtractProfileClick(); }},
      {C::CancelListAllSpecifications, [this] { DoClearSpecificationClick(); }},
      {C::CancelExperimentList, [this] { DoCancelProfileClick(); }},
      {C::ReloadExperimentList, [this] { DoLoadProfileClick(); }},
      {C::SaveExperimentList, [this] { DoSaveProfileClick(); }},
      {C::DataToDisk, [this] { DoSaveDataClick(); }},
      {C::DataToCsvFile, [this] { DoSaveCsvClick(); }},
      {C::DataToClipboard, [this] { DoClipDataClick(); }},
      {C::DataToPrinter, [this] { DoPrintDataClick(); }},
      {C::ProtonateExperimentList, [this] { DoProtProfileClick(); }},
      {C::FullDisplay, [this] { DoSeeFullDisplayClick(); }},
      {C::CondensedDisplay, [this] { DoSeeCondDisplayClick(); }},
      {C::PrinterSetup, [this] { printerSetup(program_, this); }},
      {C::CompareMetals, [this] { CompareMetsClick(); }},
      {C::SearchLigands, [this] { ligands_->LigDoNewClick(); }},
      {C::SearchMetals, [this] { metals_->MetDoNewClick(); }},
      {C::LigandsByClass, [this] { ligands_->LigClListSeeClick(); }},
      {C::ClearLigands, clear(ListKind::Ligand)},
      {C::ClearMetals, clear(ListKind::Metal)},
      {C::SearchReferences, [this] { references_->RefDoNewClick(); }},
      {C::ClearReferences, clear(ListKind::Reference)},
      {C::ClearDetails, [this] { Clear_ExpDetClick(); }},
      {C::Browse, [this] { showPage(MainPage::Browse); }},
      {C::HelpContents, [this] { program_.help(MainProgram::Help::Contents); }},
      {C::BackgroundHelp, [this] { program_.help(MainProgram::Help::Background); }},
  };
  // Each command gets one handler, and every button and item joined to that command runs it.
  for (const auto& [command, handler] : handlers) commands_.connect(command, this, handler);
  using talvex::browse::BrowseKind;
  // Each browse command switches to the Browse page first and then opens its kind of file.
  for (BrowseKind kind :
       {BrowseKind::Experiments, BrowseKind::Ligands, BrowseKind::Metals, BrowseKind::References, BrowseKind::Authors})
    commands_.connect(browseCommand(kind), this, [this, kind] {
      browse_->EnterBrowseTabClick();
      browse_->openKind(kind);
    });
}

void TTalvexFm1::see_hintsClick() {
  // One switch covers both the hint labels and the tooltips. Hint names that no widget carries are
  // skipped. The menu caption is changed so that it names the next action.
  hintsOn_ = !hintsOn_;
  // Tooltips follow the switch through an event filter on the application.
  for (const char* memo : kHelpMemos)
    if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(memo))) w->setVisible(hintsOn_);
  hints_->setText(hintsOn_ ? QStringLiteral("&Suppress Hints") : QStringLiteral("&See Hints"));
}

bool TTalvexFm1::eventFilter(QObject* watched, QEvent* event) {
  // With hints off, returning true consumes every ToolTip event in the application, so no tooltip
  // appears in any window.
  if (event->type() == QEvent::ToolTip && !hintsOn_) return true;
  // A press on the empty ligand list.
  if (event->type() == QEvent::MouseButtonPress && program_.query.ligands.empty()) {
    if (QListWidget* box = listBox(talvex::spec::ListKind::Ligand); box && watched == box->viewport()) {
      program_.dialogs.inform("No ligands for which to show details");
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TTalvexFm1::openAfterUseDatabase() {
  const bool full = program_.state.Edition == Edition::Full;
  auto& q = program_.query;
  // The query is attached only when it is not already on the program's database. Window and
  // matchWindow make this window the one that match code reports to.
  if (q.database != &program_.database) {
    q.attach(program_.state, program_.database);
    q.window = this;
    q.matchWindow = this;
  }
  pages_->setTabVisible(2, full);
  // The browse hint text is written only on the first opening. It is skipped when no "Memo1"
  // widget exists in the window.
  if (firstShow_) {
    firstShow_ = false;
    if (auto* memo = findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))) {
      memo->setPlainText(QStringLiteral("To browse any of the data files of %1,\nclick on the relevant button above "
                                        "(or select from the\nBrowse sub-menu)")
                             .arg(full ? QStringLiteral("Orvale") : QStringLiteral("Mini-Orvale")));
    }
  }
  structuresChanged();
  refreshAll();
  browse_->databaseOpened();
  showPage(MainPage::ExperimentList);
  show();
  raise();
  activateWindow();
  // The queued list file is cleared before loading, so it is loaded only once.
  if (!program_.pendingListFile.isEmpty()) {
    const QString file = program_.pendingListFile;
    program_.pendingListFile.clear();
    loadListFile(file);
  }
}

QListWidget* TTalvexFm1::listBox(talvex::spec::ListKind kind) const {
  // The array is indexed by the ListKind value, so its order must follow the enum's.
  static const char* const names[] = {"LigList", "MetList", "RefList"};
  return findChild<QListWidget*>(QString::fromLatin1(names[static_cast<int>(kind)]));
}

void TTalvexFm1::refreshList(talvex::spec::ListKind kind) {
  const auto& l = program_.query.list(kind);
  QListWidget* box = listBox(kind);
  // Setting selections while rebuilding would fire itemSelectionChanged. mirroring_ stops that
  // handler from writing half-built highlights back into the query. Example: count 3 fills rows 0
  // to 2 with entries 1 to 3.
  mirroring_ = true;
  box->clear();
  for (int i = 1; i <= l.count(); ++i) {
    auto* item = new QListWidgetItem(platform::fromStored(l.line(i)), box);
    item->setSelected(l.highlighted(i));
  }
  mirroring_ = false;
  summaryMemo(kind)->setPlainText(platform::fromStored(l.summaryText));
  updateListButtons(kind);
}

QPlainTextEdit* TTalvexFm1::summaryMemo(talvex::spec::ListKind kind) const {
  static const char* const memos[] = {"LigTotal", "MetTotal", "RefTotal"};
  return findChild<QPlainTextEdit*>(QString::fromLatin1(memos[static_cast<int>(kind)]));
}

void TTalvexFm1::updateListButtons(talvex::spec::ListKind kind) {
  // Highlight, invert and reject need a non-empty list. Clear is also enabled by input not yet
  // searched. Example: an empty metal list with "Cu++" in the name box leaves the four buttons
  // disabled and enables Clear Metal Specification.
  const bool any = !program_.query.list(kind).empty();
  // The metal page's clear is enabled as soon as its name box holds text.
  const bool clear =
      any || (kind == talvex::spec::ListKind::Metal && metals_ && metals_->hasName()) ||
      (kind == talvex::spec::ListKind::Ligand && ligands_ && ligands_->hasSpecification()) ||
      (kind == talvex::spec::ListKind::Reference && references_ && references_->buttons().clearSpecification);
  for (QPushButton* b : listButtons_[static_cast<int>(kind)]) b->setEnabled(any);
  commands_.setEnabled(clearCommand(kind), clear);
}

void TTalvexFm1::updateCommands() {
  // Availability comes from talvex::match::listCommands on the query. The CSV export shares the
  // disk export's flag, and the protonate call's third argument sets its visibility.
  const auto c = talvex::match::listCommands(program_.query);
  // While the condensed display shows a browsed row's constants, matching is
  // left until it closes.
  const TCondDisplay* cond = program_.existingCondDisplay();
  const bool browsing = cond && cond->browseMode();
  using C = MainCommand;
  commands_.setEnabled(C::MatchSpecifications, c.MatchSpecifications && !browsing);
  commands_.setEnabled(C::CancelListAllSpecifications, c.CancelListAllSpecifications);
  commands_.setEnabled(C::CancelExperimentList, c.CancelExperimentList);
  commands_.setEnabled(C::ReloadExperimentList, c.ReloadExperimentList);
  commands_.setEnabled(C::SaveExperimentList, c.SaveExperimentList);
  commands_.setEnabled(C::DataToDisk, c.ExperimentDataToDisk);
  commands_.setEnabled(C::DataToCsvFile, c.ExperimentDataToDisk);
  commands_.setEnabled(C::DataToClipboard, c.ExperimentDataToClipboard);
  commands_.setEnabled(C::DataToPrinter, c.ExperimentDataToPrinter);
  commands_.setEnabled(C::FullDisplay, c.FullDisplay);
  commands_.setEnabled(C::CondensedDisplay, c.CondensedDisplay);
  // Sorting and protonating wait while the condensed display shows browsed constants.
  commands_.setEnabled(C::ProtonateExperimentList, c.ProtonateExperimentList && !browsing, c.ProtonateVisible);
  sort_->menuAction()->setVisible(c.SortVisible);
  sort_->menuAction()->setEnabled(c.SortExperimentList && !browsing);
  // Each sort item follows the submenu's enabled state.
  for (QAction* a : sort_->actions()) a->setEnabled(c.SortExperimentList && !browsing);
}

void TTalvexFm1::showSummaries(bool shown) {
  // Memos that cannot be found are skipped.
  for (auto k : {talvex::spec::ListKind::Ligand, talvex::spec::ListKind::Metal, talvex::spec::ListKind::Reference})
    if (QPlainTextEdit* memo = summaryMemo(k)) memo->setVisible(shown);
}

void TTalvexFm1::selectDetailsMedium(int entry) { expDet_->selectMedium(entry); }

void TTalvexFm1::focusLigandSearch() { ligands_->focusSearch(); }

void TTalvexFm1::refreshAll() {
  // Without an attached database only the command states and the details clear are updated. The
  // lists and the specification summary are left as they are.
  if (program_.query.database) {
    for (auto k : {talvex::spec::ListKind::Ligand, talvex::spec::ListKind::Metal, talvex::spec::ListKind::Reference})
      refreshList(k);
    prfMemo_->setPlainText(platform::fromStored(program_.query.SpecSummary));
  }
  updateCommands();
  updateDetailsClear();
}

void TTalvexFm1::endFirstUse() {
  // Hiding is permanent for the run: nothing in this window shows the hint again.
  if (auto* memo = findChild<QLabel*>(QStringLiteral("first_memo"))) memo->hide();
}

void TTalvexFm1::pageChanged(int index) {
  auto& q = program_.query;
  // currentPage_ is updated before the early return, so the next change still knows which page was
  // left, even when it was entered during a match.
  const int left = currentPage_;
  currentPage_ = index;
  // While a match runs the tab bar is disabled; a page shown meanwhile is
  // only looked at, its entering and leaving are not acted on.
  if (!q.database || busy()) return;
  using talvex::spec::ListKind;
  const auto isListPage = [](int i) {
    return i >= static_cast<int>(MainPage::Ligands) && i <= static_cast<int>(MainPage::References);
  };
  // Trace from Metals to Details: the metal list's pageLeft runs, then detailsPageEntered and
  // endFirstUse, then refreshAll. Leaving Details instead derives its specification first, through
  // detailsPageLeft.
  if (isListPage(left)) talvex::match::pageLeft(q, static_cast<ListKind>(left));
  if (left == static_cast<int>(MainPage::Details)) detailsPageLeft();
  switch (static_cast<MainPage>(index)) {
    case MainPage::Ligands:
    case MainPage::Metals:
    case MainPage::References:
      talvex::match::pageEntered(q, static_cast<ListKind>(index));
      endFirstUse();
      break;
    case MainPage::Details:
      talvex::match::detailsPageEntered(q);
      endFirstUse();
      break;
    case MainPage::ExperimentList: talvex::match::refreshSummary(q); break;
    case MainPage::Browse: break;
  }
  // BrowseExit runs only when Browse is actually left for another page.
  if (left == static_cast<int>(MainPage::Browse) && index != left) browse_->BrowseExit();
  refreshAll();
}

void TTalvexFm1::detailsPageLeft() {
  // The specification is derived from the page's controls whenever the page
  // is left; the derivation rewrites the range boxes.
  talvex::spec::DetailsPage page = expDet_->page();
  std::string error;
  if (!talvex::match::detailsPageLeft(program_.query, page, &error) && !error.empty())
    program_.dialogs.inform(error, platform::Severity::Warning);
  expDet_->setPage(page);
}

void TTalvexFm1::Clear_ExpDetClick() {
  if (!program_.query.database || busy()) return;
  // A false result leaves the controls untouched. They are emptied only after the query's details
  // have been cleared.
  if (!talvex::spec::clearDetails(program_.query)) return;
  expDet_->clearControls();
  refreshAll();
}

void TTalvexFm1::updateDetailsClear() {
  // Either typed input or a details specification already in force enables the clear.
  const bool any = expDet_->anyInput() || !program_.query.details.empty;
  commands_.setEnabled(MainCommand::ClearDetails, any);
}

// The ListKind value is used as the tab index (see the order of the addTab calls).
void TTalvexFm1::showPage(talvex::spec::ListKind kind) { pages_->setCurrentIndex(static_cast<int>(kind)); }

// Clear requests are handed to each page's panel, which also empties its own inputs; those paths
// return without the refreshAll at the end. All other operations change the query directly, and
// rejecting non-highlighted metals also tells the metal panel.
void TTalvexFm1::listButtonClick(talvex::spec::ListKind kind, talvex::spec::ListOperation operation) {
  auto& q = program_.query;
  if (!q.database || busy()) return;
  using talvex::spec::ListKind;
  using talvex::spec::ListOperation;
  // The metal page's clear also empties its name box and group boxes.
  if (kind == ListKind::Metal && operation == ListOperation::ClearSpecification) {
    metals_->MetSpecClrClick();
    return;
  }
  // The ligand page's clear also empties its boxes, method and class choice.
  if (kind == ListKind::Ligand && operation == ListOperation::ClearSpecification) {
    ligands_->LigSpecClrClick();
    return;
  }
  // The reference page's clear also empties its boxes, method and author list.
  if (kind == ListKind::Reference && operation == ListOperation::ClearSpecification) {
    references_->RefSpecClrClick();
    return;
  }
  talvex::spec::applyListOperation(q, kind, operation, program_.dialogs);
  if (kind == ListKind::Metal && operation == ListOperation::RejectNonHighlighted) metals_->listRejected();
  refreshAll();
}

void TTalvexFm1::listCleared(talvex::spec::ListKind kind) {
  // Only the metal and reference panels react to a cleared list; a cleared ligand list needs
  // nothing here.
  if (kind == talvex::spec::ListKind::Metal && metals_) metals_->listCleared();
  if (kind == talvex::spec::ListKind::Reference && references_) references_->listCleared();
}

void TTalvexFm1::hideFullDetailsLabel() {
  if (ligands_) ligands_->hideFullDetailsLabel();
}

void TTalvexFm1::DoExtractProfileClick() {
  if (!program_.query.database || busy()) return;
  // The experiment list page is shown before matching, so its progress row is visible while the
  // match runs.
  showPage(MainPage::ExperimentList);
  const auto result = talvex::match::matchSpecifications(program_.query, program_.dialogs);
  refreshAll();
  using talvex::match::MatchResult;
  // A match that completed, filled the list or was stopped by the user brings up the displays,
  // provided at least one experiment was found. Other results only refresh the window.
  if ((result == MatchResult::Complete || result == MatchResult::Full || result == MatchResult::Stopped) &&
      !program_.query.listEmpty())
    showNewList();
}

void TTalvexFm1::showNewList() {
  // Both displays start at the list's first experiment.
  auto* cond = program_.condDisplay();
  auto* full = program_.fullDisplay();
  cond->listMatched();
  full->listMatched();
  cond->showPage(1, true);
  full->showPosition(1, true);
}

void TTalvexFm1::experimentListDiscarded() {
  // Only windows that already exist are reset; none is made just to be reset.
  if (auto* w = program_.existingFullDisplay()) w->reset();
  if (auto* w = program_.existingCondDisplay()) w->reset();
}

void TTalvexFm1::DoCancelProfileClick() {
  if (!program_.query.database || busy()) return;
  talvex::match::cancelExperimentList(program_.query, program_.dialogs);
  refreshAll();
}

void TTalvexFm1::DoClearSpecificationClick() {
  if (!program_.query.database || busy()) return;
  // When clearing is refused, no page is touched. Otherwise every panel and the details controls
  // are emptied, and the summary is rebuilt before the refresh shows it.
  if (!talvex::spec::clearAllSpecifications(program_.query, program_.dialogs)) return;
  // Every page shows what is in force: nothing.
  ligands_->allSpecificationsCleared();
  metals_->allSpecificationsCleared();
  references_->allSpecificationsCleared();
  expDet_->clearControls();
  talvex::match::refreshSummary(program_.query);
  refreshAll();
}

void TTalvexFm1::DoSeeFullDisplayClick() {
  if (program_.query.listEmpty()) {
    program_.dialogs.inform("No experiment list to display");
    return;
  }
  auto* full = program_.fullDisplay();
  // The window reopens at the last experiment shown, or at the first when its position is still 0.
  full->showPosition(full->position() > 0 ? full->position() : 1, true);
}

void TTalvexFm1::DoSeeCondDisplayClick() {
  if (program_.query.listEmpty()) {
    program_.dialogs.inform("No experiment list to display");
    return;
  }
  auto* cond = program_.condDisplay();
  // The condensed display reopens at the batch it starts with now.
  cond->showPage(cond->first(), true);
}

void TTalvexFm1::DoPrintDataClick() {
  if (program_.query.listEmpty()) {
    program_.dialogs.inform("No experiment list");
    return;
  }
  // The print window is opened modal, and only when a list exists.
  program_.printControl()->openModal();
}

void TTalvexFm1::PQuit_BtnClick() {
  // The running match reads this flag and stops, keeping the experiments found so far. The button
  // is hidden so it can be pressed only once.
  program_.query.MatchStopRequested = true;
  pquit_->hide();
}

bool TTalvexFm1::busy() const { return program_.query.busy; }

// Only widgets that this call actually disabled are recorded, so re-enabling restores exactly
// those. Controls that were already disabled for other reasons stay disabled. QPointer skips
// widgets deleted in the meantime, and repeated disabling calls only add to the list.
void TTalvexFm1::setInteractive(bool interactive, std::initializer_list<QWidget*> keep) {
  if (interactive) {
    for (const QPointer<QWidget>& w : disabledWhileBusy_)
      if (w) w->setEnabled(true);
    disabledWhileBusy_.clear();
    return;
  }
  const auto disable = [this](QWidget* w) {
    if (!w || !w->isEnabled()) return;
    w->setEnabled(false);
    disabledWhileBusy_.append(w);
  };
  const auto kept = [&](QWidget* w) { return std::find(keep.begin(), keep.end(), w) != keep.end(); };
  // In Qt a disabled parent disables its children. So a widget holding a kept control is not
  // disabled itself; its other children are disabled instead.
  const auto holdsKept = [&](QWidget* w) {
    return std::any_of(keep.begin(), keep.end(), [w](QWidget* k) { return w->isAncestorOf(k); });
  };
  // Down the branches that lead to a kept control, everything beside them.
  const std::function<void(QWidget*)> disableAround = [&](QWidget* parent) {
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (kept(w)) continue;
      if (holdsKept(w))
        disableAround(w);
      else
        disable(w);
    }
  };
  // Trace for a match, with the message, gauge and Stop kept: the menu bar, the toolbars, the tab
  // bar and five pages are disabled whole. On the experiment list page, which holds the kept
  // three, the hint, the summary and the four command buttons are disabled.
  disable(menuBar());
  for (QToolBar* bar : findChildren<QToolBar*>()) disable(bar);
  disable(pages_->tabBar());
  for (int i = 0; i < pages_->count(); ++i) {
    QWidget* page = pages_->widget(i);
    if (holdsKept(page))
      disableAround(page);
    else
      disable(page);
  }
}

void TTalvexFm1::runSearch(QWidget* abort, const std::function<void()>& search) {
  // The abort flag is cleared first so that an earlier request does not stop this search at once.
  // The abort control is the only control left enabled.
  program_.query.AbortRequested = false;
  setInteractive(false, {abort});
  abort->show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The progress texts a search puts in the summaries ("Ligand specification
  // is being matched for ...") are shown while it runs: each time the search
  // yields to the window, the memos take them.
  QTimer progress;
  connect(&progress, &QTimer::timeout, this, [this] {
    for (auto k : {talvex::spec::ListKind::Ligand, talvex::spec::ListKind::Metal, talvex::spec::ListKind::Reference}) {
      const QString text = platform::fromStored(program_.query.list(k).summaryText);
      QPlainTextEdit* memo = summaryMemo(k);
      if (memo->toPlainText() != text) {
        memo->setPlainText(text);
        memo->repaint();
      }
    }
  });
  progress.start(0);
  search();
  progress.stop();
  QApplication::restoreOverrideCursor();
  abort->hide();
  setInteractive(true);
}

void TTalvexFm1::matchStarted(std::int64_t gaugeMaximum) {
  setInteractive(false, {pquit_, prfGauge_, prfMsg_});
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Example: a maximum of 0 becomes 1, so the range is never empty and gauge never divides by
  // zero. A maximum of 5,000,000,000 becomes 1,000,000,000 so it fits an int.
  prfGauge_->setRange(0, static_cast<int>(std::clamp<std::int64_t>(gaugeMaximum, 1, 1'000'000'000)));
  prfGauge_->setValue(0);
  for (QWidget* w : {static_cast<QWidget*>(prfMsg_), static_cast<QWidget*>(prfGauge_), static_cast<QWidget*>(pquit_)})
    w->show();
}

void TTalvexFm1::gauge(std::int64_t position) {
  // The bar is moved only when the whole percentage changes, which limits repaints to about a
  // hundred. Example with a maximum of 2000 and value 0: position 15 gives 0 percent and no
  // update, while position 20 gives 1 percent and sets 20. Positions beyond the maximum are held
  // at the maximum.
  const int v = static_cast<int>(std::min<std::int64_t>(position, prfGauge_->maximum()));
  if (v * 100LL / prfGauge_->maximum() != prfGauge_->value() * 100LL / prfGauge_->maximum()) prfGauge_->setValue(v);
}

// The text is converted from the stored encoding before being shown.
void TTalvexFm1::matchMessage(std::string_view text) { prfMsg_->setText(platform::fromStored(text)); }

void TTalvexFm1::showProgressText(const QString& text) {
  prfMsg_->setText(text);
  prfMsg_->setVisible(!text.isEmpty());
  // Pending events are processed without user input, so the label paints during the operation
  // while clicks and keys wait.
  if (!text.isEmpty()) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TTalvexFm1::matchEnded() {
  // This undoes matchStarted: it hides the row, restores the cursor and re-enables what was
  // disabled.
  for (QWidget* w : {static_cast<QWidget*>(prfMsg_), static_cast<QWidget*>(prfGauge_), static_cast<QWidget*>(pquit_)})
    w->hide();
  QApplication::restoreOverrideCursor();
  setInteractive(true);
}

void TTalvexFm1::structuresChanged() {
  // The Windows menu item copies the title window's action, caption and visibility alike.
  structures_->setText(program_.structuresAction()->text());
  structures_->setVisible(program_.structuresAction()->isVisible());
}

void TTalvexFm1::BackBtnClick() {
  // The title window cannot be recalled while a match runs.
  if (busy()) return;
  endFirstUse();
  program_.showTitleWindow();
}

void TTalvexFm1::ExitBtnClick() { close(); }

void TTalvexFm1::notepadClick() {
  // The message shows only when the editor could not be started.
  if (!platform::startTextEditor()) program_.dialogs.inform("No text editor could be started (xdg-open is missing).");
}

void TTalvexFm1::calculatorClick() {
  if (!platform::startCalculator())
    program_.dialogs.inform("No calculator was found: install gnome-calculator, kcalc, galculator or xcalc.");
}

void TTalvexFm1::SITBtnClick() {
  // The correction program is optional: nothing is shown when it is absent.
  platform::startProgram(QStringLiteral("ionvar"));
}

void TTalvexFm1::CompareMetsClick() {
  auto& q = program_.query;
  if (!q.database || busy()) return;
  // Refused clears nothing and opens nothing, and Open leaves the pages as they are. Any other
  // start clears the details controls, and ClearedAll also clears the ligand panel. The refresh
  // comes before the comparison window opens, so this window already shows the reduced
  // specification.
  const auto start = talvex::calc::prepareComparison(q, program_.dialogs);
  if (start != talvex::calc::CompareStart::Refused) {
    if (start != talvex::calc::CompareStart::Open) expDet_->clearControls();
    if (start == talvex::calc::CompareStart::ClearedAll) ligands_->allSpecificationsCleared();
  }
  refreshAll();
  if (start != talvex::calc::CompareStart::Refused) program_.compareMetsWindow()->open();
}

void TTalvexFm1::closeEvent(QCloseEvent* event) {
  // Closing waits until the running match has been stopped.
  if (busy()) {
    event->ignore();
    return;
  }
  // Once the program has ended, the close is accepted without asking the exit questions again.
  if (program_.ended()) {
    event->accept();
    return;
  }
  // The title window is shown first, and the exit questions follow. Accepting closes the title
  // window along with this one. Refusing leaves both windows up, through the platform helper.
  program_.openTitleWindow();
  if (program_.exitSequence()) {
    program_.closeTitleWindow();
    event->accept();
  } else {
    event->ignore();
    platform::keepWindowAfterRefusedClose(*this);
  }
}

void TTalvexFm1::changeEvent(QEvent* event) {
  // Only becoming active counts; losing activation changes nothing here.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    setWindowTitle(caption());
    // Every activation brings the pages' buttons and the list commands up to
    // date, and hides progress left by another window (never a running
    // match's own).
    if (!busy()) {
      for (QWidget* w :
           {static_cast<QWidget*>(prfMsg_), static_cast<QWidget*>(prfGauge_), static_cast<QWidget*>(pquit_)})
        w->hide();
      refreshAll();
    }
  }
  QMainWindow::changeEvent(event);
}
