// A window test that must see the windows at another screen setting runs
// this test program again, in a child process with that setting, on the
// tests it names.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <initializer_list>
#include <utility>

namespace platform::testing {

struct ChildTests {
  bool finished = false;
  int exitCode = -1;
  QString output;  // standard output and error together
};

// Runs the tests `filter` names (a --gtest_filter value) again with the
// variables added to this process's environment.
inline ChildTests runTestsAgain(const QString& filter,
                                std::initializer_list<std::pair<const char*, const char*>> variables) {
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : variables) environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
  ChildTests child;
  child.finished = run.waitForFinished(120000);
  child.exitCode = run.exitCode();
  child.output = QString::fromLocal8Bit(run.readAll());
  return child;
}

// The same on a desktop set to 120 dots per inch: fonts at 120 and Qt's own
// scaling off, so that the program's screen factor (1.25) sizes the windows.
inline ChildTests runTestsAt120Dpi(const QString& filter) {
  return runTestsAgain(filter, {{"QT_FONT_DPI", "120"}, {"QT_ENABLE_HIGHDPI_SCALING", "0"}});
}

// The body of a window test's companion at 120 dots per inch: runs the one
// test `name` again there and expects it to pass; in that second run the
// companion itself is skipped.
inline void expectPassesAt120Dpi(const QString& name) {
  if (qEnvironmentVariableIsSet("QT_FONT_DPI")) GTEST_SKIP() << "already the run at 120 dots per inch";
  const ChildTests run = runTestsAt120Dpi(name);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
}

}  // namespace platform::testing
