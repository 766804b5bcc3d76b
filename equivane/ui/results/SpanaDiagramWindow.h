// SpanaDiagramWindow, "Spana diagram": the diagrams of a Spana data file (.dat)
// computed from the file's own axes and concentrations: the fraction,
// logarithmic and solubility diagrams (solid phases marked) and the
// calculated pH as charts, the predominance area diagram with its areas
// labelled and its boundaries refined, drawn with the reading of the solids
// chosen (Spana's, or the largest share). A constant selected in the list
// is edited live: every change recalculates and redraws at once. The
// diagram exports to PNG, SVG, PDF and CSV, and the file (with the edited
// constants) saves as a data file again.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

#include "equivane/DiagramKinds.h"
#include "equivane/Predominance.h"
#include "equivane/SpanaFile.h"
#include "equivane/SpanaFileDiagrams.h"
#include "platform/Dialogs.h"

class QChart;
class QChartView;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QStackedWidget;
class PredominanceView;

// The file dialogs of the window.
enum class SpanaFileDialog { SaveData, ExportGraph, ExportCsv };

class SpanaDiagramWindow : public QMainWindow {
 public:
  explicit SpanaDiagramWindow(platform::Dialogs& dialogs, QWidget* parent = nullptr);
  ~SpanaDiagramWindow() override;

  static constexpr const char* kCaption = "Spana diagram";

  // Takes the file's system and shows the diagram its plot line asks for.
  // Returns false (with the message shown) when it asks for nothing that can
  // be calculated; the window then shows what it showed before.
  bool showSystem(const equivane::SpanaSystem& system, const QString& path);
  const equivane::SpanaSystem& system() const { return system_; }

  using FileChooser = std::function<QString(SpanaFileDialog)>;
  void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

  // ---- handlers ----
  void DiagramKindBoxChange();
  void SolidRuleBoxChange();
  void ReactionListClick();
  void LgKEditChange();
  void SaveAsClick();
  void ExportGraphClick();
  void ExportCsvClick();

  // Writes the diagram as shown (.png, .svg, .pdf) or its values (.csv).
  // Returns "" or the message.
  [[nodiscard]] QString exportGraph(const QString& path);
  [[nodiscard]] QString exportCsv(const QString& path);

  // What is shown, for tests and the grabber.
  equivane::DiagramKind kind() const { return kind_; }
  const equivane::SpanaSweepResult& sweep() const { return sweep_; }
  const equivane::PredominanceResult& predominance() const { return predominance_; }
  QChart& chart() { return *chart_; }
  // The kinds the file's system can be drawn as, in menu order.
  const std::vector<equivane::DiagramKind>& kinds() const { return kinds_; }

 private:
  // Computes the diagram of the current kind; "" or the message.
  std::string calculate();
  void showDiagram();
  void fillReactionList();
  // The reaction a row of the list stands for: a complex or a solid.
  equivane::SpanaReaction* reactionOfRow(int row);
  QString chooseFile(SpanaFileDialog which);
  void inform(const std::string& text, platform::Severity severity);
  std::string fileName() const;

  platform::Dialogs& dialogs_;
  FileChooser chooseFile_;
  equivane::SpanaSystem system_;
  QString path_;
  std::vector<equivane::DiagramKind> kinds_;
  equivane::DiagramKind kind_ = equivane::DiagramKind::Percent;
  equivane::PredominanceRule rule_ = equivane::PredominanceRule::SolidsFirst;
  equivane::SpanaSweepResult sweep_;
  equivane::PredominanceResult predominance_;
  bool filling_ = false;

  QComboBox* kindBox_;
  QComboBox* ruleBox_;
  QLabel* ruleLabel_;
  QLabel* note_;
  QStackedWidget* stack_;
  QChart* chart_;
  QChartView* chartView_;
  PredominanceView* predominanceView_;
  QListWidget* reactionList_;
  QDoubleSpinBox* lgKEdit_;
};
