// The main window's tests: both editions' demo databases written to a folder
// of the test's own, a program opened on one of them with scripted dialogs,
// and children found by name.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "main/Talvex1.h"
#include "platform/ScriptedDialogs.h"
#include "program/TalvexProgram.h"
#include "program/TitlePge.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"

class MainWindow : public ::testing::Test {
 protected:
  using Edition = talvex::db::Edition;

  void SetUp() override {
    start = testsupport::freshTestFolder("orvale-main");
    const auto& demo = testsupport::demoData();
    std::string error;
    for (const Edition e : {Edition::Full, Edition::Mini}) {
      talvex::demodb::WriteOptions o;
      o.edition = e;
      o.fullForCrossReference = &demo;
      const auto data = e == Edition::Full ? demo : talvex::demodb::miniSubset(demo);
      ASSERT_TRUE(
          talvex::demodb::writeDatabase(data, (start / talvex::db::editionInfo(e).programName).string(), o, error))
          << error;
    }
  }
  void TearDown() override {
    program.reset();
    std::filesystem::remove_all(start);
  }

  // Opened with other dialogs than the fixture's where given.
  TalvexProgram& open(Edition e, platform::Dialogs* with = nullptr) {
    TalvexProgram::Options o;
    o.edition = e;
    o.startDir = QString::fromStdString(start.string());
    o.helpDir = QStringLiteral("help");
    o.settingsPath = QString::fromStdString((start / "norwell.ini").string());
    program = std::make_unique<TalvexProgram>(o, with ? *with : dialogs);
    program->titlePage()->show();
    program->titlePage()->UseDatabaseClick();
    return *program;
  }

  template <class T>
  T* child(const char* name) const {
    return program->mainWindow()->findChild<T*>(QString::fromLatin1(name));
  }

  // A left click on a widget as the window system delivers it: through its
  // window, so that a window a modal one blocks does not take it (a click
  // sent to the widget itself would get there in any case). `at` is in the
  // widget's coordinates, its centre when not given.
  static void clickThroughWindow(QWidget* widget, std::optional<QPoint> at = std::nullopt) {
    ASSERT_TRUE(widget && widget->window()->windowHandle());
    const QPoint inWindow = widget->mapTo(widget->window(), at.value_or(widget->rect().center()));
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {}, inWindow);
  }

  // A stand-in speciation program in start/bin that copies the block it is
  // given to start/received.txt; returns its folder.
  std::filesystem::path fakeSpeciationProgram() {
    const std::filesystem::path dir = start / "bin";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "equivane") << "#!/bin/sh\ncp \"$2\" \"" << (start / "received.txt").string() << "\"\n";
    std::filesystem::permissions(dir / "equivane", std::filesystem::perms::owner_all);
    return dir;
  }
  // Waits up to about 3 s for a file a started program writes.
  static bool waitForFile(const std::filesystem::path& file) {
    for (int i = 0; i < 300 && !std::filesystem::exists(file); ++i) QThread::msleep(10);
    return std::filesystem::exists(file);
  }

  std::filesystem::path start;
  platform::ScriptedDialogs dialogs;
  std::unique_ptr<TalvexProgram> program;
};
