// The reference page driven from its controls: the boxes' key rules, the year
// box normalised on leaving it, the search by journal and by author through
// the "Author Matching" window, the clear, and the page's absence from the
// mini edition.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "MainWindowFixture.h"
#include "pages/AuthWind.h"
#include "pages/TalvexReferences.h"

using talvex::db::Edition;

namespace {

// Finds a match-method radio button by its visible caption inside the RMatchMethod group, not by
// object name, and returns nullptr when no caption matches exactly.
QRadioButton* methodButton(QWidget* window, const char* caption) {
  for (auto* b : window->findChild<QGroupBox*>(QStringLiteral("RMatchMethod"))->findChildren<QRadioButton*>())
    if (b->text() == QString::fromLatin1(caption)) return b;
  return nullptr;
}

void focus(QWidget* box, QEvent::Type type) {
  // The event is built and delivered synchronously to the box itself, so its focus-in and
  // focus-out handlers run even though the offscreen window never hands out real focus.
  QFocusEvent event(type, Qt::TabFocusReason);
  QApplication::sendEvent(box, &event);
}

// Runs `work` on the modal window the next action opens.
void whenAuthorsWindowOpens(std::function<void(TAuth_Wind&)> work) {
  // A zero-delay timer fires only once the event loop turns again, which happens inside the modal
  // window's own loop, so by then the author window is the active modal widget.
  QTimer::singleShot(0, [work = std::move(work)] {
    auto* w = qobject_cast<TAuth_Wind*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    work(*w);
    // Rejecting a window the work left open ends its modal loop, so the clicking action returns.
    if (w->isVisible()) w->reject();  // never leave the test waiting
  });
}

// Gathers every row's text in list order so whole lists can be compared or joined into a failure
// message.
QStringList lines(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

}  // namespace

TEST_F(MainWindow, ReferenceBoxesFilterKeysAndTheYearBoxNormalisesOnLeaving) {
  open(Edition::Full);
  program->mainWindow()->showPage(MainPage::References);
  auto* search = child<QPushButton>("RefDoNew");
  // With every box empty, searching and clearing start disabled, for both the buttons and their
  // menu actions.
  EXPECT_FALSE(search->isEnabled());
  EXPECT_FALSE(child<QAction>("RefDoNew1")->isEnabled());
  EXPECT_FALSE(child<QPushButton>("RefSpecClr")->isEnabled());

  // Each case types a string into one box and gives the text its key filter leaves, e.g.
  // "x1990~5x" keeps "1990~5" in the year box.
  const struct {
    const char* box;
    const char* typed;
    const char* shown;
  } cases[] = {
      {"sJournl", "Helv. (Chim)#", "Helv. (Chim)"},
      {"sAuthor", "O'Brien 2", "O'Brien "},
      {"sShRef", "19a84peA9", "1984PEa"},  // digits first, then two capitals and a small letter
      {"sYearRng", "x1990~5x", "1990~5"},
  };
  // The boxes are filled one after another, so after the loop all four hold text.
  for (const auto& c : cases) {
    auto* box = child<QLineEdit>(c.box);
    QTest::keyClicks(box, QString::fromLatin1(c.typed));
    EXPECT_EQ(box->text(), QString::fromLatin1(c.shown)) << c.box;
  }
  // Text in any box enables Search and Clear, both as buttons and as menu actions.
  EXPECT_TRUE(search->isEnabled());
  EXPECT_TRUE(child<QAction>("RefDoNew1")->isEnabled());
  EXPECT_TRUE(child<QPushButton>("RefSpecClr")->isEnabled());
  EXPECT_TRUE(child<QAction>("RefSpecClr1")->isEnabled());
  // Typing a short reference tells how to start it again.
  EXPECT_TRUE(child<QLabel>("ShRefEscText")->isVisibleTo(program->mainWindow()));
  // The short-reference note replaces the shref_txt label rather than appearing beside it.
  EXPECT_FALSE(child<QLabel>("shref_txt")->isVisibleTo(program->mainWindow()));

  // While the year box has the focus its example stands in the summary's
  // place; leaving it reads the range and rewrites the box.
  QWidget* w = program->mainWindow();
  focus(child<QLineEdit>("sYearRng"), QEvent::FocusIn);
  EXPECT_TRUE(child<QLabel>("Yr_rng_txt")->isVisibleTo(w));
  EXPECT_FALSE(child<QPlainTextEdit>("RefTotal")->isVisibleTo(w));
  focus(child<QLineEdit>("sYearRng"), QEvent::FocusOut);
  EXPECT_FALSE(child<QLabel>("Yr_rng_txt")->isVisibleTo(w));
  EXPECT_TRUE(child<QPlainTextEdit>("RefTotal")->isVisibleTo(w));
  // The range "1990~5" is read as 1990 plus or minus 5, so the box is rewritten as 1985-1995 and
  // the query's range is set to match.
  EXPECT_EQ(child<QLineEdit>("sYearRng")->text(), QStringLiteral("1985-1995"));
  EXPECT_TRUE(program->query.yearRange.active);
  EXPECT_EQ(program->query.yearRange.low, 1985);
  EXPECT_EQ(program->query.yearRange.high, 1995);
  // Escape empties a box; a too-short year is refused on leaving.
  QTest::keyClick(child<QLineEdit>("sShRef"), Qt::Key_Escape);
  EXPECT_EQ(child<QLineEdit>("sShRef")->text(), QString());
  // The box is emptied first so that only the three typed digits are in it.
  child<QLineEdit>("sYearRng")->clear();
  QTest::keyClicks(child<QLineEdit>("sYearRng"), QStringLiteral("199"));
  // Leaving with a three-digit year shows the invalid-entry message and turns the query's year
  // range off.
  focus(child<QLineEdit>("sYearRng"), QEvent::FocusOut);
  EXPECT_EQ(dialogs.shown.back(), talvex::spec::kYearEntryInvalidText);
  EXPECT_FALSE(program->query.yearRange.active);
}

TEST_F(MainWindow, ReferencePageSearchesByJournalAndClears) {
  TalvexProgram& p = open(Edition::Full);
  TTalvexFm1& w = *p.mainWindow();
  w.showPage(MainPage::References);
  QTest::keyClicks(child<QLineEdit>("sJournl"), QStringLiteral("helv"));
  QTest::keyClicks(child<QLineEdit>("sYearRng"), QStringLiteral("1955-65"));
  // Exact is chosen deliberately, to check the switch to a start match that follows.
  methodButton(&w, "Exact")->click();
  child<QPushButton>("RefDoNew")->click();

  // An exact journal is matched at the start, with its message; the year
  // range holds the list to 1955-1965.
  EXPECT_EQ(dialogs.shown.front(),
            "You cannot do an exact search in the journal field of the reference file \r\nMatching at the start "
            "instead ....");
  EXPECT_TRUE(methodButton(&w, "Start")->isChecked());
  // The start match appears as a trailing "*" on the journal, and the two-digit upper year "65" is
  // widened to 1965.
  EXPECT_EQ(child<QLineEdit>("sJournl")->text(), QStringLiteral("helv*"));
  EXPECT_EQ(child<QLineEdit>("sYearRng")->text(), QStringLiteral("1955-1965"));
  const QStringList found = lines(child<QListWidget>("RefList"));
  EXPECT_EQ(found.size(), 8) << found.join('\n').toStdString();
  for (const QString& line : found) {
    EXPECT_TRUE(line.contains(QStringLiteral("Helv. Chim. Acta"))) << line.toStdString();
    // Each result row begins with its four-digit year, which is checked against the range.
    const int year = line.left(4).toInt();
    EXPECT_TRUE(year >= 1955 && year <= 1965) << line.toStdString();
  }
  const QString summary = child<QPlainTextEdit>("RefTotal")->toPlainText();
  EXPECT_TRUE(summary.startsWith(QStringLiteral("List contains 8 references for"))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("journal : helv*"))) << summary.toStdString();
  EXPECT_TRUE(child<QPlainTextEdit>("RefTotal")->isVisibleTo(&w));
  // Once a search has run, the summary is visible and RQuit_Btn is not.
  EXPECT_FALSE(child<QPushButton>("RQuit_Btn")->isVisibleTo(&w));
  // A search leaves "Search" disabled until the next key.
  EXPECT_FALSE(child<QPushButton>("RefDoNew")->isEnabled());
  EXPECT_FALSE(child<QAction>("RefDoNew1")->isEnabled());
  EXPECT_TRUE(child<QPushButton>("RefListSel")->isEnabled());
  EXPECT_TRUE(dialogs.unexpected.empty());

  // Extracting a profile after the reference search must find experiments in the query.
  w.showPage(MainPage::ExperimentList);
  child<QPushButton>("DoExtractProfile")->click();
  EXPECT_GT(p.query.experiments.count(), 0);

  // The menu's clear asks, then empties the boxes and the method.
  w.showPage(MainPage::References);
  // The Yes answer is queued before the trigger because the clear asks its question first.
  dialogs.answerYes();
  child<QAction>("RefSpecClr1")->trigger();
  EXPECT_EQ(child<QListWidget>("RefList")->count(), 0);
  for (const char* box : {"sJournl", "sAuthor", "sShRef", "sYearRng"})
    EXPECT_EQ(child<QLineEdit>(box)->text(), QString()) << box;
  for (const char* m : {"Exact", "Start", "Any"}) EXPECT_FALSE(methodButton(&w, m)->isChecked()) << m;
  EXPECT_FALSE(child<QPushButton>("RefSpecClr")->isEnabled());
  // Confirms that the clear really asked, consuming the queued answer.
  EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(MainWindow, AuthorSearchPicksAuthorsInTheAuthorWindow) {
  TalvexProgram& p = open(Edition::Full);
  TTalvexFm1& w = *p.mainWindow();
  w.showPage(MainPage::References);
  QTest::keyClicks(child<QLineEdit>("sAuthor"), QStringLiteral("pe"));
  // Two authors begin with "pe": keep Pettit and take his four references.
  QStringList offered;
  // Both flags start opposite to the values expected, so the checks fail if the window's work
  // never runs.
  bool highlightButtonsShown = false, highlightButtonsAfterReject = true;
  // The work is registered before the click because the click blocks inside the modal author
  // window.
  whenAuthorsWindowOpens([&](TAuth_Wind& a) {
    EXPECT_EQ(a.windowTitle(), QStringLiteral("Author Matching"));
    auto* list = a.findChild<QListWidget*>(QStringLiteral("AuthList"));
    offered = lines(list);
    ASSERT_EQ(offered.size(), 2);
    highlightButtonsShown = a.findChild<QPushButton*>(QStringLiteral("AuthListSelAll"))->isVisible();
    // Highlighting the second entry and pressing AuthListSel leaves only that entry, and the
    // select-all button is then hidden.
    list->item(1)->setSelected(true);
    a.findChild<QPushButton*>(QStringLiteral("AuthListSel"))->click();
    EXPECT_EQ(lines(list), QStringList{offered[1]});
    highlightButtonsAfterReject = a.findChild<QPushButton*>(QStringLiteral("AuthListSelAll"))->isVisible();
    // Accepting closes the window and empties its list, and only the kept author's references are
    // searched.
    a.findChild<QPushButton*>(QStringLiteral("AuthAccept"))->click();
    EXPECT_FALSE(a.isVisible());
    EXPECT_EQ(list->count(), 0);
  });
  child<QPushButton>("RefDoNew")->click();

  // The names as stored, in their field's width.
  EXPECT_EQ(offered,
            (QStringList{QStringLiteral("Perrin D.D.                    (2 references : from 1959PEa to 1967PSa)"),
                         QStringLiteral("Pettit L.D.                    (4 references : from 1967IMa to 1984PEa)")}));
  EXPECT_TRUE(highlightButtonsShown);
  EXPECT_FALSE(highlightButtonsAfterReject);
  // With no match method chosen, the search shows this message first and still matches "pe" at the
  // start, as the summary's "pe*" shows.
  EXPECT_EQ(dialogs.shown.front(), talvex::spec::kNoReferenceMethodText);
  const QStringList found = lines(child<QListWidget>("RefList"));
  ASSERT_EQ(found.size(), 4) << found.join('\n').toStdString();
  // Each of the kept author's four references must appear exactly once.
  for (const char* ref : {"1984PEa", "1976PSa", "1975BPa", "1967IMa"})
    EXPECT_EQ(found.filter(QString::fromLatin1(ref)).size(), 1) << ref;
  EXPECT_TRUE(child<QPlainTextEdit>("RefTotal")->toPlainText().contains(QStringLiteral("author : pe*")))
      << child<QPlainTextEdit>("RefTotal")->toPlainText().toStdString();
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(MainWindow, AuthorWindowButtonsActOnItsList) {
  TalvexProgram& p = open(Edition::Full);
  // The author window is fed directly from an AuthorsWindowState, without running a search, so
  // that its buttons can be tested on a known list of three.
  TAuth_Wind* a = p.mainWindow()->referencesPanel()->authorsWindow();
  talvex::spec::AuthorsWindowState state;
  state.offer(1, "Anderegg G. (1 reference : 1982ANa)");
  state.offer(2, "Gans P. (3 references : from 1976GSa to 1999GSa)");
  state.offer(3, "Sillen L.G. (2 references : from 1949SIa to 1962SIa)");
  a->showAuthors(state);
  auto* list = a->findChild<QListWidget*>(QStringLiteral("AuthList"));
  // Encodes the highlight of each row as x or a dot, in list order.
  const auto selected = [list] {
    QString marks;
    for (int i = 0; i < list->count(); ++i) marks += list->item(i)->isSelected() ? QLatin1Char('x') : QLatin1Char('.');
    return marks;
  };
  list->item(0)->setSelected(true);
  // The state's highlighted count follows the list's selection.
  EXPECT_EQ(state.highlightedCount(), 1);
  // Invert turns x.. into .xx; select-all and select-none then mark every row or none.
  a->findChild<QPushButton*>(QStringLiteral("AuthListInvert"))->click();
  EXPECT_EQ(selected(), QStringLiteral(".xx"));
  a->findChild<QPushButton*>(QStringLiteral("AuthListSelAll"))->click();
  EXPECT_EQ(selected(), QStringLiteral("xxx"));
  a->findChild<QPushButton*>(QStringLiteral("AuthListSelNone"))->click();
  EXPECT_EQ(selected(), QStringLiteral("..."));
  // Rejecting with nothing highlighted asks; No leaves the window as it was.
  dialogs.answerNo();
  // Pressing AuthListSel with nothing highlighted asks a question, and No leaves both the window
  // and its three rows untouched.
  a->findChild<QPushButton*>(QStringLiteral("AuthListSel"))->click();
  EXPECT_EQ(dialogs.asked.back(), talvex::spec::kRejectAllAuthorsQuestion);
  EXPECT_TRUE(a->isVisible());
  EXPECT_EQ(list->count(), 3);
  // "Cancel " closes the window and empties its list.
  a->findChild<QPushButton*>(QStringLiteral("AuthCancel"))->click();
  EXPECT_FALSE(a->isVisible());
  // Cancel empties the state as well as the list and leaves no override cursor set.
  EXPECT_EQ(state.count(), 0);
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindow, MiniEditionShowsNothingOfTheReferencePage) {
  open(Edition::Mini);
  // The mini edition hides the reference tab, its panel, the menu that holds its actions and the
  // author window.
  EXPECT_FALSE(program->mainWindow()->pages()->isTabVisible(static_cast<int>(MainPage::References)));
  EXPECT_FALSE(child<QWidget>("ReferencesPanel")->isVisible());
  EXPECT_FALSE(qobject_cast<QMenu*>(child<QAction>("RefDoNew1")->parent())->menuAction()->isVisible());
  EXPECT_FALSE(program->mainWindow()->referencesPanel()->authorsWindow()->isVisible());
}
