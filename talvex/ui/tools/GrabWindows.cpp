// Development tool: writes PNG pictures of the query program's windows, for
// looking at them. Usage: grab_windows OUT_FOLDER (set QT_FONT_DPI=120 for a
// 120 dots-per-inch screen).
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QDir>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "pages/BrowsePage.h"
#include "calc/Compare_Mets.h"
#include "displays/CondDisplay.h"
#include "displays/FullDisplay.h"
#include "calc/Ionic_St.h"
#include "structures/LoadMol.h"
#include "displays/PrintControl.h"
#include "structures/PrintStruc.h"
#include "structures/StrSrch.h"
#include "structures/StrucName.h"
#include "main/Talvex1.h"
#include "pages/TalvexExpDet.h"
#include "pages/TalvexLigands.h"
#include "pages/TalvexMetals.h"
#include "program/TalvexProgram.h"
#include "pages/TalvexReferences.h"
#include "calc/Temperature.h"
#include "program/ImportExportsWindow.h"
#include "talvex/display/TextExport.h"
#include "textkit/ReplacementFile.h"
#include "program/TitlePge.h"
#include "talvex/demodb/Dataset.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/spec/ClassStructure.h"
#include "talvex/spec/Specifications.h"
#include "platform/GrabTool.h"

namespace {

// Silent dialogs that run one action from inside the first yield of a loop.
struct GrabbingDialogs : platform::SilentDialogs {
  std::function<void()> onFirstYield;
  void yieldToUi() override {
    if (!onFirstYield) return;
    const auto action = std::move(onFirstYield);
    onFirstYield = nullptr;
    action();
  }
};

// A start folder of this run's own, so that two runs at once do not meet,
// with the pre-drawn structures of the class/structure window.
bool makeStartFolder(const std::filesystem::path& start, std::string& error) {
  std::filesystem::remove_all(start);
  std::filesystem::create_directories(start);
  return talvex::spec::writeTemplatesFile((start / "templates.sdf").string(), error);
}

// The pictures of one edition's windows, group by group, in the order a user
// meets them: each step goes on from the state the one before left.
struct EditionGrab {
  TalvexProgram& program;
  GrabbingDialogs& dialogs;
  talvex::db::Edition edition;
  std::filesystem::path start;  // the run's start folder
  QString prefix;               // OUT_FOLDER/PROGRAM-DPIdpi-

  bool full() const { return edition == talvex::db::Edition::Full; }
  TTalvexFm1* main() const { return program.mainWindow(); }
  // Lets the window settle, then writes its picture.
  void picture(QWidget* window, const QString& name) const {
    QApplication::processEvents();
    window->grab().save(prefix + name);
  }

  // Every page of the title window, then the main window "Use Database" opens.
  void titleAndMain() const {
    TTitlePage* title = program.titlePage();
    title->show();
    for (int page = 0; page < title->pages()->count(); ++page) {
      title->pages()->setCurrentIndex(page);
      picture(title, QStringLiteral("title-%1.png").arg(page));
    }
    title->pages()->setCurrentIndex(0);
    title->UseDatabaseClick();
    picture(main(), QStringLiteral("main.png"));
  }

  // A small match chosen: three ligands with hydrogen and copper(II); then
  // the details page, filled in: a method, a medium, an approximate
  // temperature and a constant range.
  void matchChoices() const {
    TTalvexFm1* main = this->main();
    main->pages()->setCurrentIndex(0);
    for (int record : {1, 2, 3}) talvex::spec::addLigandRecord(program.query, program.database, record, dialogs);
    main->pages()->setCurrentIndex(1);
    talvex::spec::addMetalRecord(program.query, program.database, 0);
    main->pages()->setCurrentIndex(0);
    main->refreshAll();
    picture(main, QStringLiteral("main-ligands.png"));
    main->showPage(MainPage::Details);
    ExpDetPage* details = main->detailsPage();
    auto* methods = details->findChild<QListWidget*>(QStringLiteral("MtdListBox"));
    details->MtdListBoxDblClick(methods->item(1));
    auto* media = details->findChild<QListWidget*>(QStringLiteral("TalvexMdmListBox"));
    details->TalvexMdmListBoxDblClick(media->item(1));
    details->findChild<QLineEdit*>(QStringLiteral("enter_conc"))->setText(QStringLiteral("0.1"));
    details->findChild<QLineEdit*>(QStringLiteral("enter_lo_temp"))->setText(QStringLiteral("20"));
    details->findChild<QLineEdit*>(QStringLiteral("enter_hi_temp"))->setText(QStringLiteral("30"));
    details->findChild<QAbstractButton*>(QStringLiteral("Temperature_Range_2"))->click();
    details->findChild<QAbstractButton*>(QStringLiteral("Constant_Name_1"))->click();
    details->findChild<QAbstractButton*>(QStringLiteral("Constant_Range_3"))->click();
    details->findChild<QLineEdit*>(QStringLiteral("enter_lo_const"))->setText(QStringLiteral("8.5"));
    picture(main, QStringLiteral("main-details.png"));
    details->clearControls();
    main->showPage(MainPage::ExperimentList);
  }

  // The match: one picture from inside it, where only Stop may act, one after.
  void match() const {
    TTalvexFm1* main = this->main();
    dialogs.onFirstYield = [this, main] { picture(main, QStringLiteral("main-matching.png")); };
    main->DoExtractProfileClick();
    picture(main, QStringLiteral("main-matched.png"));
  }

  // The full display the match opened, at its second experiment, and the two
  // corrections of that experiment its buttons open.
  void fullDisplay() const {
    auto* full = program.existingFullDisplay();
    if (!full) return;
    full->NextBtnClick();
    picture(full, QStringLiteral("full-display.png"));
    full->findChild<QAbstractButton*>(QStringLiteral("DoIonic"))->click();
    ionicStrength();
    full->findChild<QAbstractButton*>(QStringLiteral("DoTempDep"))->click();
    temperature();
  }

  // The ionic-strength window, then its help and picture panels.
  void ionicStrength() const {
    TIonic_StrengthFm* ionic = program.ionicStrengthWindow();
    if (!ionic) return;
    picture(ionic, QStringLiteral("ionic-strength.png"));
    ionic->IonicHelpBtnClick();
    picture(ionic, QStringLiteral("ionic-strength-help.png"));
    ionic->HelpCancelBtnClick();
    ionic->BitBtn2Click();
    picture(ionic, QStringLiteral("ionic-strength-davies.png"));
    ionic->BitBtn1Click();
    ionic->BitBtn3Click();
    picture(ionic, QStringLiteral("ionic-strength-definitions.png"));
    ionic->BitBtn4Click();
    ionic->close();
  }

  // The temperature window, then its definitions.
  void temperature() const {
    if (TTemperatureFm* temperature = program.temperatureWindow()) {
      picture(temperature, QStringLiteral("temperature.png"));
      temperature->DefnBtnClick();
      picture(temperature, QStringLiteral("temperature-definitions.png"));
      temperature->HideDefnsBtnClick();
      temperature->close();
    }
  }

  // The condensed display the match opened, and its page printed to a PDF file.
  void condensedDisplay() const {
    if (auto* cond = program.existingCondDisplay()) {
      picture(cond, QStringLiteral("condensed-display.png"));
      program.printToFile = prefix + QStringLiteral("condensed-print.pdf");
      cond->DoPrintScrClick();
    }
  }

  // The print control as "Experiment Data to Printer" opens it, then with a
  // selection typed (its hint showing), printed to a PDF file.
  void printControl() const {
    if (program.query.experiments.empty()) return;
    TMyCP_Dlg* print = program.printControl();
    print->openModeless();
    picture(print, QStringLiteral("print-control.png"));
    print->findChild<QLineEdit*>(QStringLiteral("ExptFromTo"))->setText(QStringLiteral("-2, 4, 6 -"));
    picture(print, QStringLiteral("print-control-selected.png"));
    program.printToFile = prefix + QStringLiteral("print-control.pdf");
    print->DoCPClick();
    program.printToFile.clear();
  }

  // The metal page after a name search added to the list (the question
  // whether to clear the list first is answered No).
  void metalPage() const {
    TTalvexFm1* main = this->main();
    main->showPage(MainPage::Metals);
    main->findChild<QLineEdit*>(QStringLiteral("sMetName"))->setText(QStringLiteral("Cu, Zn"));
    main->metalsPanel()->MetDoNewClick();
    picture(main, QStringLiteral("main-metals.png"));
  }

  // The full edition's reference page after a journal search within a year
  // range, and the author window a search by author opens.
  void referencePage() const {
    if (!full()) return;
    TTalvexFm1* main = this->main();
    main->showPage(MainPage::References);
    main->findChild<QLineEdit*>(QStringLiteral("sJournl"))->setText(QStringLiteral("helv"));
    main->findChild<QLineEdit*>(QStringLiteral("sYearRng"))->setText(QStringLiteral("1955-65"));
    main->referencesPanel()->RefDoNewClick();
    picture(main, QStringLiteral("main-references.png"));
    main->findChild<QLineEdit*>(QStringLiteral("sJournl"))->clear();
    main->findChild<QLineEdit*>(QStringLiteral("sYearRng"))->clear();
    main->findChild<QLineEdit*>(QStringLiteral("sAuthor"))->setText(QStringLiteral("s"));
    QTimer::singleShot(0, [this] {
      QWidget* authors = QApplication::activeModalWidget();
      if (!authors) return;
      authors->grab().save(prefix + QStringLiteral("authors.png"));
      authors->close();
    });
    main->referencesPanel()->RefDoNewClick();
  }

  // The browse page over each table the edition browses.
  void browsePages() const {
    using talvex::browse::BrowseKind;
    const std::pair<BrowseKind, const char*> kinds[] = {{BrowseKind::Experiments, "expt"},
                                                        {BrowseKind::Ligands, "lig"},
                                                        {BrowseKind::Metals, "met"},
                                                        {BrowseKind::References, "ref"},
                                                        {BrowseKind::Authors, "auth"}};
    TTalvexFm1* main = this->main();
    main->showPage(MainPage::Browse);
    for (const auto& [kind, name] : kinds) {
      if (!full() && (kind == BrowseKind::References || kind == BrowseKind::Authors)) continue;
      main->browsePage()->openKind(kind);
      picture(main, QStringLiteral("main-browse-%1.png").arg(QString::fromLatin1(name)));
    }
  }

  // The ligand page before and after an exact formula search, typed in
  // lower case.
  void ligandPage() const {
    TTalvexFm1* main = this->main();
    main->showPage(MainPage::Ligands);
    main->findChild<QLineEdit*>(QStringLiteral("sEmpFrm"))->setText(QStringLiteral("c2h5NO2"));
    main->findChild<QAbstractButton*>(QStringLiteral("MatchMethodExact"))->click();
    picture(main, QStringLiteral("main-ligands-typed.png"));
    main->ligandsPanel()->LigDoNewClick();
    picture(main, QStringLiteral("main-ligands.png"));
  }

  // The class/structure window: a class chosen; the pre-drawn amino acid
  // chosen; that structure added to a library, which is then listed; the
  // name dialog; the main window with the structure chosen.
  void classStructure() const {
    TTalvexFm1* main = this->main();
    TSrch_Struc* classes = program.classStructureWindow();
    talvex::spec::LigandPage& page = main->ligandsPanel()->page();
    const std::string library = (start / "library").string() + "/";
    std::filesystem::create_directories(library);
    classes->answers.libraryFile = [library](bool, const std::string&) {
      return std::optional<std::string>(library + talvex::spec::kLibraryFile);
    };
    classes->answers.libraryName = [](const std::string& proposal) { return std::optional<std::string>(proposal); };
    classes->openWindow(page);
    classes->LigClassBtnClick();
    classes->LClListBoxDblClick(14);
    picture(classes, QStringLiteral("class-structure-class.png"));
    classes->LigStrucBtnClick();
    classes->SearchButtonClick(4);
    picture(classes, QStringLiteral("class-structure-structure.png"));
    classes->StrucSaveBitBtnClick();
    classes->SearchButtonClick(8);
    classes->StrucSaveBitBtnClick();
    classes->OwnStrucBitBtnClick();
    picture(classes, QStringLiteral("class-structure-library.png"));
    classes->ssCloseBitBtnClick();
    picture(main, QStringLiteral("main-ligands-structure.png"));
    TStruc_Name names(dialogs);
    names.begin("Amino acid");
    picture(&names, QStringLiteral("structure-name.png"));
    names.hide();
  }

  // The structure viewer: EDTA (full) or the first mini ligand as opened,
  // then turned 30 degrees with the atoms numbered; the placement window
  // with a rectangle dragged on an A4 page at 600 dpi.
  void structureWindows() const {
    TFormLoadMol* viewer = program.structureViewer();
    viewer->openStructureViewer(full() ? 11 : 1);
    picture(viewer, QStringLiteral("structure-viewer.png"));
    viewer->findChild<QAbstractButton*>(QStringLiteral("CheckBoxAtomNumeration"))->click();
    for (int i = 0; i < 30; ++i) viewer->FormKeyDown(Qt::Key_R, Qt::ControlModifier);
    picture(viewer, QStringLiteral("structure-viewer-turned.png"));
    viewer->BitBtnExitClick();
    TPrint_Struc placement(dialogs);
    placement.setPage(4960, 7016);
    placement.show();
    placement.PrintStrucImageMouseDown({30, 40});
    placement.PrintStrucImageMouseUp({170, 160});
    picture(&placement, QStringLiteral("structure-placement.png"));
    placement.hide();
  }

  // The metal comparison (full edition): as opened, then with HIGHER
  // chosen and copper(II) and nickel(II) picked in the two lists.
  void compareMetals() const {
    if (!full()) return;
    TCompareMets* compare = program.compareMetsWindow();
    compare->open();
    picture(compare, QStringLiteral("compare-metals.png"));
    compare->findChild<QAbstractButton*>(QStringLiteral("SelectOutput2"))->click();
    for (const auto& [list, row] : {std::pair{"MetList1", 20}, std::pair{"MetList2", 18}}) {
      auto* box = compare->findChild<QListWidget*>(QString::fromLatin1(list));
      box->setCurrentRow(row);
      box->scrollToItem(box->item(row));
    }
    compare->MetList1Click();
    compare->MetList2Click();
    picture(compare, QStringLiteral("compare-metals-chosen.png"));
    compare->close();
  }

  // File › Import Exports…: as opened, and after importing a text export of the database's first experiments
  // into a folder of its own (the database in use stays).
  void importExports() const {
    ImportExportsWindow window(program, main());
    window.show();
    picture(&window, QStringLiteral("import-exports.png"));
    talvex::match::ExperimentList list;
    for (std::int32_t r = 1; r <= 60; ++r) list.entries.push_back(r);
    std::vector<std::string> lines;
    std::string error;
    if (!talvex::display::exportRange(program.database, list, 1, 60,
                                      talvex::display::exportHeader(program.state, program.query, "today"), "", lines,
                                      error))
      return;
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    const auto file = start / "grab-export.txt";
    textkit::WriteError written;
    if (!textkit::replaceFile(file.string(), text, written)) return;
    std::filesystem::create_directories(start / "grab-import");
    window.addInputs({QString::fromStdString(file.string())});
    window.setTargetFolder(QString::fromStdString((start / "grab-import").string()));
    window.findChild<QAbstractButton*>(QStringLiteral("NameStructures"))->setChecked(false);
    window.DoImportClick();
    picture(&window, QStringLiteral("import-exports-done.png"));
  }

  void all() const {
    titleAndMain();
    matchChoices();
    match();
    fullDisplay();
    condensedDisplay();
    printControl();
    metalPage();
    referencePage();
    browsePages();
    ligandPage();
    classStructure();
    structureWindows();
    compareMetals();
    importExports();
  }
};

}  // namespace

int main(int argc, char** argv) {
  platform::useOffscreenUnlessTold();
  QApplication app(argc, argv);
  const QString out = platform::grabFolder(argc, argv);
  // Qt scales windows by the device pixel ratio; the physical dots per inch
  // are the logical ones times that ratio.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int dpi = static_cast<int>(screen->logicalDotsPerInch() * screen->devicePixelRatio() + 0.5);

  talvex::demodb::Dataset demo;
  std::string error;
  if (!talvex::demodb::readDemoData(ORVALE_DEMO_DATA_DIR, demo, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const std::filesystem::path start =
      std::filesystem::temp_directory_path() / ("orvale-grab-" + std::to_string(::getpid()));
  if (!makeStartFolder(start, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  for (const auto edition : {talvex::db::Edition::Full, talvex::db::Edition::Mini}) {
    const auto& info = talvex::db::editionInfo(edition);
    talvex::demodb::WriteOptions o;
    o.edition = edition;
    o.fullForCrossReference = &demo;
    const auto data = edition == talvex::db::Edition::Full ? demo : talvex::demodb::miniSubset(demo);
    if (!talvex::demodb::writeDatabase(data, (start / info.programName).string(), o, error)) return 1;

    GrabbingDialogs dialogs;
    TalvexProgram::Options options;
    options.edition = edition;
    options.startDir = QString::fromStdString(start.string());
    options.helpDir = QStringLiteral("help");
    options.settingsPath = QString::fromStdString((start / "norwell.ini").string());
    TalvexProgram program(options, dialogs);
    const QString prefix = QStringLiteral("%1/%2-%3dpi-").arg(out, QString::fromLatin1(info.programName)).arg(dpi);
    EditionGrab{program, dialogs, edition, start, prefix}.all();
  }
  std::printf("pictures in %s (%d dpi)\n", qPrintable(out), dpi);
  std::error_code ignored;
  std::filesystem::remove_all(start, ignored);
  return 0;
}
