// Window tests run on the offscreen platform unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/GrabTool.h"
#include "platform/FileDialogs.h"

int main(int argc, char** argv) {
  platform::useOffscreenUnlessTold();
  QApplication app(argc, argv);
  platform::fitFileDialogs(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
