/*
 * Shows an engine TextGrid in a QTableWidget and reads it back, with an optional extra column
 * after the grid's own columns. Row 0 and column 0 are made read-only and painted with the button
 * colour. gridColumns_ records where the grid ends, so textGrid and extraColumn can split the
 * columns again. acceptKey checks typed characters both in the table (keyPressEvent) and in open
 * cell editors, which GridDelegate hooks to the grid's eventFilter; the viewport filter reports
 * mouse releases through the released signal.
 */
#include "main/InputGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "equivane/InputRules.h"
#include "platform/Controls.h"

namespace {

// Editors of the grid pass their keys through the grid's filter.
class GridDelegate : public QStyledItemDelegate {
 public:
  // Parented to the grid, so the grid owns and deletes it.
  explicit GridDelegate(InputGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Without this filter an open editor would take keys past acceptKey, and Enter in it would
    // never reach enterPressed.
    if (editor) editor->installEventFilter(grid_);
    return editor;
  }

 private:
  InputGrid* grid_;
};

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

}  // namespace

InputGrid::InputGrid(equivane::GridKind kind, const char* objectName, QWidget* parent)
    : QTableWidget(parent), kind_(kind) {
  setObjectName(QString::fromLatin1(objectName));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  setItemDelegate(new GridDelegate(this));
  // Filtering the viewport is what lets eventFilter emit released for clicks on cells.
  viewport()->installEventFilter(this);
}

void InputGrid::setTextGrid(const equivane::TextGrid& grid, const std::vector<std::string>& extra) {
  // Closes any open editor before clear() deletes the items it edits.
  commitEdit();
  clear();
  setRowCount(grid.rowCount);
  gridColumns_ = grid.colCount;
  // The extra column is used only when it has exactly one cell per grid row; a 4-row grid given 3
  // extra cells gets no extra column and those cells are ignored.
  const bool withExtra = grid.colCount > 0 && static_cast<int>(extra.size()) == grid.rowCount;
  setColumnCount(grid.colCount + (withExtra ? 1 : 0));
  const QBrush fixed = palette().button();
  const QFontMetrics metrics = fontMetrics();
  const double f = platform::screenFactor();
  for (int c = 0; c < grid.colCount; ++c) {
    // The stored width is scaled by the screen factor, then widened to the widest cell text plus
    // 12 pixels.
    int width = static_cast<int>(grid.colWidths[static_cast<std::size_t>(c)] * f);
    for (int r = 0; r < grid.rowCount; ++r) {
      auto* item = new QTableWidgetItem(QString::fromStdString(grid.at(r, c)));
      if (r == 0 || c == 0) {
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(fixed);
      }
      if (c == 0) item->setTextAlignment(Qt::AlignCenter);
      setItem(r, c, item);
      width = std::max(width, metrics.horizontalAdvance(item->text()) + 12);
    }
    setColumnWidth(c, width);
  }
  if (withExtra) {
    // The extra column is at least as wide as "00.000" plus padding, even when its texts are
    // shorter.
    int width = metrics.horizontalAdvance(QStringLiteral("00.000")) + 12;
    for (int r = 0; r < grid.rowCount; ++r) {
      auto* item = new QTableWidgetItem(QString::fromStdString(extra[static_cast<std::size_t>(r)]));
      // Only the title row of the extra column is fixed; its other cells stay editable.
      if (r == 0) {
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(fixed);
      }
      setItem(r, grid.colCount, item);
      width = std::max(width, metrics.horizontalAdvance(item->text()) + 12);
    }
    setColumnWidth(grid.colCount, width);
  }
  // Puts the cursor on the first editable cell when there is one.
  if (grid.rowCount > 1 && grid.colCount > 1) setCurrentCell(1, 1);
}

equivane::TextGrid InputGrid::textGrid() {
  commitEdit();
  equivane::TextGrid grid;
  // The extra column is never part of the returned grid.
  const int columns = std::min(gridColumns_, columnCount());
  grid.resize(rowCount(), columns);
  for (int r = 0; r < rowCount(); ++r)
    for (int c = 0; c < columns; ++c)
      if (const QTableWidgetItem* i = item(r, c)) grid.at(r, c) = i->text().toStdString();
  // Widths are stored as the table's current pixel widths.
  for (int c = 0; c < columns; ++c) grid.colWidths[static_cast<std::size_t>(c)] = columnWidth(c);
  return grid;
}

std::vector<std::string> InputGrid::extraColumn() {
  commitEdit();
  std::vector<std::string> cells;
  // There is no extra column when the table has no column past gridColumns_.
  if (columnCount() <= gridColumns_) return cells;
  for (int r = 0; r < rowCount(); ++r) {
    const QTableWidgetItem* i = item(r, gridColumns_);
    // A missing item gives an empty string, so the result still has one entry per row.
    cells.push_back(i ? i->text().toStdString() : std::string());
  }
  return cells;
}

void InputGrid::commitEdit() {
  if (state() != QAbstractItemView::EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

bool InputGrid::acceptKey(const QKeyEvent* event) const {
  const QString text = event->text();
  // Keys with no text, such as arrows, function keys and modifiers, are accepted.
  if (text.isEmpty()) return true;
  const char32_t c = text.front().unicode();
  // Control characters (backspace, Enter, Tab, Escape, shortcuts) keep their
  // editing meaning; the rule is about what is typed into a cell.
  if (c < 0x20 || c == 0x7f) return true;
  // The extra column holds a signed number.
  if (currentColumn() >= gridColumns_) return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
  // Other columns follow the engine's key rule for the field that the grid kind assigns to this
  // column.
  return equivane::keyAccepted(equivane::gridKeyField(kind_, currentColumn()), c);
}

void InputGrid::keyPressEvent(QKeyEvent* event) {
  // A refused key is accepted so that it goes no further and makes no edit.
  if (!acceptKey(event)) {
    QApplication::beep();
    event->accept();
    return;
  }
  // When no enterPressed handler is set, Enter falls through to the table's own handling.
  if (isEnter(event) && enterPressed) {
    event->accept();
    enterPressed();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

bool InputGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewport()) {
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* m = static_cast<QMouseEvent*>(event);
      // rowAt gives -1 below the last row, and released passes that on unchanged.
      emit released(rowAt(static_cast<int>(m->position().y())));
    }
    // The release is only observed; the base result lets the table handle the click as usual.
    return QTableWidget::eventFilter(watched, event);
  }
  if (event->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(event);
    if (!acceptKey(k)) {
      QApplication::beep();
      // Returning true keeps the refused character from the editor.
      return true;
    }
    // The delegate keeps the edit; the focus moves after it.
    if (isEnter(k) && enterPressed) QTimer::singleShot(0, this, [this] { enterPressed(); });
  }
  // The key, Enter included, still goes on to the editor, which the delegate handles before the
  // queued enterPressed call runs.
  return QTableWidget::eventFilter(watched, event);
}
