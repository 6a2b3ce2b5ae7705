# Independent reference for a control fit with its mean fixed at 0 (codes "FR") on the first three cases of
# examples/obs.dat: the pure model in closed form (control SD^2 = mean of x^2, experimental normal MLE) and
# the mixture model by EM with the control mean held at 0 in both of its components' roles, from many starts.
import math

def nll(xs, mu, var):
    return sum(0.5 * math.log(2 * math.pi * var) + (x - mu) ** 2 / (2 * var) for x in xs)

def pdf(x, m, v):
    return math.exp(-(x - m) ** 2 / (2 * v)) / math.sqrt(2 * math.pi * v)

def mix_nll(c, e, v0, mu1, v1, P):
    return nll(c, 0.0, v0) + sum(-math.log((1 - P) * pdf(x, 0.0, v0) + P * pdf(x, mu1, v1)) for x in e)

def em(c, e, v0, mu1, v1, P):
    prev = None
    for _ in range(20000):
        r = [P * pdf(x, mu1, v1) / (P * pdf(x, mu1, v1) + (1 - P) * pdf(x, 0.0, v0)) for x in e]
        w1 = sum(r)
        if w1 < 1e-9:
            break
        v0 = (sum(x * x for x in c) + sum((1 - ri) * x * x for ri, x in zip(r, e))) / (len(c) + len(e) - w1)
        mu1 = sum(ri * x for ri, x in zip(r, e)) / w1
        v1 = sum(ri * (x - mu1) ** 2 for ri, x in zip(r, e)) / w1
        if v1 < 1e-10:
            break
        P = w1 / len(e)
        f = mix_nll(c, e, v0, mu1, v1, P)
        if prev is not None and abs(prev - f) < 1e-13:
            break
        prev = f
    return mix_nll(c, e, v0, mu1, v1, P), (v0, mu1, v1, P)

lines = open('../../../examples/obs.dat').read().split('\n')
for k in range(3):
    c = [float(t) for t in lines[2 * k].split()]
    e = [float(t) for t in lines[2 * k + 1].split()]
    v0 = sum(x * x for x in c) / len(c)
    me = sum(e) / len(e)
    ve = sum((x - me) ** 2 for x in e) / len(e)
    min_uni = nll(c, 0.0, v0) + nll(e, me, ve)
    best = (min_uni, None)
    for P in [0.05, 0.2, 0.35, 0.5, 0.65, 0.8, 0.95]:
        for d in [-2, -1, -0.5, 0.5, 1, 2, 3]:
            res = em(c, e, v0, me + d * math.sqrt(ve), ve, P)
            if res[0] < best[0]:
                best = res
    print(k + 1, 'ChiSq %.6f' % max(0.0, 2 * (min_uni - best[0])), best[1])
