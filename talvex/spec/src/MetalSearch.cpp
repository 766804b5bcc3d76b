/*
 * Runs the metal page of a search specification: it filters keys typed into the name box, searches
 * metal names through a full-text index, adds or removes metal groups, and switches "any metal
 * ion" on or off. Group members are found by seeking two-character codes in the metals table's
 * code index. Members are stored as zero-based record numbers, that is, recNo() minus one. The
 * search, group, any-metal, clear and record entry points return early while s.busy is set.
 * Several of them end with updateMetalPage, which clears the any-metal flags whenever the list has
 * entries and reports which buttons to enable.
 */
#include "talvex/spec/MetalSearch.h"

#include <algorithm>

#include "textkit/Text.h"
#include "xbase/Fts.h"

namespace talvex::spec {

namespace {

// Code-order index of the metals table; metalGroupMembers opens it before seeking each code.
constexpr const char* kMetalCodeIndex = "IndMetal.nsx";

// Comma is accepted because metalNameSearch splits the box text on it into several names;
// backspace is accepted so the box can still be edited.
bool isNameKey(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '(' ||
         c == ')' || c == '+' || c == ',' || c == '-' || c == kBackspaceKey;
}

// Drops the last four characters of the table file name (a dot and a three-letter extension) and
// appends ".IA", so a name such as "X.dbf" gives "X.IA".
std::string metalTextIndexFile(db::Edition edition) {
  std::string file = db::metalTableFile(edition);
  return file.substr(0, file.size() - 4) + ".IA";
}

// The metal list changed by the user: AllEmpty, the experiment list and the
// list's buttons follow.
void metalListChanged(Specifications& s) {
  s.updateAllEmpty();
  s.listChangedByUser(ListKind::Metal);
  if (s.window) s.window->updateListButtons(ListKind::Metal);
}

// Called once the old list is gone, since boxes describing it would no longer be true.
void uncheckAllBoxes(MetalPage& page) {
  for (MetalGroup g : kMetalGroups) page.groupBox(g) = false;
  page.MetGrpAnyMet = false;
}

// The summary after a group was added.
void summarizeGroupAdded(Specifications& s, MetalGroup group) {
  MetalList& l = s.metals;
  // A SpecText of only blanks or controls restarts; otherwise groups are joined, e.g. Lanthanides
  // then Alkali Metals gives "group : Lanthanides + group : Alkali Metals".
  if (textkit::trimControlsAndBlanks(l.SpecText).empty())
    l.SpecText.clear();
  else
    l.SpecText += " + ";
  l.SpecText += std::string("group : ") + metalGroupName(group);
  // Nothing may have been added (no code found, or the list was already full and empty before), so
  // the empty text wins, though SpecText keeps the group name.
  if (l.empty()) {
    l.summaryText = kMetalListEmptyText;
    return;
  }
  // One entry gives "1 metal" and five give "5 metals"; zero was handled above.
  const std::string count = l.count() >= 2 ? std::to_string(l.count()) + " metals" : "1 metal";
  l.summaryText = count + " in list matching : " + l.SpecText;
}

// An empty member list gives false, so a group whose codes or index could not be read never shows
// as checked.
bool listHoldsGroup(const Specifications& s, const std::vector<std::int32_t>& members) {
  return !members.empty() &&
         std::all_of(members.begin(), members.end(), [&](std::int32_t m) { return s.metals.contains(m); });
}

// Hydrogen/Deuterium is recognised by position: entry(1) and entry(2) must hold records 0 and 1,
// the fixed members metalGroupMembers gives that group.
bool listHoldsHydrogenDeuterium(const Specifications& s) {
  return s.metals.count() >= 2 && s.metals.entry(1) == 0 && s.metals.entry(2) == 1;
}

}  // namespace

// OwnMetals and any value outside the switch fall through to "Own Metals".
const char* metalGroupName(MetalGroup group) {
  switch (group) {
    case MetalGroup::HydrogenDeuterium: return "Hydrogen/Deuterium";
    case MetalGroup::Lanthanides: return "Lanthanides";
    case MetalGroup::AlkaliMetals: return "Alkali Metals";
    case MetalGroup::AlkalineEarths: return "Alkaline Earths";
    case MetalGroup::OwnMetals: break;
  }
  return "Own Metals";
}

// Concatenated two-character codes; Hydrogen/Deuterium has none because its members are fixed
// record numbers.
std::string_view metalGroupCodes(MetalGroup group, std::string_view ownGroup) {
  switch (group) {
    case MetalGroup::HydrogenDeuterium: return {};
    case MetalGroup::Lanthanides: return kLanthanideCodes;
    case MetalGroup::AlkaliMetals: return kAlkaliMetalCodes;
    case MetalGroup::AlkalineEarths: return kAlkalineEarthCodes;
    case MetalGroup::OwnMetals: break;
  }
  return ownGroup;
}

std::string metalCodeKey(std::string_view code) {
  std::string key(code);
  // A leading zero is sought as a blank, so "05" becomes " 5".
  if (!key.empty() && key[0] == '0') key[0] = ' ';
  return key;
}

// ownMetalGroupFromSetting removes the slashes again, e.g. "AbCd" is stored as "/AbCd/".
std::string ownMetalGroupSetting(std::string_view codes) { return "/" + std::string(codes) + "/"; }

std::string ownMetalGroupFromSetting(std::string_view setting) {
  std::string codes(setting);
  // Every slash is removed, not only the outer pair.
  std::erase(codes, '/');
  const bool printable = std::all_of(codes.begin(), codes.end(), [](char c) { return c >= ' ' && c <= '~'; });
  // Codes are read in pairs, so an odd length (e.g. "/AbC/" giving "AbC") or any character outside
  // printable ASCII yields an empty group.
  if (!printable || codes.size() % 2 != 0) return {};
  return codes;
}

bool& MetalPage::groupBox(MetalGroup group) {
  switch (group) {
    case MetalGroup::HydrogenDeuterium: return MetGrpHD;
    case MetalGroup::Lanthanides: return MetGrpLanth;
    case MetalGroup::AlkaliMetals: return MetGrpAlkM;
    case MetalGroup::AlkalineEarths: return MetGrpAlkE;
    case MetalGroup::OwnMetals: break;
  }
  return MetGrpOwn;
}

// Returns a copy of the box value through the non-const overload.
bool MetalPage::groupBox(MetalGroup group) const { return const_cast<MetalPage*>(this)->groupBox(group); }

// Escape empties the box itself before telling the caller to clear it; Enter moves focus to the
// search; other keys pass only if isNameKey allows them.
MetalNameKey metalNameKeyPress(MetalPage& page, char key) {
  if (key == kEscapeKey) {
    page.sMetName.clear();
    return MetalNameKey::ClearBox;
  }
  if (key == kEnterKey) return MetalNameKey::FocusSearch;
  return isNameKey(key) ? MetalNameKey::Accept : MetalNameKey::Reject;
}

MetalPageButtons updateMetalPage(Specifications& s, MetalPage& page) {
  // Any metal ion cannot stand beside a non-empty list, so both the page box and the specification
  // flag drop.
  if (!s.metals.empty()) {
    page.MetGrpAnyMet = false;
    s.AnyMetalIon = false;
  }
  MetalPageButtons b;
  b.highlightButtons = !s.metals.empty();
  b.clearSpecification = !page.sMetName.empty() || !s.metals.empty();
  return b;
}

void metalsEnter(Specifications& s, MetalPage& page) {
  // Resets the change flag so changes are tracked from this visit on; the returned buttons are not
  // used.
  s.metals.ListChanged = false;
  updateMetalPage(s, page);
}

std::vector<std::int32_t> metalGroupMembers(db::Database& database, MetalGroup group, std::string_view ownGroup) {
  std::vector<std::int32_t> members;
  // Fixed records 0 and 1, without touching the table.
  if (group == MetalGroup::HydrogenDeuterium) return {0, 1};
  const std::string own = ownMetalGroupFromSetting(ownGroup);
  const std::string_view codes = metalGroupCodes(group, own);
  xbase::Table& t = database.metals;
  // Restored at the end so the caller keeps its order; the early return below skips that restore.
  const int previousOrder = t.order();
  if (codes.empty() || !t.openIndex(database.path(kMetalCodeIndex))) return members;
  const int codePos = t.fieldPos("MCODE");
  t.first();
  // Pairs only; a trailing odd character is ignored.
  for (std::size_t i = 0; i + 2 <= codes.size(); i += 2) {
    std::string key = metalCodeKey(codes.substr(i, 2));
    t.seek(key);
    if (t.eof()) continue;
    // Seeking may land on a neighbouring record, so the key is padded with blanks to the field
    // width and compared with the raw field; with width 3, " 5" becomes " 5 ". Codes not found are
    // skipped.
    key.resize(std::max<std::size_t>(key.size(), static_cast<std::size_t>(t.fieldWidth(codePos))), ' ');
    if (t.rawField(codePos) == key) members.push_back(t.recNo() - 1);
  }
  t.selectOrder(previousOrder);
  return members;
}

MetalSearchResult metalNameSearch(Specifications& s, db::Database& database, MetalPage& page,
                                  platform::Dialogs& dialogs) {
  MetalSearchResult result;
  if (s.busy) return result;
  const std::string names(textkit::trimControlsAndBlanks(page.sMetName));
  if (names.empty()) {
    dialogs.inform(kNoMetalSpecificationText);
    result.outcome = MetalSearchOutcome::NothingToMatch;
    return result;
  }
  // The user may decline to clear; the search still runs and appends to the existing list, with
  // boxes left as they were.
  if (clearListByUser(s, ListKind::Metal, dialogs)) uncheckAllBoxes(page);

  const std::string indexFile = database.path(metalTextIndexFile(database.edition));
  // A negative handle means the index could not be opened; FtsLastError gives the message.
  const int handle = xbase::FtsOpen(indexFile.c_str(), 0, 0);
  if (handle < 0) {
    dialogs.inform(xbase::FtsLastError(), platform::Severity::Error);
    result.outcome = MetalSearchOutcome::NoTextIndex;
    return result;
  }
  result.outcome = MetalSearchOutcome::Searched;
  MetalList& l = s.metals;
  l.summaryText = kSearchingForMetalsText;
  const int countBefore = l.count();
  // yieldToUi lets the UI set AbortRequested during the loop, so it is reset first.
  s.AbortRequested = false;
  {
    // Marks the specification busy for the scan, so other entry points return early meanwhile.
    BusyScope busy(s);
    xbase::Table& t = database.metals;
    const int previousOrder = t.order();
    t.selectOrder(0);
    const int formPos = t.fieldPos("MFORM");
    std::string_view rest = names;
    bool ended = false;
    // "iron, copper" gives "iron" then "copper"; a trailing comma leaves rest empty and ends the
    // loop normally.
    while (!rest.empty() && !ended) {
      const auto comma = rest.find(',');
      std::string name(textkit::trimControlsAndBlanks(rest.substr(0, comma)));
      rest =
          comma == std::string_view::npos ? std::string_view{} : textkit::trimControlsAndBlanks(rest.substr(comma + 1));
      // An empty item such as in "iron,,copper" stops the remaining names, keeping matches so far.
      if (name.empty()) {
        dialogs.inform(kNoMetalSpecificationText);
        break;
      }
      // Only a lowercase ASCII first letter is raised, e.g. "iron" becomes "Iron".
      if (name[0] >= 'a' && name[0] <= 'z') name[0] = textkit::upperAscii(name[0]);
      for (t.first(); !t.eof(); t.skip()) {
        if (l.full()) {
          ended = true;
          break;
        }
        const std::string form(t.rawField(formPos));
        // Prefix match on the formula field; records whose field is "_Spare" are never added.
        if (xbase::FtsVerify(handle, form.c_str(), name.c_str(), static_cast<int>(xbase::VerifyMode::Prefix)) == 1 &&
            textkit::trimControlsAndBlanks(form) != "_Spare")
          addMetal(s, t.recNo() - 1, form);
        dialogs.yieldToUi();
        if (s.AbortRequested) {
          result.aborted = ended = true;
          break;
        }
      }
      // A full list ends the remaining names too.
      if (l.full()) ended = true;
    }
    t.selectOrder(previousOrder);
  }
  (void)xbase::FtsClose(handle);
  s.AbortRequested = false;

  // Counted before summarizeSearch, which gets the same starting count.
  result.added = l.count() - countBefore;
  result.full = l.full();
  summarizeSearch(s, ListKind::Metal, countBefore, " name : " + names, dialogs);
  s.listChangedByUser(ListKind::Metal);
  updateMetalPage(s, page);
  return result;
}

bool metalGroupClicked(Specifications& s, db::Database& database, MetalPage& page, MetalGroup group, bool checked,
                       std::string_view ownGroup, platform::Dialogs& dialogs) {
  if (s.busy) return false;
  MetalList& l = s.metals;
  const int countBefore = l.count();
  if (!checked) {
    page.groupBox(group) = false;
    // Every member is removed, including those added by the name search or shared with another
    // checked group.
    for (std::int32_t m : metalGroupMembers(database, group, ownGroup)) l.remove(m);
    if (l.empty()) {
      l.SpecText.clear();
      l.summaryText = kMetalListEmptyText;
    } else {
      // Group text no longer describes the list, so it becomes a count, e.g. " 3 selected metals"
      // and "List contains 3 selected metals".
      l.SpecText = " " + std::to_string(l.count()) + " selected " + (l.count() == 1 ? "metal" : "metals");
      l.summaryText = "List contains" + l.SpecText;
    }
  } else {
    // An empty or invalid own group is refused and its box reverted; false tells the caller
    // nothing was done.
    if (group == MetalGroup::OwnMetals && ownMetalGroupFromSetting(ownGroup).empty()) {
      dialogs.inform(kOwnMetalGroupEmptyText);
      page.MetGrpOwn = false;
      return false;
    }
    // A specific metal group excludes any metal ion; Own Metals drops it below only when all its
    // members got in.
    if (group != MetalGroup::HydrogenDeuterium && group != MetalGroup::OwnMetals) {
      page.MetGrpAnyMet = false;
      s.AnyMetalIon = false;
    }
    page.groupBox(group) = true;
    const std::vector<std::int32_t> members = metalGroupMembers(database, group, ownGroup);
    for (std::int32_t m : members) {
      // A full list leaves the group partly added.
      if (l.full()) break;
      addMetalRecord(s, database, m);
    }
    summarizeGroupAdded(s, group);
    if (group == MetalGroup::OwnMetals) {
      // The own box stays checked only if every member is now in the list, e.g. not after the list
      // filled up or a code was missing.
      if (listHoldsGroup(s, members)) {
        page.MetGrpAnyMet = false;
        s.AnyMetalIon = false;
      } else {
        page.MetGrpOwn = false;
      }
    }
  }
  // Checking a group already in the list changes no count and flags no change.
  if (l.count() != countBefore) metalListChanged(s);
  updateMetalPage(s, page);
  return true;
}

bool anyMetalIonClicked(Specifications& s, MetalPage& page, bool checked, platform::Dialogs& dialogs) {
  // While busy the state is reported unchanged.
  if (s.busy) return s.AnyMetalIon;
  // Only a real toggle marks the list changed.
  if (checked != s.AnyMetalIon) {
    s.metals.ListChanged = true;
    if (s.hasExperimentList()) s.listChangedByUser(ListKind::Metal);
  }
  if (checked) {
    const bool otherGroup = page.MetGrpLanth || page.MetGrpAlkM || page.MetGrpAlkE || page.MetGrpOwn;
    // The warning names the most specific loss: H+/D+ first, then another group, then the list
    // alone.
    if (page.MetGrpHD)
      dialogs.inform(
          "You will be asked to confirm your selection of Any Metal Ion (it would cancel your metal list and "
          "selection of H+/D+)");
    else if (otherGroup)
      dialogs.inform(
          "You will be asked to confirm your selection of Any Metal Ion (it would cancel your metal list and metal "
          "group selection)");
    else if (!s.metals.empty())
      dialogs.inform("You will be asked to confirm your selection of Any Metal Ion (it would cancel your metal list)");
    // If the user declines to clear, the list stays non-empty and the else branch leaves the box
    // unchecked.
    if (!s.metals.empty() && clearListByUser(s, ListKind::Metal, dialogs)) uncheckAllBoxes(page);
    if (s.metals.empty()) {
      uncheckAllBoxes(page);
      page.MetGrpAnyMet = true;
      s.AnyMetalIon = true;
      s.metals.summaryText = kAllMetalIonsText;
    } else {
      page.MetGrpAnyMet = false;
    }
  } else {
    page.MetGrpAnyMet = false;
    // The summary is reset only when any metal ion was actually on.
    if (s.AnyMetalIon) {
      s.AnyMetalIon = false;
      s.metals.summaryText = kMetalListEmptyText;
    }
  }
  s.updateAllEmpty();
  return s.AnyMetalIon;
}

// Each box is recomputed from the list; every group but Hydrogen/Deuterium needs its members
// looked up in the database.
void syncGroupBoxes(const Specifications& s, db::Database& database, MetalPage& page, std::string_view ownGroup) {
  for (MetalGroup g : kMetalGroups)
    page.groupBox(g) = g == MetalGroup::HydrogenDeuterium ? listHoldsHydrogenDeuterium(s)
                                                          : listHoldsGroup(s, metalGroupMembers(database, g, ownGroup));
}

bool clearMetalSpecification(Specifications& s, MetalPage& page, platform::Dialogs& dialogs) {
  if (s.busy) return false;
  // The name box is emptied whether or not the user agrees to clear.
  page.sMetName.clear();
  const bool cleared = clearSpecification(s, ListKind::Metal, dialogs);
  if (cleared) uncheckAllBoxes(page);
  // The any-metal box follows whatever clearSpecification left in the flag.
  page.MetGrpAnyMet = s.AnyMetalIon;
  updateMetalPage(s, page);
  return cleared;
}

std::optional<std::string> recordOwnMetalGroup(const Specifications& s, db::Database& database,
                                               platform::Dialogs& dialogs) {
  if (s.busy) return std::nullopt;
  // Recording an empty list asks first; declining, or being busy, gives nullopt.
  if (s.metals.empty() && !dialogs.confirm(kClearOwnMetalGroupQuestion)) return std::nullopt;
  xbase::Table& t = database.metals;
  const int codePos = t.fieldPos("MCODE");
  std::string codes;
  for (std::int32_t m : s.metals.entries())
    if (t.go(m + 1)) codes += t.rawField(codePos);
  return codes;
}

}  // namespace talvex::spec
