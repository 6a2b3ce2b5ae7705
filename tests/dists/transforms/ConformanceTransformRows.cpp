// Conformance rows of the transformed, bounded and truncated distributions.
#include "Conformance.h"

namespace quorvel::conformance {
namespace {

// Lists distributions as nested texts, continuous bases first and discrete ones after, and hands
// them to the shared conformance macro. Bases must suit their transform: logarithms, reciprocals
// and the power -1 get ranges clear of zero, such as Uniform(1,2). Poisson(3) can yield 0, so
// LinearTrans with 1,1 first shifts it to start at 1. Negative slopes reverse the order of values:
// -1,10 turns a binomial count k into 10-k.
CONFORMANCE_ROWS({"LinearTrans(Normal(0,1),2,1)"}, {"LinearTrans(Uniform(0,1),-2,1)"},
                 {"ExpTrans(Uniform(0,1))"}, {"ExpTrans(Normal(0,0.25))"}, {"LnTrans(Uniform(1,2))"},
                 {"PowerTrans(Uniform(0,1),2)"}, {"PowerTrans(Uniform(1,2),-1)"},
                 {"InverseTrans(Uniform(1,2))"}, {"ArcsinTrans(Normal(0,1))"}, {"Bounded(Normal(0,1),-1,1)"},
                 {"BoundedP(Normal(0,1),0.05,0.95)"}, {"Truncated(Normal(0,1),0,5)"},
                 {"TruncatedP(Normal(0,1),0.1,0.9)"}, {"Truncated(LinearTrans(Normal(0,1),2,1),0,5)"},
                 {"LnTrans(Pareto1(1,3))"});

// Discrete bases.
CONFORMANCE_ROWS({"LinearTrans(Poisson(3),2,1)"}, {"LinearTrans(Binomial(10,0.3),-1,10)"},
                 {"ExpTrans(Poisson(2))"}, {"LnTrans(LinearTrans(Poisson(3),1,1))"},
                 {"PowerTrans(Binomial(10,0.5),2)"}, {"InverseTrans(LinearTrans(Poisson(3),1,1))"},
                 {"ArcsinTrans(Poisson(3))"}, {"Bounded(Poisson(4),2,6)"}, {"BoundedP(Poisson(5),0.1,0.9)"},
                 {"Truncated(Poisson(4),1,8)"}, {"TruncatedP(Binomial(20,0.5),0.1,0.9)"});

}  // namespace
}  // namespace quorvel::conformance
