// An independent reference for the mixture fit of the normal control-experimental model, written for the
// tests without any of the program's code: the joint log-likelihood
//   sum_i ln phi(x_i; m0, s0) + sum_j ln[(1 - P) phi(y_j; m0, s0) + P phi(y_j; m1, s1)]
// maximised by the EM algorithm (Dempster, Laird and Rubin 1977; the M-step pools the control sample with
// the experimental observations' control weights) from a grid of 270 starts and the pure model, with the
// effect-present SD kept at or above a fraction of the control SD. Doubles throughout.
#pragma once

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace quorvel::mixture_reference {

struct Sample {
  std::vector<double> Control, Exptl;
};

struct Fit {
  double M0 = 0, S0 = 1, M1 = 0, S1 = 1, P = 1;
  double LnL = -INFINITY;
};

inline double LnPhi(double x, double m, double s) {
  const double z = (x - m) / s;
  return -0.5 * z * z - std::log(s) - 0.5 * std::log(2 * M_PI);
}

inline double JointLnL(const Sample& d, const Fit& f) {
  double sum = 0;
  for (double x : d.Control) sum += LnPhi(x, f.M0, f.S0);
  for (double y : d.Exptl) {
    const double a = std::log1p(-f.P) + LnPhi(y, f.M0, f.S0), b = std::log(f.P) + LnPhi(y, f.M1, f.S1);
    const double hi = std::max(a, b);
    sum += hi + std::log(std::exp(a - hi) + std::exp(b - hi));
  }
  return sum;
}

inline void MeanSD(const std::vector<double>& v, double& mean, double& sd) {
  mean = std::accumulate(v.begin(), v.end(), 0.0) / v.size();
  double ss = 0;
  for (double x : v) ss += (x - mean) * (x - mean);
  sd = std::sqrt(ss / v.size());
}

// The pure model's maximum: both samples normal with their own maximum-likelihood mean and SD.
inline double PureLnL(const Sample& d) {
  double m0, s0, m1, s1;
  MeanSD(d.Control, m0, s0);
  MeanSD(d.Exptl, m1, s1);
  double sum = 0;
  for (double x : d.Control) sum += LnPhi(x, m0, s0);
  for (double y : d.Exptl) sum += LnPhi(y, m1, s1);
  return sum;
}

// EM from one start until the log-likelihood gains less than 1e-11 per iteration.
inline Fit RunEM(const Sample& d, Fit f, double MinSDRatio) {
  const size_t n1 = d.Control.size(), n2 = d.Exptl.size();
  std::vector<double> r(n2);
  double last = JointLnL(d, f);
  for (int iteration = 0; iteration < 20000; ++iteration) {
    for (size_t j = 0; j < n2; ++j) {
      const double a = std::log1p(-f.P) + LnPhi(d.Exptl[j], f.M0, f.S0);
      const double b = std::log(f.P) + LnPhi(d.Exptl[j], f.M1, f.S1);
      r[j] = 1 / (1 + std::exp(a - b));
    }
    double sr = 0, sry = 0, sc = n1, scy = std::accumulate(d.Control.begin(), d.Control.end(), 0.0);
    for (size_t j = 0; j < n2; ++j) {
      sr += r[j];
      sry += r[j] * d.Exptl[j];
      sc += 1 - r[j];
      scy += (1 - r[j]) * d.Exptl[j];
    }
    Fit g = f;
    g.P = std::clamp(sr / n2, 1e-9, 1 - 1e-9);
    g.M0 = scy / sc;
    g.M1 = sr > 0 ? sry / sr : f.M1;
    double ss0 = 0, ss1 = 0;
    for (double x : d.Control) ss0 += (x - g.M0) * (x - g.M0);
    for (size_t j = 0; j < n2; ++j) {
      ss0 += (1 - r[j]) * (d.Exptl[j] - g.M0) * (d.Exptl[j] - g.M0);
      ss1 += r[j] * (d.Exptl[j] - g.M1) * (d.Exptl[j] - g.M1);
    }
    g.S0 = std::sqrt(ss0 / sc);
    g.S1 = std::max(sr > 0 ? std::sqrt(ss1 / sr) : f.S1, MinSDRatio * g.S0);
    g.LnL = JointLnL(d, g);
    if (!(g.LnL >= last - 1e-9)) break;  // the floor on S1 can stop the ascent; keep the last good point
    f = g;
    if (g.LnL - last < 1e-11) break;
    last = g.LnL;
  }
  f.LnL = JointLnL(d, f);
  return f;
}

// The best of EM from a grid of starts (P from 0.1 to 0.9, the effect mean at ten quantiles of the
// experimental sample, three SDs) and of the pure model.
inline Fit BestMixture(const Sample& d, double MinSDRatio) {
  double m0, s0;
  MeanSD(d.Control, m0, s0);
  std::vector<double> sorted = d.Exptl;
  std::sort(sorted.begin(), sorted.end());
  Fit best;
  best.LnL = PureLnL(d);
  for (int ip = 1; ip <= 9; ++ip)
    for (int iq = 0; iq < 10; ++iq)
      for (double sdFactor : {0.25, 0.5, 1.0}) {
        Fit start;
        start.P = ip / 10.0;
        start.M0 = m0;
        start.S0 = s0;
        start.M1 = sorted[static_cast<size_t>((iq + 0.5) / 10 * (sorted.size() - 1))];
        start.S1 = std::max(sdFactor * s0, MinSDRatio * s0);
        const Fit f = RunEM(d, start, MinSDRatio);
        if (f.LnL > best.LnL) best = f;
      }
  return best;
}

// Data sets of the design: control Normal(0,1); each experimental observation Normal(Shift,1) with
// probability TrueP, else Normal(0,1); scaled by Scale and moved by Offset. Normal draws by Box-Muller from
// a seeded 64-bit Mersenne Twister, so the data are the same on every machine.
class DataSets {
 public:
  explicit DataSets(uint64_t Seed) : engine_(Seed) {}
  Sample Next(size_t N1, size_t N2, double TrueP, double Shift = 2, double Scale = 1, double Offset = 0) {
    Sample d;
    for (size_t i = 0; i < N1; ++i) d.Control.push_back(Offset + Scale * Normal());
    for (size_t j = 0; j < N2; ++j) {
      const bool effect = Uniform() < TrueP;
      d.Exptl.push_back(Offset + Scale * (Normal() + (effect ? Shift : 0)));
    }
    return d;
  }

 private:
  double Uniform() { return (engine_() >> 11) * 0x1.0p-53; }
  double Normal() {
    double u = 0;
    while (u == 0) u = Uniform();
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * M_PI * Uniform());
  }
  std::mt19937_64 engine_;
};

}  // namespace quorvel::mixture_reference
