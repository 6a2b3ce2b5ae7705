// libFuzzer target: seed files, read by both generators, and seed texts.
//
// The input is written to s.seed and read by the Mersenne Twister and by the linear congruential
// generator; a generator that accepts it must draw, write its seed and read that file back to the same
// state. The input's first line is also offered to both as a seed text.
#include <cstdlib>

#include "FuzzSupport.h"

namespace quorvel::fuzz {
namespace {

// Reads s.seed into Generator; when it is accepted, the seed it then writes reads back to a state that
// draws the same numbers.
void ReadAndRoundTrip(RNG& Generator) {
  try {
    Generator.ReadSeed("s.seed");
  } catch (const ProgramStop&) {
    return;
  }
  for (int i = 0; i < 8; ++i) (void)Generator.RealRNG();
  (void)Generator.IntegerRNG();
  Generator.WriteSeed("w.seed");
  Extended first[5];
  for (Extended& x : first) x = Generator.RealRNG();
  Generator.ReadSeed("w.seed");
  for (const Extended x : first)
    if (Generator.RealRNG() != x) std::abort();
}

}  // namespace
}  // namespace quorvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace quorvel::fuzz;
  StartOnce();
  InPrivateFolder inFolder;
  const std::string input(reinterpret_cast<const char*>(Data), Size);
  PrivateFolder::Get().CleanFolder();
  PrivateFolder::WriteFile("s.seed", input);
  QuietConsole console;
  ResetModules();
  ReadAndRoundTrip(*quorvel::MTRNG);
  ReadAndRoundTrip(*quorvel::LCRNG);
  const std::string firstLine = input.substr(0, input.find('\n'));
  quorvel::MTRNG->StringToSeed(firstLine);
  (void)quorvel::MTRNG->RealRNG();
  quorvel::LCRNG->StringToSeed(firstLine);
  (void)quorvel::LCRNG->RealRNG();
  return 0;
}
