// One of the main window's three input grids (reactants, constants,
// solubility products). It shows an engine TextGrid cell for cell: row 0 is
// the header row and column 0 the symbol or label column, both fixed; the
// other cells are edited in place. Typed characters pass the key rule of
// the grid's column; a refused one is swallowed with a beep.
#pragma once

#include <QTableWidget>
#include <functional>
#include <string>
#include <vector>

#include "equivane/SpecSubs.h"

class InputGrid : public QTableWidget {
  Q_OBJECT
 public:
  InputGrid(equivane::GridKind kind, const char* objectName, QWidget* parent = nullptr);

  equivane::GridKind kind() const { return kind_; }
  // Model to window: the cells and column widths of `grid`, and after them
  // the window's own column when `extra` has a cell per row (row 0 its title):
  // what the data file has no place for (charges, standard deviations).
  void setTextGrid(const equivane::TextGrid& grid, const std::vector<std::string>& extra = {});
  // Window to model: what the cells hold now, an edit in progress included
  // (the grid's own cells, without the extra column).
  equivane::TextGrid textGrid();
  // The extra column's cells, row 0 its title; empty when there is none.
  std::vector<std::string> extraColumn();
  // Ends an edit in progress, keeping what was typed.
  void commitEdit();

  // Enter in the grid (an edit in progress is kept).
  std::function<void()> enterPressed;

 signals:
  // The mouse button was released over the grid: the row under it (-1 below the last row).
  void released(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // False when the typed character is refused (the key is then swallowed).
  bool acceptKey(const QKeyEvent* event) const;

  equivane::GridKind kind_;
  int gridColumns_ = 0;  // the TextGrid's columns; an extra column follows them
};
