/*
 * Builds and runs the title window. It holds a tab of pages: the titles page with the rotating
 * molecule, plus picture pages chosen by edition. It also has a button row and menus, all wired to
 * the click handlers. A 100 ms timer turns the chosen molecule a step each tick, and the paint box
 * redraws it through MoleculeDraw. The window is passed to useDatabase as its progress target:
 * begin, message, gauge and end show the indexing label, the message, the progress bar and a wait
 * cursor. Using or reindexing the database, switching structures and exiting go back through
 * TalvexProgram, which owns the state, database and dialogs.
 */
#include "program/TitlePge.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "chemcore/Rotation.h"
#include "chemcore/SdfMol.h"
#include "kit/Picture.h"
#include "main/Talvex1.h"
#include "pages/BrowsePage.h"
#include "pages/TalvexLigands.h"
#include "platform/Controls.h"
#include "platform/Desktop.h"
#include "platform/QtDialogs.h"
#include "program/TalvexProgram.h"
#include "talvex/session/TitleMolecules.h"
#include "talvex/session/UseDatabase.h"

using talvex::db::Edition;

namespace {

// Each widget gets an object name, so it can be found by name later.
QLabel* label(const QString& text, const char* name, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

QPushButton* hintedButton(const QString& text, const char* name, const QString& hint, QWidget* parent) {
  auto* b = platform::namedButton(parent, name, text, platform::ReturnPresses::AsQtDecides);
  b->setToolTip(hint);
  return b;
}

QWidget* picturePage(const QString& resource, const char* name) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(new Picture(resource, page));
  return page;
}

// English covers both the English and the C locale. The separator is the first character of the
// locale's decimal point, '.' when that is empty. A character with no Latin-1 form turns into 0
// under toLatin1, and then ',' is used instead.
talvex::session::SystemLocale systemLocale() {
  const QLocale locale = QLocale::system();
  talvex::session::SystemLocale s;
  s.english = locale.language() == QLocale::English || locale.language() == QLocale::C;
  const QString sep = locale.decimalPoint();
  s.decimalSeparator = sep.isEmpty() ? '.' : static_cast<char>(sep.at(0).toLatin1());
  if (s.decimalSeparator == 0) s.decimalSeparator = ',';
  return s;
}

// The paint box of the rotating molecule: it draws and clicks through the
// title window's handlers.
class TitlePaintBox : public QFrame {
 public:
  // With WA_OpaquePaintEvent Qt does not clear the background first, so paintEvent must paint
  // every pixel itself.
  TitlePaintBox(TTitlePage& title, QWidget* parent) : QFrame(parent), title_(title) {
    setObjectName(QStringLiteral("TitlePaintBox"));
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  // The inner scope ends this painter before QFrame::paintEvent draws the frame.
  // QFrame::paintEvent opens its own painter, and only one painter may be active on a widget at a
  // time.
  void paintEvent(QPaintEvent* event) override {
    {
      QPainter p(this);
      // Every pixel, the frame's margin included: the box is opaque, and at a fractional scale the
      // margin would otherwise keep what an earlier turn of the molecule left there.
      p.fillRect(rect(), Qt::white);
      // Clipping and translating to the contents rectangle give MoleculeDraw a rectangle at (0,0)
      // the size of the contents. Its drawing therefore cannot spill onto the frame.
      const QRect r = contentsRect();
      p.setClipRect(r);
      p.translate(r.topLeft());
      title_.MoleculeDraw(p, QRect(QPoint(0, 0), r.size()));
    }
    QFrame::paintEvent(event);
  }
  // Only the left button counts as a click on the molecule.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) title_.TitlePaintBoxClick();
  }

 private:
  TTitlePage& title_;
};

}  // namespace

// The molecule text is built in, so a failed read is caught only by the assertion in debug builds.
// Q_UNUSED keeps release builds, where Q_ASSERT vanishes, free of an unused-variable warning.
TTitlePage::TTitlePage(TalvexProgram& program, bool randomMolecule) : program_(program) {
  // One of the three built-in molecules, at random, for the rotating picture
  // (the first one when a test asks for a fixed pick).
  titleMolecule_ = &talvex::session::pickTitleMolecule(randomMolecule ? QRandomGenerator::global()->generate() : 0);
  titleStructure_ = std::make_unique<chemcore::SdfMol>();
  const auto read =
      chemcore::ReadSdfText(*titleStructure_, titleMolecule_->name,
                            talvex::session::titleMoleculeMolfile(*titleMolecule_), 1, chemcore::SdfSource::File);
  Q_ASSERT(read.ok);
  Q_UNUSED(read);
  const auto& s = program_.state;
  const bool full = s.Edition == Edition::Full;
  setObjectName(QStringLiteral("TitlePage"));
  setWindowTitle(caption());

  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  pages_ = new QTabWidget(central);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  // The titles page is added first, so index 0, used at the end of the constructor and in begin,
  // is the page with the molecule and the progress widgets.
  pages_->addTab(buildTitlesPage(), QStringLiteral("Titles"));
  pages_->addTab(
      picturePage(full ? QStringLiteral(":/pictures/newuser_full.svg") : QStringLiteral(":/pictures/newuser_mini.svg"),
                  "NewUser"),
      QStringLiteral("New User"));
  pages_->addTab(picturePage(QStringLiteral(":/pictures/mini_edition.svg"), "MiniOrvale"),
                 QStringLiteral("Mini-Orvale"));
  pages_->addTab(picturePage(QStringLiteral(":/pictures/info_orvale.svg"), "InfoOrvale"),
                 QStringLiteral("Info on Orvale"));
  pages_->addTab(picturePage(QStringLiteral(":/pictures/ligand_structures.svg"), "LigandStructures"),
                 QStringLiteral("Ligand Structures"));
  pages_->addTab(picturePage(QStringLiteral(":/pictures/user_reporting.svg"), "UserReporting"),
                 QStringLiteral("User Reporting"));
  outer->addWidget(pages_, 1);

  // The button row under the pages.
  const QString name = QString::fromStdString(s.ProgramName);
  auto* row = new QHBoxLayout;
  auto* use = hintedButton(QStringLiteral("Use Database"), "UseDatabaseBtn",
                           QStringLiteral("Open the database and the main window"), central);
  auto* overview = hintedButton(QStringLiteral("Overview"), "OverviewBtn",
                                full ? QStringLiteral("Overview of OrvaleQuery and Orvale")
                                     : QStringLiteral("Overview of Talvex and Mini-Orvale"),
                                central);
  auto* started = hintedButton(QStringLiteral("Getting Started"), "GettingStartedBtn",
                               QStringLiteral("Help on Getting Started In ") + name, central);
  auto* background = hintedButton(QStringLiteral("Background"), "BackgroundBtn",
                                  QStringLiteral("Background help on stability constants"), central);
  auto* help = hintedButton(name + QStringLiteral(" Help"), "HelpBtn",
                            full ? QStringLiteral("Help on Using OrvaleQuery and Orvale")
                                 : QStringLiteral("Help on Using Talvex and Mini-Orvale"),
                            central);
  auto* exit = hintedButton(QStringLiteral("Close ") + name, "ExitBtn", QStringLiteral("Close ") + name, central);
  // Use Database is the default button, so Return on the window acts like clicking it.
  use->setDefault(true);
  for (QPushButton* b : {use, overview, started, background, help}) row->addWidget(b);
  row->addStretch(1);
  row->addWidget(exit);
  outer->addLayout(row);
  setCentralWidget(central);

  connect(use, &QPushButton::clicked, this, &TTitlePage::UseDatabaseClick);
  connect(overview, &QPushButton::clicked, this, &TTitlePage::OverviewClick);
  connect(started, &QPushButton::clicked, this, &TTitlePage::GettingStartedClick);
  connect(background, &QPushButton::clicked, this, &TTitlePage::BackgroundClick);
  connect(help, &QPushButton::clicked, this, &TTitlePage::HelpContentsClick);
  connect(exit, &QPushButton::clicked, this, &TTitlePage::ExitClick);

  buildMenus();

  // Size 635 x 440 at the screen factor, centred horizontally, 10 pixels above centre.
  const double f = platform::screenFactor();
  // At a factor of 1.5 the size is 952 x 660, since 952.5 is truncated. On a 1920 x 1040 work area
  // at the origin, that puts the window at x = 484 and y = (1040 - 660) / 2 - 10 = 180.
  resize(static_cast<int>(635 * f), static_cast<int>(440 * f));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->availableGeometry();
    move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2 - 10);
  }

  // The timer is parented to the window, so Qt deletes it with the window. It runs from
  // construction until stopRotation or a hidden image stops it.
  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("TitleTimer"));
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, &TTitlePage::TitleTimerTimer);
  timer_->start();
  pages_->setCurrentIndex(0);
}

QString TTitlePage::caption() const {
  return QStringLiteral("Title Window  :  ") + QString::fromStdString(program_.state.ProgramName);
}

// Edition decides what shows. The mini edition shows only the large label, while the full edition
// shows the three description lines and the credits. All of them are made in both cases, so the
// layout keeps its rows.
QWidget* TTitlePage::buildTitlesPage() {
  const auto& s = program_.state;
  const bool full = s.Edition == Edition::Full;
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Titles"));
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(12, 12, 12, 8);
  grid->setHorizontalSpacing(12);

  auto* logo = new Picture(QStringLiteral(":/pictures/logo.svg"), page);
  logo->setObjectName(QStringLiteral("LogoPanel"));
  logo->setFixedSize(110, 110);
  grid->addWidget(logo, 0, 0, Qt::AlignTop);

  auto* texts = new QVBoxLayout;
  auto* programLabel = label(QString::fromStdString(s.ProgramName), "ProgramLabel", page);
  QFont nameFont = programLabel->font();
  // The program name is drawn at 2.2 times the default point size, and the texts below it at 1.3
  // times.
  nameFont.setPointSizeF(nameFont.pointSizeF() * 2.2);
  nameFont.setBold(true);
  programLabel->setFont(nameFont);
  programLabel->setStyleSheet(QStringLiteral("color: #1f3a68;"));
  texts->addWidget(programLabel);
  // The mini edition's large label; the full edition shows three lines instead.
  auto* big = label(QStringLiteral("Mini-database of selected constants"), "LargeLabel", page);
  QFont bigFont = big->font();
  bigFont.setPointSizeF(bigFont.pointSizeF() * 1.3);
  big->setFont(bigFont);
  big->setWordWrap(true);
  big->setVisible(!full);
  texts->addWidget(big);
  for (const char* line : {"A database of all significant", "published metal-ligand stability", "constants."}) {
    auto* l = label(QString::fromLatin1(line), "DescriptionLine", page);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    l->setFont(f);
    l->setVisible(full);
    texts->addWidget(l);
  }
  auto* credits = new QHBoxLayout;
  auto* creditPicture = new Picture(QStringLiteral(":/pictures/credits.svg"), page);
  creditPicture->setObjectName(QStringLiteral("CreditPicture"));
  creditPicture->setFixedSize(120, 72);
  creditPicture->setVisible(full);
  auto* creditText = label(QStringLiteral("Constants compiled from the\npublished literature"), "CreditLabel", page);
  creditText->setVisible(full);
  credits->addWidget(creditPicture);
  credits->addWidget(creditText);
  credits->addStretch(1);
  texts->addStretch(1);
  grid->addLayout(texts, 0, 1);
  // The credits go under the logo and the texts, which leaves the molecule a square place of its own.
  grid->addLayout(credits, 1, 0, 1, 2, Qt::AlignTop);

  // The rotating molecule's place: wide enough that its labels stay clear of the bonds.
  paintBox_ = new TitlePaintBox(*this, page);
  paintBox_->setMinimumSize(230, 230);
  // The paint box spans rows 0 and 1 of column 2. Column 2 is the only stretching column, so extra
  // width goes to the molecule.
  grid->addWidget(paintBox_, 0, 2, 2, 1);

  versionLabel_ = label(QString::fromStdString(s.VersionLine), "VersionLabel", page);
  grid->addWidget(versionLabel_, 2, 0, 1, 3);

  // The indexing label starts empty and the message and gauge start hidden. begin shows them, and
  // end clears or hides them again.
  indexing_ = label(QString(), "Indexing", page);
  indexMsg_ = label(QStringLiteral("Wait - indexing ..."), "Index_msg", page);
  indexMsg_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  indexMsg_->hide();
  gauge_ = new QProgressBar(page);
  gauge_->setObjectName(QStringLiteral("Gauge1"));
  gauge_->hide();
  auto* progressRow = new QHBoxLayout;
  progressRow->addWidget(indexing_);
  progressRow->addWidget(indexMsg_, 1);
  grid->addLayout(progressRow, 3, 0, 1, 3);
  grid->addWidget(gauge_, 4, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(1, 1);
  return page;
}

void TTitlePage::buildMenus() {
  const auto& s = program_.state;
  const QString name = QString::fromStdString(s.ProgramName);
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("File1"));
  // Both Open items run the same handler, which opens the main window once a database is in use.
  QAction* open = file->addAction(QStringLiteral("&Open (Use Database)"), this, &TTitlePage::UseDatabaseClick);
  open->setObjectName(QStringLiteral("Open1"));
  QAction* openMain = file->addAction(QStringLiteral("&Open Main Window"), this, &TTitlePage::UseDatabaseClick);
  openMain->setObjectName(QStringLiteral("OpenMain1"));
  reindex_ = file->addAction(QStringLiteral("&Reindex Database Files"), this, &TTitlePage::Reindex1Click);
  reindex_->setObjectName(QStringLiteral("Reindex1"));
  // Reindexing is turned off when the database sits on read-only media.
  reindex_->setEnabled(!s.ReadOnlyMedia);
  QAction* import =
      file->addAction(QStringLiteral("&Import Exports..."), this, [this] { program_.importExports(this); });
  import->setObjectName(QStringLiteral("ImportExports1"));
  file->addSeparator();
  QAction* exit = file->addAction(QStringLiteral("E&xit"), this, &TTitlePage::ExitClick);
  exit->setObjectName(QStringLiteral("Exit1"));

  QMenu* windows = menuBar()->addMenu(QStringLiteral("&Windows"));
  // The item's text names the action it will take now, and the whole item is hidden when no
  // structures are available.
  structures_ =
      windows->addAction(s.ShowStructures ? QStringLiteral("&Omit Structures") : QStringLiteral("&Show Structures"),
                         this, &TTitlePage::Structures1Click);
  structures_->setObjectName(QStringLiteral("Structures1"));
  structures_->setVisible(s.StructuresAvailable);
  hideImage_ = windows->addAction(QStringLiteral("&Hide rotating image"), this, &TTitlePage::HideImage1Click);
  hideImage_->setObjectName(QStringLiteral("HideImage1"));
  windows->addSeparator();
  windows->addAction(QStringLiteral("&Tile"), this, &TTitlePage::Tile1Click)->setObjectName(QStringLiteral("Tile1"));
  windows->addAction(QStringLiteral("&Cascade"), this, &TTitlePage::Cascade1Click)
      ->setObjectName(QStringLiteral("Cascade1"));

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(QStringLiteral("&Help on ") + name, this, &TTitlePage::HelpContentsClick)
      ->setObjectName(QStringLiteral("HelpContents1"));
  help->addAction(QStringLiteral("&Overview"), this, &TTitlePage::OverviewClick)
      ->setObjectName(QStringLiteral("Overview1"));
  help->addAction(QStringLiteral("&Getting Started"), this, &TTitlePage::GettingStartedClick)
      ->setObjectName(QStringLiteral("GettingStarted1"));
  help->addAction(QStringLiteral("&Background Help"), this, &TTitlePage::BackgroundClick)
      ->setObjectName(QStringLiteral("Background1"));
  help->addSeparator();
  help->addAction(QStringLiteral("Help &About"), this, &TTitlePage::About1Click)
      ->setObjectName(QStringLiteral("About1"));
  help->addAction(QStringLiteral("Version Numbers"), this, &TTitlePage::Versions1Click)
      ->setObjectName(QStringLiteral("Versions1"));
}

// The titles page is shown so the progress is visible. cursorSet_ stops a second begin from
// pushing another override cursor, since each setOverrideCursor needs its own restore.
void TTitlePage::begin() {
  pages_->setCurrentIndex(0);
  gauge_->setValue(0);
  gauge_->show();
  indexing_->setText(QStringLiteral(" Checking index files "));
  indexMsg_->show();
  if (!cursorSet_) QApplication::setOverrideCursor(Qt::WaitCursor);
  cursorSet_ = true;
}

void TTitlePage::message(std::string_view text) { indexMsg_->setText(platform::fromStored(text)); }

// One pass divides a maximum of 5,000,000,000 and a position of 2,500,000,000 by 1000, giving
// 5,000,000 and 2,500,000, which fit in an int.
void TTitlePage::gauge(std::int64_t position, std::int64_t maximum) {
  // A progress bar holds ints; scale large counts down.
  while (maximum > 1'000'000'000) {
    maximum /= 1000;
    position /= 1000;
  }
  // The bar shows whole percents: touch it only when that changes.
  const int max = static_cast<int>(std::max<std::int64_t>(maximum, 1));
  const int value = static_cast<int>(std::clamp<std::int64_t>(position, 0, max));
  if (gauge_->maximum() != max) gauge_->setMaximum(max);
  // With max 1000 and the bar at 500, a value of 505 is still 50% and is skipped, while 510 is 51%
  // and is drawn. Reaching the maximum is always drawn, so the bar ends full.
  if (static_cast<std::int64_t>(value) * 100 / max != static_cast<std::int64_t>(gauge_->value()) * 100 / max ||
      value == max)
    gauge_->setValue(value);
}

// The cursor is restored only when begin set it, which keeps the override-cursor stack balanced.
void TTitlePage::end() {
  indexing_->clear();
  indexMsg_->hide();
  gauge_->hide();
  if (cursorSet_) QApplication::restoreOverrideCursor();
  cursorSet_ = false;
}

// Only the first use stops the rotation and shows the wait cursor. The version label is refreshed
// afterwards whatever the result, because useDatabase works on the same state the label reads
// from.
void TTitlePage::UseDatabaseClick() {
  auto& s = program_.state;
  const bool first = !s.DatabaseOpened;
  if (first) {
    stopRotation();
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  const auto result = talvex::session::useDatabase(s, program_.database, *this, program_.dialogs, systemLocale());
  if (first) QApplication::restoreOverrideCursor();
  versionLabel_->setText(QString::fromStdString(s.VersionLine));
  switch (result) {
    case talvex::session::UseDatabaseResult::Terminate:
      // end(1) sets ended(), so the close() that follows is accepted by closeEvent without running
      // the exit questions.
      program_.end(1);
      close();
      return;
    // Stale leaves the title window up, and the rotation resumes if the image is not hidden.
    case talvex::session::UseDatabaseResult::Stale: restartRotation(); return;
    case talvex::session::UseDatabaseResult::Ready:
      program_.mainWindow()->openAfterUseDatabase();
      hide();
      return;
  }
}

// The browse page lets go of its table before the reindex starts. The callback clears the list and
// specifications only when reindexDatabase decides to.
void TTitlePage::Reindex1Click() {
  auto& s = program_.state;
  BrowsePage* browse = program_.mainWindow()->browsePage();
  browse->databaseClosed();
  if (!talvex::session::reindexDatabase(s, program_.database, program_.dialogs,
                                        program_.hasSpecifications() || program_.hasExperimentList(),
                                        [this] { program_.clearAllSpecifications(); })) {
    // Not reindexed (the user said no): the browsed table opens again.
    if (program_.query.database) browse->databaseOpened();
    return;
  }
  program_.mainWindow()->hide();
}

// exitSequence ends the program when it returns true. The close() that follows then passes
// closeEvent on ended(), so the questions are asked only once.
void TTitlePage::ExitClick() {
  if (program_.exitSequence()) close();
}

// A close from the window frame runs the exit questions too. A refused close keeps the window, as
// keepWindowAfterRefusedClose arranges.
void TTitlePage::closeEvent(QCloseEvent* event) {
  if (program_.ended() || program_.exitSequence()) {
    event->accept();
    return;
  }
  event->ignore();
  platform::keepWindowAfterRefusedClose(*this);
}

void TTitlePage::changeEvent(QEvent* event) {
  // The caption is rebuilt from ProgramName each time the window becomes active, so a name changed
  // since construction is shown.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) setWindowTitle(caption());
  QMainWindow::changeEvent(event);
}

// The flag, the menu text, the main window and the ligand page are all updated together, so no
// window is left showing the old setting.
void TTitlePage::Structures1Click() {
  auto& s = program_.state;
  s.ShowStructures = !s.ShowStructures;
  structures_->setText(s.ShowStructures ? QStringLiteral("&Omit Structures") : QStringLiteral("&Show Structures"));
  program_.mainWindow()->structuresChanged();
  // A drawn-structure ligand specification is put aside or brought back.
  if (LigandsPanel* ligands = program_.mainWindow()->ligandsPanel()) ligands->structuresSwitched();
}

void TTitlePage::HideImage1Click() {
  // The image counts as shown while the timer runs or the box is visible. restartRotation reads
  // the item's text to tell the two states apart, so that text must change with every switch.
  if (timer_->isActive() || paintBox_->isVisible()) {
    stopRotation();
    paintBox_->hide();
    hideImage_->setText(QStringLiteral("&Show rotating image"));
  } else {
    paintBox_->show();
    hideImage_->setText(QStringLiteral("&Hide rotating image"));
    timer_->start();
  }
}

TTitlePage::~TTitlePage() = default;

// Each 100 ms tick turns the structure in place by one step and asks for a repaint. A molecule
// with no structure is left alone.
void TTitlePage::TitleTimerTimer() {
  chemcore::Structure& s = titleStructure_->CurrentStructure;
  if (s.NoStructure) return;
  chemcore::Rotate2DRight(s);
  paintBox_->update();
}

void TTitlePage::TitlePaintBoxClick() { paintBox_->update(); }

void TTitlePage::MoleculeDraw(QPainter& painter, const QRect& rect) {
  // The given rectangle is white-filled again, because MoleculeDraw is also reached when there is
  // no structure to draw.
  painter.fillRect(rect, Qt::white);
  const chemcore::Structure& s = titleStructure_->CurrentStructure;
  if (s.NoStructure) return;
  titlePainter_.MoleculeDraw(painter, s, chemdraw::PictureKind::Title, rect);
}

void TTitlePage::stopRotation() {
  // timer_ is checked because a stop can be asked for before the constructor has made the timer.
  if (timer_) timer_->stop();
}

void TTitlePage::restartRotation() {
  if (hideImage_->text() == QStringLiteral("&Hide rotating image")) timer_->start();
}

void TTitlePage::Tile1Click() { program_.dialogs.inform("Nothing to tile !"); }
void TTitlePage::Cascade1Click() { program_.dialogs.inform("Nothing to cascade !"); }

void TTitlePage::openHelp(const std::string& file, const QString& topic) {
  // A missing help file is reported as a warning that names the file, and the program carries on.
  if (!platform::openHelp(QString::fromStdString(file), topic))
    program_.dialogs.inform("The help file " + file + " cannot be found. It belongs in the program's help folder.",
                            platform::Severity::Warning);
}

void TTitlePage::HelpContentsClick() { openHelp(program_.state.HelpFile, {}); }
void TTitlePage::OverviewClick() {
  openHelp(program_.state.HelpFile, QString::fromStdString(program_.state.OverviewTopic));
}
void TTitlePage::GettingStartedClick() { openHelp(program_.state.HelpFile, QStringLiteral("Getting_started")); }
void TTitlePage::BackgroundClick() { openHelp(program_.state.BackgroundHelpFile, {}); }
void TTitlePage::About1Click() { program_.dialogs.inform(talvex::session::aboutText(program_.state)); }
void TTitlePage::Versions1Click() { program_.dialogs.inform(talvex::session::versionNumbersText(program_.state)); }
