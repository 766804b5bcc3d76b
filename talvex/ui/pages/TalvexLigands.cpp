/*
 * Builds and drives the ligand search panel: three search boxes, the matching method, Search and
 * Abort, and the class or structure choice with its thumbnail, set above a ligand list that
 * belongs to the caller. The panel's state lives in page_. Each handler first copies the box texts
 * into page_ with readBoxes and lets a talvex::spec function decide. It then calls mirror to write
 * page_ back into every control and tell the main window. Keys typed into the boxes pass through
 * boxKey, so the spec rules accept or reject each one before the edit sees it. Right presses and
 * double-clicks on the list open a ligand's details by its 1-based position.
 */
#include "pages/TalvexLigands.h"
#include "kit/HintLabel.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "chemcore/SdfMol.h"
#include "kit/MainLink.h"
#include "kit/StructureThumb.h"
#include "platform/Controls.h"
#include "platform/QtDialogs.h"
#include "kit/QueryProgram.h"
#include "talvex/spec/ClassStructure.h"
#include "talvex/spec/StructureSearch.h"

using talvex::spec::LigandBox;
using talvex::spec::MatchMethod;

namespace {

// The order in which every box is read or written; box(b) indexes boxes_ by the same enum value,
// so each value here needs an edit made in the constructor.
constexpr LigandBox kBoxes[] = {LigandBox::EmpFrm, LigandBox::Name, LigandBox::Cas};

}  // namespace

// The viewport is kept because mouse presses on a list arrive at its viewport rather than at the
// list widget, and eventFilter compares against it.
LigandsPanel::LigandsPanel(QueryProgram& program, MainLink& main, QListWidget& list, QWidget* parent)
    : QWidget(parent), program_(program), main_(main), list_(list), listViewport_(list.viewport()) {
  setObjectName(QStringLiteral("LigandsPanel"));
  // Three compact rows: the boxes on the left; "Method of Matching" and
  // "Search" beside the formula and name, the class choice beside the CAS box.
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setVerticalSpacing(2);  // the list below needs the height more
  const struct {
    LigandBox box;
    const char* name;
    const char* label;
  } rows[] = {{LigandBox::EmpFrm, "sEmpFrm", "Empirical Formula :"},
              {LigandBox::Name, "sName", "Name (short/full):"},
              {LigandBox::Cas, "sCAS", "CAS Number :"}};
  int row = 0;
  for (const auto& r : rows) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(r.name));
    // Each box as wide as its longest entry.
    const int length = talvex::spec::ligandBoxMaxLength(r.box);
    edit->setMaxLength(length);
    // The width is the advance of `length` zero digits plus 12 pixels; a box of length 10 is as
    // wide as ten zeros and 12 pixels more.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(length, QLatin1Char('0'))) + 12);
    // Key presses reach eventFilter and boxKey before the edit handles them.
    edit->installEventFilter(this);
    boxes_[static_cast<std::size_t>(r.box)] = edit;
    auto* label = new QLabel(QString::fromLatin1(r.label), this);
    label->setBuddy(edit);
    layout->addWidget(label, row, 0);
    // The CAS edit is not put in the grid here; it goes into the row built below together with its
    // note, at row 2, column 1.
    if (r.box != LigandBox::Cas) layout->addWidget(edit, row, 1, Qt::AlignLeft);
    ++row;
    // Pasted text keeps only what the box would have taken when typed.
    const LigandBox b = r.box;
    // Qt emits textEdited only for user changes, not for setText, so trimming the text here does
    // not run this lambda again.
    connect(edit, &QLineEdit::textEdited, this, [this, b, edit](const QString& text) {
      const QString kept = platform::fromStored(talvex::spec::ligandBoxText(b, platform::toStored(text)));
      if (kept != text) edit->setText(kept);
      // The trimmed text goes into page_ so that page_ and the box agree.
      readBoxes();
      // Pasted text enables "Search" as typing does.
      if (!kept.isEmpty()) {
        page_.searchEnabled = true;
        search_->setEnabled(true);
        main_.commands().setEnabled(MainCommand::SearchLigands, true);
      }
      main_.updateListButtons(talvex::spec::ListKind::Ligand);
    });
  }
  auto* casRow = new QHBoxLayout;
  casRow->addWidget(box(LigandBox::Cas));
  casMsg_ = hintLabel(QStringLiteral("(not all CAS numbers correct)"), "CAS_msg", this);
  // One line beside the box: folded, the note would take two beside a box one line high.
  casMsg_->setWordWrap(false);
  casRow->addWidget(casMsg_);
  casRow->addStretch(1);
  layout->addLayout(casRow, 2, 1);
  // Column 2 takes the spare width, which keeps the method group and the buttons at the right.
  layout->setColumnStretch(2, 1);

  auto* methods = new QGroupBox(QStringLiteral("Method of Matching"), this);
  methods->setObjectName(QStringLiteral("MatchMethod"));
  auto* methodLayout = new QHBoxLayout(methods);
  methodLayout->setContentsMargins(8, 2, 8, 2);
  method_ = new QButtonGroup(this);
  const std::pair<MatchMethod, const char*> items[] = {
      {MatchMethod::Exact, "Exact"}, {MatchMethod::Start, "Start"}, {MatchMethod::Any, "Any"}};
  for (const auto& [m, caption] : items) {
    auto* radio = new QRadioButton(QString::fromLatin1(caption), methods);
    radio->setObjectName(QStringLiteral("MatchMethod") + QString::fromLatin1(caption));
    // Each button's id is its MatchMethod value, so idClicked and mirror can convert between the
    // two by casting.
    method_->addButton(radio, static_cast<int>(m));
    methodLayout->addWidget(radio);
  }
  // A click stores the method in page_ at once; MatchMethodClick then brings the ligands page
  // forward.
  connect(method_, &QButtonGroup::idClicked, this, [this](int id) {
    page_.matchMethod = static_cast<MatchMethod>(id);
    MatchMethodClick();
  });
  layout->addWidget(methods, 0, 3, 2, 1);

  search_ = new QPushButton(QStringLiteral("Search"), this);
  search_->setObjectName(QStringLiteral("LigDoNew"));
  search_->setEnabled(false);
  abort_ = new QPushButton(QStringLiteral("Abort"), this);
  abort_->setObjectName(QStringLiteral("LQuit_Btn"));
  abort_->setToolTip(QStringLiteral("If you only want a few matching ligands, or\ntime is short, click here !"));
  // Abort starts hidden, and LQuit_BtnClick hides it again after an abort.
  abort_->hide();
  layout->addWidget(abort_, 0, 4, Qt::AlignBottom);
  layout->addWidget(search_, 1, 4);
  auto* classRow = new QHBoxLayout;
  classButton_ = new QPushButton(QStringLiteral("Specify Class/Structure"), this);
  classButton_->setObjectName(QStringLiteral("LigClListSee"));
  classRow->addWidget(classButton_);
  classText_ = new QLineEdit(this);
  classText_->setObjectName(QStringLiteral("LClStrEdit"));
  classText_->setReadOnly(true);
  classText_->setFocusPolicy(Qt::NoFocus);
  classRow->addWidget(classText_, 1);
  layout->addLayout(classRow, 2, 3, 1, 2);

  // The chosen structure; the main window places it beside the summary.
  // Hidden while there is none.
  auto* classPanel = new QFrame(this);
  classPanel->setObjectName(QStringLiteral("StructPanelClass"));
  classPanel->setFrameShape(QFrame::Box);
  auto* classPanelLayout = new QVBoxLayout(classPanel);
  classPanelLayout->setContentsMargins(2, 1, 2, 2);
  classPanelLayout->setSpacing(0);
  auto* structLabel = new QLabel(QString::fromLatin1(talvex::spec::kSpecifiedStructureLabel), classPanel);
  structLabel->setObjectName(QStringLiteral("Struct_Label"));
  QFont small = structLabel->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  structLabel->setFont(small);
  classPanelLayout->addWidget(structLabel, 0, Qt::AlignHCenter);
  classImage_ = new StructureThumb("ImageClass", program_.structureView, classPanel);
  classImage_->setFixedSize(112, 48);
  classPanelLayout->addWidget(classImage_);
  classPanel->hide();
  classPanel_ = classPanel;

  detailsHint_ = hintLabel(QStringLiteral("(double-click, or click right, on any ligand in the list for full details)"),
                           "FullDetailsLabel");
  detailsHint_->hide();
  // The hint sits right above the list it speaks of.
  if (auto* pageLayout = qobject_cast<QVBoxLayout*>(list_.parentWidget()->layout()))
    pageLayout->insertWidget(pageLayout->indexOf(&list_), detailsHint_);

  connect(classButton_, &QPushButton::clicked, this, &LigandsPanel::LigClListSeeClick);
  connect(search_, &QPushButton::clicked, this, &LigandsPanel::LigDoNewClick);
  connect(abort_, &QPushButton::clicked, this, &LigandsPanel::LQuit_BtnClick);
  connect(&list_, &QListWidget::itemDoubleClicked, this, &LigandsPanel::LigListDblClick);
  listViewport_->installEventFilter(this);
}

void LigandsPanel::readBoxes() {
  // Copies every box into page_ in stored form; handlers call this before any spec rule reads
  // page_.
  for (LigandBox b : kBoxes) page_.text(b) = platform::toStored(box(b)->text());
}

// Reads the controls rather than page_, so text not yet copied by readBoxes still counts.
bool LigandsPanel::hasSpecification() const {
  for (LigandBox b : kBoxes)
    if (!box(b)->text().isEmpty()) return true;
  return !page_.ClassCodes.empty();
}

bool LigandsPanel::eventFilter(QObject* watched, QEvent* event) {
  // A right-button press on a line shows its ligand's details and leaves its
  // highlight as it was; the main window answers a press on the empty list.
  if (watched == listViewport_ && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Left and middle presses, and any press while the query holds no ligands, get the usual
    // handling.
    if (mouse->button() != Qt::RightButton || program_.query.ligands.empty())
      return QWidget::eventFilter(watched, event);
    QListWidgetItem* item = list_.itemAt(mouse->position().toPoint());
    // A right press below the last line is swallowed.
    if (!item) return true;
    list_.setCurrentItem(item, QItemSelectionModel::NoUpdate);
    // Rows count from 0, and showDetails counts from 1.
    showDetails(list_.row(item) + 1);
    return true;
  }
  // A key in any of the three boxes goes to boxKey, whose result decides whether the edit receives
  // it.
  if (event->type() == QEvent::KeyPress)
    for (LigandBox b : kBoxes)
      if (watched == box(b)) return boxKey(b, *static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

// Returns true to swallow the key. Enter and rejected keys are swallowed, while accepted keys
// return false so the line edit inserts them itself.
bool LigandsPanel::boxKey(LigandBox b, const QKeyEvent& key) {
  using Kind = platform::TypedKey::Kind;
  const platform::TypedKey typed = platform::typedKey(key);
  const bool enter = typed.kind == Kind::Enter;
  char c = 0;  // a character no box accepts
  if (enter || typed.kind == Kind::Escape || typed.kind == Kind::Backspace)
    c = typed.character;
  else if (typed.kind == Kind::NoText || typed.kind == Kind::Control || typed.withControlOrAlt)
    return false;  // cursor keys, Tab, Delete and shortcuts such as paste act as usual
  else if (typed.kind == Kind::Printable)
    c = typed.character;
  // page_ must hold the current text before ligandBoxKey applies its rule to it.
  readBoxes();
  const bool accepted = talvex::spec::ligandBoxKey(page_, b, c);
  // The rule may turn Search on or off, so the button and the menu command follow page_.
  search_->setEnabled(page_.searchEnabled);
  main_.commands().setEnabled(MainCommand::SearchLigands, page_.searchEnabled);
  // Enter is always swallowed and moves the focus to the control that enterMovesTo names for this
  // box.
  if (enter) {
    switch (talvex::spec::enterMovesTo(b)) {
      case talvex::spec::LigandFocus::EmpFrm: box(LigandBox::EmpFrm)->setFocus(); break;
      case talvex::spec::LigandFocus::Name: box(LigandBox::Name)->setFocus(); break;
      case talvex::spec::LigandFocus::Cas: box(LigandBox::Cas)->setFocus(); break;
      case talvex::spec::LigandFocus::SearchButton: search_->setFocus(); break;
    }
    return true;
  }
  // After Escape the box shows whatever text the rule left in page_ for it.
  if (c == talvex::spec::kEscapeKey) {
    box(b)->setText(platform::fromStored(page_.text(b)));
    main_.updateListButtons(talvex::spec::ListKind::Ligand);
  }
  return !accepted;
}

void LigandsPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Each time the panel is shown, typing starts in the formula box.
  box(LigandBox::EmpFrm)->setFocus();
}

void LigandsPanel::focusSearch() {
  if (search_->isEnabled()) search_->setFocus();
}

void LigandsPanel::LigDoNewClick() {
  auto& q = program_.query;
  // Does nothing while there is no database or a search is running.
  if (!q.database || q.busy) return;
  readBoxes();
  // A drawn structure is searched for in each ligand's stored structure.
  std::unique_ptr<talvex::spec::DatabaseStructureTest> structure;
  // ClassCodes "@" marks a drawn structure; otherwise no structure test is made and the search
  // gets a null pointer.
  if (page_.ClassCodes == "@")
    structure = std::make_unique<talvex::spec::DatabaseStructureTest>(
        program_.structureRecord(), page_.classStructure.bondTypeMatching, &program_.ligandScreen);
  // Every outcome has been shown to the user.
  main_.runSearch(
      abort_, [&] { talvex::spec::LigDoNewClick(q, program_.database, page_, program_.dialogs, {structure.get()}); });
  // The search may have changed page_, so the controls are refreshed from it before the window
  // refreshes.
  mirror();
  main_.refreshAll();
}

void LigandsPanel::LigClListSeeClick() {
  auto& q = program_.query;
  if (!q.database) return;
  readBoxes();
  // The result is dropped; whatever the choice changes is shown later, through
  // classStructureClosed.
  static_cast<void>(talvex::spec::LigClListSeeClick(q, page_, program_.ligandClassStructure()));
}

void LigandsPanel::classStructureClosed() {
  // The thumbnail is redrawn only while the choice asks for the picture to be shown.
  if (page_.classStructure.mainPictureVisible) drawClassPicture();
  mirror();
  main_.refreshAll();
}

void LigandsPanel::structuresSwitched() {
  // With structures switched off they are removed from page_. With them switched on, the picture
  // is drawn only when showStructures reports success.
  if (!program_.state.ShowStructures)
    talvex::spec::omitStructures(page_);
  else if (talvex::spec::showStructures(page_, program_.structureRecord(), program_.dialogs))
    drawClassPicture();
  mirror();
  main_.refreshAll();
}

void LigandsPanel::drawClassPicture() {
  const chemcore::Structure& s = program_.structureRecord().CurrentStructure;
  // A picture is set only for a drawn structure ("@") whose A is positive; otherwise the thumbnail
  // is emptied.
  if (page_.ClassCodes == "@" && s.A > 0)
    classImage_->setStructure(s);
  else
    classImage_->clearStructure();
}

void LigandsPanel::LQuit_BtnClick() {
  // Stops the running search through the spec layer, then hides the button that started it.
  talvex::spec::LQuit_BtnClick(program_.query);
  abort_->hide();
}

void LigandsPanel::MatchMethodClick() { main_.showPage(MainPage::Ligands); }

void LigandsPanel::LigSpecClrClick() {
  auto& q = program_.query;
  if (!q.database || q.busy) return;
  readBoxes();
  static_cast<void>(talvex::spec::LigSpecClrClick(q, page_, program_.dialogs));  // No keeps the list
  mirror();
  main_.refreshAll();
}

void LigandsPanel::hideFullDetailsLabel() {
  // Kept in page_ as well, so a later mirror does not show the hint again.
  page_.fullDetailsLabelVisible = false;
  detailsHint_->hide();
}

void LigandsPanel::allSpecificationsCleared() {
  // The list is empty by now, so the page's clear asks nothing.
  static_cast<void>(talvex::spec::LigSpecClrClick(program_.query, page_, program_.dialogs));
  mirror();
}

void LigandsPanel::mirror() {
  for (LigandBox b : kBoxes) {
    const QString text = platform::fromStored(page_.text(b));
    if (box(b)->text() != text) box(b)->setText(text);
  }
  // No radio button is checked while no method is chosen.
  method_->setExclusive(false);
  for (QAbstractButton* radio : method_->buttons())
    radio->setChecked(method_->id(radio) == static_cast<int>(page_.matchMethod));
  method_->setExclusive(true);
  casMsg_->setVisible(page_.casMsgVisible);
  // The choice's label; nothing while nothing was chosen or put aside.
  const auto& choice = page_.classStructure;
  // The label shows when class codes are set, or when the choice was put aside with no codes.
  classText_->setText(page_.ClassCodes.empty() && !choice.suspended ? QString() : platform::fromStored(choice.label));
  // The thumbnail is emptied first, so the visibility test below hides the panel for anything but
  // a shown "@" structure.
  if (!choice.mainPictureVisible || page_.ClassCodes != "@") classImage_->clearStructure();
  classPanel_->setVisible(choice.mainPictureVisible && classImage_->hasStructure());
  const bool structures = program_.state.ShowStructures;
  // The captions follow the ShowStructures setting: class and structure when it is on, class alone
  // when it is off.
  classButton_->setText(structures ? QStringLiteral("Specify Class/Structure")
                                   : QStringLiteral("Specify Ligand Class"));
  // The menu item may be missing, and then only the button changes.
  if (QAction* item = main_.commands().item(MainCommand::LigandsByClass))
    item->setText(structures ? QStringLiteral("Specify Ligands by Class/Structure")
                             : QStringLiteral("Specify Ligand Class"));
  detailsHint_->setVisible(page_.fullDetailsLabelVisible);
  search_->setEnabled(page_.searchEnabled);
  main_.commands().setEnabled(MainCommand::SearchLigands, page_.searchEnabled);
  main_.updateListButtons(talvex::spec::ListKind::Ligand);
}

void LigandsPanel::showDetails(int position) {
  const auto& ligands = program_.query.ligands;
  // Positions run from 1 to count; with 5 ligands, 0 or 6 shows the no-details message instead.
  if (ligands.empty() || position < 1 || position > ligands.count()) {
    program_.dialogs.inform(talvex::spec::kNoDetailsText);
    return;
  }
  program_.showLigandDetails(ligands.entry(position), talvex::spec::DetailsOrigin::LigandList);
}

void LigandsPanel::LigListDblClick(QListWidgetItem* item) {
  // The click before the double-click changed the line's highlight: undone.
  item->setSelected(!item->isSelected());
  showDetails(list_.row(item) + 1);
}
