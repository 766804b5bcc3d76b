// The full display's "Speciation": the block on the clipboard and the
// speciation program started with it.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <filesystem>
#include <fstream>

#include "MainWindowFixture.h"
#include "calc/SpeciationHandoff.h"
#include "displays/FullDisplay.h"
#include "platform/QtDialogs.h"
#include "platform/testing/FileDialogProbe.h"
#include "talvex/spec/Specifications.h"

namespace {

namespace fs = std::filesystem;

using SpeciationButton = MainWindow;

TEST_F(SpeciationButton, PutsTheBlockOnTheClipboardAndStartsTheProgramWithIt) {
  open(Edition::Full);
  auto& p = *program;
  p.equivaneDir = QString::fromStdString(fakeSpeciationProgram().string());
  p.handoffFile = QString::fromStdString((start / "block.txt").string());
  ASSERT_TRUE(talvex::spec::addLigandRecord(p.query, p.database, 1, dialogs));
  ASSERT_TRUE(talvex::spec::addMetalRecord(p.query, p.database, 20));
  p.mainWindow()->DoExtractProfileClick();
  TPrf_FullDisp* full = p.existingFullDisplay();
  ASSERT_NE(full, nullptr);
  auto* button = full->findChild<QPushButton*>(QStringLiteral("DoSpeciation"));
  ASSERT_TRUE(button->isEnabled());
  button->click();

  // Glycine with Cu++ from 1993SKa and the same reference's protonation constants.
  const QString text = QApplication::clipboard()->text();
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 21);  // 20 lines, each ended by CR LF
  EXPECT_EQ(lines[0], QStringLiteral("FullOrvale"));
  EXPECT_EQ(lines[2].trimmed(), QStringLiteral("Cu++"));
  EXPECT_EQ(lines[3], QStringLiteral("8.19"));
  EXPECT_EQ(lines[12], QStringLiteral("9.57"));
  ASSERT_TRUE(waitForFile(start / "received.txt"));
  std::ifstream in(start / "received.txt", std::ios::binary);
  const std::string received((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(QString::fromUtf8(received), text);
  EXPECT_TRUE(dialogs.shown.empty());
  // The full display still shows its experiment.
  EXPECT_EQ(p.database.experiments.recNo(), full->currentRecord());

  // The speciation program itself loads the block it was given into its
  // grids: the constants shown in the full display, with their species.
  QProcess equivane;
  equivane.start(QStringLiteral(ORVALE_EQUIVANE_PATH),
                 {QStringLiteral("--handoff"), QString::fromStdString((start / "received.txt").string()),
                  QStringLiteral("--print-grids")});
  ASSERT_TRUE(equivane.waitForFinished(30000));
  ASSERT_EQ(equivane.exitCode(), 0);
  const QStringList grids = QString::fromUtf8(equivane.readAllStandardOutput()).split(QLatin1Char('\n'));
  const auto& shown = full->shownExperiment();
  const auto row = [&](const QString& start) {
    for (const QString& line : grids)
      if (line.startsWith(start)) return line;
    return QString();
  };
  EXPECT_EQ(row(QStringLiteral("A\t")), QStringLiteral("A\tCu++\t   1.000000"));
  EXPECT_EQ(row(QStringLiteral("a\t")),
            QStringLiteral("a\t%1\t1\t1\t0").arg(QString::fromStdString(shown.K1VAL).trimmed()));
  EXPECT_EQ(row(QStringLiteral("b\t")),
            QStringLiteral("b\t%1\t1\t2\t0").arg(QString::fromStdString(shown.B2VAL).trimmed()));
  EXPECT_EQ(row(QStringLiteral("c\t")), QStringLiteral("c\t9.57\t0\t1\t1"));
  EXPECT_EQ(row(QStringLiteral("d\t")), QStringLiteral("d\t11.93\t0\t1\t2"));
}

TEST_F(SpeciationButton, TheProgramIsFoundWhereTheUserPutItBesideOrOnThePath) {
  open(Edition::Full);
  auto& p = *program;
  p.equivaneBuildPath.clear();
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", "/nonexistent");
  EXPECT_TRUE(findEquivane(p).isEmpty());
  const QString dir = QString::fromStdString(fakeSpeciationProgram().string());
  qputenv("PATH", dir.toLocal8Bit());
  EXPECT_EQ(findEquivane(p), dir + QStringLiteral("/equivane"));
  qputenv("PATH", "/nonexistent");
  p.equivaneDir = dir;
  EXPECT_EQ(findEquivane(p), dir + QStringLiteral("/equivane"));
  qputenv("PATH", path);
}

// Where the speciation program is nowhere, the dialog that locates it is
// read-only: its keys can delete, rename or create nothing.
TEST_F(SpeciationButton, TheDialogThatLocatesTheProgramIsReadOnly) {
  open(Edition::Full);
  auto& p = *program;
  p.equivaneBuildPath.clear();
  p.equivaneDir.clear();
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", "/nonexistent");
  const platform::testing::SeenFileDialog seen =
      platform::testing::seeFileDialog([&] { EXPECT_FALSE(handOffToSpeciation(p, 1, p.mainWindow())); });
  qputenv("PATH", path);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.title, QStringLiteral("Speciation program not found"));
  EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptOpen);
  EXPECT_TRUE(seen.readOnly);
}

}  // namespace
