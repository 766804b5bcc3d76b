// "orvale library": lists, adds to and erases from an own structure library
// as the class/structure window does (the same file layout, the same
// refusals and messages, the same saves through the work copy).
#include "LibraryCommand.h"

#include <cstdio>
#include <memory>
#include <string>

#include "CliSession.h"
#include "Json.h"
#include "MolCommand.h"
#include "chemcore/SdfMol.h"
#include "talvex/spec/StructureLibrary.h"

namespace orvale {

namespace {

using namespace talvex::spec;

// Prints the usage to the given stream and returns the exit status, so callers can return its
// value directly: 0 when printed to standard output because help was asked for, 2 otherwise for
// bad input.
int usage(std::FILE* out = stderr) {
  std::fputs(
      "usage: orvale library list LIBRARY.sdf [--json]\n"
      "       orvale library add LIBRARY.sdf MOLFILE [--record N] [--name NAME]\n"
      "       orvale library remove LIBRARY.sdf (NAME | --record N)\n"
      "  list prints one line per listed entry (at most 99, sorted by name): list position, record\n"
      "  number, first line and name, tab-separated. add appends record N (default 1) of a molfile or\n"
      "  SD file under NAME (default: the structure's own name); remove erases an entry by its name\n"
      "  or record number. Messages are printed as \"message: ...\".\n"
      "  list --json prints {\"entries\": [{\"position\": N (from 0), \"record\": N, \"first_line\": N, \"name\": "
      "TEXT},\n"
      "  ...], \"messages\": [TEXT, ...]} instead. add and remove change the file and have no --json.\n"
      "  Exit status: 0 done, 1 refused (no such library, no structure in the molfile, a name or entry\n"
      "  refused, the file not written), 2 bad input.\n",
      out);
  return out == stdout ? 0 : 2;
}

// Refusals exit with 1, kept apart from usage's 2 for bad input; the text goes to standard error
// with the command's prefix.
int fail(const std::string& message) {
  std::fprintf(stderr, "orvale library: %s\n", message.c_str());
  return 1;
}

// Messages go to standard output with the "message: " prefix, while failures go to standard error.
void message(const std::string& text) { std::printf("message: %s\n", text.c_str()); }

// A library that listLibrary does not find is a refusal (1). A damaged or over-long library still
// exits 0: its entries are printed in the order listLibrary gives them, followed by the reason as
// a message.
int list(const std::string& library, bool json) {
  const LibraryListing l = listLibrary(library);
  if (!l.found) return fail("no structure library " + library);
  if (json) {
    json::Writer w;
    w.beginObject().key("entries").beginArray();
    for (const LibraryEntry& e : l.entries)
      w.beginObject()
          .key("position")
          .integer(e.position)
          .key("record")
          .integer(e.record)
          .key("first_line")
          .integer(e.firstLine)
          .key("name")
          .text(e.name)
          .endObject();
    // The messages array holds the damage text, then the too-long note, each only when its flag is
    // set, so it is empty for a sound library that fits.
    w.endArray().key("messages").beginArray();
    if (l.damaged) w.text(l.message);
    if (l.more) w.text(libraryTooLongText());
    w.endArray().endObject().print();
    return 0;
  }
  // The plain form is one tab-separated line per entry (position, record, first line, name),
  // followed by the same messages as the JSON form.
  for (const LibraryEntry& e : l.entries)
    std::printf("%d\t%d\t%d\t%s\n", e.position, e.record, e.firstLine, e.name.c_str());
  if (l.damaged) message(l.message);
  if (l.more) message(libraryTooLongText());
  return 0;
}

// Options may come in any order. The first argument not starting with "--" is the molfile, and a
// second such argument is bad input. An option whose value is missing falls to the last branch and
// gives usage's 2.
int add(const std::string& library, const std::vector<std::string>& args) {
  std::string molfile, name, value;
  int record = 1;
  bool named = false;
  OptionWalker o(args);
  while (o.next()) {
    const std::string& a = o.option();
    if (a == "--record" && o.value(value)) {
      // --record must be a whole number of 1 or more; for example "--record 0" or "--record x"
      // returns 2.
      if (!toInt(value, record) || record < 1) return usage();
    } else if (a == "--name" && o.value(name)) {
      named = true;
    } else if (molfile.empty() && !a.starts_with("--")) {
      molfile = a;
    } else {
      return usage();
    }
  }
  if (molfile.empty()) return usage();
  auto mol = std::make_unique<chemcore::SdfMol>();
  // The reader's message is printed even when the read succeeds, so warnings about the file are
  // not lost.
  const chemcore::ReadResult r = readStructureArgument(*mol, molfile, record);
  if (!r.message.empty()) message(r.message);
  // A failed read or a current structure whose A is zero both end as a refusal naming the record
  // and file, for example "no structure in record 3 of a.sdf".
  if (!r.ok || mol->CurrentStructure.A == 0)
    return fail("no structure in record " + std::to_string(record) + " of " + molfile);
  std::string accepted, text;
  // The name is --name when given, even if empty; otherwise it is a proposal made from the
  // structure's own name. acceptLibraryName may change it into accepted, or refuse it with a text
  // that is printed before exit 1.
  if (!acceptLibraryName(named ? name : libraryNameProposal(mol->CurrentStructure.StructureName), accepted, text)) {
    message(text);
    return 1;
  }
  // addToLibrary's text is printed whatever the outcome; only LibraryAdd::Added exits 0.
  const LibraryAdd added = addToLibrary(library, mol->CurrentStructure, accepted, text);
  message(text);
  return added == LibraryAdd::Added ? 0 : 1;
}

// Exactly one selector is allowed: --record N with N of 1 or more, or a name not starting with
// "--"; any further argument is bad input. record stays 0 when a name is given, and the lookup
// below uses that to decide which field to compare.
int remove(const std::string& library, const std::vector<std::string>& args) {
  // One entry: --record N or its name.
  int record = 0;
  std::string name, value;
  OptionWalker o(args);
  if (!o.next()) return usage();
  if (o.option() == "--record") {
    if (!o.value(value) || !toInt(value, record) || record < 1) return usage();
  } else if (!o.option().starts_with("--")) {
    name = o.option();
  } else {
    return usage();
  }
  if (o.next()) return usage();
  // The entry as the list shows it: the first 99 records.
  const LibraryListing l = listLibrary(library);
  if (!l.found) return fail("no structure library " + library);
  const LibraryEntry* entry = nullptr;
  for (const LibraryEntry& e : l.entries)
    if ((record > 0 && e.record == record) || (record == 0 && e.name == name)) entry = entry ? entry : &e;
  // With no match, the command prints the window's "nothing highlighted" text and exits 1 without
  // touching the file.
  if (!entry) {
    message(kNothingHighlightedText);
    return 1;
  }
  std::string text;
  const LibraryRemove removed = removeFromLibrary(library, *entry, text);
  // A removal replaces removeFromLibrary's text with the command's own "Erased NAME from library"
  // line. LibraryDeleted also exits 0 but keeps the text it was given.
  if (removed == LibraryRemove::Removed) text = "Erased " + entry->name + " from library";
  message(text);
  return removed == LibraryRemove::Removed || removed == LibraryRemove::LibraryDeleted ? 0 : 1;
}

}  // namespace

// args[0] is the action and args[1] the library file. "list" accepts either nothing or exactly
// "--json" after the file, so "list LIB.sdf --json x" is bad input. An unknown action prints the
// usage and exits 2.
int runLibrary(const std::vector<std::string>& args) {
  if (asksForHelp(args)) return usage(stdout);
  if (args.size() < 2) return usage();
  const std::string& library = args[1];
  const std::vector<std::string> rest(args.begin() + 2, args.end());
  if (args[0] == "list" && rest.empty()) return list(library, false);
  if (args[0] == "list" && rest.size() == 1 && rest[0] == "--json") return list(library, true);
  if (args[0] == "add") return add(library, rest);
  if (args[0] == "remove") return remove(library, rest);
  return usage();
}

}  // namespace orvale
