/*
 * Parses the import command line, passes the inputs, target folder and options to importExports,
 * and reports the outcome as text lines or as a JSON document. Options are checked in the order
 * given. An unknown option, a bad value, no input or no --db ends with the usage and status 2
 * before anything is read. In text mode a progress callback writes to standard error, so standard
 * output holds only the report; with --json no progress is printed. The exit status tells a failed
 * table write (1) apart from other import errors (2).
 */
#include "ImportCommand.h"

#include <cstdio>

#include "CliSession.h"
#include "Json.h"
#include "talvex/importer/Import.h"

namespace orvale {

using talvex::importer::ImportOptions;
using talvex::importer::ImportReport;
using talvex::importer::StructureMode;

namespace {

void usage(std::FILE* out = stderr) {
  std::fputs(
      "usage: orvale import FILE|FOLDER... --db START_DIR [--edition full|mini] [--structures names|none] [--json]\n"
      "  builds (or adds to) START_DIR/OrvaleQuery (full edition, the default) or START_DIR/Talvex (mini\n"
      "  edition) from text exports of the query program's layout: the published PDF prints of the original\n"
      "  database's export, text files of our own export and clipboard text (UTF-8 or Windows-1252), and\n"
      "  folders of them (their *.pdf and *.txt files). Experiments keep their record numbers; an experiment\n"
      "  already stored with the same content is skipped, one with other content is reported and the stored\n"
      "  one kept. --structures names (the default) makes the new ligands' structures from their names with\n"
      "  OPSIN where it is installed (Debian package libopsin-java); none imports without structures.\n"
      "  The database is built in a new folder and put in place at the end: on any error the target is left\n"
      "  as it was. Prints per file and section the experiments declared, imported and already present, the\n"
      "  ligands, metals and references new and reused, every line that fits no record, and the time.\n"
      "  Exit status: 0 imported, 1 the import failed (a table cannot be written), 2 bad input (a file that\n"
      "  is no export, an encrypted or damaged PDF, text in another encoding, a mini-edition export for the\n"
      "  full edition, a target that is not writable or holds the other edition).\n",
      out);
}

// Prints the usage before the message, so the message is the last line the user sees.
int bad(const std::string& message) {
  usage();
  std::fprintf(stderr, "orvale import: %s\n", message.c_str());
  return 2;
}

// Writes one object per file with its sections and counts, then the record conflicts, the
// structure summary and the totals of the whole import.
void printJson(const ImportReport& r) {
  json::Writer w;
  w.beginObject().key("database").text(r.database).key("files").beginArray();
  for (const auto& f : r.files) {
    w.beginObject().key("file").text(f.file).key("pdf").boolean(f.pdf).key("edition").text(f.edition);
    w.key("sections").beginArray();
    for (const auto& s : f.sections) {
      w.beginObject().key("where").text(s.where).key("title").text(s.title);
      // A negative declared count means the file stated none, so null is written in place of a
      // number.
      if (s.declared >= 0)
        w.key("declared").integer(s.declared);
      else
        w.key("declared").null();
      w.key("read").integer(s.read).key("imported").integer(s.imported);
      w.key("already_present").integer(s.alreadyPresent).key("differing").integer(s.differing);
      w.key("cut_at_limit").boolean(s.cutAtLimit).endObject();
    }
    w.endArray();
    w.key("ligands_new").integer(f.ligandsNew).key("ligands_reused").integer(f.ligandsReused);
    w.key("metals_new").integer(f.metalsNew).key("metals_reused").integer(f.metalsReused);
    w.key("references_new").integer(f.referencesNew).key("references_reused").integer(f.referencesReused);
    w.key("unplaced").texts(f.unplaced).key("notes").texts(f.notes).key("seconds").real(f.seconds).endObject();
  }
  w.endArray().key("conflicts").beginArray();
  // Each conflict gives the record number with both texts: the incoming one as file_text and the
  // kept one as stored_text.
  for (const auto& c : r.conflicts)
    w.beginObject()
        .key("file")
        .text(c.file)
        .key("where")
        .text(c.where)
        .key("record")
        .integer(c.record)
        .key("file_text")
        .text(c.incoming)
        .key("stored_text")
        .text(c.stored)
        .endObject();
  w.endArray();
  const auto& s = r.structures;
  w.key("structures").beginObject().key("tried").boolean(s.tried).key("available").boolean(s.available);
  w.key("note").text(s.note).key("ligands").integer(s.ligands).key("from_names").integer(s.fromNames);
  w.key("from_pieces").integer(s.fromPieces).endObject();
  w.key("experiments").integer(r.experiments).key("ligands").integer(r.ligands).key("metals").integer(r.metals);
  w.key("references").integer(r.references).key("authors").integer(r.authors).key("seconds").real(r.seconds);
  w.endObject().print();
}

}  // namespace

int runImport(const std::vector<std::string>& args) {
  // Help is checked before the options are walked, and then exits with 0.
  if (asksForHelp(args)) {
    usage(stdout);
    return 0;
  }
  std::vector<std::string> inputs;
  std::string startDir;
  ImportOptions options;
  bool asJson = false;
  OptionWalker o(args);
  while (o.next()) {
    const std::string& a = o.option();
    std::string v;
    if (a == "--db") {
      if (!o.value(startDir)) return bad("--db needs a folder");
    } else if (a == "--edition") {
      if (!o.value(v) || (v != "full" && v != "mini")) return bad("--edition is full or mini");
      options.edition = v == "full" ? talvex::db::Edition::Full : talvex::db::Edition::Mini;
    } else if (a == "--structures") {
      if (!o.value(v) || (v != "names" && v != "none")) return bad("--structures is names or none");
      options.structures = v == "names" ? StructureMode::Names : StructureMode::None;
    } else if (a == "--json") {
      asJson = true;
    } else if (a.starts_with("--")) {
      return bad("unknown option " + a);
    } else {
      inputs.push_back(a);
    }
  }
  // Inputs are checked before --db, so a command line missing both reports the missing inputs.
  if (inputs.empty()) return bad("no export file or folder given");
  if (startDir.empty()) return bad("--db START_DIR is required");

  ImportReport report;
  talvex::importer::ImportProgress progress;
  // The progress callback is set only for text output.
  if (!asJson)
    progress.step = [](const std::string& what, int done, int total) {
      // Steps reported without a total are not printed.
      if (total > 0) std::fprintf(stderr, "reading %d of %d: %s\n", done, total, what.c_str());
    };
  const bool ok = talvex::importer::importExports(inputs, startDir, options, progress, report);
  if (!ok) {
    std::fprintf(stderr, "orvale import: %s\n", report.error.c_str());
    // writeFailed separates a table that could not be written (1) from every other failure (2).
    return report.writeFailed ? 1 : 2;
  }
  if (asJson) {
    printJson(report);
  } else {
    for (const auto& line : talvex::importer::reportLines(report)) std::printf("%s\n", line.c_str());
  }
  return 0;
}

}  // namespace orvale
