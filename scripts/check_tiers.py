#!/usr/bin/env python3
"""Fails when a lower tier includes a higher one (the drawing is in STYLE.md).

Every C++ file of the tree belongs to a module by its folder. Every include,
with a folder in its path or without, is resolved to the file it names the
way the compiler finds it: beside the including file, then in each folder a
target exposes (`target_include_directories` of every CMakeLists.txt). A
module may include only itself and the modules listed for it below; a
module's tests may also use the test support of the tiers below. Engines and
the query program's logic include no Qt; drawing includes no Qt Widgets.
Inside a module split into folders (the query program's windows) a folder may
include only itself and the folders listed for it in SUBFOLDERS.

    check_tiers.py                 checks the tree
    check_tiers.py --root DIR      checks another tree laid out the same way
"""
import argparse
import pathlib
import posixpath
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# folder or file -> module, most specific first
FOLDERS = [
    ("textkit/", "textkit"),
    ("platform/include/platform/QtDialogs.h", "desktop"),
    ("platform/include/platform/Desktop.h", "desktop"),
    ("platform/include/platform/Controls.h", "desktop"),
    ("platform/include/platform/GrabTool.h", "desktop"),
    ("platform/include/platform/HelpWindow.h", "desktop"),
    ("platform/include/platform/FileDialogs.h", "desktop"),
    ("platform/src/", "desktop"),
    ("platform/testing/", "desktop"),
    ("platform/tests/", "desktop"),
    ("platform/", "dialogs"),
    ("xbase/", "xbase"),
    ("chemcore/", "chemcore"),
    ("chemformats/", "chemformats"),
    ("pdftext/", "pdftext"),
    ("chemdraw/", "chemdraw"),
    ("corrections/plot/", "corrections_plot"),
    ("corrections/", "corrections"),
    ("equivane/engine/", "equivane_engine"),
    ("equivane/plot/", "equivane_plot"),
    ("equivane/ui/", "equivane_ui"),
    ("molvane/model/", "molvane_model"),
    ("molvane/ui/", "molvane_ui"),
    ("talvex/db/", "talvex_db"),
    ("talvex/demodb/", "talvex_demodb"),
    ("talvex/session/", "talvex_session"),
    ("talvex/spec/", "talvex_spec"),
    ("talvex/match/", "talvex_match"),
    ("talvex/display/", "talvex_display"),
    ("talvex/browse/", "talvex_browse"),
    ("talvex/calc/", "talvex_calc"),
    ("talvex/importer/", "talvex_importer"),
    ("talvex/render/", "talvex_render"),
    ("talvex/ui/", "talvex_ui"),
    ("cli/", "cli"),
    ("bench/", "tools"),
    ("fuzz/", "tools"),
]

ENGINES = {"textkit", "dialogs", "xbase", "chemcore", "equivane_engine", "molvane_model", "corrections"}
# The one library over RDKit and the InChI library: no Qt either.
ADAPTERS = {"chemformats", "pdftext"}
LOGIC = {"talvex_db", "talvex_demodb", "talvex_session", "talvex_spec", "talvex_match", "talvex_display",
         "talvex_calc", "talvex_browse", "talvex_importer"}
# Drawing: QtCore and QtGui (and Qt Charts for the speciation graphs), never Qt Widgets' windows.
GUI_LOGIC = {"chemdraw", "talvex_render", "equivane_plot", "corrections_plot"}
WIDGETS = re.compile(r"(QtWidgets|QApplication|QWidget|QMainWindow|QDialog|QLabel|QPushButton|QScrollBar|QPrintDialog|QMessageBox)\b")

ALLOWED = {
    "textkit": set(),
    "dialogs": set(),
    "xbase": {"textkit"},
    "chemcore": {"textkit"},
    "equivane_engine": {"textkit"},
    # The constant corrections, for the query program, the speciation program and orvale alike.
    "corrections": {"textkit", "dialogs"},
    "molvane_model": {"textkit", "chemcore"},
    "chemformats": {"textkit", "chemcore"},
    # The one library over poppler: words of printed PDF pages at their columns.
    "pdftext": {"textkit"},
    "talvex_db": {"textkit", "dialogs", "xbase", "chemcore"},
    "talvex_demodb": {"textkit", "xbase", "chemcore", "talvex_db", "talvex_spec"},
    "talvex_session": {"textkit", "dialogs", "xbase", "chemcore", "talvex_db"},
    "talvex_spec": {"textkit", "dialogs", "xbase", "chemcore", "chemformats", "talvex_db"},
    "talvex_match": {"textkit", "dialogs", "xbase", "chemcore", "chemformats", "talvex_db", "talvex_session",
                     "talvex_spec"},
    "talvex_display": {"textkit", "dialogs", "xbase", "chemcore", "chemformats", "corrections", "talvex_db",
                       "talvex_session",
                       "talvex_spec", "talvex_match"},
    "desktop": {"dialogs"},
    "chemdraw": {"textkit", "chemcore"},
    "equivane_plot": {"textkit", "equivane_engine"},
    "corrections_plot": {"corrections"},
}
ALLOWED["talvex_calc"] = ALLOWED["talvex_display"] | {"talvex_display"}
ALLOWED["talvex_render"] = ALLOWED["talvex_display"] | {"talvex_display", "chemdraw"}
ALLOWED["talvex_browse"] = ALLOWED["talvex_display"] | {"talvex_display"}
# Importing exports: reads them (through pdftext for PDFs) and writes the tables with the database writer.
ALLOWED["talvex_importer"] = ALLOWED["talvex_display"] | {"talvex_display", "talvex_demodb", "pdftext"}
# The speciation program knows nothing of the query program: they meet only
# through the hand-off block.
ALLOWED["equivane_ui"] = {"textkit", "dialogs", "desktop", "corrections", "corrections_plot", "equivane_engine",
                          "equivane_plot"}
# The structure editor draws with the molecule painter and meets the query
# program only through molfile text.
ALLOWED["molvane_ui"] = {"textkit", "dialogs", "desktop", "chemcore", "chemformats", "chemdraw", "molvane_model"}
# orvale runs the engines and the logic, and draws without windows.
ALLOWED["cli"] = ALLOWED["talvex_render"] | {"talvex_render", "talvex_calc", "talvex_demodb", "talvex_importer", "equivane_engine",
                                             "equivane_plot", "molvane_model", "talvex_browse"}
ALLOWED["talvex_ui"] = ALLOWED["cli"] - {"equivane_plot"} | {"desktop", "corrections_plot"}
ALLOWED["tools"] = ALLOWED["talvex_ui"] | {"talvex_ui", "equivane_plot", "equivane_ui", "molvane_ui", "pdftext"}
# Tests may write their fixtures with the demo database writer.
TEST_EXTRA = {"talvex_demodb"}

# The folders of a module, each with the folders of the same module it may
# include. The query program's windows: the program makes the main window,
# the main window the feature windows; a feature window reaches the main
# window and the other features only through the kit's interfaces. Folders
# not listed (tests, tools) may include every folder.
FEATURES = ("pages", "structures", "displays", "calc")
SUBFOLDERS = {
    "talvex/ui/": {
        "program": {"main", *FEATURES, "kit"},
        "main": {*FEATURES, "kit"},
        **{feature: {"kit"} for feature in FEATURES},
        "kit": set(),
    },
}

INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')
INCLUDE_DIRS = re.compile(r"target_include_directories\(\s*\S+((?:\s+(?:PUBLIC|PRIVATE|INTERFACE|SYSTEM|BEFORE)"
                          r"(?:\s+[^\s()]+)*)+)\s*\)", re.S)


def module_of_file(rel):
    for prefix, module in FOLDERS:
        if rel.startswith(prefix):
            return module
    return None


def exposed_folders(root):
    """The folders, relative to `root`, that the targets expose to includes."""
    folders = []
    for cmake in sorted(root.rglob("CMakeLists.txt")):
        rel = cmake.parent.relative_to(root)
        if rel.parts and rel.parts[0].startswith("build"):
            continue
        for m in INCLUDE_DIRS.finditer(cmake.read_text(encoding="utf-8", errors="replace")):
            for word in m.group(1).split():
                if word in ("PUBLIC", "PRIVATE", "INTERFACE", "SYSTEM", "BEFORE"):
                    continue
                word = word.replace("${CMAKE_CURRENT_SOURCE_DIR}", str(cmake.parent))
                word = word.replace("${PROJECT_SOURCE_DIR}", str(root))
                if "$" in word:
                    continue
                folder = (cmake.parent / word).resolve()
                try:
                    folders.append(folder.relative_to(root.resolve()).as_posix())
                except ValueError:
                    continue
    return sorted(set(folders))


def sources(root, planted):
    """(path relative to root, text) of every C++ file, planted ones included."""
    for file in sorted(root.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        rel = file.relative_to(root).as_posix()
        if rel.startswith("build") or rel in planted:
            continue
        yield rel, file.read_text(encoding="utf-8", errors="replace")
    yield from planted.items()


def resolve_files(root, including, path, folders, planted):
    """The files (relative to root) `path` may name from `including`: beside it first, else every exposed folder's."""
    def exists(rel):
        return rel in planted or (root / rel).is_file()

    beside = posixpath.normpath((pathlib.PurePosixPath(including).parent / path).as_posix())
    if exists(beside):
        return {beside}
    return {posixpath.normpath(f"{folder}/{path}") for folder in folders if exists(posixpath.normpath(f"{folder}/{path}"))}


def resolve(root, including, path, folders, planted):
    """The modules of the files `path` may name from `including`."""
    return {module_of_file(f) for f in resolve_files(root, including, path, folders, planted)} - {None}


def subfolder_of(rel):
    """(module prefix, first folder below it) when `rel` lies in a module split into folders."""
    for prefix in SUBFOLDERS:
        if rel.startswith(prefix) and "/" in rel[len(prefix):]:
            return prefix, rel[len(prefix):].split("/", 1)[0]
    return None, None


def subfolder_problem(rel, files):
    """Why the folder of `rel` may not include any of `files` (same module), or None."""
    prefix, folder = subfolder_of(rel)
    if prefix is None or folder not in SUBFOLDERS[prefix]:
        return None
    allowed = SUBFOLDERS[prefix][folder] | {folder}
    named = set()
    for f in files:
        other_prefix, other = subfolder_of(f)
        if other_prefix != prefix:
            continue
        if other in allowed:
            return None
        named.add(other)
    if not named:
        return None
    return f"{prefix}{folder}/ may not include {', '.join(f'{prefix}{n}/' for n in sorted(named))}"


def check(root=ROOT, planted=None):
    """The tier problems of the tree at `root`, with `planted` files ({relative path: text}) added to it."""
    planted = planted or {}
    folders = exposed_folders(root)
    problems = []
    for rel, text in sources(root, planted):
        module = module_of_file(rel)
        if module is None:
            continue
        is_test = "/tests/" in rel or "/testing/" in rel
        allowed = ALLOWED[module] | {module} | (TEST_EXTRA if is_test else set())
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            bracket, path = m.groups()
            if bracket == "<":
                if (module in ENGINES or module in ADAPTERS or module in LOGIC) and re.match(r"Q[A-Za-z]|qt", path):
                    problems.append(f"{rel}:{number}: {module} includes Qt ({path})")
                if module in GUI_LOGIC and WIDGETS.match(path):
                    problems.append(f"{rel}:{number}: {module} includes Qt Widgets ({path})")
                continue
            files = resolve_files(root, rel, path, folders, planted)
            targets = {module_of_file(f) for f in files} - {None}
            # A name several modules expose is fine when one of them may be included.
            if targets and not targets & allowed:
                names = ", ".join(sorted(targets))
                problems.append(f"{rel}:{number}: {module} may not include {path} ({names})")
            elif (why := subfolder_problem(rel, files)) is not None:
                problems.append(f"{rel}:{number}: {why} ({path})")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", type=pathlib.Path, default=ROOT)
    args = parser.parse_args()
    problems = check(args.root.resolve())
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the tiers; see STYLE.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
