// Conformance rows of the location, scale and shape families.
#include "Conformance.h"

namespace {

// Supplies distributions as text, name and parameters together, each with a flag that drops the
// moment checks where a moment is missing or infinite. A new heavy-tailed row needs that flag too:
// Pareto1's K-th moment is finite only below its second parameter, so 6 and 9 keep the first four
// finite.
CONFORMANCE_ROWS(
    // No moments exist.
    {.Text = "Cauchy(0,1)", .CheckMoments = false}, {.Text = "Cauchy(-3,0.5)", .CheckMoments = false},
    {"Cosine"}, {"ExpoNo(0,1)"}, {"ExpoNo(1,0.5)"}, {"ExtremeVal(0,1)"}, {"ExtremeVal(10,2.5)"},
    {"GenErr(0,1,2)"}, {"GenErr(500,100,1)"}, {"GenErr(-1,0.5,4)"}, {"HyperTan(1)"}, {"HyperTan(0.2)"},
    {"LaPlace(0,1)"}, {"LaPlace(5,0.3)"}, {"Logistic(0,1)"}, {"Logistic(-2,4)"}, {"LogNormal(0,0.5)"},
    {"LogNormal(2,0.25)"},
    // The variance is infinite.
    {.Text = "NakaRushton(1)", .CheckMoments = false}, {.Text = "NakaRushton(0.05)", .CheckMoments = false},
    {"Pareto1(1,6)"}, {"Pareto1(2.5,9)"}, {"Quantal(1)"}, {"Quantal(4)"}, {"Quick(1,2)"}, {"Quick(10,3.5)"},
    {"Rayleigh(1)"}, {"Rayleigh(3)"}, {"Triangular(0,1)"}, {"Triangular(-2,6)"}, {"TriangularG(0,1,4)"},
    {"TriangularG(-1,-1,2)"}, {"UniGap(1)"}, {"UniGap(0.25)"}, {"Weibull(1,1,0)"}, {"Weibull(2,1.5,3)"},
    {"Weibull(10,4,-5)"});

}  // namespace
