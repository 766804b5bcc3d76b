// The specification pages' boxes and buttons as options, shared by "orvale
// ligands", "orvale metals", "orvale references" and "orvale match". Every
// value goes through the same rules as the page's box (its key filter, its
// length), so an option can never hold what the page could not.
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CliSession.h"
#include "platform/Dialogs.h"
#include "talvex/db/Database.h"
#include "talvex/match/QueryState.h"
#include "talvex/spec/LigandSearch.h"
#include "talvex/spec/MetalSearch.h"
#include "talvex/spec/ReferenceSearch.h"
#include "talvex/spec/SpecLists.h"

namespace orvale {

// The option names of each page (without "--" or a prefix).
inline constexpr std::array<std::string_view, 5> kLigandOptionNames{"formula", "name", "cas", "class", "method"};
inline constexpr std::array<std::string_view, 3> kMetalOptionNames{"names", "group", "own-group"};
inline constexpr std::array<std::string_view, 5> kReferenceOptionNames{"journal", "author", "short-ref", "years",
                                                                       "method"};
template <std::size_t N>
constexpr bool isOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

// "--" + prefix + name, with name one of the page's option names: reads its
// value and hands both to take (one of the functions below).
template <std::size_t N, class Take>
OptionResult pageOption(OptionWalker& o, std::string_view prefix, const std::array<std::string_view, N>& names,
                        Take take, std::string& error) {
  const std::string_view option = o.option();
  if (option.substr(0, 2) != "--" || option.substr(2, prefix.size()) != prefix ||
      !isOneOf(option.substr(2 + prefix.size()), names))
    return OptionResult::NotMine;
  std::string value;
  if (!o.value(value)) {
    error = std::string(option) + " needs a value";
    return OptionResult::Bad;
  }
  const OptionResult r = take(option.substr(2 + prefix.size()), value, error);
  if (r == OptionResult::Bad) error = std::string(option) + " " + error;
  return r;
}

// The own options of a page's command ("orvale ligands", "metals",
// "references"): --json, and the page's options read by `take` into `page`.
template <std::size_t N, class Page>
auto pageCommandOptions(const std::array<std::string_view, N>& names, Page& page,
                        OptionResult (*take)(std::string_view, const std::string&, Page&, std::string&), bool& json) {
  return [&names, &page, take, &json](OptionWalker& o, std::string& error) {
    if (o.option() == "--json") {
      json = true;
      return OptionResult::Taken;
    }
    return pageOption(
        o, "", names,
        [&](std::string_view name, const std::string& v, std::string& e) { return take(name, v, page, e); }, error);
  };
}

// What a page's command prints after the search: the list's summary, then
// its lines; with json {"summary": TEXT, LIST: [{ENTRY: NUMBER, "line":
// TEXT}, ...]}.
void printPageList(const talvex::spec::SpecificationList& list, bool json, std::string_view listKey,
                   std::string_view entryKey);

// ---- ligands: "formula", "name", "cas", "class", "method" ----

struct LigandPageOptions {
  talvex::spec::LigandPage page;
  bool given = false;
};
OptionResult ligandOption(std::string_view name, const std::string& value, LigandPageOptions& options,
                          std::string& error);
// Clicks "Search" when any option was given; false when the search failed.
[[nodiscard]] bool runLigandPage(talvex::QueryState& q, talvex::db::Database& database, LigandPageOptions& options,
                                 platform::Dialogs& dialogs);

// ---- metals: "names", "group" (hd, lanthanides, alkali, alkaline-earths, own, any), "own-group" ----

struct MetalStep {
  enum class Kind { Group, AnyMetalIon, Names } kind = Kind::Group;
  talvex::spec::MetalGroup group = talvex::spec::MetalGroup::HydrogenDeuterium;
  std::string names;
};
struct MetalPageOptions {
  std::vector<MetalStep> steps;  // in the order given
  std::string ownSetting;        // the own group as the settings file keeps it
};
OptionResult metalOption(std::string_view name, const std::string& value, MetalPageOptions& options,
                         std::string& error);
// Ticks the groups and runs the name searches in the order given; false when
// the metal text index cannot be opened.
[[nodiscard]] bool runMetalPage(talvex::QueryState& q, talvex::db::Database& database, MetalPageOptions& options,
                                platform::Dialogs& dialogs);

// ---- references: "journal", "author", "short-ref", "years", "method" ----

struct ReferencePageOptions {
  talvex::spec::ReferencePage page;
  bool given = false;
};
OptionResult referenceOption(std::string_view name, const std::string& value, ReferencePageOptions& options,
                             std::string& error);
enum class ReferencePageResult { NotGiven, Searched, NothingToMatch, Failed };
// Clicks "Search" when any option was given; every author the authors window
// offers is written to authorsOut as "author: LINE" and accepted.
ReferencePageResult runReferencePage(talvex::QueryState& q, talvex::db::Database& database,
                                     ReferencePageOptions& options, platform::Dialogs& dialogs, std::FILE* authorsOut);

// A word of ORVALE_MATCH_METHODS.
[[nodiscard]] bool matchMethodOf(const std::string& text, talvex::spec::MatchMethod& method);
// "is exact, start or any": what a --method that is none of them is told.
std::string matchMethodsMessage();

}  // namespace orvale
