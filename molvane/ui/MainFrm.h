// The structure editor's main window: the drawing area, the speed buttons of
// the editing modes (left), the display switches, rings, chains, groups and
// the Confirm/Abandon pair of a pending addition (right), the menus and the
// two-panel status bar. Mouse events of the drawing area go to the editor's
// state machine (molvane::Editor); the window acts on each Response: redraw,
// mirror the buttons, show the status text and messages, open a picker.
//
// Files and the clipboard (MainFrmFiles.cpp): "&Open" loads a molfile as the
// new structure or as an addition, "&Save As" writes one and puts the same
// text on the clipboard, and closing the window leaves the structure there
// (and in the hand-off file, when the editor was started with one).
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "EditorPicture.h"
#include "molvane/Editor.h"
#include "platform/Dialogs.h"

class QAction;
class QBoxLayout;
class QFrame;
class QGridLayout;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
class TFormAtom;
class TFormBond;
class TMainForm;

// The white drawing area `PaintBoxStructure` (cross cursor). It keeps the
// picture of structure and template in an image, drawn again on every
// change, and paints the focus mark and the rubber band over it.
class PaintBoxStructure : public QWidget {
  Q_OBJECT
 public:
  explicit PaintBoxStructure(TMainForm& form, QWidget* parent = nullptr);

  // Draws structure and template into the image again and repaints.
  void redraw();
  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TMainForm& form_;
  QImage image_;
};

// The file dialogs: "Load Structure from File" and "Save Structure to File".
enum class MolFileDialog { Open, Save };

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr const char* kProgramTitle = "Molvane";
  static constexpr int kDesignedWidth = 640, kDesignedHeight = 480;

  // The window at its designed size times the screen factor, with the atom
  // and bond pickers; start_again has run (its messages went to dialogs).
  // templateFile: "Molvanetemplates.sdf" beside the program; empty: the
  // templates the editor carries.
  explicit TMainForm(platform::Dialogs& dialogs, const QString& templateFile = {}, QWidget* parent = nullptr);
  ~TMainForm() override;

  // ---- seams ----
  // Chooses a file for a file dialog (suggested: the file name it opens
  // with); empty: cancelled. Tests and the grabber replace the desktop's
  // dialogs through it.
  using FileChooser = std::function<QString(MolFileDialog, const QString& suggested)>;
  void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
  // The folder the file dialogs start in (the current folder at start).
  void setStartFolder(const QString& folder) { startFolder_ = folder; }
  // A file written with the molfile text whenever it goes on the clipboard
  // (saving, closing): the program that started the editor reads it when the
  // clipboard lost the text with the editor. Empty: none.
  void setHandoffFile(const QString& path) { handoffFile_ = path; }

  molvane::Editor& editor() { return editor_; }
  PaintBoxStructure& paintBox() { return *paintBox_; }
  molvane::ui::EditorPicture& picture() { return picture_; }
  TFormAtom& atomPicker() { return *atomPicker_; }
  TFormBond& bondPicker() { return *bondPicker_; }
  // The second status-bar panel's text.
  QString statusText() const;

  // ---- the drawing area's mouse events ----
  void FormMouseDown(QPoint p, Qt::MouseButton button);
  void MouseMoveOnForm(QPoint p, Qt::MouseButtons buttons);
  void FormMouseUp(QPoint p, Qt::MouseButton button);

  // ---- handlers ----
  void modeButtonClick(molvane::EditMode mode, bool down);  // the speed buttons of the modes
  void SpeedButtonUndoClick();
  void BitBtnRedrawClick();
  void CheckBoxHydrogenLabelsClick();
  void CheckBoxAtomColourClick();
  void CheckBoxAtomNumerationClick();
  void SpeedButtonRingsClick(bool down);
  void SpeedButtonChainsClick(bool down);
  void groupButtonClick(molvane::Group group, bool down);
  void TPLRingSpinEditChange(int atoms);
  void TPLChainSpinEditChange(int atoms);
  void BitBtnConfirmClick();
  void BitBtnQuitClick();
  void DeleteKeyPress();  // Delete: the atom or bond under the pointer, else delete mode
  void mmiNewClick();
  void mmiOpenClick();
  // "&Paste": the clipboard's molfile, SMILES or InChI, loaded as a file is
  // opened (replacing the structure or added to it).
  void mmiPasteClick();
  void mmiSaveAsClick();
  void mmiAboutClick();
  void mmiHelpClick();

  // ---- files and the clipboard (MainFrmFiles.cpp) ----
  // OpenMolFile: reads the file as the new structure or as an addition; a
  // file that cannot be read or a bad molfile gives its message and changes
  // nothing.
  bool OpenMolFile(const QString& path, molvane::Editor::LoadAs as);
  // The text of a file or the clipboard (a molfile of either version, SMILES
  // or InChI) loaded; place names it in messages. False, with the message and
  // the structure unchanged, when it cannot be read or held.
  bool loadText(const std::string& fileName, const std::string& place, std::string_view text,
                molvane::Editor::LoadAs as);
  // mmiSaveClick: writes the structure to `path` (its name as typed, ".mol"
  // added when it has no extension) and puts the text on the clipboard.
  // Returns true when the file was written.
  bool mmiSaveClick(const QString& path);
  // FormCloseQuery: false (with the message) while an addition is pending;
  // otherwise the structure goes to the clipboard and the window may close.
  bool FormCloseQuery();

  // Acts on what the editor answered.
  void apply(const molvane::Response& response);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildControls();
  QFrame* buildModePanel(QWidget* central);
  QFrame* buildRightPanel(QWidget* central);
  QGridLayout* buildTemplateTools(QWidget* right);
  QGridLayout* buildGroupButtons(QWidget* right);
  void buildPendingAddition(QWidget* right, QBoxLayout* rightColumn);
  void buildStatusBar();
  void buildMenus();
  void start();   // start_again, then the display switches mirrored
  void redraw();  // MoleculeDraw and tplMoleculeDraw; the caption follows the last file opened
  void mirrorModes();
  void mirrorEnabling();
  void mirrorDisplay();
  void showStatus(const QString& text);
  void putOnClipboard(const std::string& text);
  // The questions before loading: a pending addition is abandoned on Yes
  // (nothing on No); a structure is replaced on Yes, added to on No.
  std::optional<molvane::Editor::LoadAs> askHowToLoad();
  QString chooseFile(MolFileDialog dialog, const QString& suggested);

  platform::Dialogs& dialogs_;
  molvane::Editor editor_;
  molvane::ui::EditorPicture picture_;
  FileChooser chooseFile_;
  QString startFolder_;
  QString savedPath_;  // the path chosen in the save dialog: the caption until the next redraw
  QString handoffFile_;
  bool mirroring_ = false;

  PaintBoxStructure* paintBox_ = nullptr;
  TFormAtom* atomPicker_ = nullptr;
  TFormBond* bondPicker_ = nullptr;
  QLabel* statusMode_ = nullptr;  // first panel: the button down
  QLabel* statusText_ = nullptr;  // second panel: mode help and what is under the mouse
  QToolButton* SpeedButtonUndo = nullptr;
  std::vector<std::pair<molvane::EditMode, QToolButton*>> modeButtons_;
  QToolButton* SpeedButtonRings = nullptr;
  QToolButton* SpeedButtonChains = nullptr;
  std::vector<std::pair<molvane::Group, QToolButton*>> groupButtons_;
  QSpinBox* TPLRingSpinEdit = nullptr;
  QSpinBox* TPLChainSpinEdit = nullptr;
  QCheckBox* CheckBoxHydrogenLabels = nullptr;
  QCheckBox* CheckBoxAtomColour = nullptr;
  QCheckBox* CheckBoxAtomNumeration = nullptr;
  QPushButton* BitBtnRedraw = nullptr;
  QPushButton* BitBtnConfirm = nullptr;
  QPushButton* BitBtnQuit = nullptr;
  QLabel* templateNote_ = nullptr;
  QAction* mmiSaveAs = nullptr;
  QAction* mmiTemplateConfirm = nullptr;
  QAction* mmiTemplateQuit = nullptr;
};
