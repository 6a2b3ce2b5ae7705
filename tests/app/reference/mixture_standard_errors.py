# Independent reference for the standard errors of case 1 of examples/obs.dat: the joint normal mixture's
# maximum by EM (mpmath, 40 digits, run to a fixed point from the best of several starts), then the observed
# information, the exact Hessian of -ln L by mpmath's numerical differentiation at that maximum, inverted;
# the pure model's in closed form (SE of a normal mean sigma/sqrt(n), of its SD sigma/sqrt(2n)).
from mpmath import mp, mpf, log, exp, sqrt, pi, matrix, diff
mp.dps = 40
lines = open('../../../examples/obs.dat').read().split('\n')
c = [mpf(t) for t in lines[0].split()]
e = [mpf(t) for t in lines[1].split()]

def pdf(x, m, s):
    return exp(-(x - m) ** 2 / (2 * s * s)) / (s * sqrt(2 * pi))

def nll(P, m0, s0, m1, s1):
    return -sum(log(pdf(x, m0, s0)) for x in c) - sum(log((1 - P) * pdf(x, m0, s0) + P * pdf(x, m1, s1)) for x in e)

def em(m0, v0, m1, v1, P, iters):
    for _ in range(iters):
        r = [P * pdf(x, m1, sqrt(v1)) / (P * pdf(x, m1, sqrt(v1)) + (1 - P) * pdf(x, m0, sqrt(v0))) for x in e]
        w1 = sum(r)
        w0 = len(c) + len(e) - w1
        m0 = (sum(c) + sum((1 - ri) * x for ri, x in zip(r, e))) / w0
        v0 = (sum((x - m0) ** 2 for x in c) + sum((1 - ri) * (x - m0) ** 2 for ri, x in zip(r, e))) / w0
        m1 = sum(ri * x for ri, x in zip(r, e)) / w1
        v1 = sum(ri * (x - m1) ** 2 for ri, x in zip(r, e)) / w1
        P = w1 / len(e)
    return P, m0, sqrt(v0), m1, sqrt(v1)

best = None
for P in [0.3, 0.5, 0.7]:
    for m1 in [2, 3, 4]:
        t = em(mpf(0), mpf(1), mpf(m1), mpf(1), mpf(P), 300)
        if best is None or nll(*t) < nll(*best):
            best = t
best = em(best[1], best[2] ** 2, best[3], best[4] ** 2, best[0], 3000)
print('MinMix', mp.nstr(nll(*best), 15), 'at', [mp.nstr(v, 12) for v in best])
n = 5
H = matrix(n, n)
for i in range(n):
    for j in range(n):
        order = [0] * n
        order[i] += 1
        order[j] += 1
        H[i, j] = diff(lambda *a: nll(*a), best, tuple(order))
V = H ** -1
print('SE P, mu0, sigma0, mu1, sigma1:', [mp.nstr(sqrt(V[i, i]), 10) for i in range(n)])
for xs, name in ((c, 'control'), (e, 'exptl')):
    m = sum(xs) / len(xs)
    s = sqrt(sum((x - m) ** 2 for x in xs) / len(xs))
    print(name, 'pure SE mu', mp.nstr(s / sqrt(len(xs)), 12), 'SE sigma', mp.nstr(s / sqrt(2 * len(xs)), 12))
