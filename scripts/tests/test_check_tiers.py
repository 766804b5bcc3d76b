#!/usr/bin/env python3
"""The tier checker itself: the tree passes, and an include planted across the tiers, with a folder in its
path or without one, or from one folder of the query program's windows into a folder above it or beside
it, fails the check with the planted file named."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import check_tiers  # noqa: E402


class CheckTiers(unittest.TestCase):
    def test_the_tree_keeps_its_tiers(self):
        self.assertEqual(check_tiers.check(), [])

    def test_planted_upward_includes_fail(self):
        cases = [
            # (planted file, include line, the module the problem must name)
            ("talvex/match/src/Planted.cpp", '#include "main/Talvex1.h"', "talvex_ui"),
            ("talvex/spec/src/Planted.cpp", '#include "pages/TalvexLigands.h"', "talvex_ui"),
            ("molvane/ui/Planted.cpp", '#include "talvex/render/RecordPainter.h"', "talvex_render"),
            ("molvane/ui/Planted.cpp", '#include "talvex/db/Database.h"', "talvex_db"),
            ("cli/drawing/Planted.cpp", '#include "results/ResultsGraphWindow.h"', "equivane_ui"),
            ("cli/Planted.cpp", '#include "EditorPicture.h"', "molvane_ui"),
            ("equivane/ui/Planted.cpp", '#include "talvex/calc/Handoff.h"', "talvex_calc"),
            ("chemdraw/src/Planted.cpp", '#include "talvex/render/Thumbnail.h"', "talvex_render"),
            ("xbase/src/Planted.cpp", '#include "chemcore/Structure.h"', "chemcore"),
        ]
        for rel, line, module in cases:
            with self.subTest(rel=rel, line=line):
                problems = check_tiers.check(planted={rel: line + "\n"})
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(rel + ":1: "), problems[0])
                self.assertIn(f"({module})", problems[0])

    def test_window_folders_include_one_way(self):
        cases = [
            # (planted file, include line, the folder the problem must name)
            ("talvex/ui/pages/Planted.cpp", '#include "main/Talvex1.h"', "talvex/ui/main/"),
            ("talvex/ui/calc/Planted.cpp", '#include "pages/TalvexExpDet.h"', "talvex/ui/pages/"),
            ("talvex/ui/structures/Planted.cpp", '#include "program/TalvexProgram.h"', "talvex/ui/program/"),
            ("talvex/ui/displays/Planted.h", '#include "structures/LoadMol.h"', "talvex/ui/structures/"),
            ("talvex/ui/main/Planted.cpp", '#include "program/TitlePge.h"', "talvex/ui/program/"),
            ("talvex/ui/kit/Planted.h", '#include "displays/FullDisplay.h"', "talvex/ui/displays/"),
            ("talvex/ui/kit/Planted.h", '#include "../pages/BrowsePage.h"', "talvex/ui/pages/"),
        ]
        for rel, line, folder in cases:
            with self.subTest(rel=rel, line=line):
                problems = check_tiers.check(planted={rel: line + "\n"})
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(rel + ":1: "), problems[0])
                self.assertIn(f"may not include {folder}", problems[0])

    def test_qt_where_it_may_not_be(self):
        cases = [
            ("xbase/src/Planted.cpp", "#include <QString>", "includes Qt"),
            ("talvex/match/src/Planted.cpp", "#include <QtCore>", "includes Qt"),
            ("chemdraw/src/Planted.cpp", "#include <QWidget>", "includes Qt Widgets"),
            ("talvex/render/src/Planted.cpp", "#include <QApplication>", "includes Qt Widgets"),
        ]
        for rel, line, text in cases:
            with self.subTest(rel=rel, line=line):
                problems = check_tiers.check(planted={rel: line + "\n"})
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(text, problems[0])

    def test_allowed_includes_pass(self):
        for rel, line in [("talvex/ui/pages/Planted.cpp", '#include "kit/MainLink.h"'),
                          ("talvex/ui/pages/Planted.cpp", '#include "TalvexExpDet.h"'),
                          ("talvex/ui/main/Planted.cpp", '#include "pages/TalvexLigands.h"'),
                          ("talvex/ui/program/Planted.cpp", '#include "main/Talvex1.h"'),
                          ("talvex/ui/tests/Planted.cpp", '#include "program/TalvexProgram.h"'),
                          ("molvane/ui/Planted.cpp", '#include "chemdraw/MoleculePainter.h"'),
                          ("talvex/match/src/Planted.cpp", '#include "talvex/spec/Specifications.h"'),
                          ("xbase/src/Planted.cpp", '#include "NoSuchHeader.h"')]:
            with self.subTest(rel=rel, line=line):
                self.assertEqual(check_tiers.check(planted={rel: line + "\n"}), [])


if __name__ == "__main__":
    unittest.main()
