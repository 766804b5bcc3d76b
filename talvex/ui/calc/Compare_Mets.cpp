/*
 * Shows a modal window in which the user picks an output kind, a medium, a constant and two metal
 * ions, then runs calc::runComparison on the open query. The three radio groups give their checked
 * ids to the click handlers, which cast them into choices_, and the texts that calc derives from
 * choices_ fill the labels. open() calls FormShow() before the window is shown: it sets defaults,
 * fills both metal lists on the first call once a database is open, and sets Go's state. During a
 * run, running_ hides the choices and disables Go, and Abort and Cancel only set flags in stop_,
 * which is passed to the run; the window itself receives gauge and status updates. Once the run
 * ends, results go to the clipboard, the main window is refreshed, and the window closes, except
 * after Failed or SameMetals, when it is reset and stays open.
 */
#include "calc/Compare_Mets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "kit/MainLink.h"
#include "platform/Controls.h"
#include "platform/Desktop.h"
#include "platform/QtDialogs.h"
#include "kit/QueryProgram.h"
#include "talvex/display/RecordTexts.h"
#include "talvex/match/Prf_Code.h"

namespace calc = talvex::calc;

namespace {

// Every text from calc and from the database goes through this conversion before a widget shows
// it.
QString qs(std::string_view s) { return platform::fromStored(s); }

// The window's design size before the screen factor.
constexpr int kDesignWidth = 640, kDesignHeight = 560;

const char* const kNote =
    "To compare constants :\n"
    "  1  choose the output: RATIOS of the constants reported in one reference for both metal ions, "
    "only the RATIOS > 1.00, or the ligands with HIGHER constants for metal 1 than for metal 2;\n"
    "  2  for HIGHER, choose the medium;\n"
    "  3  choose the constant (K1, K2 or Beta2);\n"
    "  4  click a metal ion in each list, then Go.\n"
    "A ligand list made before restricts the comparison to its ligands. The results go to the clipboard, "
    "and the experiments found become the experiment list.";

// Buttons get ids 0, 1, 2 … in the order of items, and their object names are the group name plus
// that id. The click handlers cast those ids straight to calc enums, so the order of items must
// follow the enum order.
QGroupBox* radioGroup(QWidget* parent, const char* name, const char* title, std::initializer_list<const char*> items,
                      QButtonGroup*& buttons) {
  auto* box = new QGroupBox(QString::fromLatin1(title), parent);
  box->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(6, 2, 6, 4);
  layout->setSpacing(1);
  buttons = new QButtonGroup(box);
  int id = 0;
  for (const char* item : items) {
    auto* b = new QRadioButton(QString::fromLatin1(item), box);
    b->setObjectName(QString::fromLatin1(name) + QString::number(id));
    buttons->addButton(b, id++);
    layout->addWidget(b);
  }
  return box;
}

QListWidget* metalList(QWidget* parent, const char* name) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  // Three columns of names, in metal-number order (never sorted: the row is the metal number).
  list->setSortingEnabled(false);
  list->setFlow(QListView::TopToBottom);
  list->setWrapping(true);
  list->setResizeMode(QListView::Adjust);
  // Only one metal can be chosen in each list.
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

}  // namespace

TCompareMets::TCompareMets(QueryProgram& program) : program_(program) {
  setObjectName(QStringLiteral("CompareMets"));
  setWindowFlag(Qt::Window);
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(qs(calc::kCaption));

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(8, 6, 8, 8);
  root->setSpacing(5);

  explain_ = new QLabel(this);
  explain_->setObjectName(QStringLiteral("ExplainLabel"));
  explain_->setWordWrap(true);
  QFont bold = font();
  bold.setBold(true);
  explain_->setFont(bold);
  root->addWidget(explain_);

  // buildChoices creates the button groups that the connect calls below rely on, so it has to run
  // before them.
  root->addLayout(buildChoices());
  // The texts the choices show.
  outputLabel_ = new QLabel(this);
  outputLabel_->setObjectName(QStringLiteral("OutputLabel"));
  outputLabel_->setWordWrap(true);
  constantLabel_ = new QLabel(this);
  constantLabel_->setObjectName(QStringLiteral("ConstantLabel"));
  mediumLabel_ = new QLabel(this);
  mediumLabel_->setObjectName(QStringLiteral("MediumLabel"));
  // The medium label keeps its space when hidden, so the constant label beside it does not shift
  // when the output changes.
  QSizePolicy keepLabel = mediumLabel_->sizePolicy();
  keepLabel.setRetainSizeWhenHidden(true);
  mediumLabel_->setSizePolicy(keepLabel);
  root->addWidget(outputLabel_);
  auto* selected = new QHBoxLayout;
  selected->addWidget(mediumLabel_);
  selected->addSpacing(20);
  selected->addWidget(constantLabel_);
  selected->addStretch(1);
  root->addLayout(selected);

  root->addLayout(buildMetalLists(bold), 1);

  statusText_ = new QLabel(this);
  statusText_->setObjectName(QStringLiteral("StatusText"));
  statusText_->setWordWrap(true);
  root->addWidget(statusText_);
  gauge_ = new QProgressBar(this);
  gauge_->setObjectName(QStringLiteral("ProgressGauge"));
  gauge_->hide();
  root->addWidget(gauge_);

  root->addLayout(buildButtons());

  // The clicked id is ignored, and each handler reads checkedId from its group.
  connect(outputButtons_, &QButtonGroup::idClicked, this, [this] { SelectOutputClick(); });
  connect(mediumButtons_, &QButtonGroup::idClicked, this, [this] { SelectMediumClick(); });
  connect(constantButtons_, &QButtonGroup::idClicked, this, [this] { ChooseConstantClick(); });
  // A double click selects the same way a single click does.
  connect(metList1_, &QListWidget::itemClicked, this, &TCompareMets::MetList1Click);
  connect(metList1_, &QListWidget::itemDoubleClicked, this, &TCompareMets::MetList1Click);
  connect(metList2_, &QListWidget::itemClicked, this, &TCompareMets::MetList2Click);
  connect(metList2_, &QListWidget::itemDoubleClicked, this, &TCompareMets::MetList2Click);

  FormCreate();
}

// The three choices beside the note.
QBoxLayout* TCompareMets::buildChoices() {
  auto* choicesRow = new QHBoxLayout;
  selectOutput_ = radioGroup(this, "SelectOutput", "Output",
                             {calc::kOutputItems[0], calc::kOutputItems[1], calc::kOutputItems[2]}, outputButtons_);
  selectMedium_ =
      radioGroup(this, "SelectMedium", "Medium", {calc::kMediumItems[0], calc::kMediumItems[1]}, mediumButtons_);
  chooseConstant_ =
      radioGroup(this, "ChooseConstant", "Constant",
                 {calc::kConstantItems[0], calc::kConstantItems[1], calc::kConstantItems[2]}, constantButtons_);
  auto* groups = new QVBoxLayout;
  groups->setSpacing(3);
  groups->addWidget(selectOutput_);
  // The medium group keeps its place while hidden (the ratio outputs), so that nothing moves.
  for (QWidget* w : {static_cast<QWidget*>(selectMedium_), static_cast<QWidget*>(chooseConstant_)}) {
    QSizePolicy keep = w->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    w->setSizePolicy(keep);
  }
  auto* lower = new QHBoxLayout;
  lower->addWidget(selectMedium_);
  lower->addWidget(chooseConstant_);
  groups->addLayout(lower);
  choicesRow->addLayout(groups);
  note_ = new QPlainTextEdit(QString::fromLatin1(kNote), this);
  note_->setObjectName(QStringLiteral("NoteMemo"));
  note_->setReadOnly(true);
  note_->setFrameShape(QFrame::NoFrame);
  QPalette notePalette = note_->palette();
  // The note's background takes the window colour, so the read-only text reads like a label.
  notePalette.setColor(QPalette::Base, palette().color(QPalette::Window));
  note_->setPalette(notePalette);
  QFont small = font();
  // The note is one point smaller than the window's font.
  small.setPointSizeF(font().pointSizeF() - 1);
  note_->setFont(small);
  choicesRow->addWidget(note_, 1);
  return choicesRow;
}

// The two metal lists under their captions.
QGridLayout* TCompareMets::buildMetalLists(const QFont& bold) {
  auto* lists = new QGridLayout;
  lists->setHorizontalSpacing(10);
  metal1Label_ = new QLabel(QStringLiteral("Metal 1"), this);
  metal1Label_->setObjectName(QStringLiteral("Metal1Label"));
  metal2Label_ = new QLabel(QStringLiteral("Metal 2"), this);
  metal2Label_->setObjectName(QStringLiteral("Metal2Label"));
  metal1Label_->setFont(bold);
  metal2Label_->setFont(bold);
  metList1_ = metalList(this, "MetList1");
  metList2_ = metalList(this, "MetList2");
  lists->addWidget(metal1Label_, 0, 0);
  lists->addWidget(metal2Label_, 0, 1);
  lists->addWidget(metList1_, 1, 0);
  lists->addWidget(metList2_, 1, 1);
  lists->setRowStretch(1, 1);
  return lists;
}

// Go, Abort, Cancel and Help.
QBoxLayout* TCompareMets::buildButtons() {
  auto* buttons = new QHBoxLayout;
  // Each button is created through platform::namedButton with its handler, then given a theme
  // icon.
  const auto button = [this](const char* name, const char* text, const char* icon, void (TCompareMets::*handler)()) {
    auto* b = platform::namedButton(this, name, QString::fromLatin1(text), handler);
    b->setIcon(platform::themeIcon(QString::fromLatin1(icon)));
    return b;
  };
  go_ = button("BitBtnGo", "Go", "media-playback-start", &TCompareMets::BitBtnGoClick);
  abort_ = button("BitBtnAbort", "Abort", "process-stop", &TCompareMets::BitBtnAbortClick);
  cancel_ = button("BitBtnCancel", "Cancel", "window-close", &TCompareMets::BitBtnCancelClick);
  help_ = button("BitBtnHelp", "Help", "help-browser", &TCompareMets::BitBtnHelpClick);
  buttons->addStretch(1);
  for (QPushButton* b : {go_, abort_, cancel_, help_}) buttons->addWidget(b);
  return buttons;
}

void TCompareMets::FormCreate() {
  const double factor = platform::screenFactor();
  // A factor of 1.5, for example, gives 960 × 840.
  resize(static_cast<int>(kDesignWidth * factor), static_cast<int>(kDesignHeight * factor));
}

void TCompareMets::open() {
  // Resetting happens before show(), so the window never appears with the state of an earlier run.
  FormShow();
  show();
  raise();
  activateWindow();
}

void TCompareMets::FormShow() {
  explain_->show();
  statusText_->setText(qs(calc::kOpeningStatusText));
  // Groups that already have a button checked keep it, so choices carry over from one opening to
  // the next.
  if (!mediumButtons_->checkedButton()) mediumButtons_->button(0)->setChecked(true);
  if (!constantButtons_->checkedButton()) constantButtons_->button(0)->setChecked(true);
  if (!outputButtons_->checkedButton()) outputButtons_->button(0)->setChecked(true);
  // Running the handlers brings choices_ and the labels in line with the buttons. The output
  // handler must run before showChoices(true), which reads choices_.output.
  SelectMediumClick();
  ChooseConstantClick();
  SelectOutputClick();
  showChoices(true);
  metal1Label_->setText(QStringLiteral("Metal 1"));
  metal2Label_->setText(QStringLiteral("Metal 2"));
  abort_->setEnabled(false);
  cancel_->setEnabled(true);
  help_->setEnabled(true);
  gauge_->hide();
  // Lists are filled only while a database is open, and only once, because filled_ stays set
  // afterwards. The metal choice is cleared only when the lists are filled.
  if (!filled_ && program_.query.database) {
    // Filled once per run of the program: the row is the metal number.
    for (const std::string& name : calc::metalNames(program_.database, program_.state.MetalCount)) {
      metList1_->addItem(qs(name));
      metList2_->addItem(qs(name));
    }
    filled_ = true;
    choices_.metal1 = choices_.metal2 = -1;
    choices_.name1.clear();
    choices_.name2.clear();
  }
  updateGo();
}

void TCompareMets::showChoices(bool shown) {
  for (QWidget* w : {static_cast<QWidget*>(selectOutput_), static_cast<QWidget*>(chooseConstant_),
                     static_cast<QWidget*>(metList1_), static_cast<QWidget*>(metList2_)})
    w->setVisible(shown);
  // The medium group is shown only for the Higher output.
  selectMedium_->setVisible(shown && choices_.output == calc::CompareOutput::Higher);
}

void TCompareMets::SelectOutputClick() {
  // checkedId is -1 when no button is checked, and std::max turns that into 0, the first enum
  // value.
  choices_.output = static_cast<calc::CompareOutput>(std::max(0, outputButtons_->checkedId()));
  // The texts depend on how many ligands the query's ligand list holds.
  const calc::OutputTexts t = calc::outputTexts(choices_.output, program_.query.ligands.count());
  outputLabel_->setText(qs(t.outputLabel));
  explain_->setText(qs(t.explanation));
  statusText_->setText(qs(t.status));
  // The medium group stays hidden during a run even when Higher is chosen.
  selectMedium_->setVisible(t.mediumShown && !running_);
  mediumLabel_->setVisible(t.mediumShown);
}

void TCompareMets::SelectMediumClick() {
  choices_.medium = static_cast<calc::CompareMedium>(std::max(0, mediumButtons_->checkedId()));
  mediumLabel_->setText(qs(calc::mediumLabel(choices_.medium)));
}

void TCompareMets::ChooseConstantClick() {
  choices_.constant = static_cast<calc::CompareConstant>(std::max(0, constantButtons_->checkedId()));
  constantLabel_->setText(qs(calc::constantLabel(choices_.constant)));
}

void TCompareMets::MetList1Click() {
  const int row = metList1_->currentRow();
  // currentRow is -1 when no item is current, and such a click changes nothing.
  if (row < 0) return;
  choices_.metal1 = row;
  // The row is taken as the metal number, which holds because the list is filled in metal order
  // and never sorted.
  choices_.name1 = platform::toStored(metList1_->item(row)->text());
  updateGo();
}

void TCompareMets::MetList2Click() {
  const int row = metList2_->currentRow();
  if (row < 0) return;
  choices_.metal2 = row;
  choices_.name2 = platform::toStored(metList2_->item(row)->text());
  updateGo();
}

// Go is enabled only when both metals are chosen and no run is going.
void TCompareMets::updateGo() { go_->setEnabled(choices_.bothChosen() && !running_); }

void TCompareMets::showMainSummaries(bool shown) {
  if (MainLink* main = program_.mainLink()) main->showSummaries(shown);
}

void TCompareMets::BitBtnGoClick() {
  auto& q = program_.query;
  // Repeated clicks, clicks during a run, and clicks without a database do nothing.
  if (running_ || !choices_.bothChosen() || !q.database) return;
  // The check compares the names, and the user is told and the window stays as it is.
  if (choices_.name1 == choices_.name2) {
    program_.dialogs.inform(calc::kSameMetalsText);
    return;
  }
  const calc::RunTexts texts = calc::runTexts(choices_);
  explain_->setText(qs(texts.explanation));
  statusText_->setText(qs(texts.status));
  showMainSummaries(false);
  running_ = true;
  abort_->setEnabled(true);
  go_->setEnabled(false);
  help_->setEnabled(false);
  showChoices(false);
  metal1Label_->setText(qs("Metal Ion 1 is " + choices_.name1));
  metal2Label_->setText(qs("Metal Ion 2 is " + choices_.name2));
  MainLink* main = program_.mainLink();
  if (main) main->setInteractive(false);
  // The cursor and the main window's interactivity are restored right after the run, in the
  // reverse order they were set.
  QApplication::setOverrideCursor(Qt::WaitCursor);

  // The window is passed as the sink for gauge and status updates, and stop_ carries the Abort and
  // Cancel requests into the run.
  const calc::CompareResult r = calc::runComparison(
      q, choices_, {program_.state.UserName, talvex::display::currentDateText()}, stop_, *this, program_.dialogs);

  QApplication::restoreOverrideCursor();
  if (main) main->setInteractive(true);
  running_ = false;
  gauge_->hide();
  abort_->setEnabled(false);
  help_->setEnabled(true);
  lastOutcome_ = r.outcome;
  // After these outcomes the window resets through FormShow and stays open for another try.
  if (r.outcome == calc::CompareOutcome::Failed || r.outcome == calc::CompareOutcome::SameMetals) {
    showMainSummaries(true);
    FormShow();
    return;
  }
  if (r.outcome == calc::CompareOutcome::Results) {
    QApplication::clipboard()->setText(qs(r.clipboard));
    // The editor is started only if the user agrees, and a failed start is reported.
    if (program_.dialogs.confirm(calc::editorQuestion(r.editorOffered)) && !platform::startTextEditor())
      program_.dialogs.inform("No text editor could be started (xdg-open is missing).");
    // The details page shows the medium HIGHER looked at.
    if (r.detailsMediumSet && main) {
      main->selectDetailsMedium(choices_.medium == calc::CompareMedium::Aqueous ? 13 : 12);
    }
  }
  showMainSummaries(true);
  if (main) {
    // Only Results switch the main window to the experiment list and show the new list; any other
    // outcome just refreshes it.
    if (r.outcome == calc::CompareOutcome::Results) {
      main->showPage(MainPage::ExperimentList);
      main->refreshAll();
      main->showNewList();
    } else {
      main->refreshAll();
    }
  }
  close();
}

void TCompareMets::BitBtnAbortClick() {
  // Outside a run, Abort does nothing.
  if (running_) stop_.abort = true;
}

// When idle, Cancel closes the window; during a run it sets both stop flags and the window stays
// until the run returns.
void TCompareMets::BitBtnCancelClick() {
  if (!running_) {
    close();
    return;
  }
  stop_.cancel = true;
  stop_.abort = true;
}

void TCompareMets::BitBtnHelpClick() {
  if (!platform::openHelp(QString::fromStdString(program_.state.HelpFile), qs(calc::kHelpTopic)))
    program_.dialogs.inform(
        "The help file " + program_.state.HelpFile + " cannot be found. It belongs in the program's help folder.",
        platform::Severity::Warning);
}

void TCompareMets::closeEvent(QCloseEvent* event) {
  // Closing during a run cancels it; the window closes once the run has ended.
  if (running_) {
    BitBtnCancelClick();
    // Ignoring the event keeps the window open while the cancelled run winds down.
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TCompareMets::gaugeStarted(std::int64_t maximum) {
  // The gauge counts from 1, so a run of maximum steps moves it from 1 to maximum.
  gauge_->setRange(1, static_cast<int>(maximum));
  gauge_->setValue(1);
  gauge_->show();
}

void TCompareMets::gauge(std::int64_t position) { gauge_->setValue(static_cast<int>(position)); }

void TCompareMets::status(std::string_view text) { statusText_->setText(qs(text)); }
