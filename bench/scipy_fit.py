#!/usr/bin/python3
"""The peer of bench_fitting: SciPy's least_squares on the same titrations.

Reads the problem bench_fitting writes (coefficients, start values, the
titrations), solves the mass balances of every point by Newton's method in
the logarithms of the free concentrations (all points at once with NumPy,
each started from its last solution) and refines the flagged lg beta with
scipy.optimize.least_squares (Levenberg-Marquardt, its own finite-difference
Jacobian), weighted by the emf sigma. Prints the values, the iterations
(Jacobian evaluations) and the time of the whole refinement, best of 5.
"""
import json
import sys
import time

import numpy as np
from scipy.optimize import least_squares

LN10 = np.log(10.0)


def load(path):
    with open(path) as f:
        d = json.load(f)
    nu = np.array([s["nu"] for s in d["species"]], dtype=float)  # species x components
    lg = np.array([s["lg_beta"] for s in d["species"]])
    refined = np.array([s["refined"] for s in d["species"]])
    totals, emf, weights, e0, slope = [], [], [], [], []
    for t in d["titrations"]:
        v = np.array(t["volumes"])
        c0, ct = np.array(t["c0"]), np.array(t["ct"])
        totals.append((t["v0"] * c0[None, :] + v[:, None] * ct[None, :]) / (t["v0"] + v[:, None]))
        emf.append(np.array(t["emf"]))
        weights.append(np.full(len(v), 1.0 / t["emf_sigma"]))
        e0.append(np.full(len(v), t["e0"]))
        slope.append(np.full(len(v), t["slope"]))
    return (nu, lg, refined, np.vstack(totals), np.concatenate(emf), np.concatenate(weights),
            np.concatenate(e0), np.concatenate(slope))


class Model:
    def __init__(self, nu, totals):
        self.nu = nu
        self.totals = totals
        self.present = totals != 0.0
        self.present[:, -1] = True  # hydrogen (with the water species)
        self.x = np.log(np.maximum(np.abs(totals) * 0.5, 1e-7))

    def solve(self, ln_beta):
        nu, t = self.nu, self.totals
        x = self.x.copy()
        for _ in range(200):
            xs = np.where(self.present, x, -1000.0)  # an absent reactant: exp() is 0
            c = np.exp(ln_beta[None, :] + xs @ nu.T)  # points x species
            free = np.exp(xs)
            f = free + c @ nu - t
            size = free + np.abs(t) + c @ np.abs(nu)
            if np.all(np.abs(f)[self.present] <= 1e-12 * size[self.present]):
                break
            jac = np.einsum("ps,sk,sm->pkm", c, nu, nu) + np.einsum("pk,km->pkm", free, np.eye(nu.shape[1]))
            absent = ~self.present
            jac[absent[:, :, None] & np.eye(nu.shape[1], dtype=bool)[None]] = 1.0
            f = np.where(self.present, f, 0.0)
            step = -np.linalg.solve(jac, f[:, :, None])[:, :, 0]
            largest = np.max(np.abs(step), axis=1, keepdims=True)
            x = x + step * np.minimum(1.0, 2.0 / np.maximum(largest, 1e-300))
        self.x = x
        return np.exp(x)


def main():
    nu, lg, refined, totals, emf, weights, e0, slope = load(sys.argv[1])
    start = lg[refined]

    def residuals(p, model):
        full = lg.copy()
        full[refined] = p
        free = model.solve(full * LN10)
        return weights * (emf - (e0 + slope * np.log10(free[:, -1])))

    best = None
    for _ in range(5):
        model = Model(nu, totals)
        begin = time.perf_counter()
        r = least_squares(residuals, start, args=(model,), method="lm", xtol=1e-12, ftol=1e-12)
        took = time.perf_counter() - begin
        best = took if best is None else min(best, took)
    print("SciPy least_squares: lg beta " + " ".join("%.4f" % v for v in r.x) +
          " (%d function evaluations, chi2 %.2f)" % (r.nfev, 2.0 * r.cost))
    print("SciPy least_squares: whole refinement %.1f ms (best of 5)" % (best * 1000.0))


if __name__ == "__main__":
    main()
