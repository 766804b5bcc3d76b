// The main window's controls, layout, menus, the drawing area and the
// handlers of the editing modes. Files, the clipboard and closing are in
// MainFrmFiles.cpp.
#include "MainFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "AboutMolvane.h"
#include "AtomName.h"
#include "BondName.h"
#include "molvane/Pickers.h"
#include "platform/Controls.h"
#include "platform/Desktop.h"

// The pictures of the buttons live in the library's resources.
static void initMolvaneResources() { Q_INIT_RESOURCE(molvane); }

namespace {

using molvane::EditMode;
using molvane::Group;

// The conversion uses the view's explicit length, because a string_view need not end in a null.
QString text(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

QIcon ownIcon(const char* name) {
  // The icon is read from the resource ":/molvane/icons/<name>.svg", which exists only after
  // initMolvaneResources has run.
  return QIcon(QStringLiteral(":/molvane/icons/") + QString::fromLatin1(name) + QStringLiteral(".svg"));
}

// A speed button: a checkable tool button with a picture and a hint.
QToolButton* speedButton(const char* name, const QIcon& icon, const QString& hint, QWidget* parent,
                         bool checkable = true) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setIcon(icon);
  b->setIconSize(QSize(24, 24));
  b->setToolTip(hint);
  b->setCheckable(checkable);
  b->setMinimumSize(34, 34);
  b->setFocusPolicy(Qt::NoFocus);  // speed buttons leave the keyboard to the drawing
  b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return b;
}

// The speed buttons of the modes; `title` is what the first status-bar
// panel shows while the button is down.
struct ModeButton {
  EditMode mode;
  const char* name;
  const char* themeIcon;  // nullptr: our own picture
  const char* ownIcon;
  const char* title;
};
// The order of this table sets the order of the mode buttons under undo. mirrorModes takes the
// status-bar title from here.
const ModeButton kModeButtons[] = {
    {EditMode::Delete, "SpeedButtonDel", "edit-delete", nullptr, "Delete"},
    {EditMode::MoveAtom, "SpeedButtonLasso", nullptr, "lasso", "Move atom"},
    {EditMode::Atom, "SpeedButtonAtom", nullptr, "atom", "Atom"},
    {EditMode::Bond, "SpeedButtonBond", nullptr, "bond", "Bond"},
    {EditMode::Charge, "SpeedButtonCharge", nullptr, "charge", "Charge"},
    {EditMode::Move, "SpeedButtonMove", nullptr, "move", "Move"},
    {EditMode::Resize, "SpeedButtonSize", nullptr, "resize", "Resize"},
    {EditMode::Rotate, "SpeedButtonRota", "object-rotate-right", nullptr, "Rotate"},
};

struct GroupButton {
  Group group;
  const char* name;
  const char* icon;
  const char* title;
};
// The group buttons are laid out four to a row in this order, so the fifth entry lands at row 1,
// column 0.
const GroupButton kGroupButtons[] = {
    {Group::Phenyl, "SpeedButton_Phenyl", "phenyl", "Phenyl"},
    {Group::Imidazole, "SpeedButton_Imidaz", "imidazole", "Imidazole"},
    {Group::Naphthalene, "SpeedButton_Naphth", "naphthalene", "Naphthalene"},
    {Group::Ida, "SpeedButton_IDA", "ida", "IDA"},
    {Group::SulfonicAcid, "SpeedButton_SulfAcd", "sulfonic", "Sulfonic acid"},
    {Group::PhosphonicAcid, "SpeedButton_PhosphAcd", "phosphonic", "Phosphonic acid"},
    {Group::Nitro, "SpeedButton_Nitro", "nitro", "Nitro"},
    {Group::Carboxyl, "SpeedButton_Carboxyl", "carboxyl", "Carboxyl"},
};

// A control hidden while no addition is pending keeps its room, so that the
// panel keeps its width.
void keepRoomWhenHidden(QWidget* w) {
  // With this policy, the layout keeps the widget's space when setVisible(false) hides it.
  QSizePolicy policy = w->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  w->setSizePolicy(policy);
}

molvane::MouseButton mouseButton(Qt::MouseButton b) {
  if (b == Qt::RightButton) return molvane::MouseButton::Right;
  if (b == Qt::LeftButton) return molvane::MouseButton::Left;
  // Any other button, including NoButton or the extra buttons, is reported to the editor as
  // Middle.
  return molvane::MouseButton::Middle;
}

molvane::Point point(QPoint p) { return {p.x(), p.y()}; }

}  // namespace

// ---- the drawing area ------------------------------------------------------------

PaintBoxStructure::PaintBoxStructure(TMainForm& form, QWidget* parent) : QWidget(parent), form_(form) {
  setObjectName(QStringLiteral("PaintBoxStructure"));
  setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::StrongFocus);  // Delete and Ctrl+Z act on the drawing
  // Tracking sends moves with no button held to the editor as well.
  setMouseTracking(true);
  // paintEvent covers the whole widget with either the image or white, so Qt need not clear the
  // background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(200, 200);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PaintBoxStructure::redraw() {
  const qreal ratio = devicePixelRatioF();
  // The size is rounded up so the image covers the widget at fractional ratios. For example, a
  // width of 201 at 1.25 gives 251.25, which becomes 252.
  const QSize pixels(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
  // The image is reallocated only when its pixel size or ratio changes; otherwise render refills
  // the existing one.
  if (image_.size() != pixels || image_.devicePixelRatio() != ratio) {
    image_ = QImage(pixels, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
  }
  form_.picture().render(image_, form_.editor());
  update();
}

void PaintBoxStructure::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (image_.isNull()) {
    painter.fillRect(rect(), Qt::white);
  } else {
    painter.drawImage(QPoint(0, 0), image_);
  }
  // The overlay is drawn on the widget at every paint, not into the cached image. Focus and
  // rubber-band changes therefore need only update().
  molvane::ui::EditorPicture::drawOverlay(painter, form_.editor());
}

void PaintBoxStructure::resizeEvent(QResizeEvent*) {
  // The editor learns the new size before the image is rendered for it.
  form_.editor().setDrawingArea(width(), height());
  redraw();
}

void PaintBoxStructure::mousePressEvent(QMouseEvent* event) {
  form_.FormMouseDown(event->position().toPoint(), event->button());
}

void PaintBoxStructure::mouseMoveEvent(QMouseEvent* event) {
  form_.MouseMoveOnForm(event->position().toPoint(), event->buttons());
}

void PaintBoxStructure::mouseReleaseEvent(QMouseEvent* event) {
  form_.FormMouseUp(event->position().toPoint(), event->button());
}

// ---- the window ------------------------------------------------------------------

TMainForm::TMainForm(platform::Dialogs& dialogs, const QString& templateFile, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs) {
  // Resources must be registered before buildControls asks for the buttons' own icons.
  initMolvaneResources();
  editor_.setTemplateFile(templateFile.toStdString());
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(text(molvane::kInitialCaption));
  startFolder_ = QDir::currentPath();
  buildControls();
  buildMenus();
  // The pickers are parented to the window, so the atom picker can centre itself over it.
  atomPicker_ = new TFormAtom(this);
  bondPicker_ = new TFormBond(this);
  const double factor = platform::screenFactor();
  resize(static_cast<int>(std::lround(kDesignedWidth * factor)),
         static_cast<int>(std::lround(kDesignedHeight * factor)));
  // start runs after the controls and pickers exist, because apply sets buttons, redraws the paint
  // box and may open a picker.
  start();
  // The caption names the last file opened from the first redraw the user
  // sees on.
  setWindowTitle(text(molvane::kInitialCaption));
}

TMainForm::~TMainForm() = default;

void TMainForm::start() {
  // startAgain resets the editor. mirrorDisplay follows because the checkboxes are not covered by
  // apply.
  apply(editor_.startAgain());
  mirrorDisplay();
}

void TMainForm::buildControls() {
  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(4);

  row->addWidget(buildModePanel(central));
  paintBox_ = new PaintBoxStructure(*this, central);
  row->addWidget(paintBox_, 1);
  // Focus given to the window goes on to the drawing, where Delete and Ctrl+Z act.
  setFocusProxy(paintBox_);

  row->addWidget(buildRightPanel(central));
  setCentralWidget(central);
  buildStatusBar();

  // Keys the menus do not carry.
  auto* undo = new QAction(this);
  undo->setShortcut(QKeySequence::Undo);
  connect(undo, &QAction::triggered, this, [this] {
    // The shortcut fires even when the undo button is disabled, so canUndo is checked here.
    if (editor_.canUndo()) SpeedButtonUndoClick();
  });
  auto* del = new QAction(this);
  del->setShortcut(QKeySequence::Delete);
  connect(del, &QAction::triggered, this, &TMainForm::DeleteKeyPress);
  // The actions are added to the window, so their shortcuts work wherever focus is inside it.
  addAction(undo);
  addAction(del);
}

// Left: the speed buttons of the modes, undo first.
QFrame* TMainForm::buildModePanel(QWidget* central) {
  auto* left = new QFrame(central);
  left->setObjectName(QStringLiteral("PanelLeft"));
  left->setFrameShape(QFrame::StyledPanel);
  auto* leftColumn = new QVBoxLayout(left);
  leftColumn->setContentsMargins(3, 3, 3, 3);
  leftColumn->setSpacing(2);
  SpeedButtonUndo = speedButton("SpeedButtonUndo", platform::themeIcon(QStringLiteral("edit-undo")),
                                text(molvane::kUndoHint), left, false);
  connect(SpeedButtonUndo, &QToolButton::clicked, this, &TMainForm::SpeedButtonUndoClick);
  leftColumn->addWidget(SpeedButtonUndo);
  for (const ModeButton& m : kModeButtons) {
    const QIcon icon = m.themeIcon ? platform::themeIcon(QString::fromLatin1(m.themeIcon)) : ownIcon(m.ownIcon);
    QToolButton* b = speedButton(m.name, icon, text(molvane::modeHint(m.mode)), left);
    const EditMode mode = m.mode;
    // clicked passes the button's new checked state: true presses the mode and false releases it.
    connect(b, &QToolButton::clicked, this, [this, mode](bool down) { modeButtonClick(mode, down); });
    leftColumn->addWidget(b);
    // These pairs let mirrorModes and mirrorEnabling find a mode's button.
    modeButtons_.emplace_back(mode, b);
  }
  leftColumn->addStretch(1);
  return left;
}

// Right: redraw, the display switches, rings, chains and groups, and the
// Confirm/Abandon pair of a pending addition.
QFrame* TMainForm::buildRightPanel(QWidget* central) {
  auto* right = new QFrame(central);
  right->setObjectName(QStringLiteral("PanelRight"));
  right->setFrameShape(QFrame::StyledPanel);
  // The right panel keeps a fixed width, and the paint box takes all extra width through its
  // stretch of 1.
  right->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* rightColumn = new QVBoxLayout(right);
  rightColumn->setContentsMargins(4, 4, 4, 4);
  rightColumn->setSpacing(3);

  BitBtnRedraw = new QPushButton(platform::themeIcon(QStringLiteral("view-refresh")), QStringLiteral("Redraw"), right);
  BitBtnRedraw->setObjectName(QStringLiteral("BitBtnRedraw"));
  connect(BitBtnRedraw, &QPushButton::clicked, this, &TMainForm::BitBtnRedrawClick);
  rightColumn->addWidget(BitBtnRedraw);

  CheckBoxHydrogenLabels = new QCheckBox(QStringLiteral("Hydrogen labels"), right);
  CheckBoxHydrogenLabels->setObjectName(QStringLiteral("CheckBoxHydrogenLabels"));
  CheckBoxAtomColour = new QCheckBox(QStringLiteral("Atom colours"), right);
  CheckBoxAtomColour->setObjectName(QStringLiteral("CheckBoxAtomColour"));
  CheckBoxAtomNumeration = new QCheckBox(QStringLiteral("Atom numbers"), right);
  CheckBoxAtomNumeration->setObjectName(QStringLiteral("CheckBoxAtomNumeration"));
  connect(CheckBoxHydrogenLabels, &QCheckBox::clicked, this, &TMainForm::CheckBoxHydrogenLabelsClick);
  connect(CheckBoxAtomColour, &QCheckBox::clicked, this, &TMainForm::CheckBoxAtomColourClick);
  connect(CheckBoxAtomNumeration, &QCheckBox::clicked, this, &TMainForm::CheckBoxAtomNumerationClick);
  rightColumn->addWidget(CheckBoxHydrogenLabels);
  rightColumn->addWidget(CheckBoxAtomColour);
  rightColumn->addWidget(CheckBoxAtomNumeration);

  rightColumn->addLayout(buildTemplateTools(right));
  rightColumn->addLayout(buildGroupButtons(right));
  buildPendingAddition(right, rightColumn);
  rightColumn->addStretch(1);
  return right;
}

// The ring and chain templates with their sizes.
QGridLayout* TMainForm::buildTemplateTools(QWidget* right) {
  auto* templates = new QGridLayout();
  templates->setHorizontalSpacing(3);
  templates->setVerticalSpacing(3);
  TPLRingSpinEdit = new QSpinBox(right);
  TPLRingSpinEdit->setObjectName(QStringLiteral("TPLRingSpinEdit"));
  TPLRingSpinEdit->setRange(3, 30);
  TPLRingSpinEdit->setValue(3);
  SpeedButtonRings = new QToolButton(right);
  SpeedButtonRings->setObjectName(QStringLiteral("SpeedButtonRings"));
  SpeedButtonRings->setText(QStringLiteral("Ring"));
  SpeedButtonRings->setIcon(ownIcon("ring"));
  SpeedButtonRings->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SpeedButtonRings->setCheckable(true);
  SpeedButtonRings->setFocusPolicy(Qt::NoFocus);
  SpeedButtonRings->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  TPLChainSpinEdit = new QSpinBox(right);
  TPLChainSpinEdit->setObjectName(QStringLiteral("TPLChainSpinEdit"));
  TPLChainSpinEdit->setRange(4, 10);
  TPLChainSpinEdit->setValue(4);
  SpeedButtonChains = new QToolButton(right);
  SpeedButtonChains->setObjectName(QStringLiteral("SpeedButtonChains"));
  SpeedButtonChains->setText(QStringLiteral("Chain"));
  SpeedButtonChains->setIcon(ownIcon("chain"));
  SpeedButtonChains->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SpeedButtonChains->setCheckable(true);
  SpeedButtonChains->setFocusPolicy(Qt::NoFocus);
  SpeedButtonChains->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(SpeedButtonRings, &QToolButton::clicked, this, &TMainForm::SpeedButtonRingsClick);
  connect(SpeedButtonChains, &QToolButton::clicked, this, &TMainForm::SpeedButtonChainsClick);
  // The spin boxes are connected after their values are set, so the initial values send nothing to
  // the editor.
  connect(TPLRingSpinEdit, &QSpinBox::valueChanged, this, &TMainForm::TPLRingSpinEditChange);
  connect(TPLChainSpinEdit, &QSpinBox::valueChanged, this, &TMainForm::TPLChainSpinEditChange);
  templates->addWidget(TPLRingSpinEdit, 0, 0);
  templates->addWidget(SpeedButtonRings, 0, 1);
  templates->addWidget(TPLChainSpinEdit, 1, 0);
  templates->addWidget(SpeedButtonChains, 1, 1);
  return templates;
}

QGridLayout* TMainForm::buildGroupButtons(QWidget* right) {
  auto* groups = new QGridLayout();
  groups->setSpacing(3);
  int index = 0;
  for (const GroupButton& g : kGroupButtons) {
    QToolButton* b = speedButton(g.name, ownIcon(g.icon), text(molvane::groupHint(g.group)), right);
    b->setIconSize(QSize(26, 26));
    b->setMinimumSize(36, 36);
    const Group group = g.group;
    connect(b, &QToolButton::clicked, this, [this, group](bool down) { groupButtonClick(group, down); });
    // Index to grid cell: row index / 4, column index % 4.
    groups->addWidget(b, index / 4, index % 4);
    groupButtons_.emplace_back(group, b);
    ++index;
  }
  return groups;
}

// Confirm and Abandon of a pending addition, and the note on templates.
void TMainForm::buildPendingAddition(QWidget* right, QBoxLayout* rightColumn) {
  BitBtnConfirm = new QPushButton(platform::themeIcon(QStringLiteral("emblem-ok")), QStringLiteral("Confirm"), right);
  BitBtnConfirm->setObjectName(QStringLiteral("BitBtnConfirm"));
  BitBtnQuit = new QPushButton(platform::themeIcon(QStringLiteral("process-stop")), QStringLiteral("Abandon"), right);
  BitBtnQuit->setObjectName(QStringLiteral("BitBtnQuit"));
  connect(BitBtnConfirm, &QPushButton::clicked, this, &TMainForm::BitBtnConfirmClick);
  connect(BitBtnQuit, &QPushButton::clicked, this, &TMainForm::BitBtnQuitClick);
  auto* pair = new QHBoxLayout();
  pair->setSpacing(3);
  pair->addWidget(BitBtnConfirm);
  pair->addWidget(BitBtnQuit);
  rightColumn->addLayout(pair);
  QStringList note;
  for (const std::string_view line : molvane::kTemplateNote) note << text(line);
  templateNote_ = new QLabel(note.join(QLatin1Char('\n')), right);
  templateNote_->setObjectName(QStringLiteral("MemoTemplateNote"));
  // Without auto-fill, the label would not paint the yellow Window colour of its palette.
  templateNote_->setAutoFillBackground(true);
  QPalette yellow = templateNote_->palette();
  yellow.setColor(QPalette::Window, QColor(255, 255, 0));
  yellow.setColor(QPalette::WindowText, Qt::black);
  templateNote_->setPalette(yellow);
  templateNote_->setFrameShape(QFrame::Box);
  templateNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  rightColumn->addWidget(templateNote_);
  keepRoomWhenHidden(BitBtnConfirm);
  keepRoomWhenHidden(BitBtnQuit);
  keepRoomWhenHidden(templateNote_);
}

void TMainForm::buildStatusBar() {
  statusMode_ = new QLabel(this);
  statusMode_->setObjectName(QStringLiteral("StatusBarPanel1"));
  statusMode_->setMinimumWidth(60);
  statusText_ = new QLabel(this);
  statusText_->setObjectName(QStringLiteral("StatusBarPanel2"));
  statusText_->setMinimumWidth(10);
  // With an ignored horizontal size, a long status text cannot widen the window; it is cut at the
  // edge instead.
  statusText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->addWidget(statusMode_);
  statusBar()->addWidget(statusText_, 1);
}

void TMainForm::buildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QAction* mmiNew = file->addAction(platform::themeIcon(QStringLiteral("document-new")),
                                    QStringLiteral("&New  (Clear current structure)"), this, &TMainForm::mmiNewClick);
  mmiNew->setObjectName(QStringLiteral("mmiNew"));
  mmiNew->setShortcut(QKeySequence::New);
  QAction* mmiOpen =
      file->addAction(platform::themeIcon(QStringLiteral("document-open")),
                      QStringLiteral("&Open (Load pre-drawn structure)"), this, &TMainForm::mmiOpenClick);
  mmiOpen->setObjectName(QStringLiteral("mmiOpen"));
  mmiOpen->setShortcut(QKeySequence::Open);
  QAction* mmiPaste =
      file->addAction(platform::themeIcon(QStringLiteral("edit-paste")),
                      QStringLiteral("&Paste (molfile, SMILES or InChI)"), this, &TMainForm::mmiPasteClick);
  mmiPaste->setObjectName(QStringLiteral("mmiPaste"));
  mmiPaste->setShortcut(QKeySequence::Paste);
  mmiSaveAs = file->addAction(platform::themeIcon(QStringLiteral("document-save-as")), QStringLiteral("&Save As"), this,
                              &TMainForm::mmiSaveAsClick);
  mmiSaveAs->setObjectName(QStringLiteral("mmiSaveAs"));
  // Both Save and Save As open the Save As handler, because there is no separate Save.
  mmiSaveAs->setShortcuts({QKeySequence::Save, QKeySequence::SaveAs});
  file->addSeparator();
  QAction* exit = file->addAction(platform::themeIcon(QStringLiteral("application-exit")), QStringLiteral("E&xit"),
                                  this, &QWidget::close);
  exit->setObjectName(QStringLiteral("mmiExit"));
  exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

  QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
  // The Tools entries share handlers with the Confirm and Abandon buttons, and mirrorEnabling
  // shows them at the same times.
  mmiTemplateConfirm = tools->addAction(QStringLiteral("&Template Confirm"), this, &TMainForm::BitBtnConfirmClick);
  mmiTemplateConfirm->setObjectName(QStringLiteral("mmiTemplateConfirm"));
  mmiTemplateQuit = tools->addAction(QStringLiteral("Template &Quit"), this, &TMainForm::BitBtnQuitClick);
  mmiTemplateQuit->setObjectName(QStringLiteral("mmiTemplateQuit"));

  // The editor has one window: arranging its windows leaves it as it is.
  QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
  window->addAction(QStringLiteral("&Tile"))->setObjectName(QStringLiteral("mmiTile"));
  window->addAction(QStringLiteral("&Cascade"))->setObjectName(QStringLiteral("mmiCascade"));
  window->addAction(QStringLiteral("&Arrange Icons"))->setObjectName(QStringLiteral("mmiArrangeIcons"));
  window->addAction(QStringLiteral("C&lose All"))->setObjectName(QStringLiteral("mmiCloseAll"));

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  QAction* contents = help->addAction(platform::themeIcon(QStringLiteral("help-browser")), QStringLiteral("&Contents"),
                                      this, &TMainForm::mmiHelpClick);
  contents->setObjectName(QStringLiteral("mmiHelpContents"));
  contents->setShortcut(QKeySequence::HelpContents);
  help->addAction(platform::themeIcon(QStringLiteral("help-about")), QStringLiteral("&About..."), this,
                  &TMainForm::mmiAboutClick)
      ->setObjectName(QStringLiteral("mmiAbout"));
}

// ---- acting on the editor's answers ---------------------------------------------------

void TMainForm::apply(const molvane::Response& r) {
  // The status text, then the messages (which may be modal), then the buttons are brought up to
  // date before drawing.
  if (r.status) showStatus(QString::fromStdString(*r.status));
  for (const std::string& message : r.messages) dialogs_.inform(message);
  mirrorModes();
  mirrorEnabling();
  // A full redraw re-renders the image, while an overlay change only schedules a repaint of the
  // marks.
  if (r.redraw) {
    redraw();
  } else if (r.overlay) {
    paintBox_->update();
  }
  // A picker opens only after the drawing is current, so the structure behind the modal window is
  // up to date.
  if (r.picker == molvane::Picker::Atom) {
    molvane::PickerMemory& memory = editor_.pickers();
    if (const std::optional<int> index = atomPicker_->chooseItem(memory.atomIndex)) {
      // The chosen index is remembered as the preselection for the next opening.
      memory.atomIndex = *index;
      // The editor's reply goes through apply again, so its status, enabling and drawing are shown
      // too.
      apply(editor_.applyAtomSymbol(molvane::atomPickerItems()[static_cast<std::size_t>(*index)]));
    }
  } else if (r.picker == molvane::Picker::Bond) {
    molvane::PickerMemory& memory = editor_.pickers();
    if (const std::optional<int> index = bondPicker_->chooseItem(memory.bondIndex)) {
      memory.bondIndex = *index;
      apply(editor_.applyBondChoice(*index));
    } else {
      // Closing the bond picker without a choice still redraws.
      redraw();
    }
  }
}

void TMainForm::redraw() {
  // Every redraw retitles the window with the editor's last file name.
  setWindowTitle(QString::fromStdString(editor_.lastFileName()));
  paintBox_->redraw();
}

void TMainForm::mirrorModes() {
  // While this flag is set, the click handlers return at once, so setting the buttons from the
  // editor never feeds back into it.
  mirroring_ = true;
  const EditMode mode = editor_.mode();
  // At most one mode button is checked: the one matching the editor's mode.
  for (const auto& [m, button] : modeButtons_) button->setChecked(m == mode);
  SpeedButtonRings->setChecked(mode == EditMode::Ring);
  SpeedButtonChains->setChecked(mode == EditMode::Chain);
  for (const auto& [g, button] : groupButtons_)
    button->setChecked(mode == EditMode::Group && editor_.templateChoice().group == g);
  // Later matches override earlier ones. A mode that neither the tables nor the ring and chain
  // buttons name leaves the title empty.
  QString title;
  for (const ModeButton& m : kModeButtons)
    if (m.mode == mode) title = QString::fromLatin1(m.title);
  if (mode == EditMode::Ring) title = SpeedButtonRings->text();
  if (mode == EditMode::Chain) title = SpeedButtonChains->text();
  if (mode == EditMode::Group)
    for (const GroupButton& g : kGroupButtons)
      if (g.group == editor_.templateChoice().group) title = QString::fromLatin1(g.title);
  statusMode_->setText(title);
  mirroring_ = false;
}

void TMainForm::mirrorEnabling() {
  const molvane::Enabling& e = editor_.enabling();
  mmiSaveAs->setEnabled(e.saveAs);
  // The lambda enables every mode button of the given mode.
  const auto enable = [&](EditMode mode, bool on) {
    for (const auto& [m, button] : modeButtons_)
      if (m == mode) button->setEnabled(on);
  };
  enable(EditMode::Delete, e.del);
  enable(EditMode::MoveAtom, e.moveAtom);
  enable(EditMode::Charge, e.charge);
  enable(EditMode::Bond, e.bond);
  enable(EditMode::Atom, e.atom);
  enable(EditMode::Move, e.move);
  enable(EditMode::Resize, e.resize);
  enable(EditMode::Rotate, e.rotate);
  SpeedButtonRings->setEnabled(e.templates);
  SpeedButtonChains->setEnabled(e.templates);
  TPLRingSpinEdit->setEnabled(e.templates);
  TPLChainSpinEdit->setEnabled(e.templates);
  for (const auto& [g, button] : groupButtons_) button->setEnabled(e.templates);
  SpeedButtonUndo->setEnabled(editor_.canUndo());
  // The hidden Confirm, Abandon and note keep their room, so the panel does not change width.
  BitBtnConfirm->setVisible(e.confirm);
  BitBtnQuit->setVisible(e.confirm);
  templateNote_->setVisible(e.confirm);
  mmiTemplateConfirm->setVisible(e.confirm);
  mmiTemplateQuit->setVisible(e.confirm);
}

void TMainForm::mirrorDisplay() {
  const molvane::DisplaySettings& d = editor_.display();
  // Hydrogen labels count as on only for mode 1, the same test applySettings uses.
  CheckBoxHydrogenLabels->setChecked(d.hydrogenMode == 1);
  CheckBoxAtomColour->setChecked(d.atomColours);
  CheckBoxAtomNumeration->setChecked(d.atomNumbers);
}

void TMainForm::showStatus(const QString& status) {
  statusText_->setText(status);
  // A long text is cut at the window's edge; the whole of it shows as a hint.
  statusText_->setToolTip(status);
}

QString TMainForm::statusText() const { return statusText_->text(); }

// ---- the mouse -------------------------------------------------------------------------

void TMainForm::FormMouseDown(QPoint p, Qt::MouseButton button) {
  apply(editor_.mouseDown(point(p), mouseButton(button)));
}

void TMainForm::MouseMoveOnForm(QPoint p, Qt::MouseButtons buttons) {
  molvane::HeldButtons held;
  // Only the left and right buttons are reported while moving.
  held.left = buttons.testFlag(Qt::LeftButton);
  held.right = buttons.testFlag(Qt::RightButton);
  apply(editor_.mouseMove(point(p), held));
}

void TMainForm::FormMouseUp(QPoint p, Qt::MouseButton button) { apply(editor_.mouseUp(point(p), mouseButton(button))); }

// ---- the buttons ---------------------------------------------------------------------

void TMainForm::modeButtonClick(EditMode mode, bool down) {
  if (mirroring_) return;
  // Clicking a button that is already down releases it, which leaves all modes released.
  apply(down ? editor_.pressMode(mode) : editor_.releaseModes());
}

void TMainForm::SpeedButtonUndoClick() { apply(editor_.undo()); }

void TMainForm::BitBtnRedrawClick() { redraw(); }

void TMainForm::CheckBoxHydrogenLabelsClick() {
  // The display switches return no Response, so the picture is redrawn here directly.
  editor_.setHydrogenLabels(CheckBoxHydrogenLabels->isChecked());
  redraw();
}

void TMainForm::CheckBoxAtomColourClick() {
  editor_.setAtomColours(CheckBoxAtomColour->isChecked());
  redraw();
}

void TMainForm::CheckBoxAtomNumerationClick() {
  editor_.setAtomNumbers(CheckBoxAtomNumeration->isChecked());
  redraw();
}

void TMainForm::SpeedButtonRingsClick(bool down) {
  if (mirroring_) return;
  // The ring is pressed with the size currently in the spin box.
  apply(down ? editor_.pressRing(TPLRingSpinEdit->value()) : editor_.releaseModes());
}

void TMainForm::SpeedButtonChainsClick(bool down) {
  if (mirroring_) return;
  apply(down ? editor_.pressChain(TPLChainSpinEdit->value()) : editor_.releaseModes());
}

void TMainForm::groupButtonClick(Group group, bool down) {
  if (mirroring_) return;
  apply(down ? editor_.pressGroup(group) : editor_.releaseModes());
}

// Each change of the spin value goes to the editor at once, including changes made with the
// arrows.
void TMainForm::TPLRingSpinEditChange(int atoms) { apply(editor_.ringSpinChanged(atoms)); }

void TMainForm::TPLChainSpinEditChange(int atoms) { apply(editor_.chainSpinChanged(atoms)); }

void TMainForm::BitBtnConfirmClick() { apply(editor_.confirmTemplate()); }

void TMainForm::BitBtnQuitClick() { apply(editor_.abandonTemplate()); }

void TMainForm::DeleteKeyPress() {
  // A focused atom is deleted before a focused bond. With neither focused, Delete enters delete
  // mode if that mode is enabled.
  if (editor_.focusedAtom() != 0) {
    const molvane::EditResult r = editor_.deleteAtom(editor_.focusedAtom());
    // A message is shown only when the deletion failed and the editor gave text for it.
    if (!r.ok && !r.message.empty()) dialogs_.inform(r.message);
    // deleteAtom returns an EditResult rather than a Response, so enabling and drawing are
    // refreshed by hand, and the mode buttons are left as they are.
    mirrorEnabling();
    redraw();
  } else if (editor_.focusedBond() != 0) {
    const molvane::EditResult r = editor_.deleteBond(editor_.focusedBond());
    if (!r.ok && !r.message.empty()) dialogs_.inform(r.message);
    mirrorEnabling();
    redraw();
  } else if (editor_.enabling().del) {
    apply(editor_.pressMode(EditMode::Delete));
  }
}

void TMainForm::mmiNewClick() {
  const std::string_view question = editor_.newQuestion();
  // The editor is restarted only when it gives a question and the user confirms it. An empty
  // question returns without restarting.
  if (question.empty() || !dialogs_.confirm(question)) return;
  start();
}

void TMainForm::mmiAboutClick() {
  // The dialog lives on the stack and is destroyed when exec() returns.
  AboutMolvane about(this);
  about.exec();
}

void TMainForm::changeEvent(QEvent* event) {
  // Coming back to the window repaints structure and template.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) redraw();
  QMainWindow::changeEvent(event);
}
