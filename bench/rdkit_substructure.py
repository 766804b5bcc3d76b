"""RDKit's sub-structure test over the ligands of a database made by
"orvale makedb", for comparison with bench_substructure.

The molecules are built from the atom and bond lines stored in the STRUC memo
of the ligand table and parsed once; only the searches are timed:
  - HasSubstructMatch over every parsed molecule;
  - SubstructLibrary (rdkit.Chem.rdSubstructLibrary) with a
    CachedTrustedSmilesMolHolder and a PatternHolder, the pattern
    fingerprints screening before the match, on one thread and on all;
  - the same library over a MolHolder (the molecules kept parsed, RDKit's
    fastest holder), on one thread and on all.
The queries match element and connectivity with any bond type, like the
search's default; RDKit's match is not induced, so its counts may be higher.
Each line reads "RDKit <way> <query> <ms> ms matches=<n>".

    /usr/bin/python3 bench/rdkit_substructure.py DATABASE_FOLDER
"""
import sys
import time
from pathlib import Path

from dbfread import DBF
from rdkit import Chem, RDLogger
from rdkit.Chem import rdSubstructLibrary

QUERIES = {
    "benzene": "[#6]~1~[#6]~[#6]~[#6]~[#6]~[#6]~1",
    "carboxylate": "[#8]~[#6]~[#8]",
    "ethylenediamine": "[#7]~[#6]~[#6]~[#7]",
}
RUNS = 5


def ligand_table(folder):
    for p in Path(folder).iterdir():
        if p.name.lower() in ("ligef32fs.dbf", "ligef32ms.dbf"):
            return p
    sys.exit(f"no ligand table with structures in {folder}")


def molecules(table):
    mols = []
    for rec in DBF(str(table), encoding="cp1252", char_decode_errors="replace"):
        a, b = int(rec["ATOMS"] or 0), int(rec["BONDS"] or 0)
        if a == 0:
            continue
        lines = (rec["STRUC"] or "").replace("\r", "").split("\n")
        block = "\n\n\n%3d%3d  0  0  0  0  0  0  0  0999 V2000\n" % (a, b)
        block += "\n".join(lines[: a + b]) + "\nM  END\n"
        m = Chem.MolFromMolBlock(block, sanitize=False, removeHs=False)
        if m is None:
            continue
        m.UpdatePropertyCache(strict=False)
        Chem.FastFindRings(m)
        mols.append(m)
    return mols


def library(mols, parsed):
    holder = rdSubstructLibrary.MolHolder() if parsed else rdSubstructLibrary.CachedTrustedSmilesMolHolder()
    patterns = rdSubstructLibrary.PatternHolder()
    for m in mols:
        if parsed:
            holder.AddMol(m)
        else:
            holder.AddSmiles(Chem.MolToSmiles(m))
        patterns.AddFingerprint(patterns.MakeFingerprint(m))
    return rdSubstructLibrary.SubstructLibrary(holder, patterns)


def timed(search):
    best, found = float("inf"), 0
    for _ in range(RUNS):
        t0 = time.perf_counter()
        found = search()
        best = min(best, time.perf_counter() - t0)
    return best * 1000, found


def main():
    RDLogger.DisableLog("rdApp.*")
    folder = sys.argv[1] if len(sys.argv) > 1 else "/tmp/orvale-bench-seed1/OrvaleQuery"
    mols = molecules(ligand_table(folder))
    smiles, parsed = library(mols, False), library(mols, True)
    print(f"RDKit {Chem.rdBase.rdkitVersion}: {len(mols)} molecules parsed in memory, {len(smiles)} in the libraries")
    for name, smarts in QUERIES.items():
        q = Chem.MolFromSmarts(smarts)
        ways = {
            "HasSubstructMatch": lambda: sum(1 for m in mols if m.HasSubstructMatch(q)),
            "SubstructLibrary(1-thread)": lambda: len(smiles.GetMatches(q, numThreads=1, maxResults=len(mols))),
            "SubstructLibrary(all-threads)": lambda: len(smiles.GetMatches(q, numThreads=-1, maxResults=len(mols))),
            "SubstructLibrary+MolHolder(1-thread)": lambda: len(
                parsed.GetMatches(q, numThreads=1, maxResults=len(mols))
            ),
            "SubstructLibrary+MolHolder(all-threads)": lambda: len(
                parsed.GetMatches(q, numThreads=-1, maxResults=len(mols))
            ),
        }
        for way, search in ways.items():
            ms, found = timed(search)
            print(f"RDKit {way:40s} {name:16s} {ms:8.2f} ms  matches={found}")


if __name__ == "__main__":
    main()
