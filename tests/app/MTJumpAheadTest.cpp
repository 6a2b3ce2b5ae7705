// The Mersenne Twister's jump-ahead: jumps that can be checked by drawing equal drawing, and the jump of
// 2^128 draws that the shard seed files use equals an independent implementation's.
#include <gtest/gtest.h>

#include <string>

#include "MTJumpAhead.h"
#include "VRandom.h"

namespace quorvel {
namespace {

using State = MTSeedState;

State StateOf(MersenneTwister& G) {
  return MTStateOf(G);
}

void Load(MersenneTwister& G, const State& S) {
  LoadMTState(G, S);
}

// A generator jumped by Jump draws the words one that draws them goes on with. Jumps of less than a block
// (624), across block ends, of more than the state's 19937 bits (where the characteristic polynomial
// decides), from a fresh start (MTI 624) and from the middle of a block.
TEST(MTJumpAhead, JumpEqualsDrawing) {
  struct Case {
    uint64_t Draws;
    int DrawnBefore;
  };
  for (const Case c : {Case{1, 0}, Case{2, 5}, Case{623, 5}, Case{624, 0}, Case{625, 300}, Case{19937, 5},
                       Case{50001, 623}, Case{1000003, 77}}) {
    MersenneTwister drawn;
    for (int i = 0; i < c.DrawnBefore; ++i) drawn.IntegerRNG();
    State s = StateOf(drawn);
    MT19937Jump::Of(c.Draws).Apply(s.Words);
    MersenneTwister jumped;
    Load(jumped, s);
    for (uint64_t i = 0; i < c.Draws; ++i) drawn.IntegerRNG();
    for (int i = 0; i < 1500; ++i)
      ASSERT_EQ(jumped.IntegerRNG(), drawn.IntegerRNG()) << c.Draws << " draws, word " << i;
  }
  // The powers of two square the polynomial instead.
  MersenneTwister drawn;
  State s = StateOf(drawn);
  MT19937Jump::PowerOfTwo(16).Apply(s.Words);
  MersenneTwister jumped;
  Load(jumped, s);
  for (int i = 0; i < 65536; ++i) drawn.IntegerRNG();
  for (int i = 0; i < 1500; ++i)
    ASSERT_EQ(jumped.IntegerRNG(), drawn.IntegerRNG()) << "2^16 draws, word " << i;
}

// A jump of Count times 2^Log2Unit draws: checked by drawing where that can be done, and against the
// squared powers of two (whose 2^128 the test below checks independently) where it cannot.
TEST(MTJumpAhead, MultiplesOfAPowerOfTwo) {
  struct Case {
    uint64_t Count;
    int Log2Unit;
  };
  for (const Case c : {Case{1, 0}, Case{3, 4}, Case{5, 10}, Case{2, 16}}) {
    MersenneTwister drawn;
    for (int i = 0; i < 9; ++i) drawn.IntegerRNG();
    State s = StateOf(drawn);
    MT19937Jump::Multiple(c.Count, c.Log2Unit).Apply(s.Words);
    MersenneTwister jumped;
    Load(jumped, s);
    for (uint64_t i = 0; i < (c.Count << c.Log2Unit); ++i) drawn.IntegerRNG();
    for (int i = 0; i < 700; ++i)
      ASSERT_EQ(jumped.IntegerRNG(), drawn.IntegerRNG())
          << c.Count << " * 2^" << c.Log2Unit << ", word " << i;
  }
  MersenneTwister g;
  State byPower = StateOf(g), byOne = byPower, byTwo = byPower;
  MT19937Jump::PowerOfTwo(128).Apply(byPower.Words);
  MT19937Jump::Multiple(1, 128).Apply(byOne.Words);
  MT19937Jump::Multiple(2, 127).Apply(byTwo.Words);
  EXPECT_EQ(byOne.Words, byPower.Words);
  EXPECT_EQ(byTwo.Words, byPower.Words);
}

// The generator seeded with 4357 (sgenrand, 1998), jumped 2^128 draws. Reference: NumPy 1.24's
// MT19937.jumped() (Haramoto et al.'s jump polynomial), given the same state with pos 624; its key read as
// a ring from the pos it returns (589) is the state in stream order. NumPy jumps without drawing once
// first, so only the top bit of the oldest word is part of the stream there.
TEST(MTJumpAhead, JumpOf2To128MatchesAnIndependentImplementation) {
  MersenneTwister g;
  State s = StateOf(g);
  MT19937Jump::PowerOfTwo(128).Apply(s.Words);
  EXPECT_EQ(s.MTI, "624");
  EXPECT_EQ(s.Words[0] >> 31, 1u);
  const std::pair<int, uint32_t> reference[] = {{1, 3277911528u},   {2, 1564893306u},  {3, 2856424765u},
                                                {100, 1214314241u}, {311, 978914636u}, {500, 221499962u},
                                                {622, 1634641186u}, {623, 2936529877u}};
  for (const auto& [i, word] : reference) EXPECT_EQ(s.Words[static_cast<size_t>(i)], word) << "word " << i;
}

}  // namespace
}  // namespace quorvel
