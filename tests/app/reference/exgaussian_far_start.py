# Independent reference for a control fit in milliseconds started far from the data: the ex-Gaussian
# maximum likelihood of the deterministic sample below, by scipy.stats.exponnorm (K = 1 / (sigma rate)),
# polished by Nelder-Mead on the (mu, sigma, rate) parameterisation from several starts.
import math
import numpy as np
from scipy import optimize, stats

x = np.array([380 + 0.5 * ((i * 7919) % 200) - 100 * math.log(1 - ((i * 37) % 60 + 0.5) / 60)
              for i in range(1, 61)])

def nll(p):
    mu, sigma, rate = p
    if sigma <= 0 or rate <= 0:
        return np.inf
    return -stats.exponnorm.logpdf(x, 1 / (sigma * rate), loc=mu, scale=sigma).sum()

K, loc, scale = stats.exponnorm.fit(x)
best = optimize.minimize(nll, [loc, scale, 1 / (K * scale)], method='Nelder-Mead',
                         options={'xatol': 1e-10, 'fatol': 1e-12, 'maxiter': 20000})
for start in ([400, 40, 0.01], [450, 20, 0.02], [350, 60, 0.005]):
    r = optimize.minimize(nll, start, method='Nelder-Mead',
                          options={'xatol': 1e-10, 'fatol': 1e-12, 'maxiter': 20000})
    if r.fun < best.fun:
        best = r
print('min -lnL %.9f at mu %.6f sigma %.6f rate %.8f' % (best.fun, *best.x))
