// A main window of the speciation program with scripted dialogs, a scripted
// file dialog and a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "main/InputGrid.h"
#include "main/fmSpMain.h"
#include "platform/ScriptedDialogs.h"

class SpMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window is given the scripted dialogs at construction; `dialogs` is declared before
    // `window`, so it is built first and outlives the window.
    window = std::make_unique<TSpMain>(dialogs);
    // Each file dialog the window opens records its kind in `fileDialogs` and returns
    // `chosenFile`, so a test sets `chosenFile` before triggering the action.
    window->setFileChooser([this](SpFileDialog which) {
      fileDialogs.push_back(which);
      return chosenFile;
    });
    window->show();
    // Lets the shown window handle its pending events before the test body starts.
    QApplication::processEvents();
  }
  void TearDown() override {
    // Any dialog the script did not expect fails the test; gtest evaluates the streamed message
    // only on failure, so `front()` is read only when the list is non-empty.
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    // Every scripted answer must have been used.
    EXPECT_TRUE(dialogs.allAnswersUsed());
    // Destroys the window here, while the dialogs and the temporary folder still exist.
    window.reset();
  }

  template <typename T = QWidget>
  T* find(const char* name) const {
    // Searches the window's children recursively by object name; a missing widget records a
    // failure naming it and the caller still gets null.
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  InputGrid* grid(const char* name) const { return find<InputGrid>(name); }
  std::string cell(const char* gridName, int row, int column) const {
    const QTableWidgetItem* item = grid(gridName)->item(row, column);
    return item ? item->text().toStdString() : std::string("<none>");
  }
  void setCell(const char* gridName, int row, int column, const char* text) const {
    // Unlike `cell`, this assumes the item exists.
    grid(gridName)->item(row, column)->setText(QString::fromUtf8(text));
  }
  std::vector<std::string> row(const char* gridName, int r) const {
    std::vector<std::string> cells;
    // The grid's own columns; a window's extra column is read by column number.
    for (int c = 0; c < grid(gridName)->textGrid().colCount; ++c) cells.push_back(cell(gridName, r, c));
    return cells;
  }
  bool visible(const char* name) const { return find(name)->isVisible(); }
  bool enabled(const char* name) const { return find(name)->isEnabled(); }
  std::string text(const char* labelName) const { return find<QLabel>(labelName)->text().toStdString(); }
  // Empty when no dialog has been shown.
  std::string lastShown() const { return dialogs.shown.empty() ? std::string() : dialogs.shown.back(); }
  // The table of the session's solver, as left by the last calculation.
  const equivane::ResultTable& result() const { return window->session().solver.result(); }

  QString writeFile(const char* name, const std::string& content) {
    // Files go into the fixture's own temporary folder, which is removed with the fixture.
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is opened without the text flag, so the "\r\n" line ends of the content reach the
    // file unchanged.
    f.write(content.data(), static_cast<qint64>(content.size()));
    return path;
  }
  std::string readFile(const QString& path) const {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll().toStdString();
  }
  void open(const char* name, const std::string& content) {
    // `Open1` asks the file chooser, which answers with this path.
    chosenFile = writeFile(name, content);
    window->findChild<QAction*>(QStringLiteral("Open1"))->trigger();
  }
  // The pH panel set to a range and the reactant to plot, then "Calculate".
  void calculateRange(int initialIndex, int finalIndex, int plotIndex = 0) {
    find<QComboBox>("pHibox")->setCurrentIndex(initialIndex);
    find<QComboBox>("pHfbox")->setCurrentIndex(finalIndex);
    find<QComboBox>("SpecListpH")->setCurrentIndex(plotIndex);
    find<QPushButton>("pHRangeBtn")->click();
  }

  // Holds the messages shown, the unexpected dialogs and the scripted answers that the teardown
  // checks.
  platform::ScriptedDialogs dialogs;
  std::unique_ptr<TSpMain> window;
  QTemporaryDir dir;
  QString chosenFile;
  // The kinds of file dialog asked for, in order.
  std::vector<SpFileDialog> fileDialogs;
};

// Copper(II) with glycine: Cu 1 mmol/l, gly 2 mmol/l, CuL, CuL2, HL, H2L.
inline const char* const kCopperGlycine =
    "Cu glycine\r\n3\r\nCu\r\n   1.000000\r\ngly\r\n   2.000000\r\n4\r\n8.15, 1, 1, 0\r\n15.03, 1, 2, 0\r\n"
    "9.57, 0, 1, 1\r\n12.00, 0, 1, 2\r\n0\r\n";

// Hand-off blocks as the query program writes them.
inline const char* const kProtonationBlock =
    "FullOrvale\r\nGlycine\r\n H+ \r\n9.57\r\n12.00\r\n\r\n\r\n\r\n\r\n 25.0 C \r\n KNO3 \r\n";
// A metal block followed by an H+ block, each ending with its temperature and medium lines.
inline const char* const kMetalBlock =
    "MiniOrvale\r\nGlycine\r\nCu 2+\r\n8.15\r\n15.03\r\n\r\n\r\n\r\n\r\n 25.0 C \r\n KNO3 \r\n"
    "H+\r\n9.57\r\n12.00\r\n\r\n\r\n\r\n\r\n 25.0 C \r\n  \r\n";
