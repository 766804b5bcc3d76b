// The search side of the page "Specify Metals": the name box with "Search"
// and Abort, the six group check boxes, "Record Own Metal Group" and the
// page's fixed memos. The list box, its summary and its buttons are the main
// window's, as on every list page.
#pragma once

#include <QWidget>
#include <array>

#include "talvex/spec/MetalSearch.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QueryProgram;
class MainLink;

class MetalsPanel : public QWidget {
  Q_OBJECT
 public:
  MetalsPanel(QueryProgram& program, MainLink& main, QWidget* parent = nullptr);

  // Handlers.
  void MetDoNewClick();
  void MQuit_BtnClick();
  void metalGroupClick(talvex::spec::MetalGroup group);
  void MetGrpAnyMetClick();
  void DoOwnMetGrpClick();
  // "Clear Metal Specification" (button and menu item).
  void MetSpecClrClick();
  // After a reject: each group box shows whether the list holds its group.
  void listRejected();
  // A silent clear of the metal list: the group boxes are unchecked.
  // After "Cancel List / All Specifications": the page shows nothing in force.
  void allSpecificationsCleared();
  void listCleared();
  // The controls mirror the page after the list changed elsewhere.
  void mirror();
  bool hasName() const { return !page_.sMetName.empty(); }
  talvex::spec::MetalPage& page() { return page_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCheckBox* box(talvex::spec::MetalGroup group) const { return groups_[static_cast<std::size_t>(group)]; }
  void readName();
  void setSearchEnabled(bool enabled);

  QueryProgram& program_;
  MainLink& main_;
  talvex::spec::MetalPage page_;
  QLineEdit* name_ = nullptr;
  QPushButton* search_ = nullptr;
  QPushButton* abort_ = nullptr;
  std::array<QCheckBox*, 5> groups_{};
  QCheckBox* anyMetal_ = nullptr;
};
