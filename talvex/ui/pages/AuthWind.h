// The "Author Matching" window: the authors a reference search offered, the
// buttons that pick among them, and Accept, which enters the picked authors'
// references in the reference list. The search shows it modally; the list
// lives only while the window is open.
#pragma once

#include <QDialog>

#include "talvex/spec/ReferenceSearch.h"

class QLabel;
class QListWidget;
class QPushButton;
class QueryProgram;

class TAuth_Wind : public QDialog, public talvex::spec::AuthorsWindow {
  Q_OBJECT
 public:
  TAuth_Wind(QueryProgram& program, QWidget* parent = nullptr);

  // AuthorsWindow: shows the offered authors and returns when the window closes.
  void showModal(talvex::spec::AuthorsWindowState& state) override;
  // Shows the offered authors without waiting for the window to close.
  void showAuthors(talvex::spec::AuthorsWindowState& state);

  // Handlers.
  void RejectClick();
  void HighlightAllClick();
  void HighlightNoneClick();
  void InvertClick();
  void CancelClick();
  void AcceptClick();

  // Closing always empties the author list and gives the cursor back.
  void done(int result) override;

 private:
  void mirror();

  QueryProgram& program_;
  talvex::spec::AuthorsWindowState* state_ = nullptr;
  bool cursorSet_ = false;
  bool mirroring_ = false;
  QListWidget* list_ = nullptr;
  QPushButton* reject_ = nullptr;
  QPushButton* all_ = nullptr;
  QPushButton* none_ = nullptr;
  QPushButton* invert_ = nullptr;
};
