// The programs' own help window: a help file opens at its topic whatever
// browser the desktop has; a missing file is the only failure.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "platform/Desktop.h"
#include "platform/HelpWindow.h"

namespace {

// A failed open is recorded as a failed expectation, but the path is still returned and the test
// goes on; the file is closed when it goes out of scope.
QString writePage(const QTemporaryDir& dir, const char* name, const QByteArray& html) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(html);
  return path;
}

// Holds one link to the "second" anchor and one to other.html, and "unique" occurs once, so find
// can be checked.
const QByteArray kPage =
    "<html><head><title>Test Help</title></head><body>"
    "<h1>Contents</h1><p><a href='#second'>to the second topic</a> <a href='other.html'>another page</a></p>"
    "<p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p>"
    "<h2><a name='second'>Second topic</a></h2><p>Formation constants are unique here.</p>"
    "</body></html>";

TEST(HelpWindow, OpensAtTheTopicWithBackForwardContentsAndFind) {
  QTemporaryDir dir;
  const QString page = writePage(dir, "Test.html", kPage);
  writePage(dir, "other.html", "<html><head><title>Other</title></head><body>Other page</body></html>");

  // Only a missing file fails: no desktop browser is needed.
  EXPECT_FALSE(platform::openHelp(dir.filePath(QStringLiteral("Missing.html"))));
  ASSERT_TRUE(platform::openHelp(page, QStringLiteral("second")));
  platform::HelpWindow& w = platform::HelpWindow::instance();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Help - Test Help"));
  QTextBrowser* browser = w.browser();
  EXPECT_EQ(browser->source().fragment(), QStringLiteral("second"));
  EXPECT_EQ(browser->source().toLocalFile(), page);

  auto* back = w.findChild<QAction*>(QStringLiteral("HelpBack"));
  auto* forward = w.findChild<QAction*>(QStringLiteral("HelpForward"));
  auto* contents = w.findChild<QAction*>(QStringLiteral("HelpContents"));
  ASSERT_TRUE(back && forward && contents);
  // Going to other.html fills the history, which enables Back; going back in turn enables Forward.
  browser->setSource(QUrl::fromLocalFile(dir.filePath(QStringLiteral("other.html"))));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Help - Other"));
  EXPECT_TRUE(back->isEnabled());
  back->trigger();
  EXPECT_EQ(browser->source().toLocalFile(), page);
  EXPECT_TRUE(forward->isEnabled());
  forward->trigger();
  EXPECT_EQ(browser->source().toLocalFile(), dir.filePath(QStringLiteral("other.html")));
  contents->trigger();
  // Contents returns to the page itself, and the URL compares equal only with no fragment.
  EXPECT_EQ(browser->source(), QUrl::fromLocalFile(page));

  EXPECT_TRUE(w.findText(QStringLiteral("unique")));
  EXPECT_EQ(browser->textCursor().selectedText(), QStringLiteral("unique"));
  // A second search for the same single word still succeeds, so the search starts again from the
  // top after its last match.
  EXPECT_TRUE(w.findText(QStringLiteral("unique"))) << "found again from the start";
  EXPECT_FALSE(w.findText(QStringLiteral("absent text")));

  // Opening again reuses the one window.
  ASSERT_TRUE(platform::openHelp(page));
  EXPECT_EQ(&platform::HelpWindow::instance(), &w);
  // The second open gives no topic, so the fragment from the first open is gone.
  EXPECT_TRUE(browser->source().fragment().isEmpty());
}

}  // namespace
