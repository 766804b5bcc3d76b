// The search side of the page "Specify Ligands": the formula, name and CAS
// boxes with their key rules and Enter order, "Method of Matching",
// "Search" and Abort, the class/structure choice and the hint labels. The
// list box, its summary and its buttons are the main window's, as on every
// list page; a double-click or right click on a listed ligand shows its
// details.
#pragma once

#include <QWidget>
#include <array>

#include "talvex/spec/LigandSearch.h"

class QButtonGroup;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class StructureThumb;
class QueryProgram;
class MainLink;

class LigandsPanel : public QWidget {
  Q_OBJECT
 public:
  LigandsPanel(QueryProgram& program, MainLink& main, QListWidget& list, QWidget* parent = nullptr);

  // Handlers.
  void LigDoNewClick();
  // "Search" has the focus when it may be used.
  void focusSearch();
  void LQuit_BtnClick();
  void MatchMethodClick();
  // "Clear Ligand Specification" (button and menu item).
  void LigSpecClrClick();
  // The user cleared the ligand list: the details hint goes.
  void hideFullDetailsLabel();
  // "Cancel List/All Specifications" emptied the list: the boxes, the method
  // and the class choice go too.
  void allSpecificationsCleared();
  // "Specify Class/Structure" (button and menu item): the class/structure
  // window over this page, modally.
  void LigClListSeeClick();
  // The class/structure window closed: the choice is shown, with the chosen
  // structure's picture, and the summary brought up to date.
  void classStructureClosed();
  // "&Omit Structures" / "&Show Structures" switched: a drawn structure is
  // put aside or brought back.
  void structuresSwitched();
  // The controls mirror the page after the search or a clear.
  void mirror();
  talvex::spec::LigandPage& page() { return page_; }
  // StructPanelClass: "Specified structure" and the picture ImageClass.
  QWidget* classPicturePanel() const { return classPanel_; }
  // A formula, name or CAS number is typed, or a class or structure chosen.
  bool hasSpecification() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* box(talvex::spec::LigandBox b) const { return boxes_[static_cast<std::size_t>(b)]; }
  bool boxKey(talvex::spec::LigandBox b, const QKeyEvent& key);
  void readBoxes();
  void showDetails(int position);
  void LigListDblClick(QListWidgetItem* item);
  // Draws the structure record (the query, just read) in the class picture.
  void drawClassPicture();

  QueryProgram& program_;
  MainLink& main_;
  QListWidget& list_;
  // The list's viewport, whose events the panel filters; kept because the
  // list, destroyed before the panel, still passes events on while it goes.
  QWidget* const listViewport_;
  talvex::spec::LigandPage page_;
  std::array<QLineEdit*, 3> boxes_{};
  QButtonGroup* method_ = nullptr;
  QPushButton* search_ = nullptr;
  QPushButton* abort_ = nullptr;
  QLabel* casMsg_ = nullptr;
  QPushButton* classButton_ = nullptr;
  QLineEdit* classText_ = nullptr;
  QWidget* classPanel_ = nullptr;
  StructureThumb* classImage_ = nullptr;
  QLabel* detailsHint_ = nullptr;
};
