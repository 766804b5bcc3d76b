// The diagrams equivane draws, listed once for the graph windows, orvale's
// options and the files that ask for one (a Spana data file's plot line).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace equivane {

enum class DiagramKind {
  Percent,         // the share of one component in each species (percent, or a Spana file's fraction)
  Lg,              // lg of every concentration
  LgS,             // lg of the dissolved total, solid phases marked
  TitrationCurve,  // the pH against the volume of titrant
  CalculatedPh,    // the pH the totals give, against the x axis
  Predominance,    // over two axes, where each species of one component predominates
};

struct DiagramKindInfo {
  DiagramKind kind;
  const char* name;   // on orvale's command line: percent, lg, lgs, titration, ph, predominance
  const char* title;  // in menus and messages
  bool sweep;         // drawn against one x axis
};

// Every kind, in menu order.
const std::vector<DiagramKindInfo>& diagramKinds();
const DiagramKindInfo& diagramKindInfo(DiagramKind kind);
// The kind of a command-line name (also "fraction", "log", "logarithmic",
// "solubility").
std::optional<DiagramKind> diagramKindFromName(std::string_view name);
// "percent|lg|lgs" for usage texts and messages.
std::string diagramKindNames(const std::vector<DiagramKind>& kinds);

}  // namespace equivane
