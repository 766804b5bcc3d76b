// The main window's tests: both editions' demo databases written to a folder
// of the test's own, a program opened on one of them with scripted dialogs,
// and children found by name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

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

  TalvexProgram& open(Edition e) {
    TalvexProgram::Options o;
    o.edition = e;
    o.startDir = QString::fromStdString(start.string());
    o.helpDir = QStringLiteral("help");
    o.settingsPath = QString::fromStdString((start / "norwell.ini").string());
    program = std::make_unique<TalvexProgram>(o, dialogs);
    program->titlePage()->show();
    program->titlePage()->UseDatabaseClick();
    return *program;
  }

  template <class T>
  T* child(const char* name) const {
    return program->mainWindow()->findChild<T*>(QString::fromLatin1(name));
  }

  std::filesystem::path start;
  platform::ScriptedDialogs dialogs;
  std::unique_ptr<TalvexProgram> program;
};
