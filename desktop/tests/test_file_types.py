#!/usr/bin/env python3
"""The package's file types against the shared MIME database: in a MIME
folder of its own (a temporary XDG_DATA_HOME) holding the shared database's
packages and ours, update-mime-database must give our types the heaviest
glob of their patterns, so that a desktop that goes by the file name alone
opens a problem file in the speciation program and a list file in the query
program. Where xdg-mime and its helper are installed, they are asked too.

    test_file_types.py [SHARED_PACKAGES_FOLDER]   (default /usr/share/mime/packages)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[1]
SHARED = Path("/usr/share/mime/packages")
OURS = {"*.spc": "application/x-equivane-problem", "*.lst": "application/x-orvale-list"}
# Spana data files share .dat with other programs: ours below every other claim and the default 50.
SPANA = "application/x-spana-data"


def globs(mime):
    """pattern -> [(weight, type)] from a built MIME folder's globs2."""
    table = {}
    for line in (mime / "globs2").read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        weight, kind, pattern = line.split(":")[:3]
        table.setdefault(pattern, []).append((int(weight), kind))
    return table


class FileTypes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = Path(tempfile.mkdtemp(prefix="orvale-mime-"))
        cls.mime = cls.home / "mime"
        packages = cls.mime / "packages"
        packages.mkdir(parents=True)
        for shared in sorted(SHARED.glob("*.xml")):
            if shared.name != "orvale.xml":  # an installed copy of ours
                shutil.copy(shared, packages / shared.name)
        shutil.copy(SOURCE / "orvale-mime.xml", packages / "orvale.xml")
        subprocess.run(["update-mime-database", str(cls.mime)], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.home, ignore_errors=True)

    def test_our_globs_weigh_more_than_every_other_claim(self):
        table = globs(self.mime)
        for pattern, ours in OURS.items():
            claims = table.get(pattern, [])
            mine = [w for w, kind in claims if kind == ours]
            others = [(w, kind) for w, kind in claims if kind != ours]
            self.assertEqual(len(mine), 1, f"{pattern}: {claims}")
            for weight, kind in others:
                self.assertGreater(mine[0], weight, f"{pattern} is also {kind} at the same weight or more")

    def test_the_spana_type_never_takes_dat_from_another_claim(self):
        claims = globs(self.mime).get("*.dat", [])
        mine = [w for w, kind in claims if kind == SPANA]
        self.assertEqual(len(mine), 1, f"*.dat: {claims}")
        self.assertLess(mine[0], 50)
        for weight, kind in claims:
            if kind != SPANA:
                self.assertGreater(weight, mine[0], f"*.dat is also {kind}, weighing no more than ours")

    def test_the_speciation_program_is_offered_for_spana_files(self):
        entry = (SOURCE / "equivane.desktop").read_text()
        types = [line.split("=", 1)[1].split(";") for line in entry.splitlines() if line.startswith("MimeType=")]
        self.assertEqual(len(types), 1)
        self.assertIn(SPANA, types[0])
        # The package makes itself the default of nothing: no mimeapps list.
        self.assertEqual(list(SOURCE.rglob("*mimeapps.list")), [])

    def test_the_shared_database_claims_spc_too(self):
        # What made the weight necessary; when the shared database no longer
        # claims the pattern, the test above holds trivially.
        kinds = [kind for _, kind in globs(self.mime).get("*.spc", [])]
        if "application/x-pkcs7-certificates" not in kinds:
            self.skipTest("the shared MIME database here does not claim *.spc")
        self.assertIn(OURS["*.spc"], kinds)

    def test_xdg_mime_in_generic_mode(self):
        if not shutil.which("xdg-mime") or not shutil.which("mimetype"):
            self.skipTest("xdg-mime with its helper mimetype is not installed")
        folder = self.home / "files"
        folder.mkdir(exist_ok=True)
        env = {k: v for k, v in os.environ.items() if k not in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                                                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID")}
        env.update(XDG_DATA_HOME=str(self.home), XDG_DATA_DIRS=str(self.home))
        for name, expected in (("glycine.spc", OURS["*.spc"]), ("default.lst", OURS["*.lst"])):
            (folder / name).write_bytes(b"Glycine\r\n")
            out = subprocess.run(["xdg-mime", "query", "filetype", str(folder / name)], env=env,
                                 capture_output=True, text=True)
            self.assertEqual(out.stdout.strip(), expected, out.stderr)
        # A data file: nothing else claims *.dat here.
        (folder / "Copper(II).dat").write_bytes(b" 2, 7, 2, 0,   /SPANA (MEDUSA), t= 25, p= 1\r\nH+\r\n")
        out = subprocess.run(["xdg-mime", "query", "filetype", str(folder / "Copper(II).dat")], env=env,
                             capture_output=True, text=True)
        self.assertEqual(out.stdout.strip(), SPANA, out.stderr)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        SHARED = Path(sys.argv.pop(1))
    if not shutil.which("update-mime-database") or not SHARED.is_dir():
        print("update-mime-database or the shared MIME packages are not installed: skipped")
        sys.exit(0)
    unittest.main()
