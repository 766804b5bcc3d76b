#!/usr/bin/env python3
"""Fails when a lower tier includes a higher one (the drawing is in STYLE.md).

Every C++ file of the tree belongs to a module by its folder; every quoted
include names a module by its path. A module may include only itself and the
modules listed for it below; a module's tests may also use the test support
of the tiers below. Engines and the query program's logic include no Qt.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# folder -> module, most specific first
FOLDERS = [
    ("textkit/", "textkit"),
    ("platform/include/platform/QtDialogs.h", "desktop"),
    ("platform/include/platform/Desktop.h", "desktop"),
    ("platform/src/", "desktop"),
    ("platform/", "dialogs"),
    ("xbase/", "xbase"),
    ("chemcore/", "chemcore"),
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
    ("talvex/render/", "talvex_render"),
    ("talvex/app/", "talvex_app"),
    ("cli/", "cli"),
    ("bench/", "tools"),
    ("fuzz/", "tools"),
]

# include path prefix -> module
INCLUDES = [
    ("textkit/", "textkit"),
    ("platform/QtDialogs.h", "desktop"),
    ("platform/Desktop.h", "desktop"),
    ("platform/", "dialogs"),
    ("xbase/", "xbase"),
    ("chemcore/", "chemcore"),
    ("equivane/plot/", "equivane_plot"),
    ("equivane/", "equivane_engine"),
    ("molvane/", "molvane_model"),
    ("talvex/db/", "talvex_db"),
    ("talvex/demodb/", "talvex_demodb"),
    ("talvex/session/", "talvex_session"),
    ("talvex/spec/", "talvex_spec"),
    ("talvex/match/", "talvex_match"),
    ("talvex/display/", "talvex_display"),
    ("talvex/browse/", "talvex_browse"),
    ("talvex/calc/", "talvex_calc"),
    ("talvex/render/", "talvex_render"),
]

ENGINES = {"textkit", "dialogs", "xbase", "chemcore", "equivane_engine", "molvane_model"}
LOGIC = {"talvex_db", "talvex_demodb", "talvex_session", "talvex_spec", "talvex_match", "talvex_display",
         "talvex_calc", "talvex_browse"}
# Drawing logic: QtCore and QtGui (the result graphs also Qt Charts), never Qt Widgets.
GUI_LOGIC = {"talvex_render", "equivane_plot"}
WIDGETS = re.compile(r"(QtWidgets|QApplication|QWidget|QMainWindow|QDialog|QLabel|QPushButton|QScrollBar|QPrintDialog|QMessageBox)\b")

ALLOWED = {
    "textkit": set(),
    "dialogs": set(),
    "xbase": {"textkit"},
    "chemcore": {"textkit"},
    "equivane_engine": {"textkit"},
    "molvane_model": {"textkit", "chemcore"},
    "talvex_db": {"textkit", "dialogs", "xbase", "chemcore"},
    "talvex_demodb": {"textkit", "xbase", "chemcore", "talvex_db"},
    "talvex_session": {"textkit", "dialogs", "xbase", "chemcore", "talvex_db"},
    "talvex_spec": {"textkit", "dialogs", "xbase", "chemcore", "talvex_db"},
    "talvex_match": {"textkit", "dialogs", "xbase", "chemcore", "talvex_db", "talvex_session", "talvex_spec"},
    "talvex_display": {"textkit", "dialogs", "xbase", "chemcore", "talvex_db", "talvex_session", "talvex_spec",
                       "talvex_match"},
    "desktop": {"dialogs"},
}
ALLOWED["talvex_calc"] = ALLOWED["talvex_display"] | {"talvex_display"}
ALLOWED["talvex_render"] = ALLOWED["talvex_display"] | {"talvex_display"}
ALLOWED["talvex_browse"] = ALLOWED["talvex_display"] | {"talvex_display"}
# The speciation program knows nothing of the query program: they meet only
# through the hand-off block.
ALLOWED["equivane_plot"] = {"textkit", "equivane_engine"}
ALLOWED["equivane_ui"] = {"textkit", "dialogs", "desktop", "equivane_engine", "equivane_plot"}
# The structure editor draws with the query program's molecule painter and
# meets the query program only through molfile text.
ALLOWED["molvane_ui"] = {"textkit", "dialogs", "desktop", "chemcore", "molvane_model", "talvex_render"}
ALLOWED["cli"] = ALLOWED["talvex_render"] | {"talvex_render", "talvex_calc", "talvex_demodb", "equivane_engine",
                                             "equivane_plot", "molvane_model", "talvex_browse"}
ALLOWED["talvex_app"] = ALLOWED["cli"] | {"desktop"}
ALLOWED["tools"] = ALLOWED["talvex_app"]
# Tests may write their fixtures with the demo database writer.
TEST_EXTRA = {"talvex_demodb"}


def module_of_file(rel):
    for prefix, module in FOLDERS:
        if rel.startswith(prefix):
            return module
    return None


def module_of_include(path):
    for prefix, module in INCLUDES:
        if path.startswith(prefix):
            return module
    return None


def main():
    problems = []
    for file in sorted(ROOT.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        rel = file.relative_to(ROOT).as_posix()
        if rel.startswith("build"):
            continue
        module = module_of_file(rel)
        if module is None:
            continue
        is_test = "/tests/" in rel or "/testing/" in rel
        allowed = ALLOWED[module] | {module} | (TEST_EXTRA if is_test else set())
        for number, line in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = re.match(r'\s*#\s*include\s*([<"])([^>"]+)[>"]', line)
            if not m:
                continue
            bracket, path = m.groups()
            if bracket == "<":
                if (module in ENGINES or module in LOGIC) and re.match(r"Q[A-Za-z]|qt", path):
                    problems.append(f"{rel}:{number}: {module} includes Qt ({path})")
                if module in GUI_LOGIC and WIDGETS.match(path):
                    problems.append(f"{rel}:{number}: {module} includes Qt Widgets ({path})")
                continue
            target = module_of_include(path)
            if target is not None and target not in allowed:
                problems.append(f"{rel}:{number}: {module} may not include {path} ({target})")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the tiers; see STYLE.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
