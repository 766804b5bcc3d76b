/*
 * Lists every index file the database uses for one edition, each entry naming the file, the table
 * it indexes, its kind, its key or fields and a description. The three local makers fill an
 * IndexFile aggregate in field order. Engine entries carry a key expression and a descending flag.
 * Tag entries are engine entries on the experiment table that also carry a tag name. Text entries
 * carry a field list, a second field list and a case-fold value. indexFiles appends entries in a
 * fixed order, adding the reference, author, publication, flag and several experiment indexes only
 * for the full edition.
 */
#include "talvex/db/IndexFiles.h"

namespace talvex::db {

namespace {

// Engine entries leave the tag, both field lists and the case-fold value empty or zero; descending
// defaults to false, and only the four experiment flag indexes below pass true.
IndexFile engine(std::string file, IndexedTable t, std::string key, std::string what, bool descending = false) {
  IndexFile f{std::move(file), t, IndexKind::Engine, {}, std::move(key), descending, {}, {}, 0, std::move(what)};
  return f;
}

// Every tag entry is on the experiment table; the tag is set after construction because engine
// takes no tag, so the entry keeps the Engine kind.
IndexFile tag(std::string file, std::string tagName, std::string key, std::string what) {
  IndexFile f = engine(std::move(file), IndexedTable::Experiment, std::move(key), std::move(what));
  f.tag = std::move(tagName);
  return f;
}

// Text entries never have a key and are never descending; lower defaults to empty and is given
// only for the reference and author files.
IndexFile text(std::string file, IndexedTable t, std::vector<std::string> fields, int caseFold, std::string what,
               std::vector<std::string> lower = {}) {
  IndexFile f{std::move(file),  t,        IndexKind::Text, {}, {}, false, std::move(fields),
              std::move(lower), caseFold, std::move(what)};
  return f;
}

}  // namespace

std::vector<IndexFile> indexFiles(Edition e, bool structuresAvailable) {
  const bool full = e == Edition::Full;
  using T = IndexedTable;
  std::vector<IndexFile> f;

  std::string ligandTable = ligandTableFile(e, structuresAvailable);
  // The ligand text index is named after the ligand table by replacing its last four characters,
  // the ".dbf" extension, with ".IA". For the full edition with structures, "Ligef32fs.dbf"
  // becomes "Ligef32fs.IA".
  ligandTable = ligandTable.substr(0, ligandTable.size() - 4) + ".IA";
  // The ligand text indexes all pass case-fold 1, while the metal, reference and author text
  // indexes below pass 0.
  f.push_back(text(ligandTable, T::Ligand, {"EMPFORM", "FULL_NAME", "SH_NAME", "CAS_NO", "CLASS"}, 1, "ligand file"));
  f.push_back(text("IndLigEF.IA", T::Ligand, {"EMPFORM"}, 1, "ligand file on emp. formula"));
  f.push_back(engine("IndLigEF.nsx", T::Ligand, "EMPFORM", "ligand file on emp. formula"));
  f.push_back(text("IndLigLN.IA", T::Ligand, {"FULL_NAME"}, 1, "ligand file on full (IUPAC) name"));
  // The name keys are wrapped in Lower in the expression; the EMPFORM, CLASS and CAS_NO keys are
  // used as stored.
  f.push_back(engine("IndLigLN.nsx", T::Ligand, "Lower(FULL_NAME)", "ligand file on full (IUPAC) name"));
  f.push_back(engine("IndLigUL.nsx", T::Ligand, "Lower(LGUCNM)", "ligand file on start of full (IUPAC) name"));
  f.push_back(text("IndLigSN.IA", T::Ligand, {"SH_NAME"}, 1, "ligand file on short name"));
  f.push_back(engine("IndLigSN.nsx", T::Ligand, "Lower(SH_NAME)", "ligand file on short name"));
  f.push_back(engine("IndLigUS.nsx", T::Ligand, "Lower(LGUCSN)", "ligand file on start of short name"));
  f.push_back(text("IndLigCL.IA", T::Ligand, {"CLASS"}, 1, "ligand file on ligand class"));
  f.push_back(engine("IndLigCL.nsx", T::Ligand, "CLASS", "ligand file on ligand class"));
  f.push_back(text("IndLigCS.IA", T::Ligand, {"CAS_NO"}, 1, "ligand file on CAS number"));
  f.push_back(engine("IndLigCS.nsx", T::Ligand, "CAS_NO", "ligand file on CAS number"));

  std::string metalTable = metalTableFile(e);
  // The same renaming as for the ligand table, so "Metal32f.dbf" gives "Metal32f.IA".
  metalTable = metalTable.substr(0, metalTable.size() - 4) + ".IA";
  f.push_back(text(metalTable, T::Metal, {"MCODE", "MFORM"}, 0, "metal file"));
  f.push_back(engine("IndMetal.nsx", T::Metal, "MCODE", "metal file"));

  // Only the full edition gets the reference and author indexes.
  if (full) {
    f.push_back(text("Rref_Win.IA", T::Reference, {"SHRFYR", "SHRFIN", "JOURNL", "AUTHOR"}, 0,
                     "reference file on years", {"JOURNL", "AUTHOR"}));
    // The key orders by SHRFYR through Descend, then by SHRFIN.
    f.push_back(engine("IndShRef.nsx", T::Reference, "Descend(SHRFYR)+SHRFIN", "reference file on short refs"));
    f.push_back(engine("IndRefJn.nsx", T::Reference, "Lower(JOURNL)", "reference file on journal names"));
    // The author key takes 38 characters of AUTHOR starting at its second character, lowercased.
    f.push_back(engine("IndRefAu.nsx", T::Reference, "Lower(SubStr(AUTHOR, 2, 38))", "reference file on author names"));
    f.push_back(text("Auth_Win.IA", T::Author, {"AUTH_NAM"}, 0, "author file", {"AUTH_NAM"}));
    f.push_back(engine("IndAutNm.nsx", T::Author, "Lower(AUTH_NAM)", "author file"));
  }

  // The full edition adds reference year and index to the combined tags. Its index_ml.nsx tag is
  // MLRMultiple where the mini edition's is MLMultiple. index_lm.nsx keeps LMMultiple in both
  // editions, and the full edition adds LMRMultiple in indexlmr.nsx.
  if (full) {
    f.push_back(tag("index_lm.nsx", "LMMultiple", "LIGANDID+METALNUM", "expt. file on ligands/metals/references"));
    f.push_back(tag("indexlmr.nsx", "LMRMultiple", "LIGANDID+METALNUM+Descend(REFYR)+REFIN",
                    "expt. file on ligands/metals/references"));
    f.push_back(tag("index_ml.nsx", "MLRMultiple", "METALNUM+LIGANDID+Descend(REFYR)+REFIN",
                    "expt. file on metals/ligands/references"));
    f.push_back(tag("index_rl.nsx", "RLMMultiple", "Descend(REFYR)+REFIN+LIGANDID+METALNUM",
                    "expt. file on references/ligands/metals"));
    f.push_back(tag("index_rm.nsx", "RMLMultiple", "Descend(REFYR)+REFIN+METALNUM+LIGANDID",
                    "expt. file on references/metals/ligands"));
  } else {
    f.push_back(tag("index_lm.nsx", "LMMultiple", "LIGANDID+METALNUM", "expt. file on ligands/metals"));
    f.push_back(tag("index_ml.nsx", "MLMultiple", "METALNUM+LIGANDID", "expt. file on metals/ligands"));
  }
  // Both editions get the single-field metal tag.
  f.push_back(tag("index_mt.nsx", "Metals", "METALNUM", "expt. file on metals"));

  // Both helpers build the experiment index names from a two-letter code and append to f by
  // reference. For example, exp("Md", ...) yields IndExpMd.nsx, described as "expt. file on
  // medium".
  const auto exp = [&](const char* two, const char* key, const char* what, bool descending = false) {
    f.push_back(engine(std::string("IndExp") + two + ".nsx", T::Experiment, key, std::string("expt. file on ") + what,
                       descending));
  };
  // Experiment text indexes always pass case-fold 1.
  const auto expText = [&](const char* two, std::vector<std::string> fields, const char* what) {
    f.push_back(text(std::string("IndExp") + two + ".IA", T::Experiment, std::move(fields), 1,
                     std::string("expt. file on ") + what));
  };
  // Reference year, short reference, method, calibration and recommendation indexes are full-only;
  // medium, concentration, temperature, K1, K2, B2 and comment are in both editions.
  if (full) {
    exp("Rf", "REFYR", "reference year");
    exp("Ri", "Descend(RefYr)+RefIn", "short reference");
    exp("Me", "METHOD", "method");
  }
  exp("Md", "MEDIUM", "medium");
  if (full) {
    exp("Ca", "CALIB", "calibration");
    exp("Re", "Descend(IUPAC)", "recommendation");
  }
  expText("Cn", {"CONC"}, "concentration");
  exp("Tm", "TEMP", "temperature");
  // Four descending indexes, IndExpF1.nsx to IndExpF4.nsx on IFLAG1 to IFLAG4, match the logical
  // fields only the full experiment table has.
  if (full)
    for (int k = 1; k <= 4; ++k)
      f.push_back(engine("IndExpF" + std::to_string(k) + ".nsx", T::Experiment, "IFLAG" + std::to_string(k),
                         "expt. file on flags", true));
  exp("K1", "K1VAL", "K1");
  exp("K2", "K2VAL", "K2");
  exp("B2", "B2VAL", "B2");
  // The comment text index includes COMM2 only in the full edition, the only experiment layout
  // with that field.
  expText("Cm", full ? std::vector<std::string>{"COMM1", "COMM2"} : std::vector<std::string>{"COMM1"}, "comment");

  if (full) f.push_back(engine("IndRefUJ.nsx", T::Publications, "Lower(JOURNL)", "publication file"));
  // The cross-reference index is added in both editions and closes the list.
  f.push_back(engine("indxrflm.nsx", T::CrossReference, "LIG_HIT + MET_HIT", "cross-reference file on ligand/metal"));
  return f;
}

}  // namespace talvex::db
