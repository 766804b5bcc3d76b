// "orvale COMMAND --json": every document is read back by Python's json module
// (strict: UTF-8, no NaN, nothing after the document) and checked against the
// values the text form shows; "orvale help COMMAND" is "orvale COMMAND --help";
// the exit statuses follow one rule. The writer's escaping is tested on its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Json.h"
#include "OrvaleRunner.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;

// ---- the writer ----

TEST(JsonWriter, QuotesTextsAsRfc8259Strings) {
  // Each row pairs raw input bytes with the exact JSON string expected. Literals are split as
  // "25\xC2\xB0" "C" because a hex escape would otherwise swallow the following hex digit C. The
  // NUL row is built with an explicit length of 5 because a plain char pointer would stop at the
  // NUL.
  struct Case {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"", "\"\""},
      {"plain text", "\"plain text\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir\\", "\"C:\\\\dir\\\\\""},
      {"a\nb\r\nc\td", "\"a\\nb\\r\\nc\\td\""},
      {"\b\f", "\"\\b\\f\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x01\x1f", "\"\\u0001\\u001f\""},
      {"\x7f/", "\"\x7f/\""},  // DEL and the solidus need no escape
      // UTF-8 is kept byte for byte: two-, three- and four-byte sequences.
      {"25\xC2\xB0"
       "C",
       "\"25\xC2\xB0"
       "C\""},
      {"\xE2\x82\xAC 5", "\"\xE2\x82\xAC 5\""},
      {"\xF0\x9F\xA7\xAA", "\"\xF0\x9F\xA7\xAA\""},
      // Bytes that are not UTF-8 are the tables' Windows-1252: degree sign,
      // euro sign, a-umlaut; the five bytes it leaves undefined become U+FFFD.
      {"25\xB0"
       "C",
       "\"25\xC2\xB0"
       "C\""},
      {"\x80", "\"\xE2\x82\xAC\""},
      {"G\xE4rtner", "\"G\xC3\xA4rtner\""},
      {"\x81", "\"\xEF\xBF\xBD\""},
      // A lead byte without its continuation, an overlong form and an
      // encoded surrogate are not UTF-8 either.
      {"\xC3"
       "A",
       "\"\xC3\x83"
       "A\""},
      {"\xC0\xAF", "\"\xC3\x80\xC2\xAF\""},
      {"\xED\xA0\x80", "\"\xC3\xAD\xC2\xA0\xE2\x82\xAC\""},
  };
  // Streaming c.text after the expectation puts the offending input into the failure message, so a
  // failing row identifies itself.
  for (const Case& c : cases) EXPECT_EQ(orvale::json::quoted(c.text), c.quoted) << c.text;
}

TEST(JsonWriter, NumbersAndPlainNumberTexts) {
  // A whole-valued double is written without a decimal point, so 25 comes out as "25" and not
  // "25.0".
  EXPECT_EQ(orvale::json::number(9.78), "9.78");
  EXPECT_EQ(orvale::json::number(-0.5), "-0.5");
  EXPECT_EQ(orvale::json::number(25), "25");
  // Negative zero is written as "0", and infinity as null, because JSON has no signed zero or
  // infinity literal that Python's strict reader would accept.
  EXPECT_EQ(orvale::json::number(-0.0), "0");
  EXPECT_EQ(orvale::json::number(1.0 / 0.0), "null");
  // plainNumber accepts surrounding blanks, a leading + or -, a missing integer or fraction part,
  // and an exponent with digits. It rejects empty text, a lone sign or point, trailing text such
  // as "?", the words inf and nan, a decimal comma, a doubled sign, and an exponent without
  // digits.
  struct Case {
    const char* text;
    bool number;
    double value;
  } cases[] = {
      {"9.78", true, 9.78}, {" -.5 ", true, -0.5}, {"+3", true, 3},   {"1e-3", true, 0.001}, {"25.", true, 25},
      {"", false, 0},       {"-", false, 0},       {".", false, 0},   {"ca. 7", false, 0},   {"7.5?", false, 0},
      {"inf", false, 0},    {"nan", false, 0},     {"1,5", false, 0}, {"++1", false, 0},     {"1e", false, 0},
  };
  for (const Case& c : cases) {
    const auto v = orvale::json::plainNumber(c.text);
    EXPECT_EQ(v.has_value(), c.number) << c.text;
    // The value is compared only when both sides say "number"; a mismatch in has_value is already
    // reported on the line above. EXPECT_DOUBLE_EQ allows a few ULPs, so "1e-3" may equal 0.001.
    if (v && c.number) {
      EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
  }
}

TEST(JsonWriter, PutsTheSeparators) {
  orvale::json::Writer w;
  // Calls chain, and the writer places the commas itself: between the array's five elements and
  // between key/value pairs, never before the first.
  w.beginObject().key("a").beginArray().integer(1).real(2.5).text("x").null().boolean(false).endArray();
  w.key("b").beginObject().endObject().key("c").beginArray().endArray();
  // numberOrText turns " 7.0 " into the bare number 7 (trimmed, then formatted like number()),
  // empty text into null, and text that is not a plain number into a quoted string.
  w.key("d").numberOrText(" 7.0 ").key("e").numberOrText("").key("f").numberOrText("ca. 7");
  w.key("g").beginArray().beginObject().key("h").integer(-3).endObject().beginObject().endObject().endArray();
  w.endObject();
  // The document ends with exactly one line break, which the Python check in JsonOutput requires
  // of every command's output.
  EXPECT_EQ(w.document(),
            "{\"a\":[1,2.5,\"x\",null,false],\"b\":{},\"c\":[],\"d\":7,\"e\":null,\"f\":\"ca. 7\","
            "\"g\":[{\"h\":-3},{}]}\n");
}

TEST(JsonWriter, ReadsCsvRows) {
  using Rows = std::vector<std::vector<std::string>>;
  // Quoted cells may hold commas, and a doubled quote inside them stands for one quote. The row
  // ",\r\n" yields two empty cells, while the final "\r\n" ends the last row without adding an
  // empty one.
  EXPECT_EQ(orvale::json::csvRows("a,b\r\n1,\"x, \"\"y\"\"\"\r\n,\r\n"),
            (Rows{{"a", "b"}, {"1", "x, \"y\""}, {"", ""}}));
  // A CRLF inside quotes stays part of the cell instead of ending the row.
  EXPECT_EQ(orvale::json::csvRows("a\r\n\"two\r\nlines\"\r\n"), (Rows{{"a"}, {"two\r\nlines"}}));
}

// ---- the commands ----

class JsonOutput : public ::testing::Test {
 protected:
  // The directory is named after the process id so concurrent runs don't share it. remove_all
  // clears anything left by an earlier run with the same pid. An ASSERT failure here stops the
  // whole suite's setup.
  static void SetUpTestSuite() {
    start_ = fs::temp_directory_path() / ("orvale-json-" + std::to_string(::getpid()));
    fs::remove_all(start_);
    ASSERT_EQ(orvale("makedb --tiny " + start_.string()).status, 0);
    // Binary mode keeps the CRLF line ends byte for byte.
    std::ofstream(start_ / "acid.spc", std::ios::binary) << "acid\r\n2\r\nL\r\n1\r\n1\r\n7.0, 1, 1\r\n0\r\n";
    // One chlorine atom: in none of the demo ligands.
    std::ofstream(start_ / "chlorine.mol", std::ios::binary)
        << "chlorine\n  hand-written\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
           "    0.0000    0.0000    0.0000 Cl  0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n";
  }
  static void TearDownTestSuite() { fs::remove_all(start_); }
  // The leading and trailing blanks let db() sit between a command name and further options
  // without extra spacing.
  static std::string db() { return " --db " + start_.string() + " "; }
  static std::string file(const std::string& name) { return (start_ / name).string(); }

  // Runs the Python script with the JSON document and the text output in `d`
  // and `t`; returns what it printed (or its error).
  static std::string python(const std::string& json, const std::string& text, const std::string& expression) {
    // Both outputs go to files so Python reads the exact bytes rather than shell-quoted arguments.
    std::ofstream(start_ / "doc.json", std::ios::binary) << json;
    std::ofstream(start_ / "doc.txt", std::ios::binary) << text;
    // The script enforces the strict reading the test depends on. decode('utf-8') raises on
    // invalid UTF-8. parse_constant refuses NaN and Infinity, which json.loads would otherwise
    // accept. json.loads raises on anything after the document. The text is read with newline=''
    // so expressions can look for '\r\n'. The expression is spliced into print(...), so "a, b"
    // prints two values separated by a space.
    const std::string script =
        "import json,sys\n"
        "raw=open(sys.argv[1],'rb').read()\n"
        // One document on one line, ended by one line break.
        "assert raw.endswith(b'\\n') and raw.count(b'\\n')==1, 'not one line'\n"
        "def refuse(c): raise ValueError('not JSON: '+c)\n"
        "d=json.loads(raw.decode('utf-8'),parse_constant=refuse)\n"
        "t=open(sys.argv[2],encoding='utf-8',newline='').read()\n"
        "print(" +
        expression + ")\n";
    std::ofstream(start_ / "check.py") << script;
    // 2>&1 sends a failed assertion or a Python traceback into the returned string, where it
    // appears in the test's mismatch message.
    const std::string command =
        "python3 " + file("check.py") + " " + file("doc.json") + " " + file("doc.txt") + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "popen failed";
    std::string out;
    char buffer[4096];
    // The loop reads until fread returns 0, so output of any length is collected whole.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
    // Only print's final line break is dropped, so expected strings are written without it.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // Shared by every test of the suite; set in SetUpTestSuite and removed in TearDownTestSuite.
  static fs::path start_;
};
fs::path JsonOutput::start_;

// Each case runs the command with --json and without, and evaluates a Python
// expression over the document `d` and the text output `t`.
TEST_F(JsonOutput, DocumentsHoldWhatTheTextShows) {
  const std::string ethanol = std::string(ORVALE_SOURCE_DIR) + "/chemcore/tests/data/ethanol.mol";
  // The SD library created here is what the "library list" case reads. The later case expects a
  // single entry named Ethanol, so this add must succeed first.
  ASSERT_EQ(orvale("library add " + file("own.sdf") + " " + ethanol + " --name Ethanol").status, 0);
  struct Case {
    std::string command;
    std::string expression;
    std::string expected;
  } cases[] = {
      // The record numbers after the summary's blank line, and the summary itself.
      {"match" + db() + "--ligand 1 --metal 0,1",
       "d['experiments']==[int(x) for x in t.split('\\n\\n')[-1].split()], d['experiments'][:3], "
       "t.startswith(d['summary']), d['summary'].startswith('Current specifications are :\\n Ligand : Gly\\n')",
       "True [1, 2, 3] True True"},
      {"list save" + db() + "--ligand 1 --metal 14 --out " + file("gly-mn.lst") + " --user T --date D",
       "d['experiments'], [int(x) for x in t.split('\\n')[-3:-1]]", "[28, 29] [28, 29]"},
      {"list sort" + db() + file("gly-mn.lst") + " --order k1",
       "d['experiments'], d['summary'].startswith('Experiment list contains 2 experiments')", "[29, 28] True"},
      {"ligands" + db() + "--name glycine --method start",
       "[(l['record'], l['line'].split()[2]) for l in d['ligands']], t.split('\\n')[-2]==d['ligands'][0]['line']",
       "[(1, 'Gly')] True"},
      {"metals" + db() + "--names Cu", "[(m['metal'], m['line'].strip()) for m in d['metals']], d['summary'] in t",
       "[(19, 'Cu+'), (20, 'Cu++')] True"},
      {"references" + db() + "--author martell",
       "sorted(r['record'] for r in d['references']), all(r['line'] in t for r in d['references'])", "[5, 15] True"},
      // Cells without their padding; the text's tab-separated cells hold the same.
      {"browse" + db() + "--table ligands --rows 2",
       "d['columns'][:3], d['rows'][0][:3], d['message'], "
       "[[c.strip() for c in l.split('\\t')] for l in t.split('\\n')[1:3]]==d['rows']",
       "['Empirical Formula', 'CAS Number', 'Short Name'] ['C2H5NO2', '56-40-6', 'Gly'] None True"},
      {"compare" + db() + "--metal Cu++ --metal Ni++ --ligand gly --output ratios --user T --date D",
       "len(d['results']), [d['results'][0][k] for k in ('ratio','reference','lg_k_metal1','lg_k_metal2',"
       "'formula','ligand')], d['header'][0], all(r['line']+'\\r\\n' in t for r in d['results'])",
       "4 [288.698, '1966CIa', 8.22, 5.76, 'C2H5NO2', '2-aminoethanoic acid; glycine'] Recorded for T True"},
      {"compare" + db() + "--metal Cu++ --metal Ni++ --output higher --user T --date D",
       "[r['reference'] for r in d['results']], d['results'][3]['lg_k_metal1'], 'ratio' in d['results'][0]",
       "[None, None, None, '1991KSa', None] 7.85 False"},
      {"correct ionic --lgk 8.22 --temp 25 --strength 0.1",
       "len(d['rows']), d['rows'][8], [r['line'] for r in d['rows']]==t.split('\\n')[:-1]",
       "15 {'ionic_strength_M': 0.1, 'lg_k': 8.22, 'line': '   0.10 M          8.22'} True"},
      {"correct temperature --lgk 5.00 --temp 25 --dh -20",
       "[(r['temperature_C'], r['lg_k']) for r in d['rows']], d['rows'][0]['line']==t.split('\\n')[0]",
       "[(-5, 5.39), (10, 5.19), (25, 5), (40, 4.83), (55, 4.68)] True"},
      // Half protonated at pH = lg K.
      {"speciate " + file("acid.spc") + " --mode ph --from 2 --to 12 --points 101 --ref 1 --table percent",
       "d['table'], d['columns'][0], len(d['rows']), d['rows'][50][0], '%.2f' % d['rows'][50][1], "
       "'%.2f' % d['rows'][50][d['columns'].index('AH')], d['rows'][50][-1]",
       "percent pH 101 7 50.00 50.00 converged"},
      {"mol info " + ethanol,
       "d['name'], d['atoms'], d['bonds'], d['molecular_weight'], [(e['symbol'], e['count']) for e in d['elements']],"
       " d['atom_list'][2], d['message']",
       "ethanol 3 2 46.0688 [('C', 2), ('H', 6), ('O', 1)] {'atom': 3, 'symbol': 'O', 'charge': 0, 'radical': False, "
       "'hydrogens': 1} "
       "None"},
      {"mol info 'N[C@@H](C)C(=O)O'",
       "d['smiles'], d['inchi'], d['inchikey'], d['identifiers_message'], ('inchikey: ' + d['inchikey']) in t",
       "C[C@H](N)C(=O)O InChI=1S/C3H7NO2/c1-2(4)3(5)6/h2H,4H2,1H3,(H,5,6)/t2-/m0/s1 QNAYBMKLOCPYGJ-REOHCLBHSA-N None "
       "True"},
      {"mol match " + ethanol + " " + ethanol, "d, t", "{'result': 'YES', 'match': True} YES\n"},
      {"mol search " + ethanol + " --db " + start_.string(),
       "len(d['hits']), d['hits'][0], d['searched'], t.split('\\n')[-2].startswith('6 of 6')",
       "6 {'record': 1, 'id': '1001', 'short_name': 'Gly'} 6 True"},
      {"library list " + file("own.sdf"), "d, t.split('\\t')[-1]",
       "{'entries': [{'position': 0, 'record': 1, 'first_line': 1, 'name': 'Ethanol'}], 'messages': []} Ethanol\n"},
  };
  // Each command runs twice, with and without --json; only the JSON run's status is checked.
  // Expected strings are Python's printed forms, e.g. the list [28, 29] or None.
  for (const Case& c : cases) {
    const Output json = orvale(c.command + " --json");
    const Output text = orvale(c.command);
    EXPECT_EQ(json.status, 0) << c.command;
    EXPECT_EQ(python(json.out, text.out, c.expression), c.expected) << c.command << "\n" << json.out;
  }
}

// The export's CSV columns are the keys; numbers are numbers, null where the
// experiment has none, and the texts are those of the CSV.
TEST_F(JsonOutput, ExportUsesTheCsvColumns) {
  const std::string list = "export" + db() + "--ligand 1 --metal 14";
  const Output json = orvale(list + " --json");
  // The same selection is exported as CSV to compare against.
  const Output csv = orvale(list + " --csv");
  ASSERT_EQ(json.status, 0);
  // list(e)==d['columns'] holds only if each experiment object has its keys in column order, since
  // Python dicts keep insertion order. Experiment 28, with an unknown temperature, shows None for
  // temperature_C but the text '?' for temperature.
  EXPECT_EQ(python(json.out, csv.out,
                   "[(e['position'], e['experiment'], e['ligand_short_name'], e['metal_ion'], e['year'], "
                   "e['temperature_C'], e['temperature'], e['ionic_strength_M'], e['log_K1']) for e in "
                   "d['experiments']], ','.join(d['columns'])==t.split('\\r\\n')[0], "
                   "all(list(e)==d['columns'] for e in d['experiments'])"),
            "[(1, 28, 'Gly', 'Mn++', 1953, None, '?', 0.1, 2.8), (2, 29, 'Gly', 'Mn++', 1948, 25, '25', None, 3.4)] "
            "True True");
}

TEST_F(JsonOutput, HelpCommandIsTheCommandsHelp) {
  const std::vector<std::string> commands = {
      "browse",   "compare",  "correct",    "correct ionic", "export",          "fit",        "handoff",
      "library",  "ligands",  "list",       "list save",     "makedb",          "match",      "metals",
      "mol",      "mol info", "mol search", "mol write",     "mol edit-script", "references", "speciate",
#ifdef ORVALE_DRAWING
      "mol draw", "print",    "show",
#endif
  };
  const std::vector<std::string> withJson = {"browse",  "compare",    "correct", "export", "fit",
                                             "library", "ligands",    "list",    "match",  "metals",
                                             "mol",     "references", "speciate"};
  for (const std::string& c : commands) {
    const Output help = orvale("help " + c);
    const Output option = orvale(c + " --help");
    EXPECT_EQ(help.status, 0) << c;
    EXPECT_EQ(option.status, 0) << c;
    EXPECT_EQ(help.out, option.out) << c;
    // rfind(prefix, 0)==0 is a starts-with test. c.substr(0, c.find(' ')) keeps the first word, so
    // "mol info" expects "usage: orvale mol". A name without a space yields npos and the whole
    // name is kept.
    EXPECT_EQ(help.out.rfind("usage: orvale " + c.substr(0, c.find(' ')), 0), 0u) << c << "\n" << help.out;
    EXPECT_NE(help.out.find("Exit status"), std::string::npos) << c;
    // Every usage speaks of --json: where it is taken, or that it is not.
    EXPECT_NE(help.out.find("--json"), std::string::npos) << c;
  }
  for (const std::string& c : withJson) EXPECT_NE(orvale("help " + c).out.find("--json]"), std::string::npos) << c;
  const Output all = orvale("help");
  EXPECT_EQ(all.status, 0);
  EXPECT_NE(all.out.find("Exit status: 0 success; 1 a result that says no"), std::string::npos) << all.out;
  // An unknown help topic is a usage error, status 2.
  EXPECT_EQ(orvale("help nonsense").status, 2);
}

// The statuses sort into 0 for success, 1 for a result that says no (nothing found, a missing or
// unreadable file, no match), and 2 for bad usage (unknown command or option, a missing argument,
// an out-of-range value, conflicting options).
TEST_F(JsonOutput, ExitStatus) {
  const std::string ethanol = std::string(ORVALE_SOURCE_DIR) + "/chemcore/tests/data/ethanol.mol";
  struct Case {
    std::string command;
    int status;
  } cases[] = {
      {"", 2},
      {"nonsense", 2},
      {"makedb --bogus " + file("other"), 2},
      {"makedb", 2},
      {"match" + db() + "--ligand 1 --metal 14", 0},
      {"match" + db() + "--ligand 1 --metal 37 --json", 1},  // gly has no Lu+++ experiment
      {"match" + db() + "--ligand 1 --bogus", 2},
      {"ligands" + db() + "--name zzzz --json", 1},
      {"ligands" + db() + "--method sideways", 2},
      {"metals" + db() + "--names Xq --json", 1},
      {"references" + db() + "--author nobodyxyz --json", 1},
      {"browse" + db() + "--table ligands --order formula --locate ZZ --rows 1 --json", 1},
      {"browse" + db() + "--table nothing", 2},
      {"compare" + db() + "--metal Cu++ --json", 2},
      {"correct ionic --lgk 8.22 --temp 25 --strength -0.1 --json", 2},
      {"export" + db() + "--ligand 1 --metal 14 --csv --json", 2},
      {"export" + db() + "--ligand 1 --metal 37 --json", 1},
      {"list load" + db() + file("missing.lst") + " --json", 1},
      {"speciate " + file("acid.spc") + " --mode ph --json", 2},
      {"speciate " + file("missing.spc") + " --mode ph --from 2 --to 12 --points 101 --ref 1 --json", 1},
      {"mol match " + file("chlorine.mol") + " " + ethanol + " --json", 1},
      {"mol search " + file("chlorine.mol") + " --db " + start_.string() + " --json", 1},
      {"mol info " + file("missing.mol") + " --json", 1},
      {"mol info", 2},
      {"mol", 2},
      {"library list " + file("missing.sdf") + " --json", 1},
      {"library shelve x", 2},
  };
  // The commands are run without reading their output here; only the status is compared.
  for (const Case& c : cases) EXPECT_EQ(orvale(c.command).status, c.status) << c.command;
  // A refused run prints no partial document.
  EXPECT_EQ(orvale("export" + db() + "--ligand 1 --metal 37 --json").out, "");
}

}  // namespace
