// Conformance rows of the transformed, bounded and truncated distributions.
#include "Conformance.h"

namespace quorvel::conformance {
namespace {

// Rows over a normal basis inherit its quantile approximation (|error| < 4.5e-4 sigma, twice per round trip).
CONFORMANCE_ROWS({.Text = "LinearTrans(Normal(0,1),2,1)", .QuantileTolerance = 1e-3},
                 {"LinearTrans(Uniform(0,1),-2,1)"}, {"ExpTrans(Uniform(0,1))"},
                 {.Text = "ExpTrans(Normal(0,0.25))", .QuantileTolerance = 1e-3}, {"LnTrans(Uniform(1,2))"},
                 {"PowerTrans(Uniform(0,1),2)"}, {"PowerTrans(Uniform(1,2),-1)"},
                 {"InverseTrans(Uniform(1,2))"},
                 // The inverse transform adds a second use of the normal quantile approximation.
                 {.Text = "ArcsinTrans(Normal(0,1))", .QuantileTolerance = 3e-3},
                 {"Bounded(Normal(0,1),-1,1)"}, {"BoundedP(Normal(0,1),0.05,0.95)"},
                 {.Text = "Truncated(Normal(0,1),0,5)", .QuantileTolerance = 1e-3},
                 {.Text = "TruncatedP(Normal(0,1),0.1,0.9)", .QuantileTolerance = 1e-3},
                 {.Text = "Truncated(LinearTrans(Normal(0,1),2,1),0,5)", .QuantileTolerance = 1e-3});

// Discrete bases.
CONFORMANCE_ROWS({"LinearTrans(Poisson(3),2,1)"}, {"LinearTrans(Binomial(10,0.3),-1,10)"},
                 {"ExpTrans(Poisson(2))"}, {"LnTrans(LinearTrans(Poisson(3),1,1))"},
                 {"PowerTrans(Binomial(10,0.5),2)"}, {"InverseTrans(LinearTrans(Poisson(3),1,1))"},
                 {"ArcsinTrans(Poisson(3))"}, {"Bounded(Poisson(4),2,6)"}, {"BoundedP(Poisson(5),0.1,0.9)"},
                 {"Truncated(Poisson(4),1,8)"}, {"TruncatedP(Binomial(20,0.5),0.1,0.9)"});

}  // namespace
}  // namespace quorvel::conformance
