// File › Import Exports…: text exports (the published PDFs of the original
// database, our own export files and clipboard text, folders of them) into a
// database of the program's edition, with the file being read, a Cancel that
// leaves the target as it was, the report, and "Use Database" on the result.
#pragma once

#include <QDialog>
#include <QStringList>

#include "talvex/importer/Import.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TalvexProgram;

class ImportExportsWindow : public QDialog {
  Q_OBJECT
 public:
  ImportExportsWindow(TalvexProgram& program, QWidget* parent);

  // What the file and folder choosers add (tests add through these).
  void addInputs(const QStringList& paths);
  void setTargetFolder(const QString& folder);
  const talvex::importer::ImportReport& lastReport() const { return report_; }

  void AddFilesClick();
  void AddFolderClick();
  void RemoveFileClick();
  void ChooseTargetClick();
  void DoImportClick();
  void CancelImportClick();
  void UseImportedClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void setRunning(bool running);
  void updateButtons();

  TalvexProgram& program_;
  QListWidget* files_;
  QLineEdit* target_;
  QCheckBox* structures_;
  QLabel* status_;
  QProgressBar* gauge_;
  QPlainTextEdit* report_memo_;
  QPushButton *add_, *addFolder_, *remove_, *choose_, *import_, *cancel_, *use_, *close_;
  bool running_ = false;
  bool cancelRequested_ = false;
  QString imported_;  // the start folder of the last import that succeeded
  talvex::importer::ImportReport report_;
};
