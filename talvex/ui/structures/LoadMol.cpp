/*
 * The ligand structure dialog. It reads one record of the database's ligand table into an SdfMol,
 * fills labels with the record's names, formula picture, CAS number, classes, molar mass and
 * identifiers, and draws the structure in a large view and a thumbnail. The drawing settings live
 * in the program's shared structureView: radio buttons, check box, spin boxes and Ctrl keys all
 * write there, and mirrorSettings copies them back into the controls with their signals blocked.
 * Every opening sets ligandRecord_, clears the loaded id and calls loadStructure, then FormShow.
 * Every closing goes through closeViewer, which restores the default settings. Two maintenance
 * double-clicks are gated by an Owner setting.
 */
#include "structures/LoadMol.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <string>

#include "chemcore/FormulaWeight.h"
#include "chemcore/Rotation.h"
#include "chemcore/SdfMol.h"
#include "kit/Printing.h"
#include "platform/Controls.h"
#include "platform/QtDialogs.h"
#include "kit/QueryProgram.h"
#include "structures/PrintStruc.h"
#include "talvex/db/LigandStructure.h"
#include "talvex/display/RecordTexts.h"
#include "talvex/render/MolfileExport.h"
#include "talvex/render/RecordCanvas.h"
#include "textkit/ReplacementFile.h"
#include "textkit/Text.h"

using chemdraw::HydrogenMode;
using chemdraw::PictureKind;

namespace {

// The repeat of a held rotate button: 10^-6 day, 10^-5 day with Ctrl.
constexpr int kRotateRepeatMs = 86;
// Used when Ctrl is held at the press. startRotation reads the modifiers only once, so the
// interval stays fixed for the whole hold.
constexpr int kSlowRotateRepeatMs = 864;

// The settings key that maintenanceAllowed reads from the program's own section; its value is
// searched for the text below.
constexpr const char* kOwnerKey = "Owner";
constexpr const char* kMaintenanceOwner = "Bristow Pipelines";

// Every database field shown in a label passes through here.
QString stored(std::string_view s) { return platform::fromStored(s); }

}  // namespace

// A picture that keeps its drawing in an image of its own size: the large
// view and the thumbnail. A click and a new size are passed on.
class StructurePicture : public QWidget {
 public:
  StructurePicture(const char* name, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    // Qt does not erase the background before paintEvent, so the image or the white fill must
    // cover the widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  // Both callbacks may stay empty; each is tested before it is called.
  std::function<void()> clicked, resized;
  // Sized in device pixels (widget size times the device pixel ratio) and rebuilt only by clear().
  QImage image;

  // Makes the image match the widget and paints it white.
  void clear() {
    // Example: a 380 x 250 widget at ratio 1.5 needs a 570 x 375 image. The image is reallocated
    // only when the size or the ratio changed; otherwise the old one is just filled white.
    const qreal dpr = devicePixelRatioF();
    const QSize want = size() * dpr;
    if (image.size() != want || image.devicePixelRatio() != dpr) {
      // expandedTo(1, 1) keeps a zero-sized widget from producing a null image.
      image = QImage(want.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
      image.setDevicePixelRatio(dpr);
    }
    image.fill(Qt::white);
  }
  // In logical pixels: the image carries its device pixel ratio, so painters on it work in widget
  // coordinates.
  QRect pictureRect() const { return QRect(QPoint(0, 0), size()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Before the first clear() the image is null, and the widget shows plain white.
    if (image.isNull())
      p.fillRect(rect(), Qt::white);
    else
      p.drawImage(0, 0, image);
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Only the left button counts; other buttons do nothing.
    if (e->button() == Qt::LeftButton && clicked) clicked();
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // Runs after Qt has handled the resize, so size() already holds the new size when the callback
    // redraws.
    if (resized) resized();
  }
};

namespace {

// A label that answers a double click.
class ClickLabel : public QLabel {
 public:
  ClickLabel(const QString& text, const char* name, QWidget* parent) : QLabel(text, parent) {
    setObjectName(QString::fromLatin1(name));
  }
  std::function<void()> doubleClicked;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    // The callback runs before the base handler.
    if (doubleClicked) doubleClicked();
    QLabel::mouseDoubleClickEvent(e);
  }
};

// Each control gets an object name, so it can be found by name.
QLabel* plainLabel(const QString& text, const char* name, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

}  // namespace

// mol_ starts empty. build() must run before mirrorSettings(), because it creates the controls
// that mirrorSettings writes to.
TFormLoadMol::TFormLoadMol(QueryProgram& program, QWidget* parent)
    : QDialog(parent), program_(program), mol_(std::make_unique<chemcore::SdfMol>()) {
  setObjectName(QStringLiteral("FormLoadMol"));
  setWindowTitle(
      QStringLiteral("Ligand Structure - click on picture to redraw, or on Close button to continue main program"));
  setModal(true);
  build();

  // 610 x 480 at the screen factor, centred horizontally, 10 pixels above centre.
  const double f = platform::screenFactor();
  // Example at factor 1.0 on an available area of 1920 x 1040 at the origin: x = (1920 - 610) / 2
  // = 655 and y = (1040 - 480) / 2 - 10 = 270. resize comes first because move uses width() and
  // height().
  resize(static_cast<int>(610 * f), static_cast<int>(480 * f));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->availableGeometry();
    move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2 - 10);
  }
  // The controls take the shared settings without firing their handlers.
  mirrorSettings();
}

TFormLoadMol::~TFormLoadMol() = default;

void TFormLoadMol::build() {
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  // Stretch 1 gives the picture-and-settings row all the extra height; the buttons keep theirs.
  outer->addLayout(top, 1);
  top->addLayout(buildPicture(), 1);
  top->addLayout(buildSettings());
  outer->addLayout(buildButtons());

  // The memo: the structure editor's hand-off text, and the maintenance
  // check's report. It lies over the window only while it is shown.
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("Str_Data_Memo"));
  // The memo is in no layout, so setGeometry places it freely. This small hidden spot is also
  // where the maintenance check puts it back.
  memo_->setGeometry(500, 300, 100, 25);
  memo_->hide();

  rotateTimer_ = new QTimer(this);
  rotateTimer_->setObjectName(QStringLiteral("RotateTimer"));
  // A precise timer keeps the 86 ms repeat from being coarsened.
  rotateTimer_->setTimerType(Qt::PreciseTimer);
  connect(rotateTimer_, &QTimer::timeout, this, &TFormLoadMol::rotateStep);

  // Key preview: the keys act wherever the focus is.
  for (const int key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_R, Qt::Key_L}) {
    // The shortcut's default window context makes it fire wherever the focus is inside the dialog.
    // FormKeyDown's return value is ignored here.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), this);
    connect(shortcut, &QShortcut::activated, this, [this, key] { FormKeyDown(key, Qt::ControlModifier); });
  }
}

// The large picture on its white panel, the numbering note and the ligand's names and numbers.
QBoxLayout* TFormLoadMol::buildPicture() {
  auto* left = new QVBoxLayout;
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("PanelPrev"));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Sunken);
  // The white palette makes the frame around the view match the picture's white.
  panel->setAutoFillBackground(true);
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  panel->setPalette(white);
  auto* panelLayout = new QGridLayout(panel);
  panelLayout->setContentsMargins(2, 2, 2, 2);
  view_ = new StructurePicture("ImageView", panel);
  view_->setMinimumSize(380, 250);
  view_->setToolTip(QStringLiteral("Click to redraw the structure"));
  view_->clicked = [this] { ImageViewClick(); };
  view_->resized = [this] {
    // Before the dialog is shown, resizes draw nothing; FormShow does the first drawing.
    if (isVisible()) redrawView();
  };
  panelLayout->addWidget(view_, 0, 0);
  // The label shares grid cell 0,0 with the view and sits centred over it. DrawStruc shows it only
  // when there is no structure.
  absent_ = plainLabel(QStringLiteral("Structure not available"), "AbsentLabel", panel);
  QFont absentFont = absent_->font();
  absentFont.setPointSizeF(absentFont.pointSizeF() * 1.5);
  absentFont.setBold(true);
  absent_->setFont(absentFont);
  absent_->setStyleSheet(QStringLiteral("color: red; background: white;"));
  absent_->hide();
  panelLayout->addWidget(absent_, 0, 0, Qt::AlignCenter);
  left->addWidget(panel, 1);

  numberingNote_ =
      plainLabel(QStringLiteral("This numbering is for atom identification only, and has NO chemical meaning"),
                 "NumberingNote", this);
  numberingNote_->setFont(QFont(QStringLiteral("Arial"), 9));
  // Hidden until mirrorSettings finds atom numbering on.
  numberingNote_->setVisible(false);
  left->addWidget(numberingNote_);

  left->addLayout(buildInfo());
  return left;
}

QGridLayout* TFormLoadMol::buildInfo() {
  auto* info = new QGridLayout;
  info->setHorizontalSpacing(8);
  info->setVerticalSpacing(2);
  fullName_ = plainLabel({}, "FullNameLabel", this);
  QFont bold = fullName_->font();
  bold.setBold(true);
  fullName_->setFont(bold);
  fullName_->setWordWrap(true);
  // The bold full name spans all four columns and wraps. Column 3 is the one that stretches.
  info->addWidget(fullName_, 0, 0, 1, 4);
  shortName_ = plainLabel({}, "Shortnamelabel", this);
  info->addWidget(shortName_, 1, 0, 1, 2);
  formula_ = plainLabel({}, "EFImage", this);
  formula_->setMinimumHeight(20);
  info->addWidget(formula_, 1, 2, 1, 2);
  info->addWidget(plainLabel(QStringLiteral("CAS No. :"), "Label5", this), 2, 0);
  cas_ = plainLabel({}, "CASLabel", this);
  info->addWidget(cas_, 2, 1);
  classLabel_ = plainLabel(QStringLiteral("Class : "), "Label6", this);
  info->addWidget(classLabel_, 2, 2);
  classNames_ = plainLabel({}, "Class_Names", this);
  classNames_->setWordWrap(true);
  info->addWidget(classNames_, 2, 3);
  auto* label7 = new ClickLabel(QStringLiteral("Molar Mass :"), "Label7", this);
  label7->doubleClicked = [this] { Label7DblClick(); };
  info->addWidget(label7, 3, 0);
  molWt_ = plainLabel({}, "MolWtLabel", this);
  info->addWidget(molWt_, 3, 1);
  auto* oldLigid = new ClickLabel(QStringLiteral("(old ligand number)"), "OldLigidLabel", this);
  oldLigid->doubleClicked = [this] { OldLigidLabelDblClick(); };
  // The property tracks whether the label's text is visible; OldLigidLabelDblClick flips it.
  oldLigid->setProperty("textShown", true);
  oldLigid_ = oldLigid;
  info->addWidget(oldLigid_, 3, 2, 1, 2);
  // How other programs and databases know the ligand, to be selected and copied.
  const auto identifier = [&](int row, const QString& caption, const char* name) {
    info->addWidget(new QLabel(caption, this), row, 0);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    info->addWidget(edit, row, 1, 1, 3);
    return edit;
  };
  smiles_ = identifier(4, QStringLiteral("SMILES :"), "SmilesEdit");
  inchi_ = identifier(5, QStringLiteral("InChI :"), "InchiEdit");
  inchiKey_ = identifier(6, QStringLiteral("InChIKey :"), "InchiKeyEdit");
  info->setColumnStretch(3, 1);
  return info;
}

// The settings column: the thumbnail, hydrogen labels, colour, numbering and the bond widths.
QBoxLayout* TFormLoadMol::buildSettings() {
  auto* right = new QVBoxLayout;
  thumb_ = new StructurePicture("ImageThumb", this);
  // A fixed size keeps the thumbnail image at 150 x 110 times the pixel ratio.
  thumb_->setFixedSize(150, 110);
  right->addWidget(thumb_, 0, Qt::AlignHCenter);
  auto* glyptor = plainLabel(QStringLiteral("Glyptor Vn 3.20"), "GlyptorLabel", this);
  glyptor->setAlignment(Qt::AlignHCenter);
  right->addWidget(glyptor);

  auto* hydrogen = new QGroupBox(QStringLiteral("Show Hydrogen Labels"), this);
  hydrogen->setObjectName(QStringLiteral("RadioGroupHydrogen"));
  auto* hLayout = new QVBoxLayout(hydrogen);
  hydrogenOn_ = new QRadioButton(QStringLiteral("On Terminal or Hetero"), hydrogen);
  hydrogenOn_->setObjectName(QStringLiteral("RadioGroupHydrogen0"));
  hydrogenOff_ = new QRadioButton(QStringLiteral("Off"), hydrogen);
  hydrogenOff_->setObjectName(QStringLiteral("RadioGroupHydrogen1"));
  hLayout->addWidget(hydrogenOn_);
  hLayout->addWidget(hydrogenOff_);
  // toggled fires for both buttons of a group on each change. Only the one turned on calls the
  // handler, so one change gives one redraw.
  connect(hydrogenOn_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioGroupHydrogenClick(0);
  });
  connect(hydrogenOff_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioGroupHydrogenClick(1);
  });
  right->addWidget(hydrogen);

  auto* colour = new QGroupBox(QStringLiteral("Colour of Atoms"), this);
  colour->setObjectName(QStringLiteral("RadioGroupColorAtoms"));
  auto* cLayout = new QHBoxLayout(colour);
  colourOn_ = new QRadioButton(QStringLiteral("On "), colour);
  colourOn_->setObjectName(QStringLiteral("RadioGroupColorAtoms0"));
  colourOff_ = new QRadioButton(QStringLiteral("Off"), colour);
  colourOff_->setObjectName(QStringLiteral("RadioGroupColorAtoms1"));
  cLayout->addWidget(colourOn_);
  cLayout->addWidget(colourOff_);
  connect(colourOn_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioGroupColorAtomsClick(0);
  });
  connect(colourOff_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioGroupColorAtomsClick(1);
  });
  right->addWidget(colour);

  auto* numberingGroup = new QGroupBox(QStringLiteral("Atom Numbering"), this);
  numberingGroup->setObjectName(QStringLiteral("AtomNumberingGroup"));
  auto* nLayout = new QVBoxLayout(numberingGroup);
  numbering_ = new QCheckBox(QStringLiteral("Number the atoms"), numberingGroup);
  numbering_->setObjectName(QStringLiteral("CheckBoxAtomNumeration"));
  // clicked fires only on user action, not when mirrorSettings calls setChecked.
  connect(numbering_, &QCheckBox::clicked, this, [this] { CheckBoxAtomNumerationClick(); });
  nLayout->addWidget(numbering_);
  right->addWidget(numberingGroup);

  const auto spinRow = [this, right](const char* caption, const char* name) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromLatin1(caption), this));
    auto* spin = new QSpinBox(this);
    spin->setObjectName(QString::fromLatin1(name));
    // The handler holds the value to its range, so that a value typed beyond
    // it becomes the nearest limit.
    spin->setRange(0, 99);
    // With keyboard tracking off, valueChanged fires once editing ends, not on every keystroke.
    spin->setKeyboardTracking(false);
    row->addWidget(spin);
    row->addWidget(new QLabel(QStringLiteral("pixels"), this));
    row->addStretch(1);
    right->addLayout(row);
    return spin;
  };
  spinDT_ = spinRow("Double/Triple bond:", "SpinEditDT");
  // The handler clamps the value, stores it in the shared settings and redraws.
  connect(spinDT_, &QSpinBox::valueChanged, this, &TFormLoadMol::SpinEditDTChange);
  spinSB_ = spinRow("Stereo bond width:", "SpinEditSB");
  connect(spinSB_, &QSpinBox::valueChanged, this, &TFormLoadMol::SpinEditSBChange);
  right->addStretch(1);
  return right;
}

QGridLayout* TFormLoadMol::buildButtons() {
  auto* rotLeft = platform::namedButton(this, "RotLeftBtn", QStringLiteral("Rotate left"));
  auto* rotRight = platform::namedButton(this, "RotRightBtn", QStringLiteral("Rotate right"));
  rotLeft->setToolTip(QStringLiteral("Hold to rotate (with Ctrl: slowly)"));
  rotRight->setToolTip(rotLeft->toolTip());
  // The modifiers are read at press time, so holding Ctrl picks the slow repeat for this hold.
  connect(rotLeft, &QPushButton::pressed, this,
          [this] { RotLeftBtnMouseDown(QGuiApplication::queryKeyboardModifiers()); });
  connect(rotRight, &QPushButton::pressed, this,
          [this] { RotRightBtnMouseDown(QGuiApplication::queryKeyboardModifiers()); });
  // A release on either button stops the repeat, whichever direction is running.
  connect(rotLeft, &QPushButton::released, this, &TFormLoadMol::RotBtnMouseUp);
  connect(rotRight, &QPushButton::released, this, &TFormLoadMol::RotBtnMouseUp);
  auto* font = platform::namedButton(this, "BitBtnFont", QStringLiteral("Font"), &TFormLoadMol::BitBtnFontClick);
  auto* deflt =
      platform::namedButton(this, "DefaultBitBtn", QStringLiteral("Default"), &TFormLoadMol::DefaultBitBtnClick);
  auto* print = platform::namedButton(this, "BitBtnPrint", QStringLiteral("Print"), &TFormLoadMol::BitBtnPrintClick);
  auto* copy = platform::namedButton(this, "ClipCopyBitBtn", QStringLiteral("Copy to ClipBoard"),
                                     &TFormLoadMol::ClipCopyBitBtnClick);
  auto* save = platform::namedButton(this, "SaveStrucData", QStringLiteral("Export as mol file"),
                                     &TFormLoadMol::SaveStrucDataClick);
  auto* exit = platform::namedButton(this, "BitBtnExit", QStringLiteral("&Close"), &TFormLoadMol::BitBtnExitClick);
  auto* identifiers = platform::namedButton(this, "CopyIdentifiersBtn", QStringLiteral("Copy Identifiers"),
                                            &TFormLoadMol::CopyIdentifiersClick);
  identifiers->setToolTip(QStringLiteral("The SMILES, InChI and InChIKey of this ligand to the clipboard as text"));
  auto* buttons = new QGridLayout;
  buttons->addWidget(rotLeft, 0, 0);
  buttons->addWidget(rotRight, 0, 1);
  buttons->addWidget(font, 0, 2);
  buttons->addWidget(deflt, 0, 3);
  buttons->addWidget(print, 1, 0);
  buttons->addWidget(copy, 1, 1);
  buttons->addWidget(save, 1, 2);
  buttons->addWidget(exit, 1, 3);
  // The identifiers button spans the first two columns of a third row.
  buttons->addWidget(identifiers, 2, 0, 1, 2);
  return buttons;
}

void TFormLoadMol::showStructureData(const QString& text) {
  // Only the text changes; the memo stays hidden until the maintenance check shows it.
  memo_->clear();
  memo_->setPlainText(text);
}

const chemcore::Structure& TFormLoadMol::CurrentStructure() const { return mol_->CurrentStructure; }
// The program's shared settings, so changes made here outlast this dialog and reach the other
// drawers that read structureView.
chemdraw::ViewSettings& TFormLoadMol::view() { return program_.structureView; }
const QImage& TFormLoadMol::viewImage() const { return view_->image; }
const QImage& TFormLoadMol::thumbImage() const { return thumb_->image; }

// ---- opening --------------------------------------------------------------------

void TFormLoadMol::showStructureViewer(int ligandRecord) {
  // Blocks in exec() until closeViewer ends the dialog.
  openStructureViewer(ligandRecord);
  exec();
}

// Does not block. A first show() reaches FormShow through showEvent. A dialog that is already
// visible gets no show event, so FormShow is called directly.
void TFormLoadMol::openStructureViewer(int ligandRecord) {
  ligandRecord_ = ligandRecord;
  mol_->CurrentStructure.LoadedLigandId.clear();
  loadStructure();
  if (isVisible())
    FormShow();
  else
    show();
}

// Returns false without showing anything when the record has no structure. Otherwise it blocks
// like showStructureViewer.
bool TFormLoadMol::showStructureIfAny(int ligandRecord) {
  ligandRecord_ = ligandRecord;
  mol_->CurrentStructure.LoadedLigandId.clear();
  loadStructure();
  if (mol_->CurrentStructure.NoStructure) return false;
  if (isVisible()) FormShow();
  exec();
  return true;
}

// The display labels and pictures are not touched here; FormShow or ImageViewClick draws them
// afterwards.
void TFormLoadMol::loadStructure() {
  chemcore::Structure& s = mol_->CurrentStructure;
  xbase::Table& table = program_.database.ligands;
  // With no open table, a record below 1, or a failing go(), the structure is left empty, with A
  // and B at 0 and no identifiers.
  if (!table.isOpen() || ligandRecord_ < 1 || !table.go(ligandRecord_)) {
    s.A = s.B = 0;
    s.NoStructure = true;
    identifiers_ = {};
    return;
  }
  const talvex::db::LigandTableFields fields(table);
  // Load errors appear as error dialogs; the first argument of the sink is ignored.
  fields.LoadLigandStructure(*mol_, [this](std::string_view, std::string_view text) {
    program_.dialogs.inform(text, platform::Severity::Error);
  });
  // Identifiers are worked out only for a real structure; otherwise a default value is stored.
  identifiers_ = s.NoStructure ? chemformats::Identifiers{} : chemformats::identifiersOf(s);
}

void TFormLoadMol::showEvent(QShowEvent* event) {
  // The base handler runs first. Each show, including the one inside exec(), then redraws through
  // FormShow.
  QDialog::showEvent(event);
  FormShow();
}

void TFormLoadMol::FormShow() {
  // Cleared so that closeViewer works again after a reopening.
  closing_ = false;
  mirrorSettings();
  // With no structure there are only blank labels, the red notice and white pictures.
  if (mol_->CurrentStructure.NoStructure) {
    DrawStruc();
    redrawView();
    redrawThumb();
    return;
  }
  // setChecked(true) on a button that is already checked emits nothing, so the handler is called
  // directly. Either way each showing turns hydrogen labels on.
  if (hydrogenOn_->isChecked())
    RadioGroupHydrogenClick(0);
  else
    hydrogenOn_->setChecked(true);  // runs the handler
  ImageViewClick();
  redrawThumb();
}

// ---- drawing --------------------------------------------------------------------

void TFormLoadMol::DrawStruc() {
  xbase::Table& table = program_.database.ligands;
  const bool onRecord = table.isOpen() && ligandRecord_ >= 1 && table.go(ligandRecord_);
  // When no record is current, every field reads as empty, so the labels clear.
  const auto field = [&](const char* name) { return onRecord ? table.field(name) : std::string(); };

  // The name up to its ";", else without the acid form in its last three characters.
  const std::string full = field("FULL_NAME");
  const std::size_t semicolon = full.find(';');
  // Example: "Name;rest" gives "Name". Without a ";", "GLYCINE XYZ" (11 characters) loses its last
  // three, giving "GLYCINE " before trimming. Names shorter than three characters become empty.
  std::string name = semicolon != std::string::npos ? full.substr(0, semicolon)
                                                    : full.substr(0, full.size() >= 3 ? full.size() - 3 : 0);
  fullName_->setText(stored(textkit::trimmedOfBlanks(name)));
  shortName_->setText(stored(textkit::trimmedOfBlanks(field("SH_NAME"))));

  // The formula picture: formula, four blanks, the acid form.
  const std::string empform = textkit::trimmedOfBlanks(field("EMPFORM"));
  // Always the last three characters of the full name, even when it has a ";"; a shorter name is
  // taken whole.
  const std::string acid = textkit::trimmedOfBlanks(full.size() >= 3 ? full.substr(full.size() - 3) : full);
  // Empty only when both parts are empty. If just one part is empty, the four blanks still appear.
  const std::string formula = empform.empty() && acid.empty() ? std::string() : empform + "    " + acid;
  const qreal dpr = devicePixelRatioF();
  // 230 x 20 logical pixels at the screen's pixel ratio, on the button colour so it blends into
  // the dialog.
  QImage picture(QSize(230, 20) * dpr, QImage::Format_RGB32);
  picture.setDevicePixelRatio(dpr);
  picture.fill(palette().color(QPalette::Button));
  {
    QPainter p(&picture);
    talvex::render::RecordCanvas canvas(&p, false, {QStringLiteral("MS Sans Serif"), 8});
    canvas.y = 1;
    canvas.moveTo(0);
    canvas.formula(formula, talvex::render::Ink::Label);
  }
  formula_->setPixmap(QPixmap::fromImage(picture));
  // The label shows only a picture, so the formula's text is kept as a property.
  formula_->setProperty("formulaText", stored(formula));

  const std::string cas = textkit::trimmedOfBlanks(field("CAS_NO"));
  // The value "-  -" is shown as blank.
  cas_->setText(cas == "-  -" ? QString() : stored(cas));

  const std::string codes = textkit::trimmedOfBlanks(field("CLASS"));
  // A class field of exactly two characters gets the plural caption.
  classLabel_->setText(codes.size() == 2 ? QStringLiteral("Classes : ") : QStringLiteral("Class : "));
  classNames_->setText(stored(talvex::display::classNames(codes).names));

  // Taken from the EMPFORM field, not from the drawn structure: width 8 with 2 decimals, so 180.16
  // shows as "  180.16".
  molWt_->setText(onRecord ? QString::asprintf("%8.2f", chemcore::calc_mol_wt(empform)) : QString());
  // The order is the record number itself.
  oldLigid_->setText(onRecord ? QStringLiteral("(order %1 / accession %2)")
                                    .arg(ligandRecord_)
                                    .arg(stored(textkit::trimmedOfBlanks(field("OLDLIGID"))))
                              : QString());
  absent_->setVisible(mol_->CurrentStructure.NoStructure);
  smiles_->setText(QString::fromStdString(identifiers_.smiles));
  // The placeholder, visible only while the edit is empty, carries the reason the identifiers
  // failed.
  smiles_->setPlaceholderText(identifiers_.ok ? QString() : QString::fromStdString(identifiers_.message));
  inchi_->setText(QString::fromStdString(identifiers_.inchi));
  inchiKey_->setText(QString::fromStdString(identifiers_.inchiKey));
  // Moves the cursor to the start, so the beginning of long strings is what shows.
  for (QLineEdit* edit : {smiles_, inchi_, inchiKey_}) edit->setCursorPosition(0);
}

void TFormLoadMol::redrawView() {
  view_->clear();
  const chemcore::Structure& s = mol_->CurrentStructure;
  if (!s.NoStructure) {
    // Copied on every redraw, so the latest shared settings are always used.
    painter_.settings = view();
    QPainter p(&view_->image);
    painter_.MoleculeDraw(p, s, PictureKind::MainView, view_->pictureRect());
  }
  // Schedules a repaint of the widget from the new image.
  view_->update();
}

void TFormLoadMol::redrawThumb() {
  thumb_->clear();
  const chemcore::Structure& s = mol_->CurrentStructure;
  if (!s.NoStructure) {
    // The same settings as the view, drawn as the small picture kind.
    thumbPainter_.settings = view();
    QPainter p(&thumb_->image);
    thumbPainter_.MoleculeDraw(p, s, PictureKind::SmallPicture, thumb_->pictureRect());
  }
  thumb_->update();
}

void TFormLoadMol::mirrorSettings() {
  const chemdraw::ViewSettings& v = view();
  // The blockers stop the handlers from writing back into the settings and redrawing while the
  // controls are set.
  const QSignalBlocker b1(hydrogenOn_), b2(hydrogenOff_), b3(colourOn_), b4(colourOff_), b5(numbering_), b6(spinDT_),
      b7(spinSB_);
  // A mode other than Labels or Off (Ctrl+3 sets Reduced) leaves both radio buttons as they were.
  if (v.hydrogenMode == HydrogenMode::Labels) hydrogenOn_->setChecked(true);
  if (v.hydrogenMode == HydrogenMode::Off) hydrogenOff_->setChecked(true);
  (v.colourAtoms ? colourOn_ : colourOff_)->setChecked(true);
  numbering_->setChecked(v.atomNumbering);
  numberingNote_->setVisible(v.atomNumbering);
  spinDT_->setValue(v.DT);
  spinSB_->setValue(v.SB);
}

// ---- handlers -----------------------------------------------------------------------

void TFormLoadMol::ImageViewClick() {
  // Refreshes the labels and the large view; the thumbnail is not redrawn.
  DrawStruc();
  redrawView();
}

void TFormLoadMol::RadioGroupHydrogenClick(int item) {
  view().hydrogenMode = item == 0 ? HydrogenMode::Labels : HydrogenMode::Off;
  redrawView();
}

void TFormLoadMol::RadioGroupColorAtomsClick(int item) {
  view().colourAtoms = item == 0;
  redrawView();
}

void TFormLoadMol::CheckBoxAtomNumerationClick() {
  view().atomNumbering = numbering_->isChecked();
  numberingNote_->setVisible(view().atomNumbering);
  redrawView();
}

void TFormLoadMol::SpinEditDTChange(int value) {
  // If the clamped value differs from the typed one, the box is set to it with signals blocked, so
  // the handler does not run again.
  view().DT = chemdraw::clampDT(value);
  if (spinDT_->value() != view().DT) {
    const QSignalBlocker block(spinDT_);
    spinDT_->setValue(view().DT);
  }
  redrawView();
}

void TFormLoadMol::SpinEditSBChange(int value) {
  // Same pattern as the double/triple bond width, with the stereo bond's own clamp.
  view().SB = chemdraw::clampSB(value);
  if (spinSB_->value() != view().SB) {
    const QSignalBlocker block(spinSB_);
    spinSB_->setValue(view().SB);
  }
  redrawView();
}

void TFormLoadMol::rotateStep() {
  chemcore::Structure& s = mol_->CurrentStructure;
  // Does nothing when there is no structure or A is 0.
  if (s.NoStructure || s.A == 0) return;
  if (rotateRight_)
    chemcore::Rotate2DRight(s);
  else
    chemcore::Rotate2DLeft(s);
  redrawView();
}

void TFormLoadMol::startRotation(bool right, Qt::KeyboardModifiers modifiers) {
  rotateRight_ = right;
  rotateTimer_->setInterval(modifiers.testFlag(Qt::ControlModifier) ? kSlowRotateRepeatMs : kRotateRepeatMs);
  // One step right away, so a short click still rotates once. The timer repeats until release.
  // Example: a one-second hold without Ctrl gives 1 + 11 steps (1000 / 86).
  rotateStep();
  rotateTimer_->start();
}

void TFormLoadMol::RotLeftBtnMouseDown(Qt::KeyboardModifiers modifiers) { startRotation(false, modifiers); }
void TFormLoadMol::RotRightBtnMouseDown(Qt::KeyboardModifiers modifiers) { startRotation(true, modifiers); }
void TFormLoadMol::RotBtnMouseUp() { rotateTimer_->stop(); }

bool TFormLoadMol::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // Every shortcut passes ControlModifier. Without it, and for any other key, the answer is false
  // and nothing changes.
  if (!modifiers.testFlag(Qt::ControlModifier)) return false;
  chemcore::Structure& s = mol_->CurrentStructure;
  switch (key) {
    case Qt::Key_1: view().hydrogenMode = HydrogenMode::Labels; break;
    case Qt::Key_2: view().hydrogenMode = HydrogenMode::Off; break;
    case Qt::Key_3: view().hydrogenMode = HydrogenMode::Reduced; break;
    case Qt::Key_R: chemcore::Rotate2DRight(s); break;
    case Qt::Key_L: chemcore::Rotate2DLeft(s); break;
    default: return false;
  }
  // Controls first, so the radio buttons follow a Ctrl+1 or Ctrl+2, then the picture.
  mirrorSettings();
  redrawView();
  return true;
}

void TFormLoadMol::BitBtnFontClick() {
  chemdraw::ViewSettings& v = view();
  QFont current(v.labelFontName, v.labelFontSize);
  std::optional<QFont> chosen;
  // When answers.font is set it replaces the font dialog; an empty result means cancel.
  if (answers.font) {
    chosen = answers.font(current);
  } else {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, current, this, QStringLiteral("Font"));
    if (ok) chosen = f;
  }
  if (!chosen) return;
  // The dialog's sizes run from 6 to 22 points; the colour is not taken.
  v.labelFontName = chosen->family();
  // A font sized in pixels reports a point size of -1, so the old size is kept. The result is held
  // to 6 to 22, for example 28 becomes 22.
  v.labelFontSize = std::clamp(chosen->pointSize() > 0 ? chosen->pointSize() : v.labelFontSize, 6, 22);
  redrawView();
}

// Resets numbering, colour and hydrogen mode only; the bond widths and the font stay. Reloading
// the record undoes any rotation.
void TFormLoadMol::DefaultBitBtnClick() {
  view().atomNumbering = false;
  view().colourAtoms = true;
  view().hydrogenMode = HydrogenMode::Labels;
  mirrorSettings();
  mol_->CurrentStructure.LoadedLigandId.clear();
  loadStructure();
  ImageViewClick();
}

void TFormLoadMol::BitBtnPrintClick() {
  QPrinter printer(QPrinter::HighResolution);
  // Nothing happens if no printer is chosen.
  if (!choosePrinter(program_, this, printer)) return;
  // A PDF page at a printer's usual resolution keeps the printed spacings in
  // proportion.
  if (printer.outputFormat() == QPrinter::PdfFormat) printer.setResolution(600);
  TPrint_Struc placement(program_.dialogs, this);
  // The printable area in device pixels at the printer's resolution, given to the placement
  // dialog.
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  placement.setPage(page.width(), page.height());
  bool go = false;
  if (answers.placement)
    go = answers.placement(placement);
  else
    go = placement.exec() == QDialog::Accepted || !placement.cancelled();
  if (!go || placement.cancelled()) return;
  MoleculePrint(printer, placement.printRectangle());
  program_.dialogs.inform("Your structure has been sent to the printer");
}

void TFormLoadMol::MoleculePrint(QPrinter& printer, const chemdraw::PrintRectangle& rect) {
  QPainter p;
  if (!p.begin(&printer)) {
    program_.dialogs.inform("The printer cannot be started", platform::Severity::Error);
    return;
  }
  // A painter of its own for the printer, so the screen painter's state is untouched. It gets a
  // copy of the current settings.
  chemdraw::MoleculePainter printing;
  printing.settings = view();
  printing.setPrintRectangle(rect);
  printing.MoleculeDraw(p, mol_->CurrentStructure, PictureKind::Printer, p.viewport());
  p.end();
}

void TFormLoadMol::ClipCopyBitBtnClick() {
  // The view's image at its device-pixel size, as drawn last.
  QGuiApplication::clipboard()->setImage(view_->image);
  program_.dialogs.inform("Your structure is on the ClipBoard as a graphic");
}

void TFormLoadMol::CopyIdentifiersClick() {
  if (!identifiers_.ok) {
    // Falls back to "no structure" when there is no failure message.
    program_.dialogs.inform("This ligand has no identifiers: " +
                            (identifiers_.message.empty() ? std::string("no structure") : identifiers_.message));
    return;
  }
  QGuiApplication::clipboard()->setText(QString::fromStdString(chemformats::identifiersText(identifiers_)));
  program_.dialogs.inform("The SMILES, InChI and InChIKey of this ligand are on the ClipBoard");
}

void TFormLoadMol::SaveStrucDataClick() {
  xbase::Table& table = program_.database.ligands;
  std::string text;
  // The molfile text is made from five ligand fields, or from empty input when no record is
  // current.
  if (table.isOpen() && ligandRecord_ >= 1 && table.go(ligandRecord_)) {
    const std::string empform = table.field("EMPFORM"), shName = table.field("SH_NAME"), atoms = table.field("ATOMS"),
                      bonds = table.field("BONDS"), struc = table.field("STRUC");
    text = talvex::render::ligandMolfileText({empform, shName, atoms, bonds, struc});
  } else {
    text = talvex::render::ligandMolfileText({});
  }
  // The clipboard is filled before the file is asked for, so a cancelled save still leaves the
  // text there.
  QGuiApplication::clipboard()->setText(stored(text));

  QString file;
  if (answers.saveFile) {
    file = answers.saveFile();
  } else {
    QFileDialog dialog(this, QStringLiteral("Save structure data as .mol file"),
                       QString::fromStdString(program_.state.WorkPath), QStringLiteral("mol file (*.mol)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("mol"));
    dialog.selectFile(QStringLiteral("struc.mol"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) file = dialog.selectedFiles().front();
  }
  bool saved = false;
  if (!file.isEmpty()) {
    // Through a temporary file in the same folder, renamed over the target.
    textkit::WriteError failure;
    // encodeName gives the local 8-bit form of the path.
    saved = textkit::replaceFile(QFile::encodeName(file).toStdString(), text, failure);
    if (!saved)
      program_.dialogs.inform("The file " + platform::toStored(file) + " cannot be written: " + failure.reason,
                              platform::Severity::Error);
  }
  // Always shown; after a failed write it follows the error message.
  program_.dialogs.inform(saved
                              ? "Structure data for this ligand is on the Clipboard, and in " + platform::toStored(file)
                              : std::string("Structure data for this ligand is on the Clipboard, but not in a file"));
  redrawView();
}

bool TFormLoadMol::maintenanceAllowed() const {
  const auto& s = program_.state;
  // Looked up in the section named after the program. A missing key means not allowed; any value
  // containing the owner text allows it.
  const auto owner = s.Settings.value(s.ProgramName, kOwnerKey);
  return owner && owner->find(kMaintenanceOwner) != std::string::npos;
}

// A maintenance check over every ligand record. It compares the molar mass from EMPFORM with the
// structure's own weight and lists differences above 0.01, for example 180.16 against 180.18. The
// memo is enlarged and shown while the check runs.
void TFormLoadMol::Label7DblClick() {
  if (!maintenanceAllowed()) return;
  xbase::Table& table = program_.database.ligands;
  if (!table.isOpen()) return;
  memo_->setGeometry(50, 50, 500, 400);
  memo_->setPlainText(QStringLiteral("Ligands with differing molecular weights :"));
  memo_->show();
  memo_->raise();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int remembered = ligandRecord_;
  const talvex::db::LigandTableFields fields(table);
  const auto sink = [this](std::string_view, std::string_view text) {
    program_.dialogs.inform(text, platform::Severity::Error);
  };
  int differing = 0;
  // Each load overwrites mol_ and moves the table's current record. Both are restored after the
  // loop by reloading the remembered record.
  for (table.first(); !table.eof(); table.skip()) {
    mol_->CurrentStructure.LoadedLigandId.clear();
    fields.LoadLigandStructure(*mol_, sink);
    const chemcore::Structure& s = mol_->CurrentStructure;
    // Records with no structure, or with A at 0, are skipped.
    if (s.NoStructure || s.A == 0) continue;
    const double data = chemcore::calc_mol_wt(textkit::trimmedOfBlanks(table.field("EMPFORM")));
    if (std::fabs(data - s.MolecularWeight) <= 0.01) continue;
    ++differing;
    memo_->appendPlainText(stored(table.field("OLDLIGID")) + QStringLiteral("         wts. (data) ") +
                           QString::number(data, 'f', 2) + QStringLiteral(" and (struc) ") +
                           QString::number(s.MolecularWeight, 'f', 2));
  }
  memo_->appendPlainText(QString::number(differing) + QStringLiteral(" ligands have differing molecular weights"));
  // The whole memo goes to the clipboard, heading and count included.
  QGuiApplication::clipboard()->setText(memo_->toPlainText());
  // The busy cursor is removed before the message box appears.
  QApplication::restoreOverrideCursor();
  program_.dialogs.inform("The data are now all on the Clipboard");
  memo_->setGeometry(500, 300, 100, 25);
  memo_->hide();
  ligandRecord_ = remembered;
  mol_->CurrentStructure.LoadedLigandId.clear();
  loadStructure();
  ImageViewClick();
}

void TFormLoadMol::OldLigidLabelDblClick() {
  if (!maintenanceAllowed()) return;
  // The label stays in place (and can be double-clicked again); only its
  // text is shown or hidden.
  const bool shown = !oldLigid_->property("textShown").toBool();
  oldLigid_->setProperty("textShown", shown);
  // Transparent text keeps the label's size and its place, so it can still be double-clicked.
  oldLigid_->setStyleSheet(shown ? QString() : QStringLiteral("color: transparent;"));
}

// ---- closing -----------------------------------------------------------------------

void TFormLoadMol::BitBtnExitClick() { closeViewer(); }

void TFormLoadMol::closeViewer() {
  // closeEvent, reject and the Close button all arrive here. The flag makes one closing run once,
  // even if done() or hide() lead back in.
  if (closing_) return;
  closing_ = true;
  rotateTimer_->stop();
  hide();
  // Restores the default settings in the shared view and reloads the record, so the next opening
  // starts from defaults.
  DefaultBitBtnClick();
  emit structureViewerClosed();
  // Emitted before done(), so listeners hear of the closing before exec() returns. The result is
  // Accepted on every path.
  QDialog::done(QDialog::Accepted);
}

void TFormLoadMol::closeEvent(QCloseEvent* event) {
  closeViewer();
  // Closing is always accepted; closeViewer has already hidden the dialog.
  event->accept();
}

// Escape also ends through closeViewer, with the result Accepted rather than Rejected.
void TFormLoadMol::reject() { closeViewer(); }
