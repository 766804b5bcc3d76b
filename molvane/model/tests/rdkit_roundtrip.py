"""Compares molfiles written by the structure editor with the molfiles they
were read from, as RDKit reads them: the same atoms (element, formal charge,
radical electrons) in the same order, the same bonds (atom pair and order)
and the same molecular formula.

    /usr/bin/python3 rdkit_roundtrip.py FOLDER

FOLDER holds pairs NAME.orig.mol (the molfile read) and NAME.out.mol (the
editor's text). A pair whose original RDKit cannot read is counted as
skipped. Prints one line per difference and a closing line
"compared: N passed, N failed, N skipped"; the exit status is 1 when any
pair differs.
"""
import sys
from pathlib import Path

from rdkit import Chem, RDLogger
from rdkit.Chem.rdMolDescriptors import CalcMolFormula


def read(path):
    return Chem.MolFromMolBlock(path.read_text(), sanitize=True, removeHs=False)


def atoms(mol):
    return [(a.GetSymbol(), a.GetFormalCharge(), a.GetNumRadicalElectrons()) for a in mol.GetAtoms()]


def bonds(mol):
    return sorted(
        (min(b.GetBeginAtomIdx(), b.GetEndAtomIdx()), max(b.GetBeginAtomIdx(), b.GetEndAtomIdx()),
         str(b.GetBondType())) for b in mol.GetBonds())


def main():
    RDLogger.DisableLog("rdApp.*")
    folder = Path(sys.argv[1])
    passed = failed = skipped = 0
    for original in sorted(folder.glob("*.orig.mol")):
        name = original.name[: -len(".orig.mol")]
        before = read(original)
        if before is None:
            skipped += 1
            continue
        after = read(folder / (name + ".out.mol"))
        problems = []
        if after is None:
            problems.append("RDKit cannot read the written molfile")
        else:
            if atoms(before) != atoms(after):
                problems.append(f"atoms {atoms(before)} != {atoms(after)}")
            if bonds(before) != bonds(after):
                problems.append(f"bonds {bonds(before)} != {bonds(after)}")
            if CalcMolFormula(before) != CalcMolFormula(after):
                problems.append(f"formula {CalcMolFormula(before)} != {CalcMolFormula(after)}")
        if problems:
            failed += 1
            for p in problems:
                print(f"{name}: {p}")
        else:
            passed += 1
    print(f"compared: {passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
