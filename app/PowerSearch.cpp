#include "PowerSearch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "dNormal.h"

namespace quorvel {

ProbeLooks LooksUpTo(int64_t MaxSims) {
  ProbeLooks looks;
  for (int64_t n = 10; n < MaxSims; n *= 2) looks.Counts.push_back(n);
  looks.Counts.push_back(std::max<int64_t>(MaxSims, 1));
  looks.Confidence = 1 - 0.05L / static_cast<Extended>(looks.Counts.size());
  return looks;
}

PowerDecision Decide(const RateInterval& Interval, Extended Target) {
  if (Interval.Lower >= Target) return PowerDecision::Above;
  if (Interval.Upper < Target) return PowerDecision::Below;
  return PowerDecision::Undecided;
}

const SearchProbe* SearchResult::At(int32_t N) const {
  for (const SearchProbe& p : Probes)
    if (p.N == N) return &p;
  return nullptr;
}

int64_t SearchResult::GoodDrawn() const {
  int64_t n = 0;
  for (const SearchProbe& p : Probes) n += p.Count.Good;
  return n;
}

namespace {

class Search {
 public:
  Search(Extended Target, int32_t MinN, int32_t MaxN, int64_t MaxSims, const ProbeFunction& Probe)
      : target_(Target),
        minN_(MinN),
        maxN_(MaxN),
        maxSims_(MaxSims),
        looks_(LooksUpTo(MaxSims)),
        probe_(Probe) {}

  SearchResult Run();

 private:
  // Takes N's looks up to Cap good data sets (those it has not taken yet); with StopEarly it stops at the
  // first look whose interval lies on one side of the target.
  PowerDecision Look(int32_t N, int64_t Cap, bool StopEarly);
  Extended Estimate(int32_t N) const {
    const ProbeCount& c = probes_.at(N).Count;
    return c.Good > 0 ? static_cast<Extended>(c.Significant) / c.Good : 0;
  }
  // The probit line through the probes nearest Centre: probit(power) = Intercept + Slope sqrt(N). Four of
  // them, so that N and N - 1, close and precise, do not alone decide its slope.
  static constexpr size_t NearestProbes = 4;
  struct Line {
    Extended Intercept = 0, Slope = 0;
  };
  std::optional<Line> LineNear(int32_t Centre) const;
  // Where that line reaches the target.
  std::optional<int32_t> Crossing(int32_t Centre) const;
  // How far in N the line moves the power by half the width of N's interval: the precision to which N's
  // probe places the crossing (at least 1).
  Extended Resolution(int32_t N) const;
  // N is the answer when it is not below the target and N - 1 is not at or above it; N then gets the full
  // number of data sets.
  bool Confirms(int32_t N, int32_t& Contradicting);

  Extended target_;
  int32_t minN_, maxN_;
  int64_t maxSims_;
  ProbeLooks looks_;
  const ProbeFunction& probe_;
  std::map<int32_t, SearchProbe> probes_;
};

PowerDecision Search::Look(int32_t N, int64_t Cap, bool StopEarly) {
  SearchProbe& p = probes_[N];
  p.N = N;
  for (const int64_t n : looks_.Counts) {
    if (n > Cap) break;
    if (n <= p.Count.Good && p.Count.Good > 0) continue;
    p.Count = probe_(N, n);
    p.Interval = ClopperPearson(p.Count.Significant, p.Count.Good, looks_.Confidence);
    p.Decision = Decide(p.Interval, target_);
    if (StopEarly && p.Decision != PowerDecision::Undecided) break;
  }
  return p.Decision;
}

std::optional<Search::Line> Search::LineNear(int32_t Centre) const {
  std::vector<const SearchProbe*> nearest;
  for (const auto& [n, p] : probes_)
    if (p.Count.Good > 0) nearest.push_back(&p);
  std::stable_sort(nearest.begin(), nearest.end(), [&](const SearchProbe* A, const SearchProbe* B) {
    return std::abs(A->N - Centre) < std::abs(B->N - Centre);
  });
  if (nearest.size() > NearestProbes) nearest.resize(NearestProbes);
  if (nearest.size() < 2) return std::nullopt;
  // Weighted least squares of probit(power) on sqrt(N), each probe weighted by the inverse of its probit's
  // variance (delta method); the power is shrunk to (k + 1/2) / (n + 1) so that 0 and 1 have a probit.
  Extended sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const SearchProbe* p : nearest) {
    const Extended q = (p->Count.Significant + 0.5L) / (p->Count.Good + 1.0L);
    const Extended y = Standard_Normal->InverseCDF(q);
    const Extended density = Standard_Normal->PDF(y);
    const Extended w = p->Count.Good * density * density / (q * (1 - q));
    const Extended x = std::sqrt(static_cast<Extended>(p->N));
    sw += w;
    sx += w * x;
    sy += w * y;
    sxx += w * x * x;
    sxy += w * x * y;
  }
  const Extended det = sw * sxx - sx * sx;
  if (!(det > 0)) return std::nullopt;
  const Extended slope = (sw * sxy - sx * sy) / det;
  if (!(slope > 0)) return std::nullopt;
  return Line{(sy - slope * sx) / sw, slope};
}

std::optional<int32_t> Search::Crossing(int32_t Centre) const {
  const std::optional<Line> line = LineNear(Centre);
  if (!line) return std::nullopt;
  const Extended root = (Standard_Normal->InverseCDF(target_) - line->Intercept) / line->Slope;
  if (!(root > 0)) return minN_;
  const Extended n = std::ceil(root * root - 1e-9L);
  return static_cast<int32_t>(std::clamp<Extended>(n, minN_, maxN_));
}

Extended Search::Resolution(int32_t N) const {
  const std::optional<Line> line = LineNear(N);
  const auto p = probes_.find(N);
  if (!line || p == probes_.end()) return 1;
  const Extended root = std::sqrt(static_cast<Extended>(N));
  const Extended perN = Standard_Normal->PDF(line->Intercept + line->Slope * root) * line->Slope / (2 * root);
  const Extended halfWidth = (p->second.Interval.Upper - p->second.Interval.Lower) / 2;
  return perN > 0 ? std::max<Extended>(1, halfWidth / perN) : 1;
}

bool Search::Confirms(int32_t N, int32_t& Contradicting) {
  if (Look(N, maxSims_, true) == PowerDecision::Below) {
    Contradicting = N;
    return false;
  }
  if (N > minN_ && Look(N - 1, maxSims_, true) == PowerDecision::Above) {
    Contradicting = N - 1;
    return false;
  }
  Look(N, maxSims_, false);
  return true;
}

SearchResult Search::Run() {
  SearchResult result;
  const int64_t cap = std::max(looks_.Counts.front(), maxSims_ / 4);
  // The bracket: N doubled from the smallest until a probe is at or above the target (an undecided probe
  // counts by its estimate here).
  int32_t lo = minN_ - 1, hi = minN_;
  bool hiAbove = false, reached = true;
  for (int32_t n = minN_;; n = static_cast<int32_t>(std::min<int64_t>(maxN_, 2 * static_cast<int64_t>(n)))) {
    PowerDecision d = Look(n, cap, true);
    if (n == maxN_ && d != PowerDecision::Above && Estimate(n) < target_) d = Look(n, maxSims_, true);
    if (d == PowerDecision::Above || (d == PowerDecision::Undecided && Estimate(n) >= target_)) {
      hi = n;
      hiAbove = d == PowerDecision::Above;
      break;
    }
    if (n == maxN_) {
      reached = d != PowerDecision::Below;
      hi = n;
      break;
    }
    lo = n;
  }
  int32_t chosen = hi;
  if (reached) {
    // Bisection until a probe stays undecided at the cap: the target lies near it.
    int32_t centre = hi;
    while (hi - lo > 1) {
      const int32_t mid = lo + (hi - lo) / 2;
      const PowerDecision d = Look(mid, cap, true);
      if (d == PowerDecision::Above) {
        hi = mid;
        hiAbove = true;
      } else if (d == PowerDecision::Below) {
        lo = mid;
      } else {
        centre = mid;
        break;
      }
    }
    if (hi - lo == 1) centre = hi;
    // The answer at full precision: the crossing of the line, checked against N and N - 1.
    // Only probes whose interval lies on one side bound the answer (the bracket also passed undecided ones
    // by their estimates).
    const auto probed = probes_.find(lo);
    int32_t below =
        probed != probes_.end() && probed->second.Decision == PowerDecision::Below ? lo : minN_ - 1;
    int32_t above = hiAbove ? hi : maxN_;
    constexpr int MaxRounds = 30;
    std::set<int32_t> tried;
    for (int round = 1;; ++round) {
      int32_t n = Crossing(centre).value_or(centre);
      if (n <= below || n > above) n = below + (above - below + 1) / 2;
      if (above <= below) n = std::min(maxN_, below + 1);
      tried.insert(n);
      chosen = n;
      int32_t contradicting = 0;
      if (!Confirms(n, contradicting)) {
        if (round == MaxRounds || above <= below) break;
        if (contradicting == n && n == maxN_) {
          reached = false;
          break;
        }
        if (contradicting == n)
          below = n;
        else
          above = contradicting;
        centre = contradicting;
        continue;
      }
      // Confirmed by N and N - 1; but when the line through the probes now nearest to N, its own precise one
      // among them, crosses the target farther from N than N's probe resolves, the crossing is looked for
      // there.
      const std::optional<int32_t> refit = Crossing(n);
      if (round == MaxRounds || !refit || tried.count(*refit) > 0 || *refit <= below || *refit > above ||
          std::abs(*refit - n) <= Resolution(n))
        break;
      centre = *refit;
    }
  }
  result.Reached = reached;
  result.Chosen = chosen;
  for (const auto& [n, p] : probes_) result.Probes.push_back(p);
  return result;
}

}  // namespace

SearchResult SearchSampleSize(Extended Target, int32_t MinN, int32_t MaxN, int64_t MaxSims,
                              const ProbeFunction& Probe) {
  return Search(Target, MinN, MaxN, MaxSims, Probe).Run();
}

}  // namespace quorvel
