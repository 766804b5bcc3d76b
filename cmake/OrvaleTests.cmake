# orvale_add_tests(NAME LIBRARIES lib... [SOURCES file...] [DEFINITIONS def...] [QT | GUI])
#
# Declares a module's test executable: every tests/*_test.cpp (or
# tests/*Test.cpp) of the calling folder unless SOURCES names them, linked to
# the given libraries and GoogleTest, with the demo data folder known as
# ORVALE_DEMO_DATA_DIR, registered with CTest. QT marks window tests: their
# main() starts a QApplication; GUI marks drawing tests: a QGuiApplication
# (platform/testing).
function(orvale_add_tests name)
  cmake_parse_arguments(ARG "QT;GUI" "" "LIBRARIES;SOURCES;DEFINITIONS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*Test.cpp)
  endif()
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} orvale_window_test_main GTest::gtest Qt6::Test)
  elseif(ARG_GUI)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} orvale_gui_test_main GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main)
  endif()
  # ORVALE_SHARED_DIR: other programs' real files beside the repository (../shared), read by tests where present.
  target_compile_definitions(${name} PRIVATE ORVALE_DEMO_DATA_DIR="${PROJECT_SOURCE_DIR}/data/demo"
                                             ORVALE_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared" ${ARG_DEFINITIONS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120)
endfunction()
