/*
 * Shows one table of the database in a read-only grid. The five kind buttons open a BrowseView,
 * and BrowseModel reads its rows on demand in blocks. The order buttons, jump buttons, navigator
 * and locate box move the view's current record; showCurrent then moves the grid's selection to
 * match, and grid clicks move the view back through rowActivated. The syncing_ flag stops that
 * round trip from looping. The popup menu's actions are rebuilt for each kind and order and hand
 * the current record to the program for details, "see constants" or "add to list". databaseClosed
 * and databaseOpened carry the kind and order across a reindex.
 */
#include "pages/BrowsePage.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "kit/MainLink.h"
#include "platform/Controls.h"
#include "platform/QtDialogs.h"
#include "kit/QueryProgram.h"
#include "talvex/db/Tables.h"
#include "xbase/Table.h"

using talvex::browse::BrowseKind;
using talvex::browse::BrowseView;
using talvex::browse::Jump;
using talvex::browse::NavigatorButton;

namespace {

// Index i is the button for BrowseKind value i, because the constructor opens
// static_cast<BrowseKind>(i), so both arrays follow the enum's order.
const char* const kKindButtons[] = {"BrwsExpt", "BrwsLig", "BrwsMet", "BrwsRef", "BrwsAuth"};
const char* const kKindCaptions[] = {"Browse Experiments", "Browse Ligands", "Browse Metals", "Browse References",
                                     "Browse Authors"};

const char* const kNextLigandHint = "Click here to move to next ligand";
const char* const kNextMetalHint = "Click here to move to next metal";
const char* const kYearUpHint = "Click here to move up to following year";
const char* const kYearDownHint = "Click here to move down to previous year";

// Any caption other than the four jump captions, including an empty one, gives an empty tooltip.
QString hintFor(const std::string& caption) {
  if (caption == "Next Ligand") return QString::fromLatin1(kNextLigandHint);
  if (caption == "Next Metal") return QString::fromLatin1(kNextMetalHint);
  if (caption == "Year Up") return QString::fromLatin1(kYearUpHint);
  if (caption == "Year Down") return QString::fromLatin1(kYearDownHint);
  return {};
}

// Every caption that is not one of the first three maps to YearDown, so only the captions the view
// offers for its jump buttons should reach this.
Jump jumpFor(const std::string& caption) {
  if (caption == "Next Ligand") return Jump::NextLigand;
  if (caption == "Next Metal") return Jump::NextMetal;
  if (caption == "Year Up") return Jump::YearUp;
  return Jump::YearDown;
}

// The help text that openKind shows the first time each kind is opened; the ligand text depends on
// whether structures can be shown.
std::string tipFor(BrowseKind kind, bool showStructures) {
  switch (kind) {
    case BrowseKind::Experiments:
      return "Double-click on any record in the grid to see the detailed display of data for that experiment\r\n"
             " or click right on any record for a menu with the same option\r\n\r\n"
             "Field widths may be adjusted by dragging the column headings";
    case BrowseKind::Ligands:
      return std::string(
                 showStructures
                     ? "Double-click on any record in the grid to see ligand details and structure"
                     : "Double-click on any record in the grid to see ligand details (structures not available)") +
             "\r\n or click right on any record to see a menu of ligand options\r\n\r\n"
             "Ligand field widths may be adjusted by dragging the column headings";
    case BrowseKind::Metals: return "Click right on any metal in the grid to see a menu of metal options";
    case BrowseKind::References:
      return "Click right on any record in the grid to see a menu of reference options\r\n\r\n"
             "Reference field widths may be adjusted by dragging the column headings";
    case BrowseKind::Authors: return "Author field widths may be adjusted by dragging the column headings";
  }
  return {};
}

}  // namespace

BrowseModel::BrowseModel(BrowseView& view, QObject* parent) : QAbstractTableModel(parent), view_(view) {}

// The reset makes the grid ask again for row and column counts, and cacheStart_ = -1 forces the
// next data() call to fetch a fresh block.
void BrowseModel::reload() {
  beginResetModel();
  cacheStart_ = -1;
  cache_.clear();
  endResetModel();
}

// The table is flat, and a closed view reports no rows and no columns.
int BrowseModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !view_.isOpen() ? 0 : view_.rowCount();
}

int BrowseModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !view_.isOpen() ? 0 : static_cast<int>(view_.columns().size());
}

// Rows are fetched in aligned blocks of kBlock. For example, row 130 sets cacheStart_ to 128 and
// reads rows 128 to 191, so the grid's later requests in that range cost no reads. A short block
// near the end of the table leaves r out of range, and the cell is empty.
QVariant BrowseModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const int row = index.row();
  if (cacheStart_ < 0 || row < cacheStart_ || row >= cacheStart_ + static_cast<int>(cache_.size())) {
    cacheStart_ = row - row % kBlock;
    cache_ = view_.rows(cacheStart_, kBlock);
  }
  const std::size_t r = static_cast<std::size_t>(row - cacheStart_);
  if (r >= cache_.size() || static_cast<std::size_t>(index.column()) >= cache_[r].size()) return {};
  return platform::fromStored(cache_[r][static_cast<std::size_t>(index.column())]);
}

// The vertical header shows no row numbers; column titles come from the view's current columns.
QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return {};
  const auto& columns = view_.columns();
  if (section < 0 || section >= static_cast<int>(columns.size())) return {};
  return QString::fromStdString(columns[static_cast<std::size_t>(section)].title);
}

BrowsePage::BrowsePage(QueryProgram& program, QWidget* parent)
    : QWidget(parent), program_(program), view_(program.state) {
  setObjectName(QStringLiteral("Browse"));
  auto* layout = new QVBoxLayout(this);
  auto* kindRow = new QHBoxLayout;
  // Button i opens kind i; the lambda captures i by value.
  for (int i = 0; i < 5; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(kKindCaptions[i]), this);
    b->setObjectName(QString::fromLatin1(kKindButtons[i]));
    connect(b, &QPushButton::clicked, this, [this, i] { openKind(static_cast<BrowseKind>(i)); });
    kindRow->addWidget(b);
    kinds_[i] = b;
  }
  kindRow->addStretch(1);
  layout->addLayout(kindRow);

  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("Panel3"));
  auto* controls = new QHBoxLayout(panel_);
  controls->setContentsMargins(0, 0, 0, 0);
  navigator_ = new QWidget(panel_);
  navigator_->setObjectName(QStringLiteral("BrwsNavigator"));
  navigator_->setToolTip(
      QStringLiteral("Clicking on next/prior buttons will move proportionally about one percent of the data file"));
  auto* nav = new QHBoxLayout(navigator_);
  nav->setContentsMargins(0, 0, 0, 0);
  nav->setSpacing(0);
  const struct {
    const char* name;
    const char* caption;
    NavigatorButton button;
  } navButtons[] = {{"First", "|<", NavigatorButton::First},
                    {"Prior", "<", NavigatorButton::Prior},
                    {"Next", ">", NavigatorButton::Next},
                    {"Last", ">|", NavigatorButton::Last}};
  for (const auto& n : navButtons) {
    auto* b = new QToolButton(navigator_);
    b->setText(QString::fromLatin1(n.caption));
    b->setObjectName(QString::fromLatin1(n.name));
    b->setToolTip(QString::fromLatin1(n.name));
    // Every navigator button is wide enough for its widest caption, ">|".
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral(">|")) + 16);
    // The button is copied out because navButtons is local to the constructor and the lambda
    // outlives it.
    const NavigatorButton button = n.button;
    connect(b, &QToolButton::clicked, this, [this, button] { navigate(button); });
    nav->addWidget(b);
  }
  controls->addWidget(navigator_);
  nextL_ = new QPushButton(panel_);
  nextL_->setObjectName(QStringLiteral("NextL"));
  connect(nextL_, &QPushButton::clicked, this, &BrowsePage::NextLClick);
  nextM_ = new QPushButton(panel_);
  nextM_->setObjectName(QStringLiteral("NextM"));
  connect(nextM_, &QPushButton::clicked, this, &BrowsePage::NextMClick);
  controls->addWidget(nextL_);
  controls->addWidget(nextM_);
  nextTxt_ = new QLabel(QStringLiteral("Locate  "), panel_);
  nextTxt_->setObjectName(QStringLiteral("NextTxt"));
  // The label keeps its whole text however narrow the window.
  nextTxt_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  controls->addWidget(nextTxt_);
  nextN_ = new QLineEdit(panel_);
  nextN_->setObjectName(QStringLiteral("NextN"));
  nextN_->setToolTip(QStringLiteral("Type (up to) 4 characters and press Enter"));
  // The box is five wide characters plus padding, enough for the four characters the tooltip
  // allows.
  nextN_->setFixedWidth(nextN_->fontMetrics().horizontalAdvance(QStringLiteral("WWWWW")) + 12);
  // Key presses in the locate box go through eventFilter first, which filters them and handles
  // Enter and Escape.
  nextN_->installEventFilter(this);
  controls->addWidget(nextN_);
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(panel_);
    b->setObjectName(QStringLiteral("Order%1").arg(i + 1));
    b->setToolTip(QStringLiteral("Change order of data being browsed"));
    // Order buttons carry orders 1 to 3.
    connect(b, &QPushButton::clicked, this, [this, i] { selectOrder(i + 1); });
    controls->addWidget(b);
    orders_[i] = b;
  }
  controls->addStretch(1);
  layout->addWidget(panel_);

  model_ = new BrowseModel(view_, this);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("BrwsExpGrid"));
  grid_->setModel(model_);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
  grid_->verticalHeader()->setFixedWidth(12);  // the indicator column
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  // A user's move of the current row moves the view to that position. Moves made by showCurrent
  // set syncing_ and are ignored, so they do not seek the view again.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    if (!syncing_ && current.isValid()) rowActivated(current.row());
  });
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    rowActivated(index.row());
    BrwsExpGridDblClick();
  });
  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("BrowsePopupMenu"));
  // The actions start with no text; BrowsePopupMenuPopup fills and shows them for the kind and
  // order in use.
  showDetails_ = popup_->addAction(QString(), this, &BrowsePage::BrowsePopupShowDetailsClick);
  showDetails_->setObjectName(QStringLiteral("BrowsePopupShowDetails"));
  matchSpec_ = popup_->addAction(QString(), this, &BrowsePage::BrowsePopupMatchSpecClick);
  matchSpec_->setObjectName(QStringLiteral("BrowsePopupMatchSpec"));
  addToList_ = popup_->addAction(QString(), this, &BrowsePage::BrowsePopupAddToListClick);
  addToList_->setObjectName(QStringLiteral("BrowsePopupAddToList"));
  // The clicked row is selected and made the view's record before the menu is built, so the
  // actions act on that record.
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = grid_->indexAt(at);
    if (!index.isValid()) return;
    grid_->selectRow(index.row());
    rowActivated(index.row());
    BrowsePopupMenuPopup();
    // A menu with no item shown (authors, publications) does not open.
    const QList<QAction*> items = popup_->actions();
    if (std::any_of(items.begin(), items.end(), [](const QAction* a) { return a->isVisible(); }))
      popup_->popup(grid_->viewport()->mapToGlobal(at));
  });
  layout->addWidget(grid_, 1);

  auto* memo = new QPlainTextEdit(this);
  memo->setObjectName(QStringLiteral("Memo1"));
  memo->setReadOnly(true);
  // The memo is held to about four lines of text.
  memo->setMaximumHeight(memo->fontMetrics().height() * 4 + 12);
  layout->addWidget(memo);

  // Before the first kind is chosen only the kind buttons and the help show.
  panel_->hide();
  grid_->hide();
  // Only the full edition shows the References and Authors kinds; openKind refuses any kind whose
  // button is hidden.
  const bool full = program_.state.Edition == talvex::db::Edition::Full;
  kinds_[3]->setVisible(full);
  kinds_[4]->setVisible(full);
  // The mini edition spreads its three kind buttons 200 pixels apart.
  if (!full)
    for (int i = 0; i < 3; ++i) kinds_[i]->setMinimumWidth(200 - kindRow->spacing());
}

// Nothing happens without an open database or for a hidden kind. If the open fails, the model is
// reloaded so the grid matches whatever the view now holds. On success, this kind's button and
// main-window command are disabled and the others enabled. The help tip shows once per kind for
// the life of the page.
void BrowsePage::openKind(BrowseKind kind) {
  const int k = static_cast<int>(kind);
  if (!program_.query.database || kinds_[k]->isHidden()) return;
  BrowseExit();
  settled_ = false;
  nextN_->clear();
  std::string error;
  if (!view_.openKind(kind, error)) {
    model_->reload();
    program_.dialogs.inform(error, platform::Severity::Error);
    return;
  }
  for (int i = 0; i < 5; ++i) kinds_[i]->setEnabled(i != k);
  if (auto* main = program_.mainLink()) {
    for (int i = 0; i < 5; ++i)
      main->commands().setEnabled(browseCommand(static_cast<talvex::browse::BrowseKind>(i)), i != k);
  }
  panel_->show();
  grid_->show();
  applyOrderControls();
  settled_ = true;
  if (!tipShown_[k]) {
    tipShown_[k] = true;
    program_.dialogs.inform(tipFor(kind, program_.state.ShowStructures));
  }
}

// The controls are refreshed even when the switch fails, so they show whatever order the view
// reports.
void BrowsePage::selectOrder(int order) {
  if (!view_.isOpen()) return;
  settled_ = false;
  std::string error;
  const bool ok = view_.selectOrder(order, error);
  applyOrderControls();
  settled_ = true;
  if (!ok) program_.dialogs.inform(error, platform::Severity::Error);
}

// An order button shows only while the view has an order and that order exists for the edition and
// kind, and the button for the current order is disabled. The jump buttons show only when the view
// gives them a caption, and the locate box hides for metals. The grid is then reloaded, column
// widths are set and the current record is shown.
void BrowsePage::applyOrderControls() {
  const auto e = program_.state.Edition;
  const BrowseKind kind = view_.kind();
  const int order = view_.order();
  const auto& info = view_.info();
  for (int i = 0; i < 3; ++i) {
    const bool exists = order > 0 && talvex::browse::orderExists(e, kind, i + 1);
    orders_[i]->setVisible(exists);
    if (!exists) continue;
    const auto other = talvex::browse::orderInfo(e, program_.state.StructuresAvailable, kind, i + 1);
    orders_[i]->setText(QString::fromStdString(other.caption));
    bool enabled = i + 1 != order;
    // The References kind's third order also needs the publications table file in the database
    // directory.
    if (kind == BrowseKind::References && i == 2) {
      // The publications table, its name in any letter case.
      enabled = enabled && talvex::browse::orderExists(e, kind, 3) &&
                xbase::fileExists(program_.state.DatabaseDir + talvex::db::kPublicationsTableFile);
    }
    orders_[i]->setEnabled(enabled);
  }
  nextL_->setVisible(!info.nextL.empty());
  nextL_->setText(QString::fromStdString(info.nextL));
  nextL_->setToolTip(hintFor(info.nextL));
  nextM_->setVisible(!info.nextM.empty());
  nextM_->setText(QString::fromStdString(info.nextM));
  nextM_->setToolTip(hintFor(info.nextM));
  const bool locate = kind != BrowseKind::Metals;
  nextTxt_->setVisible(locate);
  nextN_->setVisible(locate);
  // An empty label from the view leaves the previous text in place.
  if (!info.locateLabel.empty()) nextTxt_->setText(QString::fromStdString(info.locateLabel));
  nextTxt_->setMinimumWidth(nextTxt_->fontMetrics().horizontalAdvance(nextTxt_->text()) + 8);
  model_->reload();
  // Each column at its design width, or wider where its title needs it.
  const QFontMetrics titles(grid_->horizontalHeader()->font());
  for (std::size_t c = 0; c < view_.columns().size(); ++c) {
    const auto& column = view_.columns()[c];
    const int title = titles.horizontalAdvance(QString::fromStdString(column.title)) + 20;
    grid_->setColumnWidth(static_cast<int>(c), std::max(column.width, title));
  }
  showCurrent();
}

// The locate box shows the view's text for the current record. syncing_ stops the grid's
// current-row signal from seeking the view while the grid is moved to the view's row. With no row,
// the selection is cleared.
void BrowsePage::showCurrent() {
  if (kindIsLocatable()) nextN_->setText(platform::fromStored(view_.followText()));
  const int row = currentRow();
  syncing_ = true;
  if (row >= 0) {
    const QModelIndex index = model_->index(row, 0);
    grid_->setCurrentIndex(index);
    grid_->selectRow(row);
    grid_->scrollTo(index, QAbstractItemView::PositionAtTop);
  } else {
    grid_->clearSelection();
  }
  syncing_ = false;
}

bool BrowsePage::kindIsLocatable() const { return view_.isOpen() && view_.kind() != BrowseKind::Metals; }

// The view's position in the current order is also its grid row.
int BrowsePage::currentRow() const { return view_.isOpen() ? view_.position() : -1; }

// Rows outside the view are ignored. The grid already shows the row, so only the view and the
// locate box are updated.
void BrowsePage::rowActivated(int row) {
  if (!view_.isOpen() || row < 0 || row >= view_.rowCount()) return;
  view_.goPosition(row);
  if (kindIsLocatable()) nextN_->setText(platform::fromStored(view_.followText()));
}

// The button's caption chooses the jump; the grid follows only when the view reports a move.
void BrowsePage::NextLClick() {
  if (view_.jump(jumpFor(view_.info().nextL))) showCurrent();
}

void BrowsePage::NextMClick() {
  if (view_.jump(jumpFor(view_.info().nextM))) showCurrent();
}

void BrowsePage::navigate(NavigatorButton button) {
  if (!view_.isOpen()) return;
  view_.navigate(button);
  showCurrent();
}

// Enter in the locate box: the view looks up the typed text and may return a message to show. If
// the record did not change, showCurrent would replace the box with the record's follow text, so
// the returned box text is written again afterwards to keep it shown.
void BrowsePage::locate() {
  if (!view_.isOpen()) return;
  const std::int32_t before = view_.recNo();
  const auto result = view_.enter(platform::toStored(nextN_->text()));
  if (!result.message.empty()) program_.dialogs.inform(result.message);
  if (view_.recNo() != before) {
    showCurrent();
  } else {
    nextN_->setText(platform::fromStored(result.box));
    showCurrent();
    nextN_->setText(platform::fromStored(result.box));
  }
}

// Returning true swallows a key. Keys without text, and Control or Alt shortcuts, reach the line
// edit as usual. A character the view does not accept after the current text is swallowed. Enter
// runs locate(), Escape puts back the view's escape text, and any other accepted character is
// typed normally.
bool BrowsePage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == nextN_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const platform::TypedKey typed = platform::typedKey(*key);
    // Cursor keys and the like, and shortcuts such as paste, act as usual.
    if (typed.kind == platform::TypedKey::Kind::NoText || typed.withControlOrAlt) return false;
    const char c = typed.character;
    if (c == 0 || !BrowseView::acceptsKey(c, platform::toStored(nextN_->text()))) return true;
    if (c == talvex::browse::kEnterKey) {
      locate();
      return true;
    }
    if (c == talvex::browse::kEscapeKey) {
      nextN_->setText(platform::fromStored(view_.escapeText()));
      return true;
    }
    return false;
  }
  return QWidget::eventFilter(watched, event);
}

// Every action is hidden and blanked first, so nothing stays from the last kind. Authors, and
// references in order 3, add no action, and the context-menu handler then does not open the menu.
void BrowsePage::BrowsePopupMenuPopup() {
  for (QAction* a : {showDetails_, matchSpec_, addToList_}) {
    a->setText(QString());
    a->setVisible(false);
  }
  if (!view_.isOpen()) return;
  const auto show = [](QAction* a, const char* caption) {
    a->setText(QString::fromLatin1(caption));
    a->setVisible(true);
  };
  switch (view_.kind()) {
    case BrowseKind::Experiments: show(showDetails_, "Show Experiment Details"); break;
    case BrowseKind::Ligands:
      show(showDetails_, "Show ligand details");
      show(matchSpec_, "See constants for this ligand");
      show(addToList_, "Add ligand to ligand list");
      break;
    case BrowseKind::Metals:
      show(matchSpec_, "See constants for this metal");
      show(addToList_, "Add metal to metal list");
      break;
    case BrowseKind::References:
      if (view_.order() != 3) {
        show(matchSpec_, "See constants for this reference");
        show(addToList_, "Add reference to reference list");
      }
      break;
    case BrowseKind::Authors: break;
  }
}

// Double-clicking acts like Show Details, which only does something for experiments and ligands.
void BrowsePage::BrwsExpGridDblClick() { BrowsePopupShowDetailsClick(); }

// Nothing happens while the view is at its end. The experiment display is given a callback that
// returns to this page.
void BrowsePage::BrowsePopupShowDetailsClick() {
  if (!view_.isOpen() || view_.eof()) return;
  if (view_.kind() == BrowseKind::Experiments) {
    program_.showBrowsedExperiment(view_.recNo(), [this] { EnterBrowseTabClick(); });
  } else if (view_.kind() == BrowseKind::Ligands) {
    // The program's ligand table goes to the browsed ligand and stays there.
    const std::int32_t record = view_.recNo();
    program_.database.ligands.go(record);
    program_.showLigandDetails(record, talvex::spec::DetailsOrigin::Browse);
  }
}

// Only kinds and orders that have a list can add to one. endFirstUse runs before the change and
// refreshAll after it, and the page comes back to the front.
void BrowsePage::BrowsePopupAddToListClick() {
  if (!view_.isOpen() || view_.eof() || !talvex::browse::listKindOf(view_.kind(), view_.order())) return;
  if (auto* main = program_.mainLink()) main->endFirstUse();
  talvex::browse::addToList(program_.query, view_.kind(), view_.order(), view_.recNo(), program_.dialogs);
  if (auto* main = program_.mainLink()) main->refreshAll();
  EnterBrowseTabClick();
}

// seeConstants puts the current list aside in saved_. A cancel leaves the page as it is, and no
// constants brings the browse page back. Otherwise the condensed display opens, and its closing
// callback restores the saved list through condensedClosed.
void BrowsePage::BrowsePopupMatchSpecClick() {
  if (!view_.isOpen() || view_.eof()) return;
  const auto listKind = talvex::browse::listKindOf(view_.kind(), view_.order());
  if (!listKind) return;
  if (MainLink* main = program_.mainLink()) main->endFirstUse();
  const auto result = talvex::browse::seeConstants(program_.query, view_.kind(), view_.order(), view_.recNo(),
                                                   program_.dialogs, saved_);
  MainLink* main = program_.mainLink();
  if (main) main->refreshAll();
  if (result == talvex::browse::SeeConstantsResult::Cancelled) return;
  if (result == talvex::browse::SeeConstantsResult::NoConstants) {
    EnterBrowseTabClick();
    return;
  }
  program_.showCondensedForBrowse(*listKind, [this](talvex::spec::ListKind kind) { condensedClosed(kind); });
  if (main) main->refreshAll();
}

// The list put aside by "see constants" goes back, and saved_ is emptied so it is restored only
// once.
void BrowsePage::condensedClosed(talvex::spec::ListKind kind) {
  talvex::browse::restoreSavedList(program_.query, kind, saved_, program_.dialogs);
  saved_.reset();
  if (auto* main = program_.mainLink()) main->refreshAll();
  EnterBrowseTabClick();
}

// The kind and order are read before close(), which would lose them, and the reload leaves the
// grid empty.
void BrowsePage::databaseClosed() {
  if (!view_.isOpen()) return;
  BrowseExit();
  reopen_ = {view_.kind(), view_.order()};
  view_.close();
  model_->reload();
}

// reopen_ is cleared first, so a failed open is not retried. openKind opens the kind at its own
// order, and selectOrder then moves to the remembered one if that differs.
void BrowsePage::databaseOpened() {
  if (!reopen_) return;
  const auto [kind, order] = *reopen_;
  reopen_.reset();
  openKind(kind);
  if (view_.isOpen() && order != view_.order()) selectOrder(order);
}

void BrowsePage::BrowseExit() {
  // The browse full display is made by this page: leaving the page hides it.
  program_.hideBrowsedExperiment();
}

// Focus goes to the grid after the page switch so the keyboard works in it at once.
void BrowsePage::EnterBrowseTabClick() {
  if (auto* main = program_.mainLink()) main->showPage(MainPage::Browse);
  grid_->setFocus();
}
