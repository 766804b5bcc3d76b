// The structure viewer "Ligand Structure": one ligand's stored structure
// drawn large and as a thumbnail, with its names, formula, CAS number,
// classes and molar mass; the drawing's settings, rotation, printing, the
// picture on the clipboard and the export as a molfile.
//
// The viewer owns the query program's structure record (CurrentStructure)
// and the view settings of the structure pictures.
#pragma once

#include <QDialog>
#include <QFont>
#include <QImage>
#include <functional>
#include <memory>
#include <optional>

#include "chemdraw/MoleculePainter.h"
#include "chemformats/Identifiers.h"

namespace chemcore {
struct SdfMol;
}

class QBoxLayout;
class QGridLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QueryProgram;
class TPrint_Struc;
class StructurePicture;

class TFormLoadMol : public QDialog {
  Q_OBJECT
 public:
  explicit TFormLoadMol(QueryProgram& program, QWidget* parent = nullptr);
  ~TFormLoadMol() override;

  // Loads the structure of ligand record `ligandRecord` from the open ligand
  // table (afresh: the rotation is undone) and shows the viewer modally.
  void showStructureViewer(int ligandRecord);
  // The same without waiting for the window to close (tests, pictures).
  void openStructureViewer(int ligandRecord);
  // Ligand details: loads the structure and shows the viewer modally only
  // when the ligand has one; false (nothing shown) when it has none.
  bool showStructureIfAny(int ligandRecord);

  chemcore::SdfMol& sdfMol() { return *mol_; }
  // The data memo holds `text` (the structure editor's hand-off).
  void showStructureData(const QString& text);
  const chemcore::Structure& CurrentStructure() const;
  // The program's view settings of the structure pictures.
  chemdraw::ViewSettings& viewSettings() { return view(); }
  int ligandRecord() const { return ligandRecord_; }
  // The large picture and the thumbnail as drawn.
  const QImage& viewImage() const;
  const QImage& thumbImage() const;
  const chemdraw::MoleculePainter& painter() const { return painter_; }

  // The modal dialogs the viewer opens itself; tests and scripts answer them
  // here. An empty member opens the real dialog.
  struct Answers {
    std::function<std::optional<QFont>(const QFont& current)> font;  // the font dialog; nothing: cancelled
    std::function<QString()> saveFile;                               // the molfile save dialog; empty: cancelled
    // The placement window, shown with the page set: true when printing
    // goes ahead (the window then holds the print rectangle).
    std::function<bool(TPrint_Struc& window)> placement;
  };
  Answers answers;

  // Handlers.
  void ImageViewClick();
  void BitBtnExitClick();
  void RadioGroupHydrogenClick(int item);
  void RadioGroupColorAtomsClick(int item);
  void CheckBoxAtomNumerationClick();
  void SpinEditDTChange(int value);
  void SpinEditSBChange(int value);
  // Rotation while a button is held: once at once, then every 86.4 ms
  // (864 ms with Ctrl) until the button is released.
  void RotLeftBtnMouseDown(Qt::KeyboardModifiers modifiers);
  void RotRightBtnMouseDown(Qt::KeyboardModifiers modifiers);
  void RotBtnMouseUp();
  void BitBtnFontClick();
  void DefaultBitBtnClick();
  void BitBtnPrintClick();
  void ClipCopyBitBtnClick();
  void SaveStrucDataClick();
  // "Copy Identifiers": the ligand's canonical SMILES, InChI and InChIKey to
  // the clipboard as text, one a line.
  void CopyIdentifiersClick();
  void Label7DblClick();
  void OldLigidLabelDblClick();
  // Ctrl+1/2/3 hydrogen modes, Ctrl+R and Ctrl+L one degree; true when used.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

  // The steps behind the handlers.
  void DrawStruc();
  void MoleculePrint(QPrinter& printer, const chemdraw::PrintRectangle& rect);

  // Whether the installation's owner may use the maintenance check (the
  // "Owner" key of the settings file contains "Bristow Pipelines").
  bool maintenanceAllowed() const;

 signals:
  // The viewer closed: the full displays redraw their thumbnails.
  void structureViewerClosed();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void build();
  QBoxLayout* buildPicture();
  QGridLayout* buildInfo();
  QBoxLayout* buildSettings();
  QGridLayout* buildButtons();
  chemdraw::ViewSettings& view();
  void loadStructure();
  void redrawView();
  void redrawThumb();
  void rotateStep();
  void startRotation(bool right, Qt::KeyboardModifiers modifiers);
  void mirrorSettings();
  void FormShow();
  void closeViewer();

  QueryProgram& program_;
  std::unique_ptr<chemcore::SdfMol> mol_;
  chemdraw::MoleculePainter painter_;
  chemdraw::MoleculePainter thumbPainter_;
  int ligandRecord_ = 0;
  bool rotateRight_ = true;
  bool closing_ = false;

  StructurePicture* view_ = nullptr;
  StructurePicture* thumb_ = nullptr;
  QLabel* absent_ = nullptr;
  QLabel* fullName_ = nullptr;
  QLabel* shortName_ = nullptr;
  QLabel* formula_ = nullptr;
  QLabel* cas_ = nullptr;
  QLabel* classLabel_ = nullptr;
  QLabel* classNames_ = nullptr;
  QLabel* molWt_ = nullptr;
  QLabel* oldLigid_ = nullptr;
  QLineEdit* smiles_ = nullptr;
  QLineEdit* inchi_ = nullptr;
  QLineEdit* inchiKey_ = nullptr;
  // The identifiers of the structure loaded, worked out when it is loaded.
  chemformats::Identifiers identifiers_;
  QLabel* numberingNote_ = nullptr;
  QRadioButton* hydrogenOn_ = nullptr;
  QRadioButton* hydrogenOff_ = nullptr;
  QRadioButton* colourOn_ = nullptr;
  QRadioButton* colourOff_ = nullptr;
  QCheckBox* numbering_ = nullptr;
  QSpinBox* spinDT_ = nullptr;
  QSpinBox* spinSB_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QTimer* rotateTimer_ = nullptr;
};
