// The "Browse" page: the kind buttons, the order buttons, the locate box, the
// jump buttons, the navigator and the read-only grid over one table of the
// database, with the grid's popup menu (details, see constants, add to list).
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "talvex/browse/BrowseLists.h"
#include "talvex/browse/BrowseView.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QueryProgram;

// The grid's rows: read from the view a block at a time, only where the grid
// looks.
class BrowseModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit BrowseModel(talvex::browse::BrowseView& view, QObject* parent = nullptr);
  // After a kind or order switch: new columns, new rows.
  void reload();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  static constexpr int kBlock = 64;
  talvex::browse::BrowseView& view_;
  mutable std::int32_t cacheStart_ = -1;
  mutable std::vector<std::vector<std::string>> cache_;
};

class BrowsePage : public QWidget {
  Q_OBJECT
 public:
  BrowsePage(QueryProgram& program, QWidget* parent = nullptr);

  talvex::browse::BrowseView& view() { return view_; }
  QTableView* grid() const { return grid_; }

  // Handlers.
  void openKind(talvex::browse::BrowseKind kind);
  void selectOrder(int order);
  void NextLClick();
  void NextMClick();
  void navigate(talvex::browse::NavigatorButton button);
  // Enter in the locate box.
  void locate();
  void BrwsExpGridDblClick();
  void BrowsePopupShowDetailsClick();
  void BrowsePopupMatchSpecClick();
  void BrowsePopupAddToListClick();
  // Builds the popup's items for the kind and order shown.
  void BrowsePopupMenuPopup();
  QMenu* popupMenu() const { return popup_; }
  // The page is left: the browse full display hides.
  void BrowseExit();
  // Makes the page the active one and gives the grid the focus.
  void EnterBrowseTabClick();

  // Reindexing closes the browsed table; the next "Use Database" opens it
  // again in the kind and order it had, at the order's first position.
  void databaseClosed();
  void databaseOpened();

  // The grid row of the current record (its position in the order), or -1.
  int currentRow() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showCurrent();
  void rowActivated(int row);
  void applyOrderControls();
  void condensedClosed(talvex::spec::ListKind kind);
  bool kindIsLocatable() const;

  QueryProgram& program_;
  talvex::browse::BrowseView view_;
  BrowseModel* model_ = nullptr;
  QPushButton* kinds_[5] = {};
  QPushButton* orders_[3] = {};
  QPushButton *nextL_ = nullptr, *nextM_ = nullptr;
  QWidget* navigator_ = nullptr;
  QWidget* panel_ = nullptr;
  QLabel* nextTxt_ = nullptr;
  QLineEdit* nextN_ = nullptr;
  QTableView* grid_ = nullptr;
  QMenu* popup_ = nullptr;
  QAction *showDetails_ = nullptr, *matchSpec_ = nullptr, *addToList_ = nullptr;
  bool tipShown_[5] = {};
  bool settled_ = false;
  bool syncing_ = false;
  // The kind and order to open again after reindexing.
  std::optional<std::pair<talvex::browse::BrowseKind, int>> reopen_;
  // "See constants": the list put aside.
  std::optional<talvex::browse::SavedList> saved_;
};
