"""RDKit's 2-D drawing of the molfiles bench_molecule_draw writes, for
comparison with the molecule painter.

Each frame makes a MolDraw2DCairo of the picture's size, draws the molecule
and finishes the drawing (no PNG encoding), as the painter's frames clear an
image and draw into it. The molecules are read once. Best of five runs.

    /usr/bin/python3 bench/rdkit_draw.py FOLDER   (ligand100.mol, nickel.mol)
"""
import sys
import time
from pathlib import Path

from rdkit import Chem, RDLogger
from rdkit.Chem.Draw import rdMolDraw2D

# (file, picture width, height, what the painter's benchmark is called)
CASES = [
    ("ligand100.mol", 400, 300, "Ligand100MainView"),
    ("ligand100.mol", 120, 90, "Ligand100Thumbnail"),
    ("nickel.mol", 200, 200, "NickelComplex200"),
]


def read(path):
    mol = Chem.MolFromMolFile(str(path), sanitize=False, removeHs=False)
    if mol is None:
        sys.exit(f"{path}: RDKit cannot read it")
    mol.UpdatePropertyCache(strict=False)
    return mol


def frame_ms(mol, width, height, frames):
    best = float("inf")
    for _ in range(5):
        t0 = time.perf_counter()
        for _ in range(frames):
            drawer = rdMolDraw2D.MolDraw2DCairo(width, height)
            drawer.DrawMolecule(mol)
            drawer.FinishDrawing()
        best = min(best, (time.perf_counter() - t0) / frames)
    return best * 1000


def main():
    RDLogger.DisableLog("rdApp.*")
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else "/tmp/orvale-bench-draw")
    print(f"RDKit {Chem.rdBase.rdkitVersion} MolDraw2DCairo, per frame:")
    for file, width, height, name in CASES:
        mol = read(folder / file)
        ms = frame_ms(mol, width, height, 20)
        print(f"  {name:20s} {mol.GetNumAtoms():4d} atoms {width:4d} x {height:<4d} {ms:8.3f} ms")


if __name__ == "__main__":
    main()
