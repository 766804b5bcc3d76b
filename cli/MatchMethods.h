// The words of the match methods of the ligand and reference searches, in the
// order of talvex::spec::MatchMethod (Exact, Start, Any), as --method takes
// them and the usage texts name them: the one place they are written. A
// literal, so that the usage texts join it.
#pragma once

#define ORVALE_MATCH_METHODS "exact|start|any"
