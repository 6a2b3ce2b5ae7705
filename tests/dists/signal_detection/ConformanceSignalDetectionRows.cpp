// Conformance rows of the signal-detection statistic distributions.
#include "Conformance.h"

namespace {

// The signal-detection distributions: adjusted and excluded extremes, a d' table of bins (more than 10000
// pairs of counts), and the symmetric forms.
CONFORMANCE_ROWS({"ZfromP(10,0.5,0.5)"}, {"ZfromP(20,0.3,0)"}, {"ZfromP(500,0.6,0.5)"},
                 {"YNdPrime(10,0.8,10,0.3,0.5)"}, {"YNdPrime(20,0.7,20,0.2,0)"},
                 {"YNdPrime(1000,0.6,1000,0.4,0.5)"}, {"YNdPrimeSym(30,1,0.5)"}, {"APrime(10,0.8,10,0.3)"},
                 {"APrime(300,0.7,300,0.4)"}, {"APrimeSym(20,0.8)"});

}  // namespace
