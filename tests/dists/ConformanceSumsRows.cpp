// Conformance rows of the sums, differences, order statistics, the race bound and the continuous mixture.
#include "Conformance.h"

namespace quorvel::conformance {
namespace {

CONFORMANCE_ROWS({"Convolution(Normal(0,1),Normal(2,0.5))"}, {"Convolution(Uniform(0,1),Exponential(2))"},
                 {"ConvolutionIID(3,Uniform(0,1))"}, {"Difference(Exponential(1),Uniform(0,2))"},
                 {"MinBound(Exponential(1),Exponential(2))"},
                 {"Order(2,Uniform(0,1),Uniform(0,2),Uniform(0,3))"}, {"OrderIID(2,5,Exponential(1))"},
                 {"OrdExp(2,3,1)"}, {"OrdBinary(2,2,Uniform(0,1),1,Exponential(1))"},
                 {"InfMix(Normal(0,1),1,Uniform(-1,1))"});

}  // namespace
}  // namespace quorvel::conformance
