/*
 * Runs the modal window where a ligand page's search key is chosen, either as a ligand class or as
 * a structure. The structure can come from ten pre-drawn template buttons, a molfile, the external
 * structure editor or a structure library. Each handler first needs page_, which openWindow or
 * showModal sets. It hands the page and the program's structure record to the matching spec
 * function, then calls mirror(), which copies page_->classStructure back into the widgets. The
 * editor, the file dialogs and the name dialog are wrapped as spec interfaces, and the Answers
 * members can stand in for any of them.
 */
#include "structures/StrSrch.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "chemcore/SdfMol.h"
#include "chemformats/Formats.h"
#include "chemformats/ReadStructure.h"
#include "kit/HintLabel.h"
#include "kit/MainLink.h"
#include "platform/Controls.h"
#include "platform/Desktop.h"
#include "platform/FileDialogs.h"
#include "platform/QtDialogs.h"
#include "kit/QueryProgram.h"
#include "structures/LoadMol.h"
#include "structures/StrucName.h"
#include "talvex/spec/IdentitySearch.h"

namespace spec = talvex::spec;
using chemdraw::PictureKind;

namespace {

const QString kMolvane = QStringLiteral("molvane");

// The pictures on the pre-drawn structure buttons, at 96 dots per inch; they
// grow with the screen factor, as the labels drawn in them do.
QSize buttonPictureSize() {
  // The sizes grow with the screen factor. At 1.5, the button picture is 114 x 66.
  const double f = platform::screenFactor();
  return {static_cast<int>(std::lround(76 * f)), static_cast<int>(std::lround(44 * f))};
}

// "text (*.ext)|*.ext" as a file dialog's filter.
QString dialogFilter(const char* filter) { return QString::fromLatin1(filter).section(QLatin1Char('|'), 0, 0); }

bool sameSource(const spec::StructureSource& a, const spec::StructureSource& b) {
  // Two sources are the same only when the path, the record and the clipboard text all match.
  // mirrorPicture uses this to skip reading a structure again.
  return a.path == b.path && a.record == b.record && a.clipboardText == b.clipboardText;
}

// Text that holds a molfile: one of its lines is the "M  END" line.
bool holdsMolfile(const QString& text) {
  // "M  END" counts only at the very start or right after a newline, so the same letters in the
  // middle of a line do not count.
  return text.startsWith(QStringLiteral("M  END")) || text.contains(QStringLiteral("\nM  END"));
}

// The structure editor as the window starts it: molvane, without waiting,
// with a hand-off file it writes whenever it puts the structure on the
// clipboard. The clipboard's molfile is taken; when the clipboard holds none
// (on a desktop without a clipboard manager it empties as the editor ends) the
// hand-off file's. The text goes into the structure viewer's memo too.
class MolvaneEditor : public spec::StructureEditor {
 public:
  explicit MolvaneEditor(QueryProgram& program) : program_(program) {}
  bool present() override {
    path_ = findMolvane(program_);
    // An empty path means no editor was found. DrawEditorBitBtnClick then only shows the
    // missing-editor message.
    return !path_.isEmpty();
  }
  bool start() override {
    QFile::remove(handoff_);  // a structure of an earlier start is not this one
    // The editor runs on its own process, so this call returns as soon as it has started.
    if (QProcess::startDetached(path_, {QStringLiteral("--handoff"), handoff_})) return true;
    program_.dialogs.inform("The structure editor " + platform::toStored(path_) + " cannot be started",
                            platform::Severity::Warning);
    return false;
  }
  std::string clipboardText() override {
    QString text = QGuiApplication::clipboard()->text();
    QFile file(handoff_);
    // The hand-off file is read only when the clipboard text holds no molfile.
    if (!holdsMolfile(text) && file.open(QIODevice::ReadOnly))
      text = platform::fromStored(file.readAll().toStdString());
    // The file is removed in every case, so the next read cannot take this structure again.
    file.remove();
    program_.showStructureData(text);
    return platform::toStored(text);
  }

 private:
  QueryProgram& program_;
  QString path_;
  // The name includes this process's id, so two running copies of the program never share a
  // hand-off file.
  const QString handoff_ = molvaneHandoffFile();
};

// The library's file dialogs and the name dialog, answered by the window's
// answers where given.
class WindowFiles : public spec::LibraryFileDialogs {
 public:
  WindowFiles(QWidget* parent, const TSrch_Struc::Answers& answers) : parent_(parent), answers_(answers) {}
  std::optional<std::string> chooseLibraryToSave(const std::string& folder) override { return choose(true, folder); }
  std::optional<std::string> chooseLibraryToOpen(const std::string& folder) override { return choose(false, folder); }

 private:
  std::optional<std::string> choose(bool save, const std::string& folder) {
    // A libraryFile answer replaces the dialog entirely. It returns nothing when cancelled, as the
    // dialog does.
    if (answers_.libraryFile) return answers_.libraryFile(save, folder);
    QFileDialog dialog(parent_, QString::fromLatin1(save ? spec::kSaveLibraryCaption : spec::kOpenLibraryCaption),
                       QString::fromStdString(folder), dialogFilter(spec::kLibraryFilter));
    if (save) {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix(QStringLiteral("sdf"));
      // An existing library is added to, never overwritten.
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
      platform::makeOpenDialog(dialog);
    }
    dialog.selectFile(QString::fromLatin1(spec::kLibraryFile));
    // A cancelled dialog, or one with no file selected, gives nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
  }
  QWidget* parent_;
  const TSrch_Struc::Answers& answers_;
};

class WindowNames : public spec::LibraryNameDialog {
 public:
  WindowNames(TStruc_Name& dialog, const TSrch_Struc::Answers& answers) : dialog_(dialog), answers_(answers) {}
  std::optional<std::string> askName(const std::string& proposal) override {
    // A libraryName answer replaces the name dialog.
    return answers_.libraryName ? answers_.libraryName(proposal) : dialog_.askName(proposal);
  }

 private:
  TStruc_Name& dialog_;
  const TSrch_Struc::Answers& answers_;
};

}  // namespace

// ---- the editor -------------------------------------------------------------------

QString findMolvane(const QueryProgram& program) {
  // Looks for the editor in the program's editor folder, then at its build path.
  return platform::findCompanion(kMolvane, program.molvaneDir, program.molvaneBuildPath);
}

QString molvaneHandoffFile() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // Falls back to the temporary folder when the platform has no runtime folder.
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(QStringLiteral("orvale-molvane-%1.mol").arg(QCoreApplication::applicationPid()));
}

// ---- the window -------------------------------------------------------------------

TSrch_Struc::TSrch_Struc(QueryProgram& program, QWidget* parent)
    : QDialog(parent), program_(program), nameDialog_(std::make_unique<TStruc_Name>(program.dialogs, this)) {
  setObjectName(QStringLiteral("Srch_Struc"));
  setWindowTitle(QString::fromLatin1(spec::kClassStructureCaption));
  setModal(true);
  build();
  drawPreDrawnButtons();

  // 510 x 445 at the screen factor (more when the fonts need it), centred,
  // 10 pixels above the centre.
  const double f = platform::screenFactor();
  const QSize least = minimumSizeHint();
  // The window is 510 x 445 scaled by the screen factor, but never smaller than its layout needs.
  // At 1.25 it is 637 x 556.
  resize(std::max(static_cast<int>(510 * f), least.width()), std::max(static_cast<int>(445 * f), least.height()));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->availableGeometry();
    // The window is centred on the primary screen's free area, then raised by 10 pixels. Without a
    // primary screen it stays where Qt puts it.
    move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2 - 10);
  }
}

TSrch_Struc::~TSrch_Struc() = default;

void TSrch_Struc::build() {
  auto* outer = new QVBoxLayout(this);

  // The two modes and the choice.
  auto* modeRow = new QHBoxLayout;
  classBtn_ = platform::namedButton(this, "LigClassBtn", QStringLiteral("Specify Ligands by  Class"));
  strucBtn_ = platform::namedButton(this, "LigStrucBtn", QStringLiteral("Specify Ligands by Structure"));
  classBtn_->setCheckable(true);
  strucBtn_->setCheckable(true);
  connect(classBtn_, &QPushButton::clicked, this, &TSrch_Struc::LigClassBtnClick);
  connect(strucBtn_, &QPushButton::clicked, this, &TSrch_Struc::LigStrucBtnClick);
  modeRow->addWidget(classBtn_, 1);
  modeRow->addWidget(strucBtn_, 1);
  outer->addLayout(modeRow);
  label_ = new QLineEdit(this);
  label_->setObjectName(QStringLiteral("LClStrEdit"));
  label_->setReadOnly(true);
  label_->setFocusPolicy(Qt::NoFocus);
  outer->addWidget(label_);

  modes_ = new QStackedWidget(this);
  modes_->setObjectName(QStringLiteral("ModePages"));
  outer->addWidget(modes_, 1);

  // The stacked widget holds the class page and the structure page. mirror() switches between them
  // by widget, not by index.
  modes_->addWidget(buildClassPage());
  modes_->addWidget(buildStructurePage());

  // Clear, help, return.
  auto* bottom = new QHBoxLayout;
  clear_ = platform::namedButton(this, "ssAbortBitBtn", QStringLiteral("Clear Class/Structure "));
  help_ = platform::namedButton(this, "StrucHelpBitBtn", QStringLiteral("Help"));
  close_ = platform::namedButton(this, "ssCloseBitBtn", QStringLiteral("Return to Main Window"));
  connect(clear_, &QPushButton::clicked, this, &TSrch_Struc::ssAbortBitBtnClick);
  connect(help_, &QPushButton::clicked, this, &TSrch_Struc::StrucHelpBitBtnClick);
  connect(close_, &QPushButton::clicked, this, &TSrch_Struc::ssCloseBitBtnClick);
  bottom->addWidget(clear_);
  bottom->addWidget(help_);
  bottom->addStretch(1);
  bottom->addWidget(close_);
  outer->addLayout(bottom);
}

// Class mode: the notes and the class list.
QWidget* TSrch_Struc::buildClassPage() {
  classPage_ = new QWidget;
  classPage_->setObjectName(QStringLiteral("ClassPanel"));
  auto* classLayout = new QVBoxLayout(classPage_);
  classLayout->setContentsMargins(0, 0, 0, 0);
  classLayout->setSpacing(2);
  classLayout->addWidget(hintLabel(QString::fromLatin1(spec::kClassListNote1), "LClNote1", classPage_));
  auto* note2 = hintLabel(QString::fromLatin1(spec::kClassListNote2), "LClNote2", classPage_);
  note2->setWordWrap(false);  // its leading blanks indent it
  classLayout->addWidget(note2);
  classList_ = new QListWidget(classPage_);
  classList_->setObjectName(QStringLiteral("LClListBox"));
  // The class lines line up their groups in columns.
  QFont fixed(QStringLiteral("Courier New"));
  fixed.setStyleHint(QFont::TypeWriter);
  classList_->setFont(fixed);
  for (const spec::LigandClass& c : spec::SetLgCls()) classList_->addItem(QString::fromLatin1(c.line));
  connect(classList_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { LClListBoxDblClick(classList_->row(item)); });
  classLayout->addWidget(classList_, 1);

  return classPage_;
}

// Structure mode: the pre-drawn structures (or the library), the picture,
// the sources and the bond group.
QWidget* TSrch_Struc::buildStructurePage() {
  structurePage_ = new QWidget;
  structurePage_->setObjectName(QStringLiteral("StructurePanel"));
  auto* strucLayout = new QVBoxLayout(structurePage_);
  strucLayout->setContentsMargins(0, 0, 0, 0);
  upper_ = new QStackedWidget(structurePage_);
  preDrawn_ = new QWidget;
  preDrawn_->setObjectName(QStringLiteral("PreDrawnPanel"));
  auto* grid = new QGridLayout(preDrawn_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(4);
  for (int n = 1; n <= 10; ++n) {
    auto* b = new QToolButton(preDrawn_);
    b->setObjectName(QStringLiteral("SearchButton%1").arg(n));
    // Button n gets its tooltip from entry n - 1 of the pre-drawn names, the same place it takes
    // in searchButtons_.
    b->setToolTip(QString::fromLatin1(spec::preDrawnStructureNames()[static_cast<std::size_t>(n - 1)]));
    b->setCheckable(true);
    b->setIconSize(buttonPictureSize());
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(b, &QToolButton::clicked, this, [this, n] { SearchButtonClick(n); });
    // Five to a row: button 7 sits in row 1, column 1.
    grid->addWidget(b, (n - 1) / 5, (n - 1) % 5);
    searchButtons_[static_cast<std::size_t>(n - 1)] = b;
  }
  upper_->addWidget(preDrawn_);

  library_ = new QFrame;
  library_->setObjectName(QStringLiteral("LibraryPanel"));
  auto* libLayout = new QGridLayout(library_);
  libLayout->setContentsMargins(0, 0, 0, 0);
  libLayout->setVerticalSpacing(2);
  auto* libHint = hintLabel(QString::fromLatin1(spec::kLibraryListHint), "LibraryHint", library_);
  libLayout->addWidget(libHint, 0, 0);
  strucList_ = new QListWidget(library_);
  strucList_->setObjectName(QStringLiteral("StrucListBox"));
  strucList_->setToolTip(libHint->text());
  connect(strucList_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { StrucListBoxDblClick(strucList_->row(item)); });
  libLayout->addWidget(strucList_, 1, 0);
  auto* libButtons = new QVBoxLayout;
  libDel_ = platform::namedButton(library_, "LibDelBitBtn", QStringLiteral("Erase Structure From Library"));
  libAbort_ = platform::namedButton(library_, "LibAbortBitBtn", QStringLiteral("Hide Structure Library"));
  connect(libDel_, &QPushButton::clicked, this, &TSrch_Struc::LibDelBitBtnClick);
  connect(libAbort_, &QPushButton::clicked, this, &TSrch_Struc::LibAbortBitBtnClick);
  libButtons->addWidget(libDel_);
  libButtons->addWidget(libAbort_);
  libButtons->addStretch(1);
  libLayout->addLayout(libButtons, 0, 1, 2, 1);
  libLayout->setColumnStretch(0, 1);
  libLayout->setRowStretch(1, 1);
  upper_->addWidget(library_);
  // The library takes the place of the buttons, at their height: the
  // picture below keeps its room.
  upper_->setFixedHeight(preDrawn_->sizeHint().height());
  strucLayout->addWidget(upper_);

  strucLayout->addLayout(buildSources(), 1);
  return structurePage_;
}

// The picture of the chosen structure, the buttons that bring one, and the bond group.
QBoxLayout* TSrch_Struc::buildSources() {
  auto* lower = new QHBoxLayout;
  auto* frame = new QFrame(structurePage_);
  frame->setObjectName(QStringLiteral("StrucSearchFrame"));
  // A style sheet's border stays whole at fractional screen scales.
  frame->setStyleSheet(QStringLiteral("#StrucSearchFrame { border: 1px solid black; background: white; }"));
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->setContentsMargins(3, 3, 3, 3);
  // Larger than a thumbnail: its labels and double bonds grow with the drawing.
  picture_ = new StructureThumb("StrucSearchImage", program_.structureView, frame, PictureKind::FittedPicture);
  picture_->setToolTip(QStringLiteral("Displays currently selected structure"));
  picture_->setMinimumSize(180, 120);
  frameLayout->addWidget(picture_);
  lower->addWidget(frame, 1);

  auto* sources = new QVBoxLayout;
  isisDraw_ = platform::namedButton(structurePage_, "IsisDrawBitBtn", QStringLiteral("Load Structure From .mol File"));
  drawEditor_ =
      platform::namedButton(structurePage_, "DrawEditorBitBtn", QStringLiteral("Draw Structure With Molvane"));
  ownStruc_ =
      platform::namedButton(structurePage_, "OwnStrucBitBtn", QStringLiteral("Load From/Show Structure Library"));
  strucSave_ =
      platform::namedButton(structurePage_, "StrucSaveBitBtn", QStringLiteral("Add Displayed Structure to Library"));
  connect(isisDraw_, &QPushButton::clicked, this, &TSrch_Struc::IsisDrawBitBtnClick);
  connect(drawEditor_, &QPushButton::clicked, this, &TSrch_Struc::DrawEditorBitBtnClick);
  connect(ownStruc_, &QPushButton::clicked, this, &TSrch_Struc::OwnStrucBitBtnClick);
  connect(strucSave_, &QPushButton::clicked, this, &TSrch_Struc::StrucSaveBitBtnClick);
  identical_ =
      platform::namedButton(structurePage_, "IdenticalBitBtn", QString::fromLatin1(spec::kIdenticalButtonCaption));
  identical_->setToolTip(
      QStringLiteral("Is this ligand in the database? The ligands that are this compound, in any "
                     "form, go on the ligand list"));
  connect(identical_, &QPushButton::clicked, this, &TSrch_Struc::IdenticalBitBtnClick);
  for (QPushButton* b : {isisDraw_, drawEditor_, ownStruc_, strucSave_, identical_}) sources->addWidget(b);
  auto* bonds = new QGroupBox(QStringLiteral("Match Ligands on :"), structurePage_);
  bonds->setObjectName(QStringLiteral("BondtypeGroup"));
  auto* bondLayout = new QVBoxLayout(bonds);
  bondLayout->setContentsMargins(8, 2, 8, 4);
  bondLayout->setSpacing(2);
  exactBonds_ = new QRadioButton(QStringLiteral("Exact bond type"), bonds);
  exactBonds_->setObjectName(QStringLiteral("BondtypeGroup0"));
  anyBonds_ = new QRadioButton(QStringLiteral("Any bond type"), bonds);
  anyBonds_->setObjectName(QStringLiteral("BondtypeGroup1"));
  bondLayout->addWidget(exactBonds_);
  bondLayout->addWidget(anyBonds_);
  connect(exactBonds_, &QRadioButton::clicked, this, [this] { BondtypeGroupClick(true); });
  connect(anyBonds_, &QRadioButton::clicked, this, [this] { BondtypeGroupClick(false); });
  sources->addWidget(bonds);
  sources->addStretch(1);
  lower->addLayout(sources);
  return lower;
}

void TSrch_Struc::drawPreDrawnButtons() {
  // Each button shows its record of the templates file.
  const auto& s = program_.state;
  // Without a templates file, every button stays without a picture. mirror() then also disables
  // them all.
  if (!s.TemplatesExists) return;
  chemcore::SdfMol templ;
  chemdraw::MoleculePainter painter;
  painter.settings = program_.structureView;
  const qreal dpr = qApp->devicePixelRatio();
  // A thumbnail's margin is less than half its atom labels' height: the
  // structure is drawn that much inside the picture, so that a label at the
  // edge stays whole.
  const int inset = QFontMetrics(QFont(QStringLiteral("TimesNewRoman"), 6)).height() / 2;
  for (int n = 1; n <= 10; ++n) {
    // Record n of the templates file belongs to button n. When the read fails or
    // CurrentStructure.A is 0, that button gets no picture.
    const chemcore::ReadResult r = chemcore::ReadSdfRecord(templ, s.TemplatesFile, n);
    if (!r.ok || templ.CurrentStructure.A == 0) continue;
    const QSize size = buttonPictureSize();
    // The pixmap has device pixels, and its pixel ratio is set. The drawing stays sharp on
    // high-density screens while keeping the logical button size.
    QPixmap picture(size * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::white);
    {
      QPainter p(&picture);
      p.translate(inset, inset);
      painter.MoleculeDraw(p, templ.CurrentStructure, PictureKind::SmallPicture,
                           QRect(QPoint(0, 0), size - QSize(2 * inset, 2 * inset)));
    }
    searchButtons_[static_cast<std::size_t>(n - 1)]->setIcon(QIcon(picture));
  }
}

chemcore::SdfMol& TSrch_Struc::mol() { return program_.structureRecord(); }

// ---- showing and closing ----------------------------------------------------------

void TSrch_Struc::showModal(spec::LigandPage& page) {
  openWindow(page);
  // exec() returns only when the window closes. openWindow alone returns at once.
  exec();
}

void TSrch_Struc::openWindow(spec::LigandPage& page) {
  page_ = &page;
  FormShow();
  show();
  raise();
  activateWindow();
}

void TSrch_Struc::FormShow() {
  // Clears the guard, so the next close of this showing runs the spec's closing steps.
  closing_ = false;
  spec::classStructureFormShow(*page_, program_.state.ShowStructures);
  classList_->clearSelection();
  mirror();
}

void TSrch_Struc::FormClose(bool returnButton) {
  // closeEvent's reject() and the return button can both arrive here. closing_ lets the spec's
  // closing steps run only once per showing.
  if (closing_ || !page_) return;
  closing_ = true;
  const bool show = program_.state.ShowStructures;
  // The return button takes its own closing path in the spec. Every other way of closing takes the
  // general one.
  if (returnButton)
    spec::ssCloseBitBtnClick(*page_, mol(), show, program_.dialogs);
  else
    spec::classStructureFormClose(*page_, mol(), show, program_.dialogs);
  mirror();
  emit classStructureClosed();
}

void TSrch_Struc::ssCloseBitBtnClick() {
  FormClose(true);
  // done() is used rather than reject(), so the window's result is Accepted.
  done(QDialog::Accepted);
}

void TSrch_Struc::closeEvent(QCloseEvent* event) {
  FormClose(false);
  // When the dialog is visible, QDialog::closeEvent calls reject(), which finds closing_ already
  // set.
  QDialog::closeEvent(event);
}

void TSrch_Struc::reject() {
  FormClose(false);
  QDialog::reject();
}

// ---- mirroring the choice ---------------------------------------------------------

void TSrch_Struc::mirror() {
  if (!page_) return;
  const spec::StructureSelection& s = page_->classStructure;
  classBtn_->setVisible(s.modeButtonsVisible);
  strucBtn_->setVisible(s.modeButtonsVisible);
  classBtn_->setChecked(s.classMode);
  strucBtn_->setChecked(!s.classMode);
  modes_->setCurrentWidget(s.classMode ? classPage_ : structurePage_);
  label_->setText(platform::fromStored(s.label));

  const bool templates = program_.state.TemplatesExists;
  for (int n = 1; n <= 10; ++n) {
    QToolButton* b = searchButtons_[static_cast<std::size_t>(n - 1)];
    // Only the button whose number matches pressedButton is down. A pressedButton of 0 leaves all
    // of them up.
    b->setChecked(s.pressedButton == n);
    b->setEnabled(templates);
  }
  mirrorPicture();
  strucSave_->setEnabled(s.addToLibraryEnabled);
  // The identity search is allowed only when the page's ClassCodes is "@", the same test under
  // which mirrorPicture shows a structure.
  identical_->setEnabled(page_->ClassCodes == "@");
  clear_->setEnabled(s.clearEnabled);
  close_->setEnabled(s.returnEnabled);
  ownStruc_->setEnabled(s.libraryButtonEnabled);
  exactBonds_->setChecked(s.exactBondTypeChosen);
  anyBonds_->setChecked(!s.exactBondTypeChosen);

  upper_->setCurrentWidget(s.libraryPanelVisible ? library_ : preDrawn_);
  QStringList names;
  for (const spec::LibraryEntry& e : s.libraryEntries) names << platform::fromStored(e.name);
  QStringList shown;
  for (int i = 0; i < strucList_->count(); ++i) shown << strucList_->item(i)->text();
  // The list is rebuilt only when the names changed, so an unchanged list keeps its selection and
  // scroll position.
  if (names != shown) {
    strucList_->clear();
    strucList_->addItems(names);  // in the library's order of names
  }
}

void TSrch_Struc::mirrorPicture() {
  const spec::StructureSelection& s = page_->classStructure;
  // Whatever structure is the key is shown: also one brought back by "&Show
  // Structures", and the earlier one when a new choice could not be read.
  if (page_->ClassCodes != "@") {
    picture_->clearStructure();
    picture_->hide();
    pictureSource_.reset();
    return;
  }
  // The source is remembered, so the next mirror does not read this structure again from its
  // source.
  if (s.structureRead) {
    // Just read: the program's structure record holds it.
    picture_->setStructure(mol().CurrentStructure);
    pictureSource_ = s.source;
  } else if (!pictureSource_ || !sameSource(*pictureSource_, s.source)) {
    // Chosen elsewhere (a structure put aside and brought back): read from
    // its source without touching the program's record.
    if (!pictureMol_) pictureMol_ = std::make_unique<chemcore::SdfMol>();
    const chemcore::ReadResult r =
        chemformats::ReadStructure(*pictureMol_, s.source.path, s.source.record, s.source.clipboardText);
    // A failed read, or one where CurrentStructure.A is 0, leaves the picture empty. The source is
    // still remembered, so the read is not tried again until the source changes.
    if (r.ok && pictureMol_->CurrentStructure.A > 0)
      picture_->setStructure(pictureMol_->CurrentStructure);
    else
      picture_->clearStructure();
    pictureSource_ = s.source;
  }
  picture_->show();
}

// ---- handlers ------------------------------------------------------------------------

void TSrch_Struc::LigClassBtnClick() {
  if (!page_) return;
  spec::LigClassBtnClick(*page_);
  mirror();
}

void TSrch_Struc::LigStrucBtnClick() {
  if (!page_) return;
  spec::LigStrucBtnClick(*page_);
  mirror();
}

void TSrch_Struc::LClListBoxDblClick(int item) {
  // Nothing changes in the window when the spec turns the double-click down.
  if (!page_ || !spec::LClListBoxDblClick(*page_, item)) return;
  mirror();
  // The main window's "Search" is next, when it may be used.
  if (MainLink* main = program_.mainLink()) main->focusLigandSearch();
}

void TSrch_Struc::SearchButtonClick(int n) {
  if (!page_) return;
  // The result is not needed: mirror() shows whatever state the spec left, pressed button
  // included.
  static_cast<void>(spec::SearchButtonClick(*page_, mol(), n, program_.state.TemplatesFile, program_.dialogs));
  mirror();  // a kept structure keeps its button down
}

void TSrch_Struc::IsisDrawBitBtnClick() {
  if (!page_) return;
  const QString folder = QString::fromStdString(program_.state.WorkPath);
  QString file;
  // A molfile answer replaces the file dialog. An empty name means cancelled.
  if (answers.molfile) {
    file = answers.molfile(folder);
  } else {
    QFileDialog dialog(this, QString::fromLatin1(spec::kMolfileDialogCaption), folder);
    dialog.setNameFilters(
        {dialogFilter(spec::kMolfileDialogFilter), QString::fromLatin1(chemformats::kOtherFormatsFilter)});
    platform::makeOpenDialog(dialog);
    dialog.selectFile(QString::fromLatin1(spec::kMolfileDialogFile));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) file = dialog.selectedFiles().front();
  }
  if (file.isEmpty()) return;
  static_cast<void>(spec::chooseMolfile(*page_, mol(), file.toStdString(), program_.dialogs));
  mirror();
}

void TSrch_Struc::DrawEditorBitBtnClick() {
  if (!page_) return;
  MolvaneEditor molvane(program_);
  // The editor object lives only for this call, so the spec's editor steps finish before the
  // handler returns.
  spec::StructureEditor& editor = answers.editor ? *answers.editor : molvane;
  if (!editor.present()) {
    program_.dialogs.inform(kMolvaneMissingText);
    return;
  }
  // While the user draws, the old picture and buttons are gone.
  picture_->clearStructure();
  for (QToolButton* b : searchButtons_) b->setChecked(false);
  // mirror() afterwards brings back the picture and the pressed button from whatever the spec
  // left.
  static_cast<void>(spec::DrawEditorBitBtnClick(*page_, mol(), editor, program_.dialogs));
  mirror();
}

void TSrch_Struc::OwnStrucBitBtnClick() {
  if (!page_) return;
  WindowFiles files(this, answers);
  static_cast<void>(spec::OwnStrucBitBtnClick(*page_, program_.state.WorkPath, files, program_.dialogs));
  mirror();
}

void TSrch_Struc::StrucSaveBitBtnClick() {
  if (!page_) return;
  WindowFiles files(this, answers);
  WindowNames names(*nameDialog_, answers);
  static_cast<void>(spec::StrucSaveBitBtnClick(*page_, mol(), program_.state.WorkPath, files, names, program_.dialogs));
  mirror();
}

void TSrch_Struc::StrucListBoxDblClick(int position) {
  if (!page_) return;
  static_cast<void>(spec::StrucListBoxDblClick(*page_, mol(), position, program_.dialogs));
  mirror();
}

void TSrch_Struc::LibDelBitBtnClick() {
  if (!page_) return;
  QListWidgetItem* item = strucList_->currentItem();
  // Without a selected current item, -1 goes to the spec.
  const int position = item && item->isSelected() ? strucList_->row(item) : -1;
  static_cast<void>(spec::LibDelBitBtnClick(*page_, position, program_.dialogs));
  mirror();
}

void TSrch_Struc::LibAbortBitBtnClick() {
  if (!page_) return;
  spec::LibAbortBitBtnClick(*page_);
  mirror();
}

void TSrch_Struc::ssAbortBitBtnClick() {
  if (!page_) return;
  static_cast<void>(spec::ssAbortBitBtnClick(*page_, program_.dialogs));
  mirror();
}

void TSrch_Struc::StrucHelpBitBtnClick() {
  const std::string& file = program_.state.HelpFile;
  // A warning names the help file when the topic cannot be opened.
  if (!platform::openHelp(QString::fromStdString(file), QString::fromLatin1(spec::kStructureHelpTopic)))
    program_.dialogs.inform("The help file " + file + " cannot be found. It belongs in the program's help folder.",
                            platform::Severity::Warning);
}

void TSrch_Struc::IdenticalBitBtnClick() {
  if (!page_) return;
  static_cast<void>(spec::IdenticalBitBtnClick(program_.query, program_.database, program_.ligandIdentity, *page_,
                                               mol(), program_.dialogs));
  // The main window refreshes everything after the identity search, because the search puts its
  // matches on the ligand list.
  if (auto* main = program_.mainLink()) main->refreshAll();
  mirror();
}

void TSrch_Struc::BondtypeGroupClick(bool exact) {
  if (!page_) return;
  // The bond choice is written straight into the page's selection, without a spec call.
  page_->classStructure.exactBondTypeChosen = exact;
  mirror();
}
