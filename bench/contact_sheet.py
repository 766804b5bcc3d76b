"""A contact sheet of demo ligands drawn twice: by the molecule painter
("orvale mol draw", the structure viewer's rules) and by RDKit's
MolDraw2DCairo, side by side in one PNG, for looking at the drawings.

    /usr/bin/python3 bench/contact_sheet.py [--orvale build/cli/orvale]
        [--sdf data/demo/ligands.sdf] [--count 24] [--out /tmp/contact_sheet.png]

Needs python3-rdkit and ImageMagick's montage.
"""
import argparse
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from rdkit import Chem, RDLogger
from rdkit.Chem.Draw import rdMolDraw2D

ROOT = Path(__file__).resolve().parent.parent
WIDTH, HEIGHT = 300, 225


def label_font():
    """montage's default font may be missing: name a file fontconfig finds."""
    fc = shutil.which("fc-match")
    if fc:
        found = subprocess.run([fc, "-f", "%{file}", "DejaVu Sans"], capture_output=True, text=True).stdout.strip()
        if found:
            return ["-font", found]
    return []


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--orvale", default=str(ROOT / "build" / "cli" / "orvale"))
    parser.add_argument("--sdf", default=str(ROOT / "data" / "demo" / "ligands.sdf"))
    parser.add_argument("--count", type=int, default=24)
    parser.add_argument("--out", default="/tmp/contact_sheet.png")
    args = parser.parse_args()
    montage = shutil.which("montage")
    if not montage:
        sys.exit("ImageMagick's montage is needed")
    RDLogger.DisableLog("rdApp.*")

    supplier = Chem.SDMolSupplier(args.sdf, sanitize=True, removeHs=False)
    tiles = []
    with tempfile.TemporaryDirectory(prefix="orvale-contact-") as tmp:
        for record, mol in enumerate(supplier, start=1):
            if record > args.count:
                break
            name = mol.GetProp("_Name") if mol is not None and mol.HasProp("_Name") else f"record {record}"
            ours = Path(tmp) / f"{record:03d}-ours.png"
            theirs = Path(tmp) / f"{record:03d}-rdkit.png"
            run = subprocess.run(
                [args.orvale, "mol", "draw", args.sdf, "--record", str(record), "--size", f"{WIDTH}x{HEIGHT}",
                 "--png", str(ours)],
                capture_output=True, text=True)
            if run.returncode != 0:
                print(f"{name}: orvale failed: {run.stdout}{run.stderr}", file=sys.stderr)
                continue
            if mol is None:
                print(f"{name}: RDKit cannot read it", file=sys.stderr)
                continue
            drawer = rdMolDraw2D.MolDraw2DCairo(WIDTH, HEIGHT)
            drawer.DrawMolecule(mol)
            drawer.FinishDrawing()
            drawer.WriteDrawingText(str(theirs))
            tiles += ["-label", f"{record} {name}: orvale", str(ours), "-label", f"{record} {name}: RDKit", str(theirs)]
        if not tiles:
            sys.exit("nothing drawn")
        subprocess.run([montage, *tiles, "-tile", "6x", "-geometry", "+6+6", *label_font(), "-pointsize", "14", args.out],
                       check=True)
    print(f"{len(tiles) // 6} ligands in {args.out}")


if __name__ == "__main__":
    main()
