// The structure editor's hand-off with the real programs on an X server of
// their own without a clipboard manager (run under xvfb-run): "Draw Structure
// With Molvane" starts the built editor, xdotool plays the user in it while
// "Your structure is ready" is up (File › Open of a molfile, then Alt+F4),
// and after OK the structure is the query of the class/structure window,
// although the clipboard emptied as the editor ended.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../MainWindowFixture.h"
#include "pages/TalvexLigands.h"
#include "structures/StrSrch.h"
#include "talvex/spec/ClassStructure.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kEthanol =
    "ethanol\n  hand made\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.2990    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.5981    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  2  3  1  0\nM  END\n";

struct Ran {
  int status = -1;
  std::string out;
};

// Runs a shell command (at most 20 s) and keeps its first output line.
Ran sh(const std::string& command) {
  Ran r;
  std::FILE* pipe = ::popen(("timeout 20 " + command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return r;
  std::array<char, 256> buffer{};
  if (std::fgets(buffer.data(), buffer.size(), pipe)) r.out = buffer.data();
  while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == '\r')) r.out.pop_back();
  while (std::fgets(buffer.data(), buffer.size(), pipe)) {
  }
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The process has ended (gone, or a zombie nobody has reaped).
bool ended(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  if (!stat) return true;
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

}  // namespace

class EditorHandoff : public MainWindow {};

TEST_F(EditorHandoff, TheEditorsStructureReachesTheSearchWithoutAClipboardManager) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb"))
    GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
  if (sh("xdotool version").status != 0) GTEST_SKIP() << "xdotool is not installed";

  open(Edition::Full);
  program->molvaneBuildPath = QStringLiteral(ORVALE_MOLVANE_PATH);
  ASSERT_EQ(findMolvane(*program), QStringLiteral(ORVALE_MOLVANE_PATH));
  const fs::path molfile = start / "ethanol.mol";
  std::ofstream(molfile) << kEthanol;
  QApplication::clipboard()->clear();

  // While "Your structure is ready" is up, the user opens the molfile in the
  // editor and closes it.
  std::string editorPid;
  bool clipboardEmptied = false;
  dialogs.onInform = [&](std::string_view text) {
    if (text != talvex::spec::kStructureReadyText) return;
    const Ran window = sh("xdotool search --sync --onlyvisible --class molvane");
    ASSERT_EQ(window.status, 0) << "the editor's window did not show";
    editorPid = sh("xdotool getwindowpid " + window.out).out;
    ASSERT_FALSE(editorPid.empty());
    ASSERT_EQ(sh("xdotool windowfocus --sync " + window.out + " key alt+f o").status, 0);
    const Ran open = sh("xdotool search --sync --onlyvisible --name 'Load Structure from File'");
    ASSERT_EQ(open.status, 0) << "the open dialog did not show";
    ASSERT_EQ(sh("xdotool windowfocus --sync " + open.out + " key ctrl+a type '" + molfile.string() + "'").status, 0);
    // A Return that reaches the file name's completion list only closes the
    // list (it shows when the folder has been read, late on a busy machine):
    // the dialog still up asks for another.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
      ASSERT_EQ(sh("xdotool key Return").status, 0);
      opened = sh("timeout 5 xdotool search --sync --onlyvisible --name '^ethanol.mol$'").status == 0;
    }
    ASSERT_TRUE(opened) << "nothing was opened";
    ASSERT_EQ(sh("xdotool windowfocus --sync " + window.out + " key alt+F4").status, 0);
    for (int i = 0; i < 1000 && !ended(editorPid); ++i) QThread::msleep(10);
    ASSERT_TRUE(ended(editorPid)) << "the editor did not close";
    // No clipboard manager kept the editor's text.
    clipboardEmptied = !QApplication::clipboard()->text().contains(QStringLiteral("M  END"));
  };

  program->mainWindow()->showPage(MainPage::Ligands);
  TSrch_Struc* w = program->classStructureWindow();
  w->openWindow(program->mainWindow()->ligandsPanel()->page());
  w->findChild<QPushButton*>(QStringLiteral("DrawEditorBitBtn"))->click();
  dialogs.onInform = nullptr;

  EXPECT_FALSE(editorPid.empty());
  EXPECT_TRUE(clipboardEmptied) << "a clipboard manager holds the text: this run does not show the hand-off file";
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{talvex::spec::kStructureReadyText});
  EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("LClStrEdit"))->text().toStdString(), "ethanol");
  ASSERT_NE(w->structurePicture()->structure(), nullptr);
  EXPECT_EQ(w->structurePicture()->structure()->A, 3);
  EXPECT_EQ(w->page()->ClassCodes, "@");
}
