// Generators: streams against independent references, seed files, seed strings, buffers, stops.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "VDisplay.h"
#include "VRandom.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;
using testing_support::CoutCapture;
using testing_support::TempDir;

// MT19937 with the 1998 seeding (sgenrand), written after the authors' original C code and kept
// separate from the program's generator so that each checks the other.
class ReferenceMT1998 {
 public:
  explicit ReferenceMT1998(uint32_t seed) {
    for (int i = 0; i < 624; i++) {
      mt[i] = seed & 0xffff0000u;
      seed = 69069 * seed + 1;
      mt[i] |= (seed & 0xffff0000u) >> 16;
      seed = 69069 * seed + 1;
    }
    mti = 624;
  }
  uint32_t genrand() {
    static const uint32_t mag01[2] = {0x0, 0x9908b0dfu};
    uint32_t y;
    if (mti >= 624) {
      int kk;
      for (kk = 0; kk < 624 - 397; kk++) {
        y = (mt[kk] & 0x80000000u) | (mt[kk + 1] & 0x7fffffffu);
        mt[kk] = mt[kk + 397] ^ (y >> 1) ^ mag01[y & 0x1];
      }
      for (; kk < 623; kk++) {
        y = (mt[kk] & 0x80000000u) | (mt[kk + 1] & 0x7fffffffu);
        mt[kk] = mt[kk + (397 - 624)] ^ (y >> 1) ^ mag01[y & 0x1];
      }
      y = (mt[623] & 0x80000000u) | (mt[0] & 0x7fffffffu);
      mt[623] = mt[396] ^ (y >> 1) ^ mag01[y & 0x1];
      mti = 0;
    }
    y = mt[mti++];
    return Temper(y);
  }
  static uint32_t Temper(uint32_t y) {
    y ^= (y >> 11);
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= (y >> 18);
    return y;
  }
  // Inverse of Temper by fixed-point iteration of each xor-shift step.
  static uint32_t Untemper(uint32_t y) {
    uint32_t x = y;
    for (int i = 0; i < 2; ++i) x = y ^ (x >> 18);
    y = x;
    for (int i = 0; i < 3; ++i) x = y ^ ((x << 15) & 0xefc60000u);
    y = x;
    for (int i = 0; i < 5; ++i) x = y ^ ((x << 7) & 0x9d2c5680u);
    y = x;
    for (int i = 0; i < 3; ++i) x = y ^ (x >> 11);
    return x;
  }
  uint32_t mt[624];
  int mti;
};

// A Mersenne Twister seed string: MTI, then the 624 state words.
std::string FullSeedString(int mti, const std::vector<int32_t>& words) {
  std::string s = std::to_string(mti);
  for (int32_t w : words) s += " " + std::to_string(w);
  return s;
}

std::vector<int32_t> Draws(RNG& g, int n) {
  std::vector<int32_t> v;
  for (int i = 0; i < n; ++i) v.push_back(g.IntegerRNG());
  return v;
}

std::vector<Extended> RealDraws(RNG& g, int n) {
  std::vector<Extended> v;
  for (int i = 0; i < n; ++i) v.push_back(g.RealRNG());
  return v;
}

// ----------------------------------------------------------------------------------------------
// Mersenne Twister streams

TEST(MersenneTwister, ConstructionStreamStartsWithTheSeed4357Values) {
  MersenneTwister g;
  EXPECT_EQ(g.IntegerRNG(), -1427748157);
  EXPECT_EQ(g.IntegerRNG(), 1585203162);
  EXPECT_EQ(g.IntegerRNG(), -1181843167);
  MersenneTwister h;
  // (-1427748157 / 2147483647) / 2 + 0.5
  EXPECT_NEAR(h.RealRNG(), 0.1675764774752671L, 1e-15L);
}

TEST(MersenneTwister, StreamMatchesAnIndependentImplementationDeepIntoTheStream) {
  // Pinned values from python3's random module, whose state was set to sgenrand(4357):
  //   r.setstate((3, tuple(sgenrand(4357) + [624]), None)); draws r.getrandbits(32) as signed.
  // Draw 624 is the last of the first state block, draw 625 the first after a regeneration.
  MersenneTwister g;
  ReferenceMT1998 ref(4357);
  std::vector<int32_t> got = Draws(g, 20000);
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(got[i], static_cast<int32_t>(ref.genrand())) << "draw " << i + 1;
  EXPECT_EQ(got[623], 589403970);
  EXPECT_EQ(got[624], 1044672925);
  EXPECT_EQ(got[999], 1030650439);
  EXPECT_EQ(got[9999], -1998263433);
}

TEST(MersenneTwister, NonRandomStartSeedsWithMinus1038029170) {
  MersenneTwister g;
  g.NonRandomStart();
  ReferenceMT1998 ref(static_cast<uint32_t>(-1038029170));
  for (int i = 0; i < 700; ++i)
    ASSERT_EQ(g.IntegerRNG(), static_cast<int32_t>(ref.genrand())) << "draw " << i + 1;
  // python3 as above with sgenrand(-1038029170 mod 2**32): the first two draws.
  g.NonRandomStart();
  EXPECT_EQ(g.IntegerRNG(), -657358473);
  EXPECT_EQ(g.IntegerRNG(), 133285897);
}

TEST(MersenneTwister, RealRNGReachesBothEndsAndSkipsTheMostNegativeInteger) {
  // State words chosen so that the next tempered outputs are exactly the integers wanted.
  std::vector<int32_t> words(624, 12345);
  const auto at = [&](int i, uint32_t out) {
    words[i] = static_cast<int32_t>(ReferenceMT1998::Untemper(out));
  };
  at(0, 0x80000001u);  // -2147483647 gives 0
  at(1, 0x80000000u);  // -2147483648 is skipped ...
  at(2, 0x7FFFFFFFu);  // ... and 2147483647 gives 1
  at(3, 0x80000000u);
  for (int i = 0; i < 4; ++i) {
    const uint32_t w = static_cast<uint32_t>(words[i]);
    ASSERT_EQ(ReferenceMT1998::Temper(w), i == 0 ? 0x80000001u : (i == 2 ? 0x7FFFFFFFu : 0x80000000u));
  }
  MersenneTwister g;
  g.StringToSeed(FullSeedString(0, words));
  EXPECT_EQ(g.RealRNG(), 0.0L);
  EXPECT_EQ(g.RealRNG(), 1.0L);
  // IntegerRNG returns the skipped value itself.
  EXPECT_EQ(g.IntegerRNG(), INT32_MIN);
}

// ----------------------------------------------------------------------------------------------
// Linear congruential generator (reference values: the recurrences run in python3 with exact
// integers and mpmath at 200 bits for the sums of fractions)

// The seed file of a generator as text.
std::string SeedFileText(RNG& g, const TempDir& dir) {
  CoutCapture quiet;
  g.WriteSeed((dir / "state.rnd").string());
  return dir.Read("state.rnd");
}

TEST(LinearCongruential, ConstructionValuesAndSeedsAfterOneDraw) {
  LinearCongruential g;
  EXPECT_EQ(g.SeedToString(), "3112 4321 2937");
  EXPECT_NEAR(g.RealRNG(), 0.569261799052L, 1e-12L);
  EXPECT_EQ(g.SeedToString(), "17579 15844 14122");
  EXPECT_NEAR(g.RealRNG(), 0.400832062081L, 1e-12L);
  EXPECT_NEAR(g.RealRNG(), 0.28880176751L, 1e-11L);
  // IntegerRNG after one draw: 17579 + 15844 + 14122 = 47545, minus 30269.
  LinearCongruential h;
  EXPECT_EQ(h.IntegerRNG(), 17276);
}

TEST(LinearCongruential, XComponentStepsTwiceAtDraw30000) {
  LinearCongruential g;
  for (int i = 0; i < 29999; ++i) g.RealRNG();
  EXPECT_EQ(g.SeedToString(), "29792 5875 23993");
  g.RealRNG();
  // One ordinary step would give 171 * 29792 mod 30269 = 9160; the extra step makes it 6052.
  EXPECT_EQ(g.SeedToString(), "6052 10369 15528");
  TempDir dir;
  EXPECT_EQ(SeedFileText(g, dir), "6052 0\n10369 1\n15528\n");
}

TEST(LinearCongruential, YExtraStepReducesModulo30269) {
  // Both counters one short of 30000: the next draw makes the X and the Y extra steps. The Y step
  // gives 172 * 4093 mod 30269 = 7809 (modulo 30307 it would be 6935).
  TempDir dir;
  dir.Write("lc.rnd", "100 29999\n200 29999\n300\n");
  LinearCongruential g;
  {
    CoutCapture quiet;
    g.ReadSeed((dir / "lc.rnd").string());
  }
  g.RealRNG();
  EXPECT_EQ(g.SeedToString(), "18276 7809 20677");
  EXPECT_EQ(SeedFileText(g, dir), "18276 0\n7809 0\n20677\n");
}

TEST(LinearCongruential, StringToSeedSetsTheSeedsAndKeepsTheCounters) {
  TempDir dir;
  LinearCongruential g;
  for (int i = 0; i < 5; ++i) g.RealRNG();
  g.StringToSeed("  3112 4321 2937");
  EXPECT_EQ(SeedFileText(g, dir), "3112 5\n4321 0\n2937\n");
}

TEST(LinearCongruential, MalformedSeedStringsAreRefusedWithAWarning) {
  const std::string Warning = "Warning: Ignoring unrecognized LinearCongruential Seed String format.";
  for (const std::string text : {"3112 4321", "3112 4321 2937 5", "3112 x 2937", "-5 4321 2937",
                                 "3112 4321 99999", "3112\t4321 2937", ""}) {
    LinearCongruential g;
    g.RealRNG();
    CalcResult = CalcResultType::OK;
    CoutCapture out;
    g.StringToSeed(text);
    EXPECT_EQ(g.SeedToString(), "17579 15844 14122") << text;
    EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError) << text;
    EXPECT_NE(out.Text().find(Warning), std::string::npos) << text;
  }
}

// ----------------------------------------------------------------------------------------------
// Seed files, buffers and seed strings, for both generators

class BothGenerators : public ::testing::TestWithParam<bool> {
 protected:
  std::unique_ptr<RNG> Make() const {
    if (GetParam()) return std::make_unique<MersenneTwister>();
    return std::make_unique<LinearCongruential>();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(Generators, BothGenerators, ::testing::Bool(), [](const auto& info) {
  return info.param ? "MersenneTwister" : "LinearCongruential";
});

TEST_P(BothGenerators, WriteDrawReadReproducesTheDraws) {
  auto g = Make();
  for (int i = 0; i < 777; ++i) g->RealRNG();
  EXPECT_TRUE(g->SeedStateChanged());
  {
    CoutCapture out;
    g->WriteSeed(Path("s.rnd"));
    EXPECT_EQ(out.Text(), "Wrote seeds to file " + Path("s.rnd") + "\n");
  }
  EXPECT_FALSE(g->SeedStateChanged());
  const std::vector<Extended> first = RealDraws(*g, 1500);
  EXPECT_TRUE(g->SeedStateChanged());
  {
    CoutCapture out;
    g->ReadSeed(Path("s.rnd"));
    EXPECT_EQ(out.Text(), "Read seeds from file " + Path("s.rnd") + "\n");
  }
  EXPECT_FALSE(g->SeedStateChanged());
  EXPECT_EQ(RealDraws(*g, 1500), first);
  // A second generator reading the file continues the same way.
  auto h = Make();
  CoutCapture quiet;
  h->ReadSeed(Path("s.rnd"));
  EXPECT_EQ(RealDraws(*h, 1500), first);
}

TEST_P(BothGenerators, OneDrawChangesTheSeedState) {
  auto g = Make();
  EXPECT_FALSE(g->SeedStateChanged());
  g->RealRNG();
  EXPECT_TRUE(g->SeedStateChanged());
}

TEST_P(BothGenerators, MissingSeedFileKeepsTheStateAndMakesItTheReference) {
  auto g = Make();
  auto twin = Make();
  g->RealRNG();
  twin->RealRNG();
  CoutCapture out;
  g->ReadSeed(Path("absent.rnd"));
  EXPECT_EQ(out.Text(), "Warning: Seed file " + Path("absent.rnd") +
                            " not found.\nContinuing on with previous seeds, probably default ones.\n");
  EXPECT_FALSE(g->SeedStateChanged());
  EXPECT_EQ(RealDraws(*g, 50), RealDraws(*twin, 50));
}

// A seed file that cannot be written stops the run (the study could not be reproduced), naming the file
// and the error; an existing seed file is replaced whole, never left half written.
TEST_P(BothGenerators, UnwritableSeedFileStopsTheRunNamingIt) {
  auto g = Make();
  g->RealRNG();
  const std::string name = Path("no-such-folder/s.rnd");
  const auto r = testing_support::CatchStop([&] { g->WriteSeed(name); });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Output, "\nCould not write file " + name + ": No such file or directory\n");
  EXPECT_TRUE(g->SeedStateChanged());
}

TEST_P(BothGenerators, BuffersSaveRetrieveAndMatch) {
  auto g = Make();
  g->BufferSaveState(3);
  EXPECT_TRUE(g->BufferMatch(3));
  const std::vector<Extended> first = RealDraws(*g, 700);
  EXPECT_FALSE(g->BufferMatch(3));
  g->BufferRetrieveState(3);
  EXPECT_TRUE(g->BufferMatch(3));
  EXPECT_EQ(RealDraws(*g, 700), first);
}

TEST_P(BothGenerators, IllegalBufferNumbersStopTheRun) {
  const std::string Second = "           Buffer number should be 1..5\n";
  const struct {
    int16_t Number;
    int Operation;
  } cases[] = {{0, 0}, {6, 0}, {-1, 1}, {0, 2}, {6, 2}};
  for (const auto& c : cases) {
    auto g = Make();
    const auto r = CatchStop([&] {
      if (c.Operation == 0) g->BufferSaveState(c.Number);
      if (c.Operation == 1) g->BufferRetrieveState(c.Number);
      if (c.Operation == 2) g->BufferMatch(c.Number);
    });
    EXPECT_TRUE(r.Stopped);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Output, "RNG error: Tried to access illegal buffer number " + std::to_string(c.Number) +
                            ".\n" + Second);
  }
}

// Files that are not the stated integers stop the run naming the file, and the state stays as it was.
TEST_P(BothGenerators, MalformedSeedFilesStopWithoutChangingTheState) {
  std::string mtGood = "5\n";
  for (int i = 0; i < 624; ++i) mtGood += std::to_string(i * 1000003 - 300000000) + "\n";
  const auto replaceLine = [](std::string text, int line, const std::string& by) {
    size_t at = 0;
    for (int i = 1; i < line; ++i) at = text.find('\n', at) + 1;
    return text.replace(at, text.find('\n', at) - at, by);
  };
  struct Case {
    std::string Text;
    std::string Expect;  // part of the message
  };
  std::vector<Case> cases;
  if (GetParam()) {
    cases = {{replaceLine(mtGood, 1, "five"), "line 1: expected MTI (an integer in 0..624), found \"five\"."},
             {replaceLine(mtGood, 1, "625"), "line 1: expected MTI"},
             {replaceLine(mtGood, 1, "-1"), "line 1: expected MTI"},
             {replaceLine(mtGood, 300, "2147483648"), "line 300: expected MT[298]"},
             {replaceLine(mtGood, 300, "12 13"), "line 300: expected the end of the line, found \"13\"."},
             {replaceLine(mtGood, 2, ""),
              "line 2: expected MT[0] (an integer in -2147483648..2147483647), found "
              "the end of the line."},
             {mtGood.substr(0, mtGood.rfind('\n', mtGood.size() - 2) + 1), "line 625: expected MT[623]"},
             {"", "line 1: expected MTI (an integer in 0..624), found the end of the file."}};
  } else {
    cases = {
        {"3112 0\n4321 0\n", "line 3: expected ZSeed (an integer in 0..30322), found the end of the file."},
        {"3112\n4321 0\n2937\n",
         "line 1: expected XCount (an integer in 0..29999), found the end of the line."},
        {"3112 30000\n4321 0\n2937\n", "line 1: expected XCount"},
        {"3112 0\n-4 0\n2937\n", "line 2: expected YSeed (an integer in 0..30306), found \"-4\"."},
        {"3112 0\n4321 0\n2937 1\n", "line 3: expected the end of the line, found \"1\"."},
        {"seed 0\n4321 0\n2937\n", "line 1: expected XSeed"}};
  }
  for (const Case& c : cases) {
    dir_.Write("bad.rnd", c.Text);
    auto g = Make();
    g->RealRNG();
    g->BufferSaveState(1);
    const auto r = CatchStop([&] { g->ReadSeed(Path("bad.rnd")); });
    EXPECT_TRUE(r.Stopped);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Output.find("Halted by URunAbor because:\nUnreadable seed file " + Path("bad.rnd") + ", "),
              std::string::npos)
        << r.Output;
    EXPECT_NE(r.Output.find(c.Expect), std::string::npos) << r.Output;
    EXPECT_TRUE(g->BufferMatch(1));
    EXPECT_TRUE(g->SeedStateChanged());
  }
  // Windows line ends and trailing blanks are read as they are meant.
  if (GetParam()) {
    std::string crlf;
    for (char ch : mtGood) crlf += ch == '\n' ? std::string(" \r\n") : std::string(1, ch);
    dir_.Write("crlf.rnd", crlf);
    auto g = Make();
    CoutCapture quiet;
    g->ReadSeed(Path("crlf.rnd"));
    g->WriteSeed(Path("back.rnd"));
    EXPECT_EQ(dir_.Read("back.rnd"), mtGood);
  }
}

// A state whose recurrence words are all zero (only MT[0]'s top bit enters it) draws 0 for ever: refused.
// The same words with MT[0]'s top bit set are a state of the generator.
TEST(MersenneTwister, AnAllZeroStateIsRefused) {
  TempDir dir;
  std::string zeros = "624\n";
  for (int i = 0; i < 624; ++i) zeros += (i == 0 ? "2147483647" : "0") + std::string("\n");
  dir.Write("zero.rnd", zeros);
  MersenneTwister g;
  const auto r = CatchStop([&] { g.ReadSeed((dir / "zero.rnd").string()); });
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Output.find("its generator state is all zeros, from which every draw would be 0."),
            std::string::npos)
      << r.Output;
  dir.Write("top.rnd", "624\n-2147483648\n" + zeros.substr(zeros.find("0\n")));
  CoutCapture quiet;
  EXPECT_FALSE(CatchStop([&] { g.ReadSeed((dir / "top.rnd").string()); }).Stopped);
  EXPECT_NE(g.IntegerRNG() | g.IntegerRNG() | g.IntegerRNG(), 0);
}

TEST(MersenneTwister, SeedFileHoldsMTIAndTheSignedStateWords) {
  TempDir dir;
  MersenneTwister g;
  std::istringstream lines(SeedFileText(g, dir));
  ReferenceMT1998 ref(4357);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "624");
  int n = 0;
  while (std::getline(lines, line)) {
    ASSERT_LT(n, 624);
    EXPECT_EQ(line, std::to_string(static_cast<int32_t>(ref.mt[n]))) << "word " << n;
    ++n;
  }
  EXPECT_EQ(n, 624);
}

TEST(MersenneTwister, SeedStringsRoundTripOnlyWhenComplete) {
  // A full string made from a seed file's lines sets the state exactly.
  TempDir dir;
  MersenneTwister g;
  for (int i = 0; i < 1000; ++i) g.IntegerRNG();
  std::istringstream lines(SeedFileText(g, dir));
  std::string full, line;
  while (std::getline(lines, line)) full += (full.empty() ? "" : " ") + line;
  // The generator's own seed string: MTI and the leading words, cut to 255 characters.
  const std::string own = g.SeedToString();
  EXPECT_EQ(own.size(), 255u);
  EXPECT_EQ(full.rfind(own.substr(0, own.rfind(' ')), 0), 0u);
  EXPECT_EQ(own.rfind(std::to_string(1000 - 624) + " ", 0), 0u);
  MersenneTwister h;
  h.StringToSeed("  " + full);
  EXPECT_EQ(Draws(h, 1000), Draws(g, 1000));

  // Incomplete or malformed strings, the generator's own among them, change nothing.

  const std::string Warning = "Warning: Ignoring unrecognized Mersenne Twister Seed String format.";
  std::vector<int32_t> words(624, 7);
  std::vector<int32_t> tooFew(623, 7);
  std::vector<int32_t> tooMany(625, 7);
  for (const std::string& text :
       {own, FullSeedString(1, tooFew), FullSeedString(1, tooMany), FullSeedString(625, words),
        FullSeedString(-1, words), FullSeedString(1, words) + "x", std::string("")}) {
    MersenneTwister k;
    k.IntegerRNG();
    k.BufferSaveState(1);
    CalcResult = CalcResultType::OK;
    CoutCapture out;
    k.StringToSeed(text);
    EXPECT_TRUE(k.BufferMatch(1));
    EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
    EXPECT_NE(out.Text().find(Warning), std::string::npos);
  }
}

// ----------------------------------------------------------------------------------------------
// The abstract base and RandomUniformInt

// Returns scripted RealRNG values; every other operation is the base version.
class ScriptedRNG final : public RNG {
 public:
  Extended Next = 0;
  Extended RealRNG() override { return Next; }
  int32_t IntegerRNG() override { return RNG::IntegerRNG(); }
  void RandomStart() override { RNG::RandomStart(); }
  void NonRandomStart() override { RNG::NonRandomStart(); }
  void WriteSeedStuff(std::ostream& f) override { RNG::WriteSeedStuff(f); }
  void ReadSeed(const std::string& n) override { RNG::ReadSeed(n); }
  std::string SeedToString() override { return RNG::SeedToString(); }
  void StringToSeed(const std::string& s) override { RNG::StringToSeed(s); }
  void BufferSaveState(int16_t b) override { RNG::BufferSaveState(b); }
  void BufferRetrieveState(int16_t b) override { RNG::BufferRetrieveState(b); }
  bool BufferMatch(int16_t b) override { return RNG::BufferMatch(b); }
  Extended BaseRealRNG() { return RNG::RealRNG(); }
};

TEST(RNG, BaseOperationsEndTheRunNamingThemselves) {
  ScriptedRNG g;
  std::ostringstream sink;
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"RNG.RealRNG", [&] { g.BaseRealRNG(); }},
      {"RNG.IntegerRNG", [&] { g.IntegerRNG(); }},
      {"RNG.RandomStart", [&] { g.RandomStart(); }},
      {"RNG.NonRandomStart", [&] { g.NonRandomStart(); }},
      {"RNG.WriteSeedStuff", [&] { g.WriteSeedStuff(sink); }},
      {"RNG.ReadSeed", [&] { g.ReadSeed("x"); }},
      {"RNG.SeedToString", [&] { g.SeedToString(); }},
      {"RNG.StringToSeed", [&] { g.StringToSeed("x"); }},
      {"RNG.BufferSaveState", [&] { g.BufferSaveState(1); }},
      {"RNG.BufferRetrieveState", [&] { g.BufferRetrieveState(1); }},
      {"RNG.BufferMatch", [&] { g.BufferMatch(1); }},
  };
  for (const auto& [name, call] : cases) {
    const auto r = CatchStop(call);
    EXPECT_TRUE(r.Stopped) << name;
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Output,
              "Program Error: Virtual function " + std::string(name) + " should never be called.\n");
  }
}

// Points CurrentRNG at another generator for the lifetime of the object.
class UseGenerator {
 public:
  explicit UseGenerator(RNG& g) : saved_(CurrentRNG) { CurrentRNG = &g; }
  ~UseGenerator() { CurrentRNG = saved_; }

 private:
  RNG* saved_;
};

TEST(RandomUniformInt, EndsOfTheUnitIntervalGiveLowAndHigh) {
  ScriptedRNG g;
  UseGenerator use(g);
  const struct {
    Extended U;
    int32_t Low, High, Expect;
  } cases[] = {{0, 1, 6, 1},
               {1, 1, 6, 6},
               {0.1L, 1, 6, 1},
               {0.99L, 1, 6, 6},
               {0.4L, 1, 6, 3},
               {1, -3, -3, -3},
               {0, -3, -3, -3},
               {1, INT32_MIN, INT32_MAX, INT32_MAX},
               {0, INT32_MIN, INT32_MAX, INT32_MIN}};
  for (const auto& c : cases) {
    g.Next = c.U;
    EXPECT_EQ(RandomUniformInt(c.Low, c.High), c.Expect) << c.U << " " << c.Low << ".." << c.High;
  }
}

TEST(RandomUniformInt, EmptyRangeStops) {
  const auto r = CatchStop([] { RandomUniformInt(5, 4); });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Output.find("RandomUniformInt called with Low 5 above High 4."), std::string::npos);
}

TEST(VRandomStart, BothGeneratorsStartRandomlyAndTheTwisterIsCurrent) {
  ASSERT_NE(MTRNG, nullptr);
  ASSERT_NE(LCRNG, nullptr);
  EXPECT_EQ(CurrentRNG, MTRNG);
  EXPECT_EQ(RNGFileName, "Mersenne.Rnd");
  // Buffer 0 still holds the construction state; the random start moved away from it.
  EXPECT_TRUE(MTRNG->SeedStateChanged());
  EXPECT_TRUE(LCRNG->SeedStateChanged());
  // Two random starts differ even within one clock tick.
  MersenneTwister a, b;
  a.RandomStart();
  b.RandomStart();
  EXPECT_NE(Draws(a, 4), Draws(b, 4));
  // Random linear congruential seeds stay inside 1..modulus - 1.
  for (int i = 0; i < 200; ++i) {
    LinearCongruential g;
    g.RandomStart();
    std::istringstream seeds(g.SeedToString());
    int32_t x, y, z;
    seeds >> x >> y >> z;
    EXPECT_TRUE(x >= 1 && x < 30269 && y >= 1 && y < 30307 && z >= 1 && z < 30323) << g.SeedToString();
  }
}

}  // namespace
}  // namespace quorvel
