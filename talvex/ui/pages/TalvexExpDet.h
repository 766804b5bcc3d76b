// The "Specify Experimental Details" page: method and medium lists, ionic
// strength, calibration, temperature and constant ranges, data flags,
// recommendations and comment. The controls hold the user's input; the main
// window derives the specification from page() whenever the page is left.
#pragma once

#include <QWidget>

#include "talvex/db/Tables.h"
#include "talvex/spec/DetailsPageRules.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QListWidget;
class QListWidgetItem;
class QVBoxLayout;

namespace platform {
struct Dialogs;
}

class ExpDetPage : public QWidget {
  Q_OBJECT
 public:
  ExpDetPage(talvex::db::Edition edition, platform::Dialogs& dialogs, QWidget* parent = nullptr);

  // The page's values as the controls hold them, and the controls set from
  // values (after the derivation rewrote the range boxes).
  talvex::spec::DetailsPage page() const;
  void setPage(const talvex::spec::DetailsPage& page);
  // Every control back to its start ("Clear Experimental Details
  // Specification" on the page side).
  void clearControls();
  // "Clear Experimental Details Specification": the window's clear command.
  QPushButton* clearButton() const { return clear_; }
  // True when any control holds a choice or text.
  bool anyInput() const;

  // Handlers.
  void MtdListBoxDblClick(QListWidgetItem* item);
  void TalvexMdmListBoxDblClick(QListWidgetItem* item);
  // Chooses entry `entry` of the media list as a double-click on it does.
  void selectMedium(int entry);
  void Temperature_RangeClick();
  void Constant_RangeClick();
  void constantNameCheck();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // A control changed (the window updates the clear buttons).
  void inputChanged();

 private:
  struct RangeControls {
    QButtonGroup* kinds = nullptr;
    QLineEdit *lo = nullptr, *hi = nullptr;
    QLabel *loLabel = nullptr, *hiLabel = nullptr;
  };
  void rangeRows(QGroupBox* box, QVBoxLayout* layout, const char* kindName, const std::array<const char*, 4>& kinds,
                 const char* loName, const char* hiName, RangeControls& controls);
  void rearrange(RangeControls& controls, talvex::spec::RangeValues values);
  void showView(RangeControls& controls, const talvex::spec::RangeBoxesView& view);
  // A range as a reloaded list gives it: its kind checked, its boxes as given.
  void showRange(RangeControls& controls, talvex::spec::RangeKind kind, talvex::spec::RangeValues values,
                 const std::string& lo, const std::string& hi);
  static talvex::spec::RangeKind kindOf(const QButtonGroup* group);

  talvex::db::Edition edition_;
  platform::Dialogs& dialogs_;
  QListWidget* methods_ = nullptr;
  QListWidget* media_ = nullptr;
  QLabel* methodLabel_ = nullptr;
  QLabel* mediumLabel_ = nullptr;
  QLineEdit* conc_ = nullptr;
  QButtonGroup* calibration_ = nullptr;
  QGroupBox* calibrationBox_ = nullptr;
  RangeControls temperature_, constant_;
  QButtonGroup* constantName_ = nullptr;
  QGroupBox* constantBox_ = nullptr;
  QLineEdit* comment_ = nullptr;
  QCheckBox* flags_[4] = {};
  QCheckBox* recommended_ = nullptr;
  QCheckBox* provisional_ = nullptr;
  QPushButton* clear_ = nullptr;
  int methodEntry_ = 0, mediumEntry_ = 0;
};
