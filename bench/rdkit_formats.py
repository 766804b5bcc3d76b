"""RDKit's side of bench_chemformats, on the same SMILES and database.

  - MolFromSmiles + Compute2DCoords of each SMILES of the set, one a line in
    SMILES_FILE (what a SMILES read into a structure with coordinates needs
    of RDKit), the time of the whole set;
  - MolFromMolBlock + MolToSmiles of the first one's molfile (a canonical
    SMILES; Debian's RDKit has no InChI);
  - canonical SMILES of every ligand of the database (an identity index made
    of them), then the canonical SMILES of a query and its look-up there.
Each line reads "RDKit <what> <ms> ms".

    /usr/bin/python3 bench/rdkit_formats.py DATABASE_FOLDER SMILES_FILE
"""
import os
import sys
import time

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rdkit_substructure import ligand_table, molecules  # noqa: E402

QUERIES = ["NCC(=O)O", "OC(=O)CN(CC(=O)O)CCN(CC(=O)O)CC(=O)O", "c1ccc2c(c1)ccc1cccnc12"]
RUNS = 20


def per_call(work):
    """The least time of a call over RUNS calls, ms."""
    best = float("inf")
    for _ in range(RUNS):
        t0 = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - t0)
    return best * 1000


def main():
    RDLogger.DisableLog("rdApp.*")
    folder = sys.argv[1]
    with open(sys.argv[2], encoding="ascii") as f:
        smiles_set = [line.strip() for line in f if line.strip()]

    def layout():
        for smiles in smiles_set:
            m = Chem.MolFromSmiles(smiles)
            AllChem.Compute2DCoords(m)

    mol = Chem.MolFromSmiles(smiles_set[0])
    AllChem.Compute2DCoords(mol)
    block = Chem.MolToMolBlock(mol)
    sizes = [Chem.MolFromSmiles(s).GetNumAtoms() for s in smiles_set]
    print(f"RDKit {Chem.rdBase.rdkitVersion}, {len(smiles_set)} SMILES of {min(sizes)} to {max(sizes)} atoms")
    print(f"RDKit MolFromSmiles+Compute2DCoords of the set {per_call(layout):8.3f} ms")
    print(f"RDKit MolFromMolBlock+MolToSmiles   {per_call(lambda: Chem.MolToSmiles(Chem.MolFromMolBlock(block))):8.3f} ms")

    mols = molecules(ligand_table(folder))
    t0 = time.perf_counter()
    index = {}
    for m in mols:
        try:
            Chem.SanitizeMol(m)
        except Exception:
            continue
        index.setdefault(Chem.MolToSmiles(m), []).append(m)
    built = (time.perf_counter() - t0) * 1000
    print(f"RDKit canonical SMILES of {len(mols)} ligands (an identity index) {built:8.1f} ms")
    for q in QUERIES:
        query = Chem.MolFromSmiles(q)
        found = len(index.get(Chem.MolToSmiles(query), []))
        ms = per_call(lambda: index.get(Chem.MolToSmiles(query)))
        print(f"RDKit canonical SMILES look-up {q:40s} {ms:8.3f} ms  found={found}")


if __name__ == "__main__":
    main()
