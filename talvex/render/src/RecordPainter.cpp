/*
 * Lays out experiment records with RecordCanvas in two forms. FullRecord spreads one experiment
 * over three canvases and returns the caption and K message. Its tracking of the experiment before
 * it decides between red for changed items and black for repeated ones. CondensedBlock draws a
 * ligand heading when the ligand changes, then the metal line, details, constants and comments,
 * while updating the shared BlockState: its tracking, the footnotes it notes and the bands it
 * records. drawCondensedPage drives the blocks for a screen page and printList drives them for the
 * printed list, adding page headers, page breaks and the closing references and notes.
 * renderCondensedPage measures a page before painting it into an aqua image.
 */
#include "talvex/render/RecordPainter.h"

#include <algorithm>

#include "talvex/display/Navigation.h"
#include "textkit/Text.h"

namespace talvex::render {

namespace {

using display::classNames;
using display::shortReference;
using display::splitLigandName;
using textkit::trimBlanks;
using textkit::trimmedOfBlanks;

// A negative count gives an empty string.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }
// Only the metal "B(III)" keeps its "B" Latin in constant and comment runs.
bool isBoron(const ExperimentRecord& e) { return trimBlanks(e.MFORM) == "B(III)"; }
// The text is cut to n bytes first and trimmed afterwards, so the result can be shorter than n.
std::string firstChars(std::string_view s, std::size_t n) {
  return trimmedOfBlanks(s.substr(0, std::min(n, s.size())));
}
// An empty CAS number, or one that begins with "-", counts as none.
bool hasCas(const ExperimentRecord& e) {
  const auto cas = trimBlanks(e.CAS_NO);
  return !cas.empty() && cas.front() != '-';
}

// The ligand's name: on one line, or split at its first ";" with the rest as
// a formula.
void ligandName(RecordCanvas& c, std::string_view stored, bool condensed) {
  // A line break stored in the name (imported names hold some) is drawn as a blank.
  std::string flat(stored);
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  const std::string_view name = flat;
  // Without ";", the whole name goes on one line. For example, "copper salt; C4H4O4" writes
  // "copper salt" and then shapes "C4H4O4" as a ligand-name line.
  const auto semicolon = name.find(';');
  c.newLine();
  if (semicolon == std::string_view::npos) {
    c.write(name, Ink::Primary);
    return;
  }
  const std::string_view rest = trimBlanks(name.substr(semicolon + 1));
  if (!condensed) {
    c.write(name.substr(0, semicolon), Ink::Primary);
    // This pulls y to 8 pixels short of a line below the current line, so after newLine the rest
    // sits two lines less 8 pixels below the first line's top: 24 pixels with a line height of 16.
    c.y = c.penY + c.lineHeight() - 8;
    if (!rest.empty()) {
      c.newLine();
      c.ligandNameLine(rest, Ink::Primary);
    }
    return;
  }
  c.write(std::string(name.substr(0, semicolon)) + " ", Ink::Primary);
  if (rest.empty()) return;
  // In the condensed form, the rest stays on the same line unless the name is longer than 768 /
  // size characters, which is 64 characters at size 12.
  if (static_cast<int>(name.size()) > 768 / c.size()) {
    c.y = c.penY + c.lineHeight() - 8;
    c.newLine();
  }
  c.ligandNameLine(rest, Ink::Primary);
}

// Repeated items are drawn black (Secondary), and changed ones red (Primary).
Ink changed(bool same) { return same ? Ink::Secondary : Ink::Primary; }

// One experiment as the full display draws it, on three canvases: metal,
// reference and ligand; the data; the comments. Smaller texts step down from
// s, the first canvas's size.
struct FullRecord {
  const ExperimentRecord& e;
  const Tracking& tracking;
  db::Edition edition;
  RecordForm form;
  // The first canvas's size, from which smaller texts step down (s - 1, s - 2).
  int s;
  // These are derived from members declared above them, so the declaration order makes them
  // initialise after those members.
  bool full = edition == db::Edition::Full;
  bool browse = form == RecordForm::Browse;

  // The metal and, in the full edition, the short reference with the
  // authors and the journal.
  void metalAndReference(RecordCanvas& lm, FullRecordTexts& texts) const {
    // In the full edition, y starts at 3 - lineHeight, so the metal line's top lands at 3; with a
    // line height of 16, y goes from -13 to 3.
    lm.y = full ? 3 - lm.lineHeight() : 0;
    lm.newLine();
    // The browse form never compares items with the tracking, so every item is drawn red.
    const bool sameMetal = !browse && e.metalNumber == tracking.lastMetal;
    lm.metal(trimBlanks(e.MFORM), changed(sameMetal), false);
    if (browse) lm.write(blanks(10) + "(metal " + std::to_string(e.metalNumber) + ")", Ink::Label);
    if (!full) {
      texts.caption = "Metal Ion and Ligand";
      return;
    }
    texts.caption = "Metal Ion, Reference and Ligand";
    const std::string shortRef = shortReference(e);
    // The reference line is one size smaller and its remark two sizes smaller; resetSize returns
    // to the base size afterwards.
    lm.setSize(s - 1);
    lm.write(blanks(10) + " Short Reference : ", Ink::Label);
    lm.write(shortRef, changed(!browse && shortRef == tracking.lastShortReference));
    lm.setSize(s - 2);
    lm.write("   (refer to original paper for full data)", Ink::Label);
    lm.setSize(s - 1);
    lm.newLine();
    lm.write(firstChars(e.AUTHOR, 40) + ";", Ink::Secondary);
    lm.penX += lm.size();
    lm.write(trimmedOfBlanks(e.JOURNL) + " (" + e.REFYR + ") ", Ink::Secondary, Style::Italic);
    lm.resetSize();
  }

  // The ligand: formula, short name, CAS number, name and classes.
  void ligand(RecordCanvas& lm, FullRecordTexts& texts) const {
    lm.y += lm.lineHeight();
    // The caption set by metalAndReference is extended here, so it has to run first.
    if (!browse && e.ligandRecord == tracking.lastLigand) texts.caption += " (continued)";
    lm.newLine();
    const auto name = splitLigandName(e.FULL_NAME);
    lm.formula(trimBlanks(e.EMPFORM), Ink::Primary);
    lm.write("   " + e.SH_NAME + blanks(12), Ink::Primary);
    lm.formula(name.suffix, Ink::Primary);
    if (hasCas(e)) {
      // The browse form uses a fixed indent before the CAS label, and the other forms use eight
      // blanks.
      lm.field(browse ? "      CAS : " : blanks(8) + "CAS : ", trimBlanks(e.CAS_NO));
    }
    if (browse) lm.write("   (ligand " + std::to_string(e.ligandRecord) + ")", Ink::Label);
    ligandName(lm, name.name, false);
    lm.newLine();
    const auto classes = classNames(e.CLASS);
    lm.write(classes.label + classes.names, Ink::Primary);
    texts.kMsg = display::kMsgText(e.metalNumber, trimBlanks(e.EMPFORM));
  }

  // Method, medium, temperature, ionic strength and calibration.
  void details(RecordCanvas& data) const {
    // The data canvas starts at y 0, so its first line sits one line height down.
    data.y = 0;
    data.newLine();
    if (full) {
      data.field("Method : ", display::methodTexts(e.METHOD).full);
      data.write("  Medium : ", Ink::Label);
      data.formula(display::mediumTexts(edition, e.MEDIUM).full, Ink::Secondary);
      data.y += data.lineHeight();
      data.newLine();
      data.field("Temperature : ", display::temperatureText(e.TEMP));
      data.field("  Ionic Strength : ", display::ionicStrengthText(e.CONC));
      data.field("  Calibration : ", display::calibrationWord(e.CALIB));
    } else {
      data.write("Medium : ", Ink::Label);
      data.formula(display::mediumTexts(edition, e.MEDIUM).code, Ink::Secondary);
      data.field("  Temperature : ", display::temperatureText(e.TEMP));
      data.field("  Ionic Strength : ", display::ionicStrengthText(e.CONC));
    }
  }

  // The constants with their recommendation, their free energies and the
  // BETA texts.
  void constants(RecordCanvas& data) const {
    // Moves down a line less 2 pixels before the constants heading; the 2 pixels are added back
    // after the recommendation.
    data.y += data.lineHeight() - 2;
    data.newLine();
    data.write("Constants (lg values) : ", Ink::Label);
    if (full) {
      data.setSize(s - 1);
      data.penX += data.size();
      data.write(display::recommendationText(e.IUPAC, form), Ink::Secondary);
      data.resetSize();
    }
    data.y += 2;
    data.newLine();
    data.moveTo(data.leftMargin());
    data.y += data.lineHeight() / 3;
    const std::string k1 = trimmedOfBlanks(e.K1VAL), k2 = trimmedOfBlanks(e.K2VAL), b2 = trimmedOfBlanks(e.B2VAL);
    // Each constant appears only when its value is non-empty. The labels are padded with blanks to
    // reach their columns; constantLabel keeps the blanks plain.
    if (!k1.empty()) {
      data.constantLabel("K1 = ");
      data.write(k1 + "   ", Ink::Primary);
    }
    if (!k2.empty()) {
      data.constantLabel(blanks(19) + "K2 = ");
      data.write(k2 + "   ", Ink::Primary);
    }
    if (!b2.empty()) {
      data.constantLabel(blanks(29) + "B2 = ");
      data.write(b2, Ink::Primary);
    }
    data.newLine();
    // All three free-energy clauses share one line, separated by five blanks.
    data.deltaG(" " + display::deltaGText(e.K1VAL, e.TEMP, "K1") + blanks(5) +
                display::deltaGText(e.K2VAL, e.TEMP, "K2") + blanks(5) + display::deltaGText(e.B2VAL, e.TEMP, "B2"));
    const bool boron = isBoron(e);
    // Two BETA texts share each row, the second of the pair first: BETA[1] at 27 s stays on the
    // line, then BETA[0] at 3 s moves y down. With s 12 they are drawn at x 324 and 36.
    data.constantText(trimBlanks(e.BETA[1]), 27 * s, boron, true);
    data.constantText(trimBlanks(e.BETA[0]), 3 * s, boron, false);
    data.constantText(trimBlanks(e.BETA[3]), 27 * s, boron, true);
    data.constantText(trimBlanks(e.BETA[2]), 3 * s, boron, false);
  }

  // The comments and, in the full edition, the data flags' words.
  void comments(RecordCanvas& c) const {
    const bool boron = isBoron(e);
    c.y = -8;
    c.setSize(s - 1);
    c.newLine();
    c.comment(firstChars(e.COMM1, 76), Ink::Secondary, boron);
    if (full) {
      c.newLine();
      c.comment(firstChars(e.COMM2, 76), Ink::Secondary, boron);
      c.setSize(s - 2);
      c.y += 4;
      c.newLine();
      c.write(" ", Ink::Secondary);
      // The word of each set flag follows the previous one on the same line.
      for (int i = 0; i < 4; ++i)
        if (e.IFLAG[static_cast<std::size_t>(i)])
          c.write(display::kFlagWords[static_cast<std::size_t>(i)], Ink::Secondary);
    }
    c.resetSize();
  }
};

// One experiment's block of the condensed display and the printed list,
// headed by its ligand when the ligand changes. The tracking of the state
// follows what the block showed.
struct CondensedBlock {
  RecordCanvas& c;
  const ExperimentRecord& e;
  BlockState& state;
  // These are fixed when the block is built, so s is the canvas's size at that moment.
  bool full = state.edition == db::Edition::Full;
  int s = c.size();

  void label(std::string_view text) const { c.write(text, Ink::Label, Style::Italic); }

  // The ligand's heading: formula, short name, CAS number and name.
  void ligandHeading() const {
    Tracking& t = state.tracking;
    const int top = c.y;
    // The count shrinks as the size grows, so the row spans about the same width: 64 stars at size
    // 13.
    c.separator('*', 832 / s, Ink::Primary);
    c.newLine();
    // The heading is marked continued when its ligand is the one from before the page.
    label(e.ligandRecord == state.continuedLigand ? " (continued) Ligand :  " : "Ligand :  ");
    const auto name = splitLigandName(e.FULL_NAME);
    c.formula(trimBlanks(e.EMPFORM), Ink::Primary);
    c.write("   " + e.SH_NAME + blanks(30), Ink::Primary);
    c.formula(name.suffix, Ink::Primary);
    if (hasCas(e)) {
      c.field("      CAS : ", trimBlanks(e.CAS_NO));
    }
    ligandName(c, name.name, true);
    t.lastLigand = e.ligandRecord;
    // A heading resets the metal and reference tracking, so the block's metal line compares its
    // metal with -1 and its reference with an empty string.
    t.lastMetal = -1;
    t.lastShortReference.clear();
    // The band runs from the y before the separator to the y after the name, which lets a
    // double-click on a heading find its ligand.
    if (state.bands) state.bands->ligands.push_back({top, c.y, e.ligandRecord});
  }

  // The metal, in the full edition the short reference, and the
  // experiment's number and list position.
  void metalLine(int position) const {
    Tracking& t = state.tracking;
    c.separator('-', 960 / s, Ink::Label);
    c.newLine();
    label("Metal : ");
    c.metal(trimBlanks(e.MFORM), changed(e.metalNumber == t.lastMetal), true);
    t.lastMetal = e.metalNumber;
    if (full) {
      const std::string shortRef = shortReference(e);
      label("   Short Reference : ");
      c.write(shortRef, changed(shortRef == t.lastShortReference));
      c.write(blanks(10), Ink::Secondary);
      t.lastShortReference = shortRef;
      // On the printer, the reference is collected for the closing REFERENCES section.
      if (state.footnotes) state.footnotes->noteReference(e);
    } else {
      // Without a reference, 64 blanks take its place so the experiment number keeps its column.
      c.write(blanks(64), Ink::Secondary);
    }
    label("(experiment no. " + std::to_string(e.experimentRecord) + ")    " + std::to_string(position));
    c.moveTo(c.leftMargin());
  }

  // Method, medium, calibration, temperature, ionic strength, evaluation and
  // data flags.
  void details() const {
    c.newLine();
    label("Experimental Details : ");
    if (full) {
      c.field("  Method : ", display::methodTexts(e.METHOD).code);
      c.write("  Medium : ", Ink::Label);
      c.formula(display::mediumTexts(state.edition, e.MEDIUM).code, Ink::Secondary);
      c.field("  Calib. : ", e.CALIB);
      c.newLine();
      c.field("            Temperature : ", display::temperatureText(e.TEMP));
      c.field("  Ionic Strength : ", display::ionicStrengthText(e.CONC));
      // An IUPAC value of "#" is shown as empty.
      c.field("          Rec : ", e.IUPAC != "#" ? e.IUPAC : std::string());
      std::string letters;
      for (std::size_t i = 0; i < 4; ++i)
        if (e.IFLAG[i]) letters += display::kFlagLetters[i];
      c.field("  Flags : ", letters);
      // On the printer, the flags are collected for the explanatory notes.
      if (state.footnotes) state.footnotes->noteFlags(e);
    } else {
      c.write("  Medium : ", Ink::Label);
      c.formula(display::mediumTexts(state.edition, e.MEDIUM).code, Ink::Secondary);
      c.field("  Temperature : ", trimBlanks(e.TEMP));
      c.field("  Ionic Strength : ", trimBlanks(e.CONC));
    }
  }

  // The constants and the BETA texts, two to a line.
  void constants() const {
    c.y += c.lineHeight();
    c.newLine();
    label("Constants (lg values) : ");
    const std::string values[3] = {trimmedOfBlanks(e.K1VAL), trimmedOfBlanks(e.K2VAL), trimmedOfBlanks(e.B2VAL)};
    static constexpr const char* kLabels[3] = {"  K1 = ", "  K2 = ", "  B2 = "};
    for (int i = 0; i < 3; ++i) {
      if (values[i].empty()) continue;
      c.constantLabel(kLabels[i]);
      // The last constant gets no trailing blanks.
      c.write(i < 2 ? values[i] + "   " : values[i], Ink::Primary);
    }
    // A pair is drawn only when one of its members is non-empty. The first pair sits 4 pixels
    // lower.
    if (!trimBlanks(e.BETA[0]).empty() || !trimBlanks(e.BETA[1]).empty()) {
      c.y += 4;
      betaPair(e.BETA[0], e.BETA[1]);
    }
    if (!trimBlanks(e.BETA[2]).empty() || !trimBlanks(e.BETA[3]).empty()) betaPair(e.BETA[2], e.BETA[3]);
  }

  // Two BETA texts: in order on a printer, the even one first on the screen.
  void betaPair(const std::string& odd, const std::string& even) const {
    const bool boron = isBoron(e);
    const std::string_view a = trimBlanks(odd), b = trimBlanks(even);
    // On the printer, the odd text starts at 8 s and the even one follows at the x constantText
    // returns. On the screen, the even text goes at 40 s and the odd at 10 s on the same line. The
    // first call keeps y and the second moves it.
    if (c.printer()) {
      const int x = c.constantText(a, 8 * s, boron, true);
      c.constantText(b, x, boron, false);
    } else {
      c.constantText(b, 40 * s, boron, true);
      c.constantText(a, 10 * s, boron, false);
    }
  }

  // The comments, the second in the full edition only.
  void comments() const {
    const bool boron = isBoron(e);
    const std::string comm1 = firstChars(e.COMM1, 76);
    // Without COMM1 no comment is drawn, even when COMM2 has text.
    if (comm1.empty()) return;
    c.y += 4;
    c.newLine();
    label("Comment : ");
    c.comment("  " + comm1, Ink::Secondary, boron);
    const std::string comm2 = firstChars(e.COMM2, 76);
    if (full && !comm2.empty()) {
      c.newLine();
      label(blanks(19));
      c.comment("  " + comm2, Ink::Secondary, boron);
    }
  }
};

}  // namespace

FullRecordTexts drawFullRecord(RecordCanvas& lm, RecordCanvas& data, RecordCanvas& comments, const ExperimentRecord& e,
                               const Tracking& tracking, db::Edition edition, RecordForm form) {
  // The size of the ligand-and-metal canvas sets s for all three canvases.
  const FullRecord record{e, tracking, edition, form, lm.size()};
  FullRecordTexts texts;
  record.metalAndReference(lm, texts);
  record.ligand(lm, texts);
  record.details(data);
  record.constants(data);
  record.comments(comments);
  return texts;
}

void drawCondensedBlock(RecordCanvas& c, const ExperimentRecord& e, int position, BlockState& state) {
  const CondensedBlock block{c, e, state};
  // A heading is drawn only when the ligand differs from the tracked one. The experiment band
  // starts after the heading and ends one line below the block.
  if (e.ligandRecord != state.tracking.lastLigand) block.ligandHeading();
  const int top = c.y;
  block.metalLine(position);
  block.details();
  block.constants();
  block.comments();
  if (state.bands) state.bands->experiments.push_back({top, c.y + c.lineHeight()});
}

CondensedPage drawCondensedPage(RecordCanvas& canvas, const CondensedExperiments& page, CondensedBands& bands) {
  CondensedPage drawn;
  // The bands are emptied, so they hold this page's blocks only, ready to be matched to a
  // double-click.
  bands.clear();
  BlockState state;
  state.edition = page.edition;
  state.bands = &bands;
  // Every page begins with its ligand's heading, marked "(continued)" when
  // the experiment before the page has the same ligand; metal and reference
  // tracking restart, so the first block shows them in red.
  state.continuedLigand = page.ligandBefore;
  int position = page.first;
  for (const ExperimentRecord& e : page.experiments) {
    drawCondensedBlock(canvas, e, position, state);
    // last stays 0 when the page has no experiments.
    drawn.last = position++;
  }
  // The page's height is one line past the last block.
  drawn.finalY = canvas.y + canvas.lineHeight();
  drawn.positionText = display::condensedPositionText(page.first, drawn.last, page.length);
  return drawn;
}

// The experiment before the page is read only for its ligand. Reading stops at the first
// unreadable entry, so a page may hold fewer experiments than its range.
CondensedExperiments readCondensedPage(db::Database& database, const match::ExperimentList& list, int first) {
  CondensedExperiments page;
  page.edition = database.edition;
  page.first = first;
  page.length = list.count();
  display::ExperimentReader reader(database);
  ExperimentRecord e;
  if (first > 1 && reader.read(list.entry(first - 1), e)) page.ligandBefore = e.ligandRecord;
  const int last = display::condensedPageLast(first, page.length);
  for (int position = first; position <= last; ++position) {
    if (!reader.read(list.entry(position), e)) break;
    page.experiments.push_back(e);
  }
  return page;
}

int printList(PrintJob& job, db::Database& database, const match::ExperimentList& list, int first, int last,
              const PrintHeaders& headers) {
  // The single range is handed to the range version as a one-element list.
  return printList(job, database, list, std::vector<display::PrintRange>{{first, last}}, headers);
}

int printList(PrintJob& job, db::Database& database, const match::ExperimentList& list,
              const std::vector<display::PrintRange>& ranges, const PrintHeaders& headers) {
  const db::Edition edition = database.edition;
  RecordCanvas c(job.painter, true, job.font);
  c.setTextLog(job.log);
  display::FootnoteState footnotes;
  BlockState state;
  state.edition = edition;
  state.footnotes = &footnotes;
  display::ExperimentReader reader(database);
  // page is the printed page number, starting at job.pageNumber. pages counts the pages this job
  // has used.
  int page = job.pageNumber, pages = 1;
  bool headerPrinted = false;
  c.y = 1;
  const auto header = [&] {
    c.newLine();
    // "START  " goes on the job's first page only.
    c.write(page == job.pageNumber ? "START  " + headers.first : headers.first, Ink::Secondary, Style::Bold);
    c.newLine();
    c.write(headers.second, Ink::Secondary, Style::Bold);
    c.newLine();
    c.write(headers.third, Ink::Secondary, Style::Bold);
    for (const auto& line : headers.summary) {
      c.newLine();
      c.write(line, Ink::Secondary);
    }
    c.newLine();
    c.newLine();
    c.write("Page : " + std::to_string(page), Ink::Secondary, Style::Bold);
    c.newLine();
    c.newLine();
    headerPrinted = true;
  };
  // The check comes after each block, so a block may run past pageLimit into the space below it.
  // On a new page, y and the header flag reset; the heading's ligand moves to continuedLigand so
  // it is marked continued, and lastLigand becomes 0.
  const auto breakPage = [&]() -> bool {
    if (c.y <= job.pageLimit) return true;
    if (!job.newPage()) return false;
    ++page;
    ++pages;
    c.page = pages;
    c.y = 1;
    headerPrinted = false;
    // The new page repeats the ligand's heading, marked "(continued)".
    state.continuedLigand = state.tracking.lastLigand;
    state.tracking.lastLigand = 0;
    return true;
  };
  ExperimentRecord e;
  for (const display::PrintRange& range : ranges) {
    // Positions are clamped to 1 .. list.count(). A range whose first position is after its last
    // prints nothing.
    for (int position = std::max(range.first, 1); position <= std::min(range.last, list.count()); ++position) {
      // An unreadable entry ends the whole job with 0, even after pages have been printed.
      if (!reader.read(list.entry(position), e)) return 0;
      if (!headerPrinted) header();
      drawCondensedBlock(c, e, position, state);
      if (!breakPage()) return 0;
    }
  }
  // The closing sections run on to further pages rather than off the bottom
  // of the page (the page limit leaves 3/20 of the page below it).
  const int pageEnd = job.pageLimit * 20 / 17 - 2 * c.lineHeight();
  // Pages started here get no header and leave the page number unchanged. When newPage fails, the
  // line is dropped and printing goes on.
  const auto line = [&](std::string_view text, Style style = Style::None) {
    if (c.y > pageEnd) {
      if (!job.newPage()) return;
      ++pages;
      c.page = pages;
      c.y = 1;
    }
    c.newLine();
    c.write(text, Ink::Secondary, style);
  };
  c.separator('-', 960 / c.size(), Ink::Secondary);
  line("");
  if (edition == db::Edition::Full && !footnotes.references.empty()) {
    line("REFERENCES");
    line("");
    ExperimentRecord reference;
    // References are printed in the order they were noted, and unreadable ones are passed over.
    // The authors and the journal follow the short reference on its line.
    for (const std::int32_t record : footnotes.references) {
      if (!reader.readReference(record, reference)) continue;
      const auto parts = display::referenceLineParts(reference);
      line(parts.shortReference);
      c.write(parts.authors, Ink::Secondary);
      c.write(parts.journal, Ink::Secondary, Style::Italic);
    }
    line("");
  }
  const auto notes = display::explanatoryNotes(footnotes);
  if (!notes.empty()) {
    for (const auto& note : notes) line(note);
    line("");
    c.separator('-', 960 / c.size(), Ink::Secondary);
  }
  line("");
  line("END   " + headers.first, Style::Bold);
  line(headers.second, Style::Bold);
  // The count includes the pages used by the closing sections.
  return pages;
}

}  // namespace talvex::render

namespace talvex::render {

// Position 1, or a previous entry that cannot be read, gives a default Tracking.
Tracking trackingBefore(db::Database& database, const match::ExperimentList& list, int position) {
  Tracking t;
  ExperimentRecord before;
  if (position > 1 && display::readExperiment(database, list.entry(position - 1), before)) {
    t.lastLigand = before.ligandRecord;
    t.lastMetal = before.metalNumber;
    t.lastShortReference = shortReference(before);
  }
  return t;
}

namespace {

// The buffer holds size × ratio physical pixels, while the device pixel ratio keeps its logical
// size at `size`.
QImage aquaImage(QSize size, qreal ratio) {
  QImage image(size * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(RecordCanvas::background());
  return image;
}

}  // namespace

FullRecordPictures renderFullRecord(const ExperimentRecord& e, const Tracking& tracking, db::Edition edition,
                                    RecordForm form, const PictureSizes& sizes, const CanvasFont& font) {
  FullRecordPictures pictures;
  pictures.ligandMetal = aquaImage(sizes.ligandMetal, sizes.devicePixelRatio);
  pictures.data = aquaImage(sizes.data, sizes.devicePixelRatio);
  pictures.comments = aquaImage(sizes.comments, sizes.devicePixelRatio);
  QPainter lm(&pictures.ligandMetal), data(&pictures.data), comments(&pictures.comments);
  for (QPainter* p : {&lm, &data, &comments}) p->setRenderHint(QPainter::TextAntialiasing);
  RecordCanvas lmCanvas(&lm, false, font), dataCanvas(&data, false, font), commentsCanvas(&comments, false, font);
  pictures.texts = drawFullRecord(lmCanvas, dataCanvas, commentsCanvas, e, tracking, edition, form);
  return pictures;
}

QImage renderCondensedPage(db::Database& database, const match::ExperimentList& list, int first, int width,
                           qreal devicePixelRatio, const CanvasFont& font, CondensedBands& bands, CondensedPage& page) {
  // A measuring pass finds the page's height, then the page is drawn.
  const CondensedExperiments experiments = readCondensedPage(database, list, first);
  // With no painter, this canvas draws nothing, but y follows the layout, giving the page height.
  RecordCanvas measure(nullptr, false, font);
  page = drawCondensedPage(measure, experiments, bands);
  // The height is at least 1 pixel. The second pass overwrites `page` and the bands with the same
  // layout.
  QImage image = aquaImage(QSize(width, std::max(page.finalY, 1)), devicePixelRatio);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing);
  RecordCanvas canvas(&p, false, font);
  page = drawCondensedPage(canvas, experiments, bands);
  return image;
}

}  // namespace talvex::render
