// Open dialogs are read-only: the Delete key on a folder in them, answered
// Yes, deletes nothing, where Qt's writable dialog deletes the folder with
// everything in it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/FileDialogs.h"
#include "platform/testing/RunAgain.h"

namespace {

// Polls every 20 ms for at most 200 rounds (about 4 seconds), then returns the condition's last
// value so the caller can assert on it; it returns at once when the condition already holds.
template <class Condition>
bool waitFor(Condition condition) {
  for (int i = 0; i < 200 && !condition(); ++i) QTest::qWait(20);
  return condition();
}

}  // namespace

TEST(FileDialogs, TheDeleteKeyInAnOpenDialogDeletesNoFolder) {
  struct Case {
    const char* what;
    bool open;  // made by makeOpenDialog
    bool folderKept;
  };
  // The first case keeps Qt's writable dialog, so the folder is expected gone and a question
  // answered; the second goes through makeOpenDialog and expects the folder, its file and no
  // question.
  for (const Case& c : {Case{"Qt's own dialog", false, false}, Case{"an open dialog", true, true}}) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file two levels down shows whether a deletion takes the folder's contents along with it.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("results/1999")));
    QFile written(dir.filePath(QStringLiteral("results/1999/default.lst")));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("a list the user wrote\n");
    written.close();

    QFileDialog dialog(nullptr, QStringLiteral("Open"), dir.path());
    // The widgets are found by their object names, which exist only in Qt's widget dialog, so the
    // native dialog is turned off.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (c.open) platform::makeOpenDialog(dialog);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(view, nullptr);
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    ASSERT_NE(model, nullptr);
    const QString folder = dir.filePath(QStringLiteral("results"));
    // The file system model loads the folder in the background: index(folder) stays invalid and
    // the root shows no rows until it has, so the selection waits for both.
    ASSERT_TRUE(waitFor([&] { return model->index(folder).isValid() && model->rowCount(view->rootIndex()) > 0; }));
    // Focus and a current index on the results folder make the Delete key act on that folder.
    view->setFocus();
    view->setCurrentIndex(model->index(folder));

    // Every question Qt asks is answered Yes.
    QTimer answer;
    int asked = 0;
    // Started before the key click, so that a modal question raised while the click is handled is
    // answered and counted before the click returns.
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++asked;
        box->button(QMessageBox::Yes)->click();
      }
    });
    answer.start(20);
    QTest::keyClick(view, Qt::Key_Delete);
    // Gives the deletion and any late question time to finish before the answering stops.
    QTest::qWait(100);
    answer.stop();

    EXPECT_EQ(QDir(folder).exists(), c.folderKept);
    EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("results/1999/default.lst"))), c.folderKept);
    // A question is expected exactly when the folder is expected to go.
    EXPECT_EQ(asked > 0, !c.folderKept);
    EXPECT_EQ(dialog.testOption(QFileDialog::ReadOnly), c.open);
    // makeOpenDialog sets ReadOnly and ExistingFile; Qt's dialog as made here has AnyFile.
    EXPECT_EQ(dialog.fileMode(), c.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
}

// Qt's own file dialog, as the programs set it, shows every place beside
// the list, the list's dates and its longest file type whole, with no
// scroll bar under the list: at 96 dots per inch and (in a second run of
// this test program) at 120.
TEST(FileDialogs, QtsOwnDialogShowsItsTextsWhole) {
  // The dialog is built after fitFileDialogs runs on this application, so it is sized by it.
  platform::fitFileDialogs(*qApp);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // An empty file gives the detail view one row whose date can be measured.
  QFile file(dir.filePath(QStringLiteral("Copper(II).dat")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  QFileDialog dialog(nullptr, QStringLiteral("Add Hydrolysis Species: a data file, or a folder of them"), dir.path());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  platform::makeOpenDialog(dialog);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setNameFilters(
      {QStringLiteral("Spana/MEDUSA/HYDRA data files [*.dat] (*.dat *.DAT)"), QStringLiteral("any file [*.*] (*)")});
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* sidebar = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_TRUE(tree && sidebar && types);
  auto* model = qobject_cast<QFileSystemModel*>(tree->model());
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(waitFor([&] { return model->rowCount(tree->rootIndex()) > 0; }));
  // Lets the layout and the column sizes settle after the row appears, before anything is
  // measured.
  QApplication::processEvents();

  EXPECT_LE(sidebar->sizeHintForColumn(0), sidebar->viewport()->width()) << "a place cut";
  // Column 3 of QFileSystemModel is the modification date.
  const QModelIndex date = model->index(file.fileName()).siblingAtColumn(3);
  ASSERT_FALSE(date.data().toString().isEmpty());
  QStyleOptionViewItem item;
  item.initFrom(tree);
  item.font = tree->font();
  // The delegate's size hint, taken with the tree's own font and style, is the width the date
  // needs; it must fit inside header section 3.
  EXPECT_LE(tree->itemDelegateForIndex(date)->sizeHint(item, date).width(), tree->header()->sectionSize(3))
      << "a date cut: " << date.data().toString().toStdString();
  EXPECT_FALSE(tree->horizontalScrollBar()->isVisible());
  QStyleOptionComboBox option;
  option.initFrom(types);
  // The edit field's rectangle is the room a chosen filter's text gets, and each filter's text,
  // measured in the combo's font, must fit in it.
  const QRect field = types->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, types);
  for (int i = 0; i < types->count(); ++i)
    EXPECT_LE(types->fontMetrics().horizontalAdvance(types->itemText(i)), field.width())
        << types->itemText(i).toStdString();
  EXPECT_LE(dialog.width(), dialog.screen()->availableGeometry().width());
}

TEST(FileDialogs, QtsOwnDialogShowsItsTextsWholeAt120Dpi) {
  // In the child run at 120 dots per inch this test skips itself and runs only the named test.
  platform::testing::expectPassesAt120Dpi(QStringLiteral("FileDialogs.QtsOwnDialogShowsItsTextsWhole"));
}
