// The notes file of the "Notepad" buttons: the desktop's editor opens a file
// in the user's own runtime folder, never one in the shared temporary folder
// that every user can see and that outlives the program; an empty one goes
// when the program ends, one with notes in it stays.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/Desktop.h"

namespace {

// An environment variable set for one test, and put back after.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const QByteArray& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedVariable() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

}  // namespace

TEST(Desktop, TheNotesFileIsTheUsersOwnAndGoesWhenEmpty) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString runtime = QDir(dir.path()).filePath(QStringLiteral("runtime"));
  ASSERT_TRUE(QDir().mkpath(runtime));
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // A stand-in for the desktop's "open" that writes down what it was given.
  const QString bin = QDir(dir.path()).filePath(QStringLiteral("bin"));
  ASSERT_TRUE(QDir().mkpath(bin));
  const QString opened = QDir(dir.path()).filePath(QStringLiteral("opened"));
  QFile open(QDir(bin).filePath(QStringLiteral("xdg-open")));
  ASSERT_TRUE(open.open(QIODevice::WriteOnly));
  open.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part' && mv '%1.part' '%1'\n").arg(opened).toUtf8());
  open.close();
  open.setPermissions(open.permissions() | QFileDevice::ExeOwner);
  ScopedVariable runtimeDir("XDG_RUNTIME_DIR", runtime.toUtf8());
  ScopedVariable path("PATH", bin.toUtf8() + ':' + qgetenv("PATH"));

  ASSERT_TRUE(platform::startTextEditor());
  for (int i = 0; i < 250 && !QFileInfo::exists(opened); ++i) QTest::qWait(20);
  QFile given(opened);
  ASSERT_TRUE(given.open(QIODevice::ReadOnly));
  const QString notes = QDir(runtime).filePath(QStringLiteral("orvale-notes.txt"));
  EXPECT_EQ(QString::fromUtf8(given.readAll()), notes) << "the editor opens the notes file in the runtime folder";
  EXPECT_EQ(platform::notesFile(), notes);
  EXPECT_TRUE(QFileInfo(notes).isFile());

  platform::removeEmptyNotesFile();
  EXPECT_FALSE(QFileInfo::exists(notes)) << "an empty notes file goes when the program ends";

  // Notes the user wrote are kept.
  ASSERT_TRUE(platform::startTextEditor());
  QFile written(notes);
  ASSERT_TRUE(written.open(QIODevice::WriteOnly));
  written.write("pK 9.78 at 25 C\n");
  written.close();
  platform::removeEmptyNotesFile();
  EXPECT_TRUE(QFileInfo(notes).isFile()) << "notes written into the file stay";
}
