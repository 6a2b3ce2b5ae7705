# Independent reference for the case "1 2 3 4 1.5" / "2 5 6 7 3" with normal fits: the pure model in closed
# form and the joint mixture by EM from many starts (mpmath for the p-value). The statistic is the same on
# every scale, since both likelihoods change by the same log Jacobian.
import math
from mpmath import mp, mpf, erfc, sqrt as msqrt
mp.dps = 30
c = [1, 2, 3, 4, 1.5]
e = [2, 5, 6, 7, 3]

def nll(xs, mu, var):
    return sum(0.5 * math.log(2 * math.pi * var) + (x - mu) ** 2 / (2 * var) for x in xs)

def pdf(x, m, v):
    return math.exp(-(x - m) ** 2 / (2 * v)) / math.sqrt(2 * math.pi * v)

def mle(xs):
    m = sum(xs) / len(xs)
    return m, sum((x - m) ** 2 for x in xs) / len(xs)

def em(mu0, v0, mu1, v1, P, floor):
    for _ in range(100000):
        r = [P * pdf(x, mu1, v1) / (P * pdf(x, mu1, v1) + (1 - P) * pdf(x, mu0, v0)) for x in e]
        w1 = sum(r)
        w0 = len(c) + len(e) - w1
        mu0 = (sum(c) + sum((1 - ri) * x for ri, x in zip(r, e))) / w0
        v0 = (sum((x - mu0) ** 2 for x in c) + sum((1 - ri) * (x - mu0) ** 2 for ri, x in zip(r, e))) / w0
        mu1 = sum(ri * x for ri, x in zip(r, e)) / w1
        v1 = max(sum(ri * (x - mu1) ** 2 for ri, x in zip(r, e)) / w1, floor * floor * v0)
        P = w1 / len(e)
    f = nll(c, mu0, v0) + sum(-math.log((1 - P) * pdf(x, mu0, v0) + P * pdf(x, mu1, v1)) for x in e)
    return f, (mu0, math.sqrt(v0), mu1, math.sqrt(v1), P)

mc, vc = mle(c)
me, ve = mle(e)
min_uni = nll(c, mc, vc) + nll(e, me, ve)
best = None
for P in [0.2, 0.4, 0.6, 0.8, 0.95]:
    for d in [-1, 0.5, 1, 2]:
        res = em(mc, vc, me + d * math.sqrt(ve), ve, P, 0.05)
        if best is None or res[0] < best[0]:
            best = res
chi = max(0.0, 2 * (min_uni - best[0]))
print('control SD %.10f  ChiSq %.10f  p %.10f' % (math.sqrt(vc), chi, float(erfc(msqrt(mpf(chi) / 2)))), best[1])
