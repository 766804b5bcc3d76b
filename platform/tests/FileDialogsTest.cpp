// Open dialogs are read-only: the Delete key on a folder in them, answered
// Yes, deletes nothing, where Qt's writable dialog deletes the folder with
// everything in it.
#include <gtest/gtest.h>

#include <QApplication>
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

namespace {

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
  for (const Case& c : {Case{"Qt's own dialog", false, false}, Case{"an open dialog", true, true}}) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("results/1999")));
    QFile written(dir.filePath(QStringLiteral("results/1999/default.lst")));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("a list the user wrote\n");
    written.close();

    QFileDialog dialog(nullptr, QStringLiteral("Open"), dir.path());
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
    ASSERT_TRUE(waitFor([&] { return model->index(folder).isValid() && model->rowCount(view->rootIndex()) > 0; }));
    view->setFocus();
    view->setCurrentIndex(model->index(folder));

    // Every question Qt asks is answered Yes.
    QTimer answer;
    int asked = 0;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++asked;
        box->button(QMessageBox::Yes)->click();
      }
    });
    answer.start(20);
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::qWait(100);
    answer.stop();

    EXPECT_EQ(QDir(folder).exists(), c.folderKept);
    EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("results/1999/default.lst"))), c.folderKept);
    EXPECT_EQ(asked > 0, !c.folderKept);
    EXPECT_EQ(dialog.testOption(QFileDialog::ReadOnly), c.open);
    EXPECT_EQ(dialog.fileMode(), c.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
}
