// Conformance rows of the discrete families: each method of the binomial, small and large means, and a
// probability file for the list.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Conformance.h"

namespace {

// The list row reads this probability file from the working folder. It is written before any test runs,
// under a temporary name first, so that test processes running at once never read half a file.
const char* const ListFileName = "DiscreteConformanceList.txt";

bool WriteListFile() {
  const std::string temporary = std::string(ListFileName) + "." + std::to_string(getpid());
  {
    std::ofstream file(temporary);
    file << "5\n2 0.1\n-1 0.25\n4.5 0.3\n0 0.15\n2 0.2\n";
  }
  std::error_code error;
  std::filesystem::rename(temporary, ListFileName, error);
  return !error;
}

const bool ListFileWritten = WriteListFile();

CONFORMANCE_ROWS({"Binomial(10,0.5)"}, {"Binomial(100,0.3)"}, {"Binomial(1000,0.002)"},
                 {"Binomial(500,0.995)"}, {"Poisson(1)"}, {"Poisson(3.5)"}, {"Poisson(250)"},
                 {"Geometric(0.5)"}, {"Geometric(0.1)"}, {"NegativeBinomial(3,0.5)"},
                 {"NegativeBinomial(10,0.2)"}, {"NeymanA(2,3)"}, {"NeymanA(0.5,1.5)"}, {"UniformInt(1,6)"},
                 {"UniformInt(-3,12)"}, {"Constant(2.5)"}, {"Constant(-4)"},
                 {"List(DiscreteConformanceList.txt)"});

}  // namespace
