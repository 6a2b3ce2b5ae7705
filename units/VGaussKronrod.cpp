#include "VGaussKronrod.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {

namespace {

// Nodes and weights of the 21-point Kronrod rule on [-1, 1] and of the 10-point Gauss rule whose nodes are
// its odd-numbered ones (the pair of QUADPACK's QK21, Piessens et al. 1983), recomputed to 36 digits with
// mpmath by requiring the Kronrod rule to integrate x^0 .. x^31 exactly and the Gauss nodes to be the zeros
// of P_10.
constexpr std::array<Extended, 11> KronrodNode = {0.995657163025808080735527280689002870L,
                                                  0.973906528517171720077964012084452053L,
                                                  0.930157491355708226001207180059508162L,
                                                  0.865063366688984510732096688423493049L,
                                                  0.780817726586416897063717578345042688L,
                                                  0.679409568299024406234327365114873576L,
                                                  0.562757134668604683339000099272694267L,
                                                  0.433395394129247190799265943165784162L,
                                                  0.294392862701460198131126603103865441L,
                                                  0.148874338981631210884826001129719985L,
                                                  0.0L};
constexpr std::array<Extended, 11> KronrodWeight = {
    0.0116946388673718742780643960621920298L, 0.0325581623079647274788189724593899188L,
    0.0547558965743519960313813002445802141L, 0.0750396748109199527670431409161897043L,
    0.0931254545836976055350654650833660258L, 0.109387158802297641899210590325805086L,
    0.123491976262065851077958109831074544L,  0.134709217311473325928054001771706962L,
    0.142775938577060080797094273138716905L,  0.147739104901338491374841515972067975L,
    0.149445554002916905664936468389821270L};
// Weights of the Gauss nodes KronrodNode[1], [3], [5], [7], [9].
constexpr std::array<Extended, 5> GaussWeight = {
    0.0666713443086881375935688098933317929L, 0.149451349150580593145776339657697332L,
    0.219086362515982043995534934228163192L, 0.269266719309996355091226921569469353L,
    0.295524224714752870173892994651338329L};

struct Piece {
  Extended Low = 0, High = 0;
  Extended Value = 0;  // Kronrod estimate of the integral of F
  Extended Abs = 0;    // Kronrod estimate of the integral of |F|
  Extended Error = 0;  // |Kronrod - Gauss|
};

Piece RulesOn(RealFunctionObject& Fn, Extended Low, Extended High) {
  const Extended Centre = (Low + High) / 2;
  const Extended HalfWidth = (High - Low) / 2;
  const Extended FCentre = Fn.F(Centre);
  Extended Kronrod = KronrodWeight[10] * FCentre;
  Extended Abs = KronrodWeight[10] * std::fabs(FCentre);
  Extended Gauss = 0;
  for (int j = 0; j < 10; ++j) {
    const Extended Offset = HalfWidth * KronrodNode[j];
    const Extended F1 = Fn.F(Centre - Offset);
    const Extended F2 = Fn.F(Centre + Offset);
    Kronrod += KronrodWeight[j] * (F1 + F2);
    Abs += KronrodWeight[j] * (std::fabs(F1) + std::fabs(F2));
    if (j % 2 == 1) Gauss += GaussWeight[j / 2] * (F1 + F2);
  }
  Piece P;
  P.Low = Low;
  P.High = High;
  P.Value = Kronrod * HalfWidth;
  P.Abs = Abs * std::fabs(HalfWidth);
  P.Error = std::fabs((Kronrod - Gauss) * HalfWidth);
  return P;
}

}  // namespace

bool KronrodIntegral(RealFunctionObject& Fn, Extended Low, Extended High, Extended AccuracyAbs,
                     Extended AccuracyRel, Extended& Result) {
  const Extended Ends[] = {Low, High};
  return KronrodIntegralOnPieces(Fn, Ends, 2, AccuracyAbs, AccuracyRel, Result);
}

bool KronrodIntegralOnPieces(RealFunctionObject& Fn, const Extended* Ends, int16_t NEnds,
                             Extended AccuracyAbs, Extended AccuracyRel, Extended& Result,
                             int16_t InitialPieces) {
  Result = 0;
  if (NEnds < 2 || !(Ends[NEnds - 1] > Ends[0])) return true;
  // The first pieces: the given ones, the widest halved (the first of equals) up to the initial count.
  std::array<Extended, KronrodInitialPieces + 1> Cuts;
  int16_t NCuts = std::min<int16_t>(NEnds, KronrodInitialPieces + 1);
  std::copy(Ends, Ends + NCuts, Cuts.begin());
  Cuts[NCuts - 1] = Ends[NEnds - 1];
  const int16_t WantedCuts = std::clamp<int16_t>(InitialPieces, 1, KronrodInitialPieces) + 1;
  while (NCuts < WantedCuts) {
    int16_t Widest = 0;
    for (int16_t i = 1; i + 1 < NCuts; ++i)
      if (Cuts[i + 1] - Cuts[i] > Cuts[Widest + 1] - Cuts[Widest]) Widest = i;
    const Extended Mid = (Cuts[Widest] + Cuts[Widest + 1]) / 2;
    if (!(Mid > Cuts[Widest] && Mid < Cuts[Widest + 1])) break;
    std::copy_backward(Cuts.begin() + Widest + 1, Cuts.begin() + NCuts, Cuts.begin() + NCuts + 1);
    Cuts[Widest + 1] = Mid;
    ++NCuts;
  }
  std::array<Piece, KronrodMaxPieces> Pieces;
  int16_t NPieces = 0;
  for (int16_t i = 0; i + 1 < NCuts; ++i) Pieces[NPieces++] = RulesOn(Fn, Cuts[i], Cuts[i + 1]);
  bool Converged = false;
  for (;;) {
    Extended Value = 0, Abs = 0, Error = 0;
    int16_t Worst = 0;
    for (int16_t i = 0; i < NPieces; ++i) {
      Value += Pieces[i].Value;
      Abs += Pieces[i].Abs;
      Error += Pieces[i].Error;
      if (Pieces[i].Error > Pieces[Worst].Error) Worst = i;
    }
    Result = Value;
    Converged = Error <= AccuracyAbs || Error <= AccuracyRel * Abs;
    // A value that is not finite cannot be mended by halving.
    if (Converged || !std::isfinite(Error) || NPieces == KronrodMaxPieces) break;
    const Piece Halved = Pieces[Worst];
    const Extended Mid = (Halved.Low + Halved.High) / 2;
    if (!(Mid > Halved.Low && Mid < Halved.High)) break;
    Pieces[Worst] = RulesOn(Fn, Halved.Low, Mid);
    Pieces[NPieces++] = RulesOn(Fn, Mid, Halved.High);
  }
  return Converged;
}

}  // namespace quorvel
