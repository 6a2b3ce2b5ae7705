// Conformance rows of the sums, differences, order statistics, the race bound and the continuous mixture.
#include "Conformance.h"

namespace quorvel::conformance {
namespace {

// Each density and distribution function is an integral (or sum) over a basis, and each quantile a search of
// some 50 of them; a longer sum integrates over the tabulated density of the sum nested in it (four uniforms
// here; the nesting against closed forms is checked in the sums' own tests).
CONFORMANCE_ROWS({"Convolution(Normal(0,1),Normal(2,0.5))"}, {"Convolution(Uniform(0,1),Exponential(2))"},
                 {"ConvolutionIID(2,Uniform(0,1))"}, {"ConvolutionIID(4,Uniform(0,1))"},
                 {"Convolution(Poisson(2),Poisson(3.5))"}, {"Difference(Exponential(1),Uniform(0,2))"},
                 {"MinBound(Exponential(1),Exponential(2))"},
                 {"Order(2,Uniform(0,1),Uniform(0,2),Uniform(0,3))"}, {"OrderIID(2,5,Exponential(1))"},
                 {"OrdExp(2,3,1)"}, {"OrdBinary(2,2,Uniform(0,1),1,Exponential(1))"},
                 {"InfMix(Normal(0,1),1,Uniform(-1,1))"});

// Long sums of discrete and continuous bases, and Poisson means mixed over gamma and uniform distributions.
CONFORMANCE_ROWS({"ConvolutionIID(8,Poisson(1.5))"}, {"ConvolutionIID(10,Exponential(2))"},
                 {"InfMix(Poisson(1),1,RNGamma(4,0.5))"}, {"InfMix(Poisson(1),1,Uniform(2,6))"});

}  // namespace
}  // namespace quorvel::conformance
