/*
 * Sizes Qt's widget-based file dialogs to their contents, and sets up read-only open dialogs.
 * fitFileDialogs installs one application-wide event filter, FitOnShow, which calls fit on each
 * QFileDialog as it shows. fit finds the dialog's inner widgets by their object names and leaves
 * the dialog unchanged when any of them is missing. chooseFileToOpen runs a modal dialog set up by
 * makeOpenDialog.
 */
#include "platform/FileDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>
#include <QLocale>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

namespace platform {

namespace {

void fit(QFileDialog& dialog) {
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* sidebar = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
  auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  // A native dialog has none of these named children, so it is left alone. Requiring exactly two
  // splitter parts keeps sizes[0] and sizes[1] valid below.
  if (!tree || !sidebar || !splitter || splitter->count() != 2 || !types) return;  // not Qt's own dialog
  const QFontMetrics metrics(tree->font());
  const int em = metrics.horizontalAdvance(QLatin1Char('M'));
  // What the places and the list need.
  const int places = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() + em;
  // The date column's width is measured on this date formatted in the system locale's short
  // format, plus two em of padding.
  const QString date =
      QLocale::system().toString(QDateTime(QDate(2026, 12, 28), QTime(20, 58, 58)), QLocale::ShortFormat);
  const int dateWidth = metrics.horizontalAdvance(date) + 2 * em;
  const int sizeWidth = metrics.horizontalAdvance(QStringLiteral("999.9 KiB")) + 2 * em;
  const int typeWidth = metrics.horizontalAdvance(QStringLiteral("Folder")) + 4 * em;
  const int nameWidth = 30 * metrics.averageCharWidth();
  const int list = nameWidth + sizeWidth + typeWidth + dateWidth + tree->verticalScrollBar()->sizeHint().width() +
                   2 * tree->frameWidth();
  int longestType = 0;
  for (int i = 0; i < types->count(); ++i)
    longestType = std::max(longestType, types->fontMetrics().horizontalAdvance(types->itemText(i)));
  // The dialog grows by what its parts lack, then the places and the
  // list's columns are given their room.
  const QList<int> sizes = splitter->sizes();
  // The dialog grows by the larger shortfall, and never by a negative amount. The first is places
  // plus list against the two splitter parts; the second is the longest type plus 3 em against the
  // combo's width. For example, needs of 900 against parts of 700 grow it by 200.
  const int grow = std::max({0, places + list - sizes[0] - sizes[1], longestType + 3 * em - types->width()});
  int width = dialog.width() + grow;
  // The width is capped at the screen's available width, and the dialog is only resized when that
  // still makes it wider; it is never shrunk here.
  if (const QScreen* screen = dialog.screen()) width = std::min(width, screen->availableGeometry().width());
  if (width > dialog.width()) {
    dialog.resize(width, dialog.height());
    // Activating the layout passes the new width on at once, so the splitter width read below is
    // already the grown one.
    if (dialog.layout()) dialog.layout()->activate();
  }
  const int room = splitter->width() - splitter->handleWidth();
  // The places get exactly what they need, and the list gets the rest, never a negative size.
  splitter->setSizes({places, std::max(0, room - places)});
  QHeaderView* header = tree->header();
  if (header->count() >= 4) {
    header->resizeSection(1, sizeWidth);
    header->resizeSection(2, typeWidth);
    header->resizeSection(3, dateWidth);
    // The name column takes what the list has beyond the other columns' needs, but never less than
    // 30 average characters.
    header->resizeSection(0, std::max(nameWidth, room - places - list + nameWidth));
  }
}

// Fits each file dialog as it shows.
class FitOnShow : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QFileDialog*>(watched)) fit(*dialog);
    // Returning false lets the Show event still reach the dialog.
    return false;
  }
};

}  // namespace

void fitFileDialogs(QApplication& app) {
  const QString name = QStringLiteral("FitFileDialogs");
  // The filter is recognised by its object name among the application's direct children, so a
  // second call finds it and returns.
  if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* filter = new FitOnShow(&app);
  filter->setObjectName(name);
  app.installEventFilter(filter);
}

void makeOpenDialog(QFileDialog& dialog) {
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::ReadOnly);
}

QString chooseFileToOpen(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
  QFileDialog dialog(parent, caption, folder, filter);
  makeOpenDialog(dialog);
  // A cancelled dialog, or one with no selection, gives an empty string; in ExistingFile mode the
  // first selected file is the chosen one.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace platform
