"""Writes molfiles as RDKit writes them, for the test that reads them back:
125 molecules of the SD files Debian's rdkit-data package installs, each as a
V2000 molfile (charges in "M  CHG" lines, the atom block holding 0), as a
V3000 molfile and as a SMILES line, with what RDKit sees in them.

Acids are deprotonated and amines protonated in turn, and some molecules get
a 13C or a deuterium, so that charges and isotopes are written; only
molecules the query structure and its search hold are taken (elements up to
lawrencium, charges up to 3, at most 200 atoms and 100 bonds).

    /usr/bin/python3 make_rdkit_molfiles.py FOLDER

FOLDER receives NNN.v2000.mol, NNN.v3000.mol, molecules.smi (line NNN is
molecule NNN) and expected.tsv: per molecule its number, its atoms as
SYMBOL:CHARGE:RADICALS:ISOTOPE and its bonds as FIRST-SECOND:TYPE in the
molfiles' order (types 1-3, Kekule), blank-separated.
"""
import os
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem

ROOT = "/usr/share/RDKit/"
FILES = [
    "Data/NCI/first_200.props.sdf",
    "Contrib/Fastcluster/testdata/cdk2.sdf",
    "Projects/DbCLI/testData/bzr.sdf",
]
COUNT = 125

ACID = Chem.MolFromSmarts("[CX3](=O)[OX2H1]")
AMINE = Chem.MolFromSmarts("[NX3;H2,H1;!$(N-C=[O,S,N]);!$(N-a);!$(N-[N,O,S])]")


def molecules():
    for name in FILES:
        supplier = Chem.SDMolSupplier(ROOT + name)
        for mol in supplier:
            if mol is not None:
                yield mol


def holdable(mol):
    if mol.GetNumAtoms() < 2 or mol.GetNumAtoms() > 200 or mol.GetNumBonds() > 100:
        return False
    for a in mol.GetAtoms():
        if a.GetAtomicNum() < 1 or a.GetAtomicNum() > 103 or abs(a.GetFormalCharge()) > 3:
            return False
        if a.GetNumRadicalElectrons():
            return False
    return True


def charged(mol, n):
    """An acid deprotonated (even numbers) or an amine protonated (odd numbers)."""
    rw = Chem.RWMol(mol)
    if n % 2 == 0:
        for match in rw.GetSubstructMatches(ACID):
            o = rw.GetAtomWithIdx(match[2])
            o.SetFormalCharge(-1)
            o.SetNumExplicitHs(0)
            o.SetNoImplicit(True)
            break
    if n % 2 == 1:
        for match in rw.GetSubstructMatches(AMINE):
            nitrogen = rw.GetAtomWithIdx(match[0])
            nitrogen.SetFormalCharge(1)
            nitrogen.SetNumExplicitHs(nitrogen.GetTotalNumHs() + 1)
            nitrogen.SetNoImplicit(True)
            break
    if n % 10 == 3:
        for a in rw.GetAtoms():
            if a.GetSymbol() == "C":
                a.SetIsotope(13)
                break
    out = rw.GetMol()
    Chem.SanitizeMol(out)
    return out


def main():
    RDLogger.DisableLog("rdApp.*")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    rows = []
    smiles = []
    for mol in molecules():
        if len(rows) >= COUNT:
            break
        mol = Chem.RemoveHs(mol)
        if not holdable(mol):
            continue
        number = len(rows) + 1
        try:
            mol = charged(mol, number)
        except Exception:
            continue
        AllChem.Compute2DCoords(mol)
        mol.SetProp("_Name", "molecule %d" % number)
        v2000 = Chem.MolToMolBlock(mol)
        v3000 = Chem.MolToMolBlock(mol, forceV3000=True)
        # What RDKit reads back from its own V2000 text: the atoms and bonds
        # in that order.
        back = Chem.MolFromMolBlock(v2000, removeHs=False)
        if back is None or not holdable(back):
            continue
        Chem.Kekulize(back, clearAromaticFlags=True)
        atoms = " ".join("%s:%d:%d:%d" % (a.GetSymbol(), a.GetFormalCharge(), a.GetNumRadicalElectrons(),
                                           a.GetIsotope()) for a in back.GetAtoms())
        bonds = " ".join("%d-%d:%d" % (b.GetBeginAtomIdx() + 1, b.GetEndAtomIdx() + 1,
                                       int(b.GetBondTypeAsDouble())) for b in back.GetBonds())
        with open(os.path.join(folder, "%03d.v2000.mol" % number), "w") as f:
            f.write(v2000)
        with open(os.path.join(folder, "%03d.v3000.mol" % number), "w") as f:
            f.write(v3000)
        smiles.append(Chem.MolToSmiles(mol) + " molecule %d" % number)
        rows.append("%d\t%s\t%s" % (number, atoms, bonds))
    with open(os.path.join(folder, "molecules.smi"), "w") as f:
        f.write("\n".join(smiles) + "\n")
    with open(os.path.join(folder, "expected.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")
    print("%d molecules" % len(rows))
    return 0 if len(rows) == COUNT else 1


if __name__ == "__main__":
    sys.exit(main())
