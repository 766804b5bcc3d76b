// The search side of the page "Specify References" (full edition): the
// journal, author, short-reference and year-range boxes with their key rules,
// the method of matching, "Search" and Abort, and the hint labels. The list
// box, its summary and its buttons are the main window's, as on every list
// page; the authors a search offers are picked in the "Author Matching" window.
#pragma once

#include <QWidget>

#include "talvex/spec/ReferenceSearch.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TAuth_Wind;
class QueryProgram;
class MainLink;

class ReferencesPanel : public QWidget {
  Q_OBJECT
 public:
  ReferencesPanel(QueryProgram& program, MainLink& main, QWidget* parent = nullptr);

  // Handlers. "Search" and the menu item "&Search Reference File" share
  // RefDoNewClick.
  void RefDoNewClick();
  void RQuit_BtnClick();
  // "Clear Reference Specification" (button and menu item).
  void RefSpecClrClick();
  void sYearRngEnter();
  void sYearRngExit();
  // A silent clear of the reference list empties the author window's list.
  // After "Cancel List / All Specifications": the page shows nothing in force.
  void allSpecificationsCleared();
  void listCleared();
  // The controls mirror the page after the search or a clear rewrote it.
  void mirror();
  talvex::spec::ReferenceButtons buttons() const;
  talvex::spec::ReferencePage& page() { return page_; }
  TAuth_Wind* authorsWindow() const { return authorsWindow_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // ReferencesShow: the journal box takes the focus.
  void showEvent(QShowEvent* event) override;

 private:
  void readPage();
  bool boxKeyPress(QLineEdit* box, talvex::spec::ReferenceBox kind, const QKeyEvent& key);
  void setSearchEnabled(bool enabled);
  QPlainTextEdit* summary() const;

  QueryProgram& program_;
  MainLink& main_;
  talvex::spec::ReferencePage page_;
  talvex::spec::AuthorsWindowState authors_;
  TAuth_Wind* authorsWindow_ = nullptr;
  QLineEdit* journal_ = nullptr;
  QLineEdit* author_ = nullptr;
  QLineEdit* shortRef_ = nullptr;
  QLineEdit* years_ = nullptr;
  QButtonGroup* method_ = nullptr;
  QPushButton* search_ = nullptr;
  QPushButton* abort_ = nullptr;
  QLabel* shrefHint_ = nullptr;
  QLabel* escHint_ = nullptr;
  QLabel* yearHint_ = nullptr;
};
