// The programs' own help window: an HTML help file shown in a browser of its
// own, opened at a topic (an anchor), with Back, Forward, Contents and Find.
// Help always opens here, whatever browser the desktop has or lacks.
#pragma once

#include <QMainWindow>

class QLineEdit;
class QTextBrowser;

namespace platform {

class HelpWindow : public QMainWindow {
 public:
  // The program's one help window, made on first use.
  static HelpWindow& instance();

  // Shows `htmlFile` at `topic` (the whole file from its start when empty),
  // raised above the program's windows; opened while a modal window is up,
  // it stays usable beside that window.
  void showTopic(const QString& htmlFile, const QString& topic = {});
  // Finds `text` after the selection, from the start once the end is passed;
  // false when the file holds it nowhere.
  bool findText(const QString& text);

  QTextBrowser* browser() const { return browser_; }

 private:
  HelpWindow();
  QTextBrowser* browser_ = nullptr;
  QLineEdit* find_ = nullptr;
  QString contents_;  // the file opened last, at its start
};

}  // namespace platform
