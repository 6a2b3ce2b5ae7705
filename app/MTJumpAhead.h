// Jumps of the Mersenne Twister (MT19937) far ahead in its stream without drawing, by the polynomial method
// (Haramoto, Matsumoto, Nishimura, Panneton and L'Ecuyer, 2008): a jump of J draws multiplies the state by
// x^J modulo the generator's characteristic polynomial. The polynomial is found once from the generator's own
// output by Berlekamp-Massey, and must have degree 19937.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VRandom.h"

namespace quorvel {

class MT19937Jump {
 public:
  // A jump of 2^Log2Draws draws (32-bit words; a uniform real takes one).
  static MT19937Jump PowerOfTwo(int Log2Draws);
  // A jump of Draws draws, Draws >= 1.
  static MT19937Jump Of(uint64_t Draws);
  // A jump of Count times 2^Log2Unit draws, Count >= 1: the start of substream Count of a family of
  // substreams 2^Log2Unit draws apart.
  static MT19937Jump Multiple(uint64_t Count, int Log2Unit);

  // Words, the 624 state words of a Mersenne Twister, become those it holds after the jump's draws; the
  // generator's index into them (MTI) stays as it is.
  void Apply(TMT19937StateArray& Words) const;

 private:
  // x^(J - 1) modulo the characteristic polynomial, bit k the coefficient of x^k: applied to the state after
  // one draw it gives the state after J.
  std::vector<uint64_t> polynomial_;
};

// The state of a Mersenne Twister as its seed file holds it: MTI and the 624 words.
struct MTSeedState {
  std::string MTI;
  TMT19937StateArray Words{};
};
MTSeedState MTStateOf(MersenneTwister& Generator);
// Generator takes State, as reading a seed file of it would give.
void LoadMTState(MersenneTwister& Generator, const MTSeedState& State);

}  // namespace quorvel
