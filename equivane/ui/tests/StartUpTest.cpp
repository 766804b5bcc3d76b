// The command line and the companion programs' places.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "main/Companions.h"
#include "main/StartArguments.h"

namespace equivane::ui {
namespace {

// An empty command line yields neither file and no error, a value after --handoff becomes the
// handoff file, and a lone bare argument becomes the data file.
TEST(StartArgumentsTest, HandoffFileOrDataFile) {
  StartRequest r = parseStartArguments({});
  EXPECT_TRUE(r.error.isEmpty());
  EXPECT_TRUE(r.handoffFile.isEmpty());
  EXPECT_TRUE(r.dataFile.isEmpty());

  r = parseStartArguments({QStringLiteral("--handoff"), QStringLiteral("block.txt")});
  EXPECT_TRUE(r.error.isEmpty());
  EXPECT_EQ(r.handoffFile, QStringLiteral("block.txt"));
  EXPECT_TRUE(r.dataFile.isEmpty());

  r = parseStartArguments({QStringLiteral("copper.spc")});
  EXPECT_TRUE(r.error.isEmpty());
  EXPECT_EQ(r.dataFile, QStringLiteral("copper.spc"));
}

TEST(StartArgumentsTest, FaultyCommandLinesAreRefused) {
  // The refused lines are, in order: --handoff without its file, an unknown option, two data
  // files, a handoff file together with a data file, and --handoff given twice.
  const QStringList faulty[] = {
      {QStringLiteral("--handoff")},
      {QStringLiteral("--clipboard")},
      {QStringLiteral("a.spc"), QStringLiteral("b.spc")},
      {QStringLiteral("--handoff"), QStringLiteral("block.txt"), QStringLiteral("a.spc")},
      {QStringLiteral("--handoff"), QStringLiteral("x"), QStringLiteral("--handoff"), QStringLiteral("y")},
  };
  // The joined arguments are printed with a failure, so the report names the refused line that was
  // let through.
  for (const QStringList& arguments : faulty)
    EXPECT_FALSE(parseStartArguments(arguments).error.isEmpty()) << arguments.join(QLatin1Char(' ')).toStdString();
}

// Writes a one-line shell script and makes it executable by its owner only, creating the parent
// folders first.
void makeExecutable(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n");
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(CompanionsTest, FirstPlaceHoldingTheProgramWins) {
  QTemporaryDir root;
  const QString current = root.filePath(QStringLiteral("work/current"));
  const QString programDir = root.filePath(QStringLiteral("bin"));
  QDir().mkpath(current);
  QDir().mkpath(programDir);
  // The program name and its places both come from the companion, so the test follows them rather
  // than fixed strings.
  const Companion c = acidsim();  // acidsim, ../equivane/acidsim, equivane/acidsim
  const QString program = QString::fromLatin1(c.program);

  // With no copy anywhere, the empty result means no program was found.
  EXPECT_TRUE(findCompanion(c.places, program, current, programDir).isEmpty());

  // Beside the program is the last resort.
  makeExecutable(programDir + QStringLiteral("/acidsim"));
  EXPECT_EQ(findCompanion(c.places, program, current, programDir), programDir + QStringLiteral("/acidsim"));

  // Each new copy is put in a place searched earlier, so every lookup must move to the newest
  // copy; a copy beside the program is used only when no place holds one.
  makeExecutable(current + QStringLiteral("/equivane/acidsim"));
  EXPECT_EQ(findCompanion(c.places, program, current, programDir), current + QStringLiteral("/equivane/acidsim"));

  // This is the companion's ../equivane/acidsim place as seen from the current folder.
  makeExecutable(root.filePath(QStringLiteral("work/equivane/acidsim")));
  EXPECT_EQ(findCompanion(c.places, program, current, programDir),
            root.filePath(QStringLiteral("work/equivane/acidsim")));

  makeExecutable(current + QStringLiteral("/acidsim"));
  // startUpPlaces tries the bare name in the current folder after the other places, so here the
  // ../equivane copy wins over current/acidsim.
  EXPECT_EQ(findCompanion(c.places, program, current, programDir), current + QStringLiteral("/acidsim"));
  // The start-up looks in the current folder last.
  EXPECT_EQ(findCompanion(startUpPlaces(c), program, current, programDir),
            root.filePath(QStringLiteral("work/equivane/acidsim")));
}

TEST(CompanionsTest, AFileThatIsNotExecutableIsNoProgram) {
  QTemporaryDir root;
  QFile f(root.filePath(QStringLiteral("metsim")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // Without an execute permission, the file in the current folder is passed over, and with no
  // program folder given the lookup comes back empty.
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  const Companion c = metsim();
  EXPECT_TRUE(findCompanion(c.places, QString::fromLatin1(c.program), root.path(), QString()).isEmpty());
  EXPECT_TRUE(missingCompanionText(c).contains(QStringLiteral("metsim")));
}

}  // namespace
}  // namespace equivane::ui
