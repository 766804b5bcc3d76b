#!/usr/bin/env python3
"""How the query program's costs grow with the database.

Builds the synthetic database at 120,000 experiments and at the largest size
the table formats take, runs the benchmarks against both (ORVALE_BENCH_DB, the median of three repetitions),
and prints one table: each measure at both sizes, its growth, and the growth
of the experiment table.

The largest size: ligand numbers are 4 characters (9,999 ligands) and a
metal's count of experiments (COUNT_M) 5 digits; hydrogen carries some 30 % of
the synthetic experiments, so 330,000 experiments is the most whose metal
table can be written (at 360,000 H+ would count 108,875).

    python3 bench/scale.py [BUILD_DIR] [--work DIR] [--large N]
"""
import argparse
import json
import os
import subprocess
import sys

# (program, filter, what the row measures); the worst row of a filter is kept.
MEASURES = [
    ("bench_startup", "BM_FirstUseDatabase", "first \"Use Database\" (indexes built)"),
    ("bench_startup", "BM_LaterStart", "a later start"),
    ("bench_matching", "BM_Match/", "the worst matching case"),
    ("bench_ligand_search", "BM_LigandSearch/.*[Aa]ny", "a ligand name search anywhere (worst)"),
    ("bench_substructure", "BM_SearchLigandTableWithScreen", "the sub-structure search (worst query)"),
    ("bench_chemformats", "BM_BuildIdentityIndex", "the identity index built"),
    ("bench_chemformats", "BM_IdentityLookup/", "an identity look-up (worst query)"),
    ("bench_browse", "BM_OpenFirstScreen", "opening the browse grid (worst table and order)"),
    ("bench_export", "BM_Export4999Spread", "the text export of 4,999 experiments"),
]


def ensure_database(orvale, folder, experiments):
    if os.path.exists(os.path.join(folder, "OrvaleQuery", "Expt32f.dbf")):
        return
    subprocess.run([orvale, "makedb", "--synthetic", "--seed", "1", "--experiments", str(experiments), folder],
                   check=True, stdout=subprocess.DEVNULL)


def worst(build, program, filt, database):
    env = dict(os.environ, ORVALE_BENCH_DB=database, QT_QPA_PLATFORM="offscreen")
    out = os.path.join(database, program + ".json")
    subprocess.run([os.path.join(build, "bench", program), "--benchmark_filter=" + filt,
                    "--benchmark_repetitions=3", "--benchmark_out=" + out, "--benchmark_out_format=json"],
                   env=env, check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        # The median of three repetitions: one start can be twice another on a busy machine.
        rows = [b for b in json.load(f)["benchmarks"] if b.get("aggregate_name") == "median"]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    return max(b["real_time"] * scale[b["time_unit"]] for b in rows)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build", nargs="?", default="build")
    p.add_argument("--work", default="/tmp/orvale-scale")
    p.add_argument("--large", type=int, default=330000)
    a = p.parse_args()
    orvale = os.path.join(a.build, "cli", "orvale")
    sizes = [120000, a.large]
    folders = [os.path.join(a.work, str(n)) for n in sizes]
    for folder, n in zip(folders, sizes):
        ensure_database(orvale, folder, n)
    print("| measure | %s experiments | %s experiments | growth |" % tuple(f"{n:,}" for n in sizes))
    print("|---|---|---|---|")
    for program, filt, what in MEASURES:
        t = [worst(a.build, program, filt, f) for f in folders]
        print(f"| {what} | {t[0]:.3g} ms | {t[1]:.3g} ms | x{t[1] / t[0]:.2f} |")
        sys.stdout.flush()
    print(f"| the experiment table | {sizes[0]:,} | {sizes[1]:,} | x{sizes[1] / sizes[0]:.2f} |")


if __name__ == "__main__":
    main()
