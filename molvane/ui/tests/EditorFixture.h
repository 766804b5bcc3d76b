// The editor window on the offscreen platform with scripted dialogs, a
// private folder for files, the file dialogs replaced, and mouse gestures on
// the drawing area.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <string>

#include "MainFrm.h"
#include "molvane/EditorStructure.h"
#include "platform/ScriptedDialogs.h"

class EditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    window = std::make_unique<TMainForm>(dialogs);
    window->setFileChooser([this](MolFileDialog d, const QString& suggested) {
      dialogsOpened.push_back({d, suggested});
      return chosenFile;
    });
    window->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    window.reset();
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
  }

  QWidget& area() { return window->paintBox(); }
  const molvane::EditorStructure& structure() { return window->editor().structure(); }

  template <class T = QToolButton>
  T* control(const char* name) {
    T* c = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void click(const char* button) { QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton); }

  // A press, a move to the end point with the button held, a release.
  void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(&area(), button, {}, from);
    QTest::mouseMove(&area(), (from + to) / 2);
    QTest::mouseMove(&area(), to);
    QTest::mouseRelease(&area(), button, {}, to);
  }
  void clickAt(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(&area(), button, {}, p);
    QTest::mouseRelease(&area(), button, {}, p);
  }
  // A move without a button held.
  void hover(QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, area().mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&area(), &move);
  }

  // The drawing area as shown, and the colour at a point of it (in the
  // area's pixels, whatever the screen's scaling).
  QImage shown() { return area().grab().toImage(); }
  static QRgb pixel(const QImage& image, int x, int y) {
    const qreal ratio = image.devicePixelRatio();
    return image.pixel(qRound(x * ratio), qRound(y * ratio));
  }

  QPoint atomAt(int k) {
    const molvane::Point p = structure().atom(k).screen();
    return {p.x, p.y};
  }
  QPoint bondMiddle(int k) {
    const molvane::Point p = molvane::bondMidpoint(structure(), k);
    return {p.x, p.y};
  }

  // Benzene from the six-membered ring: the ring placed and confirmed, then
  // every other bond clicked once in bond mode (single -> double).
  void drawBenzene(QPoint centre = {220, 200}) {
    control<QSpinBox>("TPLRingSpinEdit")->setValue(6);
    click("SpeedButtonRings");
    drag(centre - QPoint(10, 10), centre);
    click("BitBtnConfirm");
    click("SpeedButtonBond");
    for (int b : {1, 3, 5}) clickAt(bondMiddle(b));
  }
  // A carboxyl group on atom `atom`, confirmed.
  void addCarboxyl(int atom) {
    click("SpeedButton_Carboxyl");
    clickAt(atomAt(atom));
    click("BitBtnConfirm");
  }

  static std::string clipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }
  // A file of the private folder, and writing one there.
  QString path(const char* name) { return QDir(folder.path()).filePath(QString::fromLatin1(name)); }
  void write(const char* name, const std::string& text) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  static std::string fileText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing " + path.toStdString() + ">";
    return f.readAll().toStdString();
  }

  platform::ScriptedDialogs dialogs;
  std::unique_ptr<TMainForm> window;
  QTemporaryDir folder;
  QString chosenFile;  // what the file dialogs answer ("" = cancelled)
  struct Opened {
    MolFileDialog dialog;
    QString suggested;
  };
  std::vector<Opened> dialogsOpened;
};
