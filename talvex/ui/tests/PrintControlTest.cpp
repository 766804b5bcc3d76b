// The print control: the choice follows the selection typed, the hint shows
// only for a selection, the questions before a job, and the job to a PDF file.
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "MainWindowFixture.h"
#include "displays/PrintControl.h"
#include "kit/Printing.h"

namespace {

class PrintControl : public MainWindow {
 protected:
  // A list of the experiment records 1 .. length, as a match leaves it.
  TMyCP_Dlg& openWithList(int length, Edition edition = Edition::Full) {
    open(edition);
    for (int r = 1; r <= length; ++r) program->query.experiments.entries.push_back(r);
    pdf = QString::fromStdString((start / "print.pdf").string());
    program->printToFile = pdf;
    TMyCP_Dlg& dialog = *program->printControl();
    dialog.openModeless();
    return dialog;
  }
  template <class T>
  T* in(TMyCP_Dlg& dialog, const char* name) {
    T* w = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // The pages of the PDF file written (0 when there is none).
  int pdfPages() const {
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray data = file.readAll();
    EXPECT_TRUE(data.startsWith("%PDF-"));
    int pages = 0;
    for (qsizetype at = data.indexOf("/Type /Page"); at >= 0; at = data.indexOf("/Type /Page", at + 1))
      if (data.mid(at + 11, 1) != "s") ++pages;
    return pages;
  }
  QString pdf;
};

TEST_F(PrintControl, NoExperimentList) {
  open(Edition::Full);
  program->mainWindow()->DoPrintDataClick();
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"No experiment list"});
}

TEST_F(PrintControl, TheChoiceFollowsTypingAndTheHintShowsOnlyForASelection) {
  TMyCP_Dlg& dialog = openWithList(9);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Control"));
  auto* all = in<QRadioButton>(dialog, "AllExperiments");
  auto* hint = in<QLabel>(dialog, "PrintSelText");
  auto* edit = in<QLineEdit>(dialog, "ExptFromTo");
  EXPECT_EQ(all->text(), QStringLiteral("All Experiments in List (1 - 9)"));
  EXPECT_TRUE(all->isChecked());
  EXPECT_TRUE(hint->isHidden());
  EXPECT_TRUE(in<QGroupBox>(dialog, "Print_Size")->isHidden());
  EXPECT_FALSE(in<QGroupBox>(dialog, "Print_Selection")->isHidden());

  QTest::keyClicks(edit, QStringLiteral("-3"));
  EXPECT_TRUE(dialog.selectedChosen());
  EXPECT_FALSE(hint->isHidden());
  // The example is kept whole by non-breaking blanks and word joiners.
  EXPECT_EQ(hint->text().remove(QChar(0x2060)).replace(QChar(0x00A0), QLatin1Char(' ')),
            QStringLiteral("Enter your selection of experiments from the list as e.g.  -5, 6-8, 11, 15 -"));
  edit->setText(QStringLiteral("   "));
  EXPECT_FALSE(dialog.selectedChosen());
  EXPECT_TRUE(hint->isHidden());
  // Choosing "Selected Experiments" by hand shows the hint as well.
  in<QRadioButton>(dialog, "SelectedExperiments")->click();
  EXPECT_FALSE(hint->isHidden());

  // The text stays for the next use, which then starts with the selection.
  edit->setText(QStringLiteral("2,4"));
  in<QAbstractButton>(dialog, "DoCancelCP")->click();
  EXPECT_TRUE(dialog.isHidden());
  dialog.openModeless();
  EXPECT_EQ(edit->text(), QStringLiteral("2,4"));
  EXPECT_TRUE(dialog.selectedChosen());
  EXPECT_EQ(program->printControl(), &dialog);

  in<QAbstractButton>(dialog, "DoCPHelp")->click();
  EXPECT_EQ(dialogs.shown.back(), "Eventually this will display help on printing, selection etc.");
}

TEST_F(PrintControl, ASelectionWithAllChosenAsksWhichIsMeant) {
  TMyCP_Dlg& dialog = openWithList(200);
  in<QLineEdit>(dialog, "ExptFromTo")->setText(QStringLiteral(" 2, 4 "));
  in<QRadioButton>(dialog, "AllExperiments")->click();
  dialogs.answerYes();
  dialog.DoCPClick();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0],
            "You have selected 'all experiments' as well as entering a selection\r\n"
            "Do you want to print only your selected experiments (2,4) ?\r\n"
            " Click Yes now to confirm (or click No to print all experiments in the list)");
  // Two experiments: one page, and the dialog closes.
  EXPECT_EQ(pdfPages(), 1);
  EXPECT_TRUE(dialog.isHidden());

  // No prints the whole list of 200, after the large-job question.
  QFile::remove(pdf);
  dialog.openModeless();
  in<QRadioButton>(dialog, "AllExperiments")->click();
  dialogs.answerNo();
  dialogs.answerYes();
  dialog.DoCPClick();
  ASSERT_EQ(dialogs.asked.size(), 3u);
  EXPECT_EQ(dialogs.asked[2], "Sure you want to print 200 experiments ? Confirm by clicking Yes now ...");
  EXPECT_GT(pdfPages(), 10);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(PrintControl, AHundredExperimentsAskFirstAndNinetyNineDoNot) {
  TMyCP_Dlg& dialog = openWithList(99);
  dialog.DoCPClick();
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_GT(pdfPages(), 1);

  QFile::remove(pdf);
  program->query.experiments.entries.push_back(100);
  dialog.openModeless();
  EXPECT_EQ(in<QRadioButton>(dialog, "AllExperiments")->text(), QStringLiteral("All Experiments in List (1 - 100)"));
  dialogs.answerNo();
  dialog.DoCPClick();
  EXPECT_EQ(dialogs.asked,
            std::vector<std::string>{"Sure you want to print 100 experiments ? Confirm by clicking Yes now ..."});
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_TRUE(dialog.isHidden());
}

TEST_F(PrintControl, ASelectionNamingNothingKeepsTheDialogOpen) {
  TMyCP_Dlg& dialog = openWithList(9, Edition::Mini);
  in<QLineEdit>(dialog, "ExptFromTo")->setText(QStringLiteral("12-15, 9-3"));
  dialog.DoCPClick();
  EXPECT_EQ(dialogs.shown.back(),
            "Your selection (12-15,9-3) names no experiment of the list (1 - 9): nothing is printed");
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_FALSE(dialog.isHidden());
  // A selection partly beyond the list prints the part within it.
  in<QLineEdit>(dialog, "ExptFromTo")->setText(QStringLiteral("8-15"));
  dialog.DoCPClick();
  EXPECT_EQ(pdfPages(), 1);
}

}  // namespace

// "OK" prints at once to the printer in force: what "Printer Setup" chose,
// else the default printer; only with no printer installed and nothing chosen
// is a PDF file asked for. A file given by a test or script wins.
TEST(PrintTarget, OkPrintsAtOnceToThePrinterInForce) {
  const struct {
    bool chosen, installed, fileGiven;
    PrintTarget expected;
  } cases[] = {
      {false, true, false, PrintTarget::DefaultPrinter}, {true, true, false, PrintTarget::ChosenInSetup},
      {true, false, false, PrintTarget::ChosenInSetup},  {false, false, false, PrintTarget::AskPdfFile},
      {true, true, true, PrintTarget::GivenPdfFile},     {false, false, true, PrintTarget::GivenPdfFile},
  };
  for (const auto& c : cases)
    EXPECT_EQ(printTarget(c.chosen, c.installed, c.fileGiven), c.expected) << c.chosen << c.installed << c.fileGiven;
}
