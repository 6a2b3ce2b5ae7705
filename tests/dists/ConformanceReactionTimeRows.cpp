// Conformance rows of the exponential and reaction-time families: typical parameter texts.
#include "Conformance.h"

namespace quorvel::conformance {
namespace {

CONFORMANCE_ROWS({"Exponential(1)"}, {"Exponential(0.01)"}, {"Gamma(3,0.5)"}, {"Gamma(20,0.1)"},
                 {"Gamma(1,2)"}, {"RNGamma(2.5,0.25)"}, {"RNGamma(0.5,2)"}, {"RNGamma(1,1)"},
                 {"RNGamma(40,4)"});

}  // namespace
}  // namespace quorvel::conformance
