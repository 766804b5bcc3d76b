#!/usr/bin/python3
"""Check the help files: required topic anchors present, no anchor id used twice,
every topic the programs' code opens present in the help file it opens, and
every command of the orvale tool described in the query program's help. The
query program's two pages are made afresh from their source for the check.

    check_help.py [FOLDER]

With FOLDER (the build tree's help folder, which the programs open), every
page and the style sheet must also be there as the sources make them."""
import re
import sys
from html.parser import HTMLParser
from pathlib import Path

import make_query_help

QUERY_PAGES = {"full": "OrvaleQuery.html", "mini": "Talvex.html"}

REQUIRED = {
    "OrvaleQuery.html": ["Contents", "Overview_of_Orvale", "Getting_started", "Metal_Comparison",
                         "Sub_structure_Searching", "Specifying_Ligands", "Specifying_Metals",
                         "Specifying_References", "Experimental_Details", "Experiment_List",
                         "Stored_Values", "Codes_and_Flags", "Displays", "Browsing",
                         "Printing_and_Export", "List_Files", "Ionic_Strength_Corrections",
                         "Temperature_Corrections", "Speciation_Hand_off", "Command_Line_Tool"],
    "Talvex.html": ["Contents", "Overview_of_Mini_Orvale", "Getting_started", "Metal_Comparison",
                    "Sub_structure_Searching", "Specifying_Ligands", "Specifying_Metals",
                    "Experimental_Details", "Experiment_List", "Stored_Values", "Displays",
                    "Browsing", "Printing_and_Export", "List_Files", "Ionic_Strength_Corrections",
                    "Temperature_Corrections", "Speciation_Hand_off"],
    "Equivane.html": ["Contents", "Getting_started", "Reactants_and_Constants", "Calculation_Modes", "Results",
                      "Graphs", "Files", "Command_line"],
    "Molvane.html": ["Contents", "Drawing", "Templates", "Changing", "Files", "Searching", "Keys"],
    "Backgnd.html": ["Contents", "Formation_Constants", "Stepwise_and_Overall", "Protonation_Constants",
                     "Concentration_and_Activity", "Ionic_Strength", "Medium_Effects", "Temperature",
                     "Irving_Williams", "Chelate_Effect"],
}


class Anchors(HTMLParser):
    def __init__(self):
        super().__init__()
        self.ids, self.links = [], []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if a.get("id"):
            self.ids.append(a["id"])
        if tag == "a" and (a.get("href") or "").startswith("#"):
            self.links.append(a["href"][1:])


def opened_topics(root):
    """The help topics the code opens: (topic, help files it may be opened in)."""
    query = ["OrvaleQuery.html", "Talvex.html"]
    found = []
    for source in list(root.glob("talvex/**/*.cpp")) + list(root.glob("talvex/**/*.h")):
        text = source.read_text(encoding="utf-8", errors="replace")
        for m in re.finditer(r'k\w*HelpTopic\s*=\s*"(\w+)"', text):
            found.append((m.group(1), query, source.name))
        for m in re.finditer(r'openHelp\([^;]*?QStringLiteral\("(\w+)"\)', text):
            found.append((m.group(1), query, source.name))
        for m in re.finditer(r'OverviewTopic\s*=[^;]*?"(\w+)"\s*:\s*"(\w+)"', text):
            found.append((m.group(1), ["OrvaleQuery.html"], source.name))
            found.append((m.group(2), ["Talvex.html"], source.name))
    return found


def orvale_commands(root):
    text = (root / "cli" / "main.cpp").read_text(encoding="utf-8")
    return sorted(set(re.findall(r'command == "([a-z]+)"', text)) - {"help"})


def help_pages(here):
    """Each page's text by name, the query program's made from their source."""
    source = here / "QueryHelp.html.in"
    made = make_query_help.make_pages(source.read_text(encoding="utf-8"), source.name)
    pages = {name: made[edition] for edition, name in QUERY_PAGES.items()}
    for name in list(REQUIRED) + ["help.css"]:
        if name not in pages:
            pages[name] = (here / name).read_text(encoding="utf-8")
    return pages


def built_folder_problems(folder, pages):
    problems = []
    for name, text in pages.items():
        built = folder / name
        if not built.is_file():
            problems.append(f"{built}: missing")
        elif built.read_text(encoding="utf-8") != text:
            problems.append(f"{built}: not as its source makes it")
    return problems


def main(arguments):
    here = Path(__file__).resolve().parent
    root = here.parent
    try:
        pages = help_pages(here)
    except make_query_help.MarkerError as e:
        print(e)
        return 1
    errors = built_folder_problems(Path(arguments[0]), pages) if arguments else []
    ids_of = {}
    for name, required in REQUIRED.items():
        p = Anchors()
        p.feed(pages[name])
        p.close()
        seen = set()
        for i in p.ids:
            if i in seen:
                errors.append(f"{name}: anchor '{i}' repeats")
            seen.add(i)
        errors += [f"{name}: anchor '{r}' missing" for r in required if r not in seen]
        errors += [f"{name}: link to missing anchor '#{l}'" for l in p.links if l not in seen]
        ids_of[name] = seen
    topics = opened_topics(root)
    if not topics:
        errors.append("no help topics found in the code (the search patterns need updating)")
    for topic, files, source in topics:
        for f in files:
            if topic not in ids_of.get(f, set()):
                errors.append(f"{f}: topic '{topic}' opened by {source} missing")
    # The command-line tool: every command has a line in the query program's help.
    section = pages["OrvaleQuery.html"].split('id="Command_Line_Tool"')
    if len(section) < 2:
        errors.append("OrvaleQuery.html: section 'Command_Line_Tool' missing")
    else:
        described = section[1].split("<h2")[0]
        errors += [f"OrvaleQuery.html: orvale command '{c}' not described" for c in orvale_commands(root)
                   if f"orvale {c}" not in described]
    for e in errors:
        print(e)
    print("help files OK" if not errors else f"{len(errors)} problem(s)")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
