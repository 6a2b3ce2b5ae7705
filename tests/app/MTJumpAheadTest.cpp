// The Mersenne Twister's jump-ahead: jumps that can be checked by drawing equal drawing, and the jump of
// 2^128 draws that the shard seed files use equals an independent implementation's.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "MTJumpAhead.h"
#include "UDat2Str.h"
#include "VRandom.h"

namespace quorvel {
namespace {

struct State {
  std::string MTI;
  TMT19937StateArray Words{};
};

State StateOf(MersenneTwister& G) {
  std::ostringstream text;
  G.WriteSeedStuff(text);
  std::istringstream in(text.str());
  State s;
  in >> s.MTI;
  for (uint32_t& w : s.Words) {
    int32_t v = 0;
    in >> v;
    w = static_cast<uint32_t>(v);
  }
  return s;
}

void Load(MersenneTwister& G, const State& S) {
  std::string words = S.MTI;
  for (const uint32_t w : S.Words) words += ' ' + IntToStr(static_cast<int32_t>(w));
  G.StringToSeed(words);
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
