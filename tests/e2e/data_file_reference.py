# Independent reference for the data-file example: closed-form normal MLEs for the pure model and EM for the
# joint control-experimental mixture model (control normal; experimental (1-P) control + P effect normal).
import math, random
from mpmath import mp, mpf, erfc, sqrt as msqrt
mp.dps = 30

def nll_normal(xs, mu, var):
    n = len(xs)
    return sum(0.5*math.log(2*math.pi*var) + (x-mu)**2/(2*var) for x in xs)

def mle(xs):
    n = len(xs); mu = sum(xs)/n; var = sum((x-mu)**2 for x in xs)/n
    return mu, var

def em(c, e, start, iters=20000):
    mu0, v0, mu1, v1, P = start
    def pdf(x, m, v): return math.exp(-(x-m)**2/(2*v))/math.sqrt(2*math.pi*v)
    prev = None
    for _ in range(iters):
        r = []
        for x in e:
            a = P*pdf(x, mu1, v1); b = (1-P)*pdf(x, mu0, v0)
            r.append(a/(a+b) if a+b > 0 else 0.5)
        w0 = len(c) + sum(1-ri for ri in r); w1 = sum(r)
        if w1 < 1e-9: break
        mu0 = (sum(c) + sum((1-ri)*x for ri, x in zip(r, e)))/w0
        v0 = (sum((x-mu0)**2 for x in c) + sum((1-ri)*(x-mu0)**2 for ri, x in zip(r, e)))/w0
        mu1 = sum(ri*x for ri, x in zip(r, e))/w1
        v1 = sum(ri*(x-mu1)**2 for ri, x in zip(r, e))/w1
        if v1 < 1e-10: break
        P = w1/len(e)
        nll = nll_normal(c, mu0, v0) + sum(-math.log((1-P)*pdf(x, mu0, v0) + P*pdf(x, mu1, v1)) for x in e)
        if prev is not None and abs(prev-nll) < 1e-13: break
        prev = nll
    nll = nll_normal(c, mu0, v0) + sum(-math.log((1-P)*pdf(x, mu0, v0) + P*pdf(x, mu1, v1)) for x in e)
    return nll, (mu0, math.sqrt(v0), mu1, math.sqrt(v1), P)

def analyse(c, e):
    mc, vc = mle(c); me, ve = mle(e)
    minc = nll_normal(c, mc, vc); mine = nll_normal(e, me, ve)
    best = None
    for P in [0.05, 0.2, 0.5, 0.8, 0.95, 0.99]:
        for d in [0.5, 1, 2, 3]:
            res = em(c, e, (mc, vc, me + d*math.sqrt(ve)*(1 if P < 0.99 else 0), ve, P))
            if best is None or res[0] < best[0]: best = res
    minmix = min(best[0], minc + mine)
    chi = max(0.0, 2*(minc + mine - minmix))
    p = erfc(msqrt(mpf(chi)/2))
    return minc, mine, minmix, chi, float(p), best[1]

random.seed(20261220)
cases = []
for k, (shift, P) in enumerate([(3.0, 0.5), (1.0, 1.0), (2.0, 0.3)]):
    c = [round(random.gauss(0, 1), 2) for _ in range(50)]
    e = [round(random.gauss(shift, 1) if random.random() < P else random.gauss(0, 1), 2) for _ in range(50)]
    cases.append((c, e))
with open('obs.dat', 'w') as f:
    for c, e in cases:
        f.write(' '.join(f'{x:.2f}' for x in c) + '\n')
        f.write(' '.join(f'{x:.2f}' for x in e) + '\n')
tot = 0
for c, e in cases:
    r = analyse(c, e)
    tot += r[3]
    print('MinC %.9f MinE %.9f MinMix %.9f ChiSq %.9f p %.9f' % r[:5], 'parms', ['%.4f' % v for v in r[5]])
print('total', tot, 'p(3 df)', float(mp.gammainc(mpf(3)/2, mpf(tot)/2, mp.inf, regularized=True)))
