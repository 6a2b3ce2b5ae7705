// Conformance rows of the sampling-distribution families.
#include "Conformance.h"

namespace {

// Families without a quantile of their own invert the CDF by bisection down to InversePrecisX (1e-3 unless
// the family sets it); the test allows ten times that.
CONFORMANCE_ROWS({"Beta(2,3)"}, {"Beta(0.5,0.5)"}, {"Beta(5,1.5)"}, {"Chi(3)"}, {"Chi(7.5)"}, {"F(5,10)"},
                 {"F(12,30)"},
                 // Heavy tails: a finite variance, but a finite 4th moment only for dfDenom > 8 (F) and
                 // df > 4 (t).
                 {.Text = "F(4,7)", .FiniteFourthMoment = false}, {"NoncentralF(3,12,0.5)"},
                 {"NoncentralF(5,20,3)"}, {"t(10)"}, {.Text = "t(3.5)", .FiniteFourthMoment = false},
                 {"t(60000)"}, {"rPearson(10)"}, {"rPearson(50)"}, {"Geary(20)"}, {"Lilliefors(20)"},
                 {"Lilliefors(200)"},
                 // StudRng(2,4) and StudRng(2,2) have no finite variance (q = R/s with s on 2 df).
                 {"StudRng(10,3)"}, {.Text = "StudRng(2,4)", .CheckMoments = false},
                 {.Text = "StudRng(2,2)", .CheckMoments = false});

}  // namespace
