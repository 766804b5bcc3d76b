/*
 * Turns command-line options into the settings of three search pages (ligands, metals and
 * references) and then runs those searches. Each option function claims only its own names: it
 * returns NotMine for the rest so the caller can offer them elsewhere, Bad with an error text, or
 * Taken after recording into its options struct. The matching run function later applies what was
 * recorded to the QueryState and database through the same spec functions the pages use. Text
 * values are checked character by character with the pages' own key rules, so they are accepted
 * only as they could have been typed.
 */
#include "PageOptions.h"
#include "MatchMethods.h"

#include <cstdio>

#include "Json.h"
#include "textkit/Text.h"

namespace orvale {

using namespace talvex;

// The words of ORVALE_MATCH_METHODS, split at '|', map by position to Exact, Start and Any. Words
// beyond the third are never matched, and unknown text leaves method unchanged.
bool matchMethodOf(const std::string& text, spec::MatchMethod& method) {
  constexpr spec::MatchMethod kMethods[] = {spec::MatchMethod::Exact, spec::MatchMethod::Start, spec::MatchMethod::Any};
  const auto words = textkit::splitFields(ORVALE_MATCH_METHODS, '|');
  for (std::size_t i = 0; i < words.size() && i < std::size(kMethods); ++i) {
    if (text == words[i]) {
      method = kMethods[i];
      return true;
    }
  }
  return false;
}

// Lists the words as an error phrase. With three words x, y and z it gives "is x, y or z"; with
// two words it gives "is x or y".
std::string matchMethodsMessage() {
  const auto words = textkit::splitFields(ORVALE_MATCH_METHODS, '|');
  std::string message = "is";
  for (std::size_t i = 0; i < words.size(); ++i)
    message += (i == 0 ? " " : i + 1 == words.size() ? " or " : ", ") + std::string(words[i]);
  return message;
}

// The JSON form is an object with "summary" and an array under listKey of {entryKey: entry,
// "line": text}. Both entries() and lines() are indexed up to count().
void printPageList(const spec::SpecificationList& list, bool json, std::string_view listKey,
                   std::string_view entryKey) {
  if (json) {
    json::Writer w;
    w.beginObject().key("summary").text(unixLines(list.summaryText)).key(listKey).beginArray();
    for (int i = 0; i < list.count(); ++i)
      w.beginObject().key(entryKey).integer(list.entries()[i]).key("line").text(list.lines()[i]).endObject();
    w.endArray().endObject().print();
    return;
  }
  std::printf("%s\n", unixLines(list.summaryText).c_str());
  for (const std::string& line : list.lines()) std::printf("%s\n", line.c_str());
}

// ---- ligands ----

OptionResult ligandOption(std::string_view name, const std::string& value, LigandPageOptions& o, std::string& error) {
  spec::LigandPage& page = o.page;
  if (name == "formula")
    page.sEmpFrm = spec::ligandBoxText(spec::LigandBox::EmpFrm, value);
  else if (name == "name")
    page.sName = spec::ligandBoxText(spec::LigandBox::Name, value);
  else if (name == "cas")
    page.sCAS = spec::ligandBoxText(spec::LigandBox::Cas, value);
  else if (name == "class") {
    // The value must be exactly one character, not a blank, and accepted by chooseLigandClass.
    if (value.size() != 1 || value == " " || !spec::chooseLigandClass(page, value[0])) {
      error = "is one class code: 3-9 or A-Y";
      return OptionResult::Bad;
    }
  } else if (name == "method") {
    if (!matchMethodOf(value, page.matchMethod)) {
      error = matchMethodsMessage();
      return OptionResult::Bad;
    }
  } else {
    return OptionResult::NotMine;
  }
  // given is set only by an option that was taken. Without it, runLigandPage searches nothing and
  // reports success.
  o.given = true;
  return OptionResult::Taken;
}

bool runLigandPage(QueryState& q, db::Database& database, LigandPageOptions& o, platform::Dialogs& dialogs) {
  if (!o.given) return true;
  // Only the Failed result counts as failure; every other search result returns true.
  return spec::LigDoNewClick(q, database, o.page, dialogs) != spec::LigandSearchResult::Failed;
}

// ---- metals ----

namespace {

bool groupOf(const std::string& text, MetalStep& step) {
  using spec::MetalGroup;
  // The kind is set to Group first, and "any" then overrides it to AnyMetalIon. Unknown text
  // returns false.
  step.kind = MetalStep::Kind::Group;
  if (text == "hd")
    step.group = MetalGroup::HydrogenDeuterium;
  else if (text == "lanthanides")
    step.group = MetalGroup::Lanthanides;
  else if (text == "alkali")
    step.group = MetalGroup::AlkaliMetals;
  else if (text == "alkaline-earths")
    step.group = MetalGroup::AlkalineEarths;
  else if (text == "own")
    step.group = MetalGroup::OwnMetals;
  else if (text == "any")
    step.kind = MetalStep::Kind::AnyMetalIon;
  else
    return false;
  return true;
}

// The names as the name box takes them, key by key.
bool typedNames(const std::string& text, std::string& box) {
  spec::MetalPage page;
  for (char c : text) {
    // Each character is passed through the name box's key handler on a scratch page, with earlier
    // characters already in the box. A backspace is refused even if accepted, so the value cannot
    // edit itself.
    if (spec::metalNameKeyPress(page, c) != spec::MetalNameKey::Accept || c == spec::kBackspaceKey) return false;
    page.sMetName += c;
  }
  box = page.sMetName;
  return true;
}

}  // namespace

// Names and group options become steps in the order given, so they are replayed in that order.
OptionResult metalOption(std::string_view name, const std::string& value, MetalPageOptions& o, std::string& error) {
  MetalStep step;
  if (name == "names") {
    step.kind = MetalStep::Kind::Names;
    if (!typedNames(value, step.names)) {
      error = "takes letters, digits, blanks and ( ) + , - only";
      return OptionResult::Bad;
    }
  } else if (name == "group") {
    if (!groupOf(value, step)) {
      error = "is hd, lanthanides, alkali, alkaline-earths, own or any";
      return OptionResult::Bad;
    }
  } else if (name == "own-group") {
    // own-group adds no step. A later own-group option replaces an earlier one, and the value is
    // not checked here.
    o.ownSetting = value;
    return OptionResult::Taken;
  } else {
    return OptionResult::NotMine;
  }
  o.steps.push_back(step);
  return OptionResult::Taken;
}

bool runMetalPage(QueryState& q, db::Database& database, MetalPageOptions& o, platform::Dialogs& dialogs) {
  // The own group is resolved once before the replay, and every group step uses it.
  const std::string ownGroup = spec::ownMetalGroupFromSetting(o.ownSetting);
  spec::MetalPage page;
  // The page is entered before any click is replayed.
  spec::metalsEnter(q, page);
  for (const MetalStep& step : o.steps) {
    switch (step.kind) {
      case MetalStep::Kind::Group:
        spec::metalGroupClicked(q, database, page, step.group, true, ownGroup, dialogs);
        break;
      case MetalStep::Kind::AnyMetalIon: spec::anyMetalIonClicked(q, page, true, dialogs); break;
      case MetalStep::Kind::Names:
        page.sMetName = step.names;
        // Only a missing text index stops the replay with false; any other name-search outcome
        // carries on to the next step.
        if (spec::metalNameSearch(q, database, page, dialogs).outcome == spec::MetalSearchOutcome::NoTextIndex)
          return false;
        break;
    }
  }
  return true;
}

// ---- references ----

namespace {

// The box text as the page's key rules let it be typed; false (with the
// refused position) when a character would be refused.
bool typeInto(spec::ReferenceBox box, const std::string& text, std::string& typed, std::string& error) {
  // Builds typed one accepted character at a time, because referenceBoxKey sees the text typed so
  // far and returns the character it would insert. A refusal, or a result that is a control key,
  // fails and reports a 1-based position: if the third character of "ab?" is refused, the error
  // names position 3.
  typed.clear();
  for (char c : text) {
    const auto taken = spec::referenceBoxKey(box, typed, c);
    if (!taken || *taken == spec::kBackspaceKey || *taken == spec::kEnterKey || *taken == spec::kEscapeKey) {
      error = "\"" + text + "\": the character at position " + std::to_string(typed.size() + 1) + " is not accepted";
      return false;
    }
    typed += *taken;
  }
  return true;
}

// The authors window of the command line: every offered author is accepted.
struct AcceptingAuthorsWindow : spec::AuthorsWindow {
  // Stands in for the modal authors dialog: it prints each offered line to out and then accepts
  // them all.
  AcceptingAuthorsWindow(spec::Specifications& s, db::Database& d, platform::Dialogs& dialogs, std::FILE* out)
      : s_(s), d_(d), dialogs_(dialogs), out_(out) {}
  void showModal(spec::AuthorsWindowState& state) override {
    for (const auto& line : state.lines) std::fprintf(out_, "author: %s\n", line.c_str());
    spec::acceptAuthors(s_, d_, state, dialogs_);
  }

 private:
  spec::Specifications& s_;
  db::Database& d_;
  platform::Dialogs& dialogs_;
  std::FILE* out_;
};

}  // namespace

OptionResult referenceOption(std::string_view name, const std::string& value, ReferencePageOptions& o,
                             std::string& error) {
  spec::ReferencePage& page = o.page;
  // Starts true so that the method branch, which types nothing, is not treated as refused.
  bool typed = true;
  if (name == "journal")
    typed = typeInto(spec::ReferenceBox::Journal, value, page.journal, error);
  else if (name == "author")
    typed = typeInto(spec::ReferenceBox::Author, value, page.author, error);
  else if (name == "short-ref")
    typed = typeInto(spec::ReferenceBox::ShortRef, value, page.shortRef, error);
  else if (name == "years")
    typed = typeInto(spec::ReferenceBox::YearRange, value, page.yearText, error);
  else if (name == "method") {
    if (!matchMethodOf(value, page.method)) {
      error = matchMethodsMessage();
      return OptionResult::Bad;
    }
  } else {
    return OptionResult::NotMine;
  }
  if (!typed) return OptionResult::Bad;
  o.given = true;
  return OptionResult::Taken;
}

ReferencePageResult runReferencePage(QueryState& q, db::Database& database, ReferencePageOptions& o,
                                     platform::Dialogs& dialogs, std::FILE* authorsOut) {
  // Nothing is searched unless at least one reference option was taken.
  if (!o.given) return ReferencePageResult::NotGiven;
  AcceptingAuthorsWindow window(q, database, dialogs, authorsOut);
  spec::AuthorsWindowState authorsState;
  // The year span comes from the oldest and newest years in q.startup.
  const spec::YearSpan span{q.startup->OldestYear, q.startup->NewestYear};
  const spec::ReferenceSearchResult r =
      spec::searchReferences(q, database, span, o.page, authorsState, window, dialogs);
  // NothingToMatch and Failed are passed through; every other outcome counts as Searched.
  if (r.outcome == spec::ReferenceSearchOutcome::NothingToMatch) return ReferencePageResult::NothingToMatch;
  if (r.outcome == spec::ReferenceSearchOutcome::Failed) return ReferencePageResult::Failed;
  return ReferencePageResult::Searched;
}

}  // namespace orvale
