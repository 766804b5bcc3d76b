// The speciation program's own constant corrections, behind the tool buttons
// "Run Hoffcor" (TempVarBtn) and "Run Davcor" (SpeedButton9): HoffcorWindow
// carries lg K to other temperatures by the van't Hoff equation, DavcorWindow to
// other ionic strengths by the Davies equation. They are the calculation the
// query program's two correction windows make (corrections/), opened on a
// constant of the problem shown. Each holds its form: it reads its controls
// into the form, calls the calculation and mirrors the form back.
#pragma once

#include <QList>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "corrections/Davies.h"
#include "corrections/VantHoff.h"
#include "corrections/plot/LgKChart.h"
#include "platform/Dialogs.h"

class QAbstractAxis;
class QChartView;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QValueAxis;

// The constant a correction window opens on: its lg text as typed in the
// constant grid, the problem's title and the species' formula. Empty when
// there is no problem.
struct CorrectionSeed {
  std::string lgText;
  std::string title;
  std::string species;
};

// What the two windows share: the names of the problem and the species, the
// edits with their key rules, Calculate and Close, the result note and the
// chart of lg K, hidden until there is a curve.
class CorrectionWindowBase : public QWidget {
 public:
  // Shows the window (centred the first time) and fills it from `seed`.
  void open(const CorrectionSeed& seed);

  QChartView& chartView() const { return *chartView_; }
  QPlainTextEdit& note() const { return *note_; }

 protected:
  CorrectionWindowBase(const char* objectName, const QString& title, platform::Dialogs& dialogs);

  // The key rule of an edit: what it does with `key` when it holds `text`.
  using KeyRule = std::function<corrections::EditKey(const std::string& text, char key)>;
  // The edits of the input grid's first column, each under its caption, their keys through `rules`.
  template <typename Edit>
  struct EditSpec {
    const char* name;
    const char* caption;  // UTF-8
    Edit which;
  };
  template <typename Edit>
  std::vector<QLineEdit*> addEdits(corrections::EditKey (*rules)(Edit, std::string_view, char),
                                   std::initializer_list<EditSpec<Edit>> specs) {
    std::vector<QLineEdit*> made;
    for (const EditSpec<Edit>& spec : specs)
      made.push_back(
          addEdit(spec.name, QString::fromUtf8(spec.caption),
                  [rules, which = spec.which](const std::string& text, char key) { return rules(which, text, key); }));
    return made;
  }
  // The chart `title` of lg K over `xAxis`, the buttons and the note of `noteLines` lines under the inputs.
  void finish(const QString& title, QAbstractAxis* xAxis, int noteLines, const char* chartName,
              const char* calculateName);
  // What the window's "Calculate" does.
  virtual void calculateClick() = 0;
  // Draws the curve of `points` with the lg K axis from `low` to `high`, or hides the chart.
  void showCurve(bool shown, const QList<QPointF>& points, double low, double high);
  void setNote(const std::vector<std::string>& lines);
  virtual void seed(const CorrectionSeed& seed) = 0;
  bool eventFilter(QObject* watched, QEvent* event) override;

  platform::Dialogs& dialogs_;
  QLabel* title_;
  QLabel* species_;
  QGridLayout* inputs_;
  // In focus order; Enter moves on to the next, after the last to Calculate.
  std::vector<std::pair<QLineEdit*, KeyRule>> edits_;

 private:
  QLineEdit* addEdit(const char* name, const QString& caption, KeyRule rule);
  QPushButton* calculate_ = nullptr;

 private:
  corrections::plot::LgKChart chart_;
  QChartView* chartView_ = nullptr;
  QPlainTextEdit* note_ = nullptr;
  bool placed_ = false;
};

// "Temperature corrections": lg K at five temperatures, 30 °C below to 30 °C
// above the given one, from ΔH.
class HoffcorWindow : public CorrectionWindowBase {
 public:
  explicit HoffcorWindow(platform::Dialogs& dialogs);
  void CalcDHClick();

 protected:
  void calculateClick() override { CalcDHClick(); }
  // lg K from the seed, 25 °C when no temperature was typed before; ΔH as typed before.
  void seed(const CorrectionSeed& seed) override;

 private:
  void mirror();
  corrections::TemperatureForm form_;
  QLineEdit *lgB1Edit_, *dHEdit_, *temp1Edit_;
  QValueAxis* temperatureAxis_;
};

// "Ionic strength corrections": lg K at zero and at fifteen ionic strengths
// from 1e-8 to 1 M, for a constant type and the ions' charges.
class DavcorWindow : public CorrectionWindowBase {
 public:
  explicit DavcorWindow(platform::Dialogs& dialogs);
  void CalcI0Click();

 protected:
  void calculateClick() override { CalcI0Click(); }
  // lg K from the seed, 25 °C when no temperature was typed before; the ionic
  // strength, the type and the charges as set before. Calculates at once when
  // all three numbers are there.
  void seed(const CorrectionSeed& seed) override;

 private:
  std::vector<std::pair<QLineEdit*, std::string corrections::IonicStrengthForm::*>> textFields() const;
  std::vector<std::pair<QSpinBox*, int corrections::IonicStrengthForm::*>> numberFields() const;
  void readControls();
  void mirror();
  corrections::IonicStrengthForm form_;
  QLineEdit *kEdit_, *tEdit_, *iEdit_;
  QSpinBox *kType_, *mCharge_, *lCharge_;
  QLabel* sz2_;
};
