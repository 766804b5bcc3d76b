// The class/structure window "Specify Ligands by Search Structure or by
// Class": the ligand class list, the ten pre-drawn structures, a structure
// from a molfile, from the structure editor molvane (through the clipboard,
// or the hand-off file the editor writes when the clipboard lost it)
// or from the user's own structure library, the bond-type choice and the
// picture of the chosen structure. It works on the ligand page's
// class/structure state (talvex/spec/ClassStructure.h) and the program's
// structure record; closing hands the choice back to the ligand page.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "chemdraw/MoleculePainter.h"
#include "kit/StructureThumb.h"
#include "talvex/spec/ClassStructure.h"

class QBoxLayout;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QueryProgram;
class TStruc_Name;

namespace chemcore {
struct SdfMol;
}

// The structure editor: found in the folder the user located it in, beside
// the running program, where the build put it, or on the program search
// path; empty when it is nowhere.
QString findMolvane(const QueryProgram& program);
// The file the structure editor is started with (--handoff) and writes the
// molfile text to whenever it puts it on the clipboard; one for each run of
// the query program, removed once read.
QString molvaneHandoffFile();
inline constexpr const char* kMolvaneMissingText = "molvane not present";

class TSrch_Struc : public QDialog, public talvex::spec::ClassStructureWindow {
  Q_OBJECT
 public:
  explicit TSrch_Struc(QueryProgram& program, QWidget* parent = nullptr);
  ~TSrch_Struc() override;

  // ClassStructureWindow: the window over the ligand page, modally.
  void showModal(talvex::spec::LigandPage& page) override;
  // The same without waiting (tests, pictures).
  void openWindow(talvex::spec::LigandPage& page);

  // The dialogs and the editor the window starts itself; tests and scripts
  // answer them here. An empty member opens the real one.
  struct Answers {
    // The library's save (true) or open (false) dialog in a folder: the path
    // chosen, or nothing.
    std::function<std::optional<std::string>(bool save, const std::string& folder)> libraryFile;
    // The name dialog: the accepted name, or nothing.
    std::function<std::optional<std::string>(const std::string& proposal)> libraryName;
    // The molfile open dialog: the path chosen; empty when cancelled.
    std::function<QString(const QString& folder)> molfile;
    talvex::spec::StructureEditor* editor = nullptr;
  };
  Answers answers;

  // Handlers.
  void LigClassBtnClick();
  void LigStrucBtnClick();
  void LClListBoxDblClick(int item);
  void SearchButtonClick(int n);  // SearchButton1Click ... SearchButton10Click
  void IsisDrawBitBtnClick();
  void DrawEditorBitBtnClick();
  void OwnStrucBitBtnClick();
  void StrucSaveBitBtnClick();
  void StrucListBoxDblClick(int position);
  void LibDelBitBtnClick();
  void LibAbortBitBtnClick();
  void ssAbortBitBtnClick();
  void ssCloseBitBtnClick();
  void StrucHelpBitBtnClick();
  void BondtypeGroupClick(bool exact);
  // "Find Identical Ligands": the ligands that are the chosen structure's
  // compound go on the ligand list (talvex/spec/IdentitySearch.h).
  void IdenticalBitBtnClick();
  // Closing with Escape or the title bar: as closing the window.
  void reject() override;

  talvex::spec::LigandPage* page() const { return page_; }
  const StructureThumb* structurePicture() const { return picture_; }

 signals:
  // The window closed: the ligand page shows the choice.
  void classStructureClosed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void build();
  QWidget* buildClassPage();
  QWidget* buildStructurePage();
  QBoxLayout* buildSources();
  void drawPreDrawnButtons();
  void FormShow();
  void FormClose(bool returnButton);
  void mirror();
  void mirrorPicture();
  chemcore::SdfMol& mol();

  QueryProgram& program_;
  talvex::spec::LigandPage* page_ = nullptr;
  bool closing_ = false;
  // What the picture shows: read from this source.
  std::optional<talvex::spec::StructureSource> pictureSource_;
  std::unique_ptr<chemcore::SdfMol> pictureMol_;
  std::unique_ptr<TStruc_Name> nameDialog_;

  QPushButton* classBtn_ = nullptr;
  QPushButton* strucBtn_ = nullptr;
  QLineEdit* label_ = nullptr;
  QStackedWidget* modes_ = nullptr;
  QWidget* classPage_ = nullptr;
  QWidget* structurePage_ = nullptr;
  QListWidget* classList_ = nullptr;
  QStackedWidget* upper_ = nullptr;
  QWidget* preDrawn_ = nullptr;
  QWidget* library_ = nullptr;
  std::array<QToolButton*, 10> searchButtons_{};
  QListWidget* strucList_ = nullptr;
  StructureThumb* picture_ = nullptr;
  QPushButton* isisDraw_ = nullptr;
  QPushButton* drawEditor_ = nullptr;
  QPushButton* ownStruc_ = nullptr;
  QPushButton* strucSave_ = nullptr;
  QPushButton* identical_ = nullptr;
  QPushButton* libDel_ = nullptr;
  QPushButton* libAbort_ = nullptr;
  QRadioButton* exactBonds_ = nullptr;
  QRadioButton* anyBonds_ = nullptr;
  QPushButton* clear_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* help_ = nullptr;
};
