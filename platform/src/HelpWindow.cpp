/*
 * Builds the program's single help window: a QTextBrowser under a toolbar with Back, Forward,
 * Contents and a Find box. instance creates it on first use and keeps it in a guarded static
 * pointer. showTopic loads a file, remembers it as the Contents target, and attaches the window to
 * any modal window that is up. findText searches onward from the selection and wraps to the start
 * once.
 */
#include "platform/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

#include "platform/Controls.h"
#include "platform/Desktop.h"

namespace platform {

namespace {

QPointer<HelpWindow>& theWindow() {
  // The QPointer becomes null if the window is deleted, so instance then makes a new one rather
  // than returning a dangling reference.
  static QPointer<HelpWindow> window;
  return window;
}

}  // namespace

HelpWindow& HelpWindow::instance() {
  QPointer<HelpWindow>& w = theWindow();
  if (!w) {
    // The window has no parent: it is a top-level window, deleted by the post routine when the
    // application shuts down.
    w = new HelpWindow;
    // Goes with the application, before the fonts and screens it draws with.
    qAddPostRoutine([] { delete theWindow().data(); });
  }
  return *w;
}

HelpWindow::HelpWindow() {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Help"));
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("HelpBrowser"));
  // Links outside the help files open in the desktop's handler rather than replacing the help
  // page.
  browser_->setOpenExternalLinks(true);
  setCentralWidget(browser_);

  auto* bar = addToolBar(QStringLiteral("Help"));
  bar->setObjectName(QStringLiteral("HelpTools"));
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QAction* back = bar->addAction(themeIcon(QStringLiteral("go-previous")), QStringLiteral("&Back"));
  back->setObjectName(QStringLiteral("HelpBack"));
  back->setShortcut(QKeySequence::Back);
  // Back and Forward start disabled; the browser's history signals connected below turn them on
  // and off.
  back->setEnabled(false);
  QAction* forward = bar->addAction(themeIcon(QStringLiteral("go-next")), QStringLiteral("&Forward"));
  forward->setObjectName(QStringLiteral("HelpForward"));
  forward->setShortcut(QKeySequence::Forward);
  forward->setEnabled(false);
  QAction* contents = bar->addAction(themeIcon(QStringLiteral("go-home")), QStringLiteral("&Contents"));
  contents->setObjectName(QStringLiteral("HelpContents"));
  bar->addSeparator();
  bar->addWidget(new QLabel(QStringLiteral(" Find: "), bar));
  find_ = new QLineEdit(bar);
  find_->setObjectName(QStringLiteral("HelpFind"));
  find_->setClearButtonEnabled(true);
  find_->setMaximumWidth(220);
  bar->addWidget(find_);
  // The Find shortcut belongs to the window rather than the toolbar, so it works anywhere in the
  // window; it only moves the focus to the box and selects its text.
  QAction* findAction = new QAction(this);
  findAction->setShortcut(QKeySequence::Find);
  addAction(findAction);

  connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
  connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
  connect(contents, &QAction::triggered, this, [this] {
    // Contents reloads, from its start, the file showTopic opened last; before the first showTopic
    // it does nothing.
    if (!contents_.isEmpty()) browser_->setSource(QUrl::fromLocalFile(contents_));
  });
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : QStringLiteral("Help - ") + title);
  });
  connect(find_, &QLineEdit::returnPressed, this, [this] { findText(find_->text()); });
  connect(findAction, &QAction::triggered, this, [this] {
    find_->setFocus();
    find_->selectAll();
  });

  const double f = screenFactor();
  // 760 by 560 on a 96 DPI screen; 950 by 700 where screenFactor gives 1.25.
  resize(static_cast<int>(760 * f), static_cast<int>(560 * f));
}

void HelpWindow::showTopic(const QString& htmlFile, const QString& topic) {
  // The absolute path gives a complete file URL from QUrl::fromLocalFile, and it is what Contents
  // reopens.
  contents_ = QFileInfo(htmlFile).absoluteFilePath();
  QUrl url = QUrl::fromLocalFile(contents_);
  if (!topic.isEmpty()) url.setFragment(topic);
  browser_->setSource(url);
  if (!topic.isEmpty()) browser_->scrollToAnchor(topic);
  // Opened from a modal window, help belongs to that window: a window of its
  // own would be blocked with all the others (no wheel, no close button)
  // until the modal window closes. Opened from any other, it stands alone.
  QWidget* modal = QApplication::activeModalWidget();
  // The help window itself, if modal, is never made its own transient parent.
  if (modal == this) modal = nullptr;
  // create() makes the native window, so windowHandle() is not null on the next line.
  if (!windowHandle()) create();
  // With no modal window up, the parent is cleared, which detaches help from a modal window it was
  // tied to earlier.
  windowHandle()->setTransientParent(modal ? modal->window()->windowHandle() : nullptr);
  show();
  raise();
  activateWindow();
}

bool HelpWindow::findText(const QString& text) {
  if (text.isEmpty()) return false;
  if (browser_->find(text)) return true;
  // Past the end: from the start once more.
  QTextCursor start = browser_->textCursor();
  start.movePosition(QTextCursor::Start);
  // With the cursor moved to the start, the second find covers the whole text, so false means the
  // text is nowhere in the file.
  browser_->setTextCursor(start);
  return browser_->find(text);
}

}  // namespace platform
