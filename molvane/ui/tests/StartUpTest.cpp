// The editor's start: its command line, and where it finds its template file
// (beside the program, else in the installed data folder; a missing file is
// reported, an edited one is used).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "MainFrm.h"
#include "StartUp.h"
#include "molvane/Templates.h"
#include "platform/ScriptedDialogs.h"

using molvane::ui::findTemplateFile;
using molvane::ui::parseStartArguments;

namespace {

void writeFile(const QString& path, const std::string& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(text.data(), static_cast<qint64>(text.size()));
}

}  // namespace

TEST(EditorStart, CommandLine) {
  struct Case {
    QStringList arguments;
    QString handoff, molFile;
    bool check;
    bool error;
  } cases[] = {
      {{}, "", "", false, false},
      {{"acid.mol"}, "", "acid.mol", false, false},
      {{"--handoff", "/tmp/h.mol"}, "/tmp/h.mol", "", false, false},
      {{"--handoff", "/tmp/h.mol", "acid.mol"}, "/tmp/h.mol", "acid.mol", false, false},
      {{"acid.mol", "--handoff", "/tmp/h.mol"}, "/tmp/h.mol", "acid.mol", false, false},
      {{"--check"}, "", "", true, false},
      {{"--handoff"}, "", "", false, true},
      {{"--handoff", "a", "--handoff", "b"}, "a", "", false, true},
      {{"--fly"}, "", "", false, true},
      {{"a.mol", "b.mol"}, "", "a.mol", false, true},
  };
  for (const Case& c : cases) {
    const auto r = parseStartArguments(c.arguments);
    const std::string what = c.arguments.join(' ').toStdString();
    EXPECT_EQ(r.error.isEmpty(), !c.error) << what << ": " << r.error.toStdString();
    if (c.error) continue;
    EXPECT_EQ(r.handoffFile, c.handoff) << what;
    EXPECT_EQ(r.molFile, c.molFile) << what;
    EXPECT_EQ(r.check, c.check) << what;
  }
}

TEST(EditorStart, TheTemplateFileIsFoundBesideTheProgramElseInTheDataFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString bin = dir.filePath(QStringLiteral("bin"));
  const QString data = dir.filePath(QStringLiteral("share/orvale"));
  struct Case {
    const char* beside;  // the file's name beside the program, "" for none
    const char* inData;  // in the data folder
    QString expected;
  } cases[] = {
      {"Molvanetemplates.sdf", "Molvanetemplates.sdf", bin + "/Molvanetemplates.sdf"},
      {"MOLVANETEMPLATES.SDF", "", bin + "/MOLVANETEMPLATES.SDF"},
      {"", "Molvanetemplates.sdf", data + "/Molvanetemplates.sdf"},
      {"", "molvanetemplates.sdf", data + "/molvanetemplates.sdf"},
      // Nowhere: the path beside the program, for the missing-file message.
      {"", "", bin + "/Molvanetemplates.sdf"},
  };
  for (const Case& c : cases) {
    QDir(bin).removeRecursively();
    QDir(data).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(data));
    if (*c.beside) writeFile(bin + "/" + c.beside, "x\n");
    if (*c.inData) writeFile(data + "/" + c.inData, "x\n");
    EXPECT_EQ(findTemplateFile(bin, data), c.expected) << c.beside << " | " << c.inData;
  }
  // Without an installed data folder only the program's folder counts.
  QDir(bin).removeRecursively();
  EXPECT_EQ(findTemplateFile(bin, QString()), bin + "/Molvanetemplates.sdf");
}

TEST(EditorStart, AMissingTemplateFileIsReportedAndAnEditedOneIsUsed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString missing = findTemplateFile(dir.path(), QString());
  {
    platform::ScriptedDialogs dialogs;
    TMainForm window(dialogs, missing);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"The requested file 'Molvanetemplates.sdf' does not exist."});
    // The ring button reports it again and places nothing.
    dialogs.shown.clear();
    window.SpeedButtonRingsClick(true);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"The requested file 'Molvanetemplates.sdf' does not exist."});
    window.FormMouseDown({200, 200}, Qt::LeftButton);
    EXPECT_FALSE(window.editor().templatePending());
  }

  // The shipped file with the three-membered ring made of nitrogens: the
  // ring button places what the file holds now.
  std::string edited = molvane::builtInTemplatesText();
  const std::size_t end = edited.find("$$$$");
  for (std::size_t at = edited.find(" C   "); at < end; at = edited.find(" C   ", at)) edited[at + 1] = 'N';
  writeFile(dir.filePath(QStringLiteral("Molvanetemplates.sdf")), edited);
  const QString found = findTemplateFile(dir.path(), QString());
  EXPECT_EQ(found, dir.filePath(QStringLiteral("Molvanetemplates.sdf")));
  platform::ScriptedDialogs dialogs;
  TMainForm window(dialogs, found);
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front();
  window.SpeedButtonRingsClick(true);
  window.FormMouseDown({200, 200}, Qt::LeftButton);
  window.FormMouseUp({200, 200}, Qt::LeftButton);
  window.BitBtnConfirmClick();
  ASSERT_EQ(window.editor().structure().atomCount(), 3);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(window.editor().structure().atom(k).symbol, "N") << k;
}
