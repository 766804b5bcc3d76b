// The result text windows: "Calculated Data" (the percent table),
// "Actual Concentrations", "Calculated lg(conc) Data" and the additional data
// of a hand-off. Each is a read-only memo with "E&xit", which hides it; the
// three result tables also export as CSV.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <string>
#include <vector>

#include "results/ResultsEnvironment.h"

class QPlainTextEdit;

class ResultTextWindow : public QMainWindow {
 public:
  ResultTextWindow(ResultsEnvironment& env, const QString& name, const QString& caption, const QString& memoName,
                   bool withCsv);

  QPlainTextEdit& memo() { return *memo_; }
  QStringList lines() const;

  void FormShow();  // refills the memo
  void ExitMenuClick();
  // The lines the memo shows (empty before a calculation).
  virtual std::vector<std::string> textLines() const = 0;
  // The table as CSV ("" for the additional data).
  virtual std::string csvText() const { return {}; }
  [[nodiscard]] QString exportCsv(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;

  ResultsEnvironment& env_;
  QPlainTextEdit* memo_;
};

class TCalculData : public ResultTextWindow {
 public:
  explicit TCalculData(ResultsEnvironment& env);
  std::vector<std::string> textLines() const override;
  std::string csvText() const override;
};

class TCalculAcData : public ResultTextWindow {
 public:
  explicit TCalculAcData(ResultsEnvironment& env);
  std::vector<std::string> textLines() const override;
  std::string csvText() const override;
};

class TCalculLgData : public ResultTextWindow {
 public:
  explicit TCalculLgData(ResultsEnvironment& env);
  std::vector<std::string> textLines() const override;
  std::string csvText() const override;
};

class TOtherData : public ResultTextWindow {
 public:
  explicit TOtherData(ResultsEnvironment& env);
  std::vector<std::string> textLines() const override;  // the seven comment lines
};

// The percent text in the common layout, the actual concentrations in the
// exponent pattern and the lg values (the "to Disk" items' lines).
std::vector<std::string> percentResultLines(const ResultsEnvironment& env);
std::vector<std::string> actualResultLines(const ResultsEnvironment& env);
std::vector<std::string> lgResultLines(const ResultsEnvironment& env);
