// Conformance rows of the exponential and reaction-time families: typical parameter texts, in milliseconds
// and in seconds, and for the ex-Wald on both sides of its discriminant switch.
#include "Conformance.h"

namespace quorvel::conformance {
namespace {

CONFORMANCE_ROWS({"Exponential(1)"}, {"Exponential(0.01)"}, {"Gamma(3,0.5)"}, {"Gamma(20,0.1)"},
                 {"Gamma(1,2)"}, {"RNGamma(2.5,0.25)"}, {"RNGamma(0.5,2)"}, {"RNGamma(1,1)"},
                 {"RNGamma(40,4)"});
CONFORMANCE_ROWS({"ExGaussian(400,40,0.01)"}, {"ExGaussian(0.4,0.04,10)"}, {"ExGaussian(0,1,10)"},
                 {"ExGaussMn(400,40,100)"}, {"ExGaussRat(400,40,2.5)"});
CONFORMANCE_ROWS({"ExpSum(2,2)"}, {"ExpSum(0.01,0.02)"}, {"ExpSumT(0.01,0.02,150)"}, {"ExpSumT(2,1,0.5)"});
CONFORMANCE_ROWS({"Wald3(0.35,1,100)"}, {"Wald3(7.9,1,3.16)"}, {"ExWald(0.35,1,100,0.01)"},
                 {"ExWald(0.35,1,100,0.1)"}, {"ExWaldMn(0.35,1,100,100)"}, {"ExWaldMSM(300,50,100)"},
                 {"ExWaldMSM(0.3,0.05,0.1)"});

}  // namespace
}  // namespace quorvel::conformance
