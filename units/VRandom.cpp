/*
 * Draws pseudo-random numbers from two generators behind one base class and saves their states to
 * files, strings and numbered buffers. StartVRandom must run before RandomUniformInt, which draws
 * through CurrentRNG, null until then. Buffer 0 of a generator holds its reference state: the
 * constructors, ReadSeed and WriteSeed set it, and SeedStateChanged compares the present state
 * with it. ReadSeed and StringToSeed check the complete input in local variables before they
 * assign a member, so refused input leaves the generator as it was.
 */
#include "VRandom.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "UDat2Str.h"
#include "UFileOut.h"
#include "URunAbor.h"
#include "UStop.h"
#include "UserIO.h"
#include "VDisplay.h"

namespace quorvel {

RNG* CurrentRNG = nullptr;
MersenneTwister* MTRNG = nullptr;
LinearCongruential* LCRNG = nullptr;
std::string RNGFileName = "Mersenne.Rnd";

namespace {

// These own the generators; MTRNG, LCRNG and CurrentRNG are plain pointers to them. Another call
// of StartVRandom replaces both objects, so a pointer copied before it must not be used after it.
std::unique_ptr<MersenneTwister> OwnedMT;
std::unique_ptr<LinearCongruential> OwnedLC;

// The platform source behind RandomStart: uniforms on [0, 1) from an engine seeded by the clock.
// A start counter is mixed in so that two starts within one clock tick still differ.
class ClockUniforms {
 public:
  ClockUniforms() {
    static uint64_t starts = 0;
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    engine_.seed(static_cast<uint64_t>(ticks) ^ (++starts * 0x9E3779B97F4A7C15ULL));
  }
  // The shift keeps the top 53 of 64 bits, so the product runs from 0 to 1 - 2^-53 and does not
  // reach 1.
  Extended Next() { return static_cast<Extended>(engine_() >> 11) * 0x1.0p-53L; }

 private:
  std::mt19937_64 engine_;
};

// Words separated by runs of any of Separators; leading and trailing separators are ignored.
std::vector<std::string> SplitWords(const std::string& S, const char* Separators) {
  std::vector<std::string> words;
  size_t at = S.find_first_not_of(Separators);
  while (at != std::string::npos) {
    const size_t end = S.find_first_of(Separators, at);
    words.push_back(S.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = S.find_first_not_of(Separators, end == std::string::npos ? S.size() : end);
  }
  return words;
}

bool IntegerInRange(const std::string& Word, int32_t Lo, int32_t Hi, int32_t& Value) {
  // Value may already hold the out-of-range number when this returns false, so callers pass a
  // local variable and not a member of the generator.
  return TryStrToInt(Word, Value) && Value >= Lo && Value <= Hi;
}

struct SeedField {
  std::string Name;
  int32_t Lo;
  int32_t Hi;
};

// Reads a seed file line by line. A missing file gives the two warning lines; a line that is not
// the expected integers stops the run with a message naming the file, the line and the value.
class SeedFileReader {
 public:
  explicit SeedFileReader(const std::string& FileName) : fileName_(FileName) {
    // A file that exists but cannot be opened is treated as a missing one. Callers ask Found
    // first, because ReadLine on a closed stream ends the run.
    if (UserIO::FileExists(FileName)) in_.open(FileName);
    if (!in_.is_open()) {
      std::cout << "Warning: Seed file " << FileName << " not found.\n"
                << "Continuing on with previous seeds, probably default ones.\n";
    }
  }
  bool Found() const { return in_.is_open(); }

  // Values receives one integer per field.
  void ReadLine(std::initializer_list<SeedField> Fields, int32_t* Values) {
    ++lineNo_;
    std::string line;
    if (!std::getline(in_, line)) Fail(*Fields.begin(), "the end of the file");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> words = SplitWords(line, " \t");
    size_t i = 0;
    for (const SeedField& field : Fields) {
      if (i >= words.size()) Fail(field, "the end of the line");
      if (!IntegerInRange(words[i], field.Lo, field.Hi, Values[i])) Fail(field, "\"" + words[i] + "\"");
      ++i;
    }
    if (i < words.size()) {
      URunAbor::RunAbort("Unreadable seed file " + fileName_ + ", line " + IntToStr(lineNo_) +
                         ": expected the end of the line, found \"" + words[i] + "\".");
    }
  }

 private:
  [[noreturn]] void Fail(const SeedField& Field, const std::string& Found) {
    // ReadLine relies on this not returning: after a missing word it would go on to read past the
    // end of words.
    URunAbor::RunAbort("Unreadable seed file " + fileName_ + ", line " + IntToStr(lineNo_) + ": expected " +
                       Field.Name + " (an integer in " + IntToStr(Field.Lo) + ".." + IntToStr(Field.Hi) +
                       "), found " + Found + ".");
  }

  std::string fileName_;
  std::ifstream in_;
  int lineNo_ = 0;
};

void ReportReadSeeds(const std::string& FileName) {
  std::cout << "Read seeds from file " << FileName << '\n';
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// RNG

void RNG::AbstractCall(const char* Name) {
  std::cout << "Program Error: Virtual function " << Name << " should never be called.\n";
  StopProgram(1);
}

// The class is abstract, so this body and the ones below run only through an explicitly qualified
// call such as RNG::RealRNG(). They need no return value because AbstractCall does not return.
Extended RNG::RealRNG() {
  AbstractCall("RNG.RealRNG");
}
int32_t RNG::IntegerRNG() {
  AbstractCall("RNG.IntegerRNG");
}
void RNG::RandomStart() {
  AbstractCall("RNG.RandomStart");
}
void RNG::NonRandomStart() {
  AbstractCall("RNG.NonRandomStart");
}
void RNG::WriteSeedStuff(std::ostream&) {
  AbstractCall("RNG.WriteSeedStuff");
}
void RNG::ReadSeed(const std::string&) {
  AbstractCall("RNG.ReadSeed");
}
std::string RNG::SeedToString() {
  AbstractCall("RNG.SeedToString");
}
void RNG::StringToSeed(const std::string&) {
  AbstractCall("RNG.StringToSeed");
}
void RNG::BufferSaveState(int16_t) {
  AbstractCall("RNG.BufferSaveState");
}
void RNG::BufferRetrieveState(int16_t) {
  AbstractCall("RNG.BufferRetrieveState");
}
bool RNG::BufferMatch(int16_t) {
  AbstractCall("RNG.BufferMatch");
}

void RNG::WriteSeed(const std::string& FileName) {
  // The state replaces the old file in one step, so a kill leaves the old seeds or the new ones, never a
  // partial file; a file that cannot be written stops the run, since the study could not be reproduced.
  std::ostringstream text;
  WriteSeedStuff(text);
  WriteSeedText(FileName, text.str());
  // This follows the write, so the reference state is the one in the file and SeedStateChanged
  // gives false until the state moves on.
  SaveReferenceState();
}

void RNG::WriteSeedText(const std::string& FileName, const std::string& Text) {
  UFileOut::ReplaceFile(FileName, Text);
  std::cout << "Wrote seeds to file " << FileName << '\n';
}

bool RNG::SeedStateChanged() {
  const bool checking = BufferRangeChecking;
  BufferRangeChecking = false;
  // Buffer 0 is outside the range open to callers, so BufferMatch would end the run here with
  // checking left on; the old setting is put back afterwards.
  const bool same = BufferMatch(0);
  BufferRangeChecking = checking;
  return !same;
}

void RNG::CheckBufferNumber(int16_t BufferNumber) {
  if (BufferNumber >= 1 && BufferNumber <= MaxRNGBuffer) return;
  std::cout << "RNG error: Tried to access illegal buffer number " << BufferNumber << ".\n"
            << "           Buffer number should be 1.." << MaxRNGBuffer << '\n';
  StopProgram(1);
}

void RNG::SetIntegerRange(int32_t Smallest, int32_t Largest) {
  SmallestRandomInteger = Smallest;
  LargestRandomInteger = Largest;
  RSmallestRandomInteger = Smallest;
  RLargestRandomInteger = Largest;
}

void RNG::GuardBufferNumber(int16_t BufferNumber) {
  // With checking on, CheckBufferNumber decides and refuses 0. With checking off, 0 passes, while
  // -1 or 6 still goes to CheckBufferNumber and ends the run before it can index outside the Hold
  // arrays.
  if (BufferRangeChecking || BufferNumber < 0 || BufferNumber > MaxRNGBuffer) CheckBufferNumber(BufferNumber);
}

void RNG::SaveReferenceState() {
  const bool checking = BufferRangeChecking;
  BufferRangeChecking = false;
  // The constructors of the derived classes call this from their bodies, where the virtual call
  // already reaches their own BufferSaveState. From the constructor of RNG it would not.
  BufferSaveState(0);
  BufferRangeChecking = checking;
}

// ---------------------------------------------------------------------------------------------------
// LinearCongruential

LinearCongruential::LinearCongruential() {
  SaveReferenceState();
  BufferRangeChecking = true;
  SetIntegerRange(0, MinMod - 1);
}

void LinearCongruential::AdvanceSeeds() {
  // The products stay below 172 * 30307, far inside 32 bits. From the default seed 3112, X becomes
  // 532152 mod 30269 = 17579.
  XSeed = (171 * XSeed) % XMod;
  YSeed = (172 * YSeed) % YMod;
  ZSeed = (170 * ZSeed) % ZMod;
  // X takes an extra step on every 30000th advance, and Y on every 30000th of those, which is once
  // in 900,000,000 advances when both counters start at 0.
  if (++XCount == CountCriterion) {
    XCount = 0;
    XSeed = (171 * XSeed) % XMod;
    if (++YCount == CountCriterion) {
      YCount = 0;
      YSeed = (172 * YSeed) % XMod;  // the Y component's extra step reduces modulo XMod
    }
  }
}

Extended LinearCongruential::RealRNG() {
  AdvanceSeeds();
  // Each term is below 1, so V is below 3 and dropping its whole part leaves a value in [0, 1).
  // The default seeds first give 0.581 + 0.523 + 0.466, about 1.569, and so 0.569.
  const Extended V = XSeed / RXMod + YSeed / RYMod + ZSeed / RZMod;
  return V - std::trunc(V);
}

int32_t LinearCongruential::IntegerRNG() {
  AdvanceSeeds();
  int32_t Total = 0;
  // Y and Z can exceed 30269 and then stay out of the sum. After one advance from the default
  // seeds the sum is 17579 + 15844 + 14122 = 47545, and the remainder is 17276.
  for (const int32_t seed : {XSeed, YSeed, ZSeed})
    if (seed <= MinMod) Total += seed;
  return Total % MinMod;
}

void LinearCongruential::RandomStart() {
  ClockUniforms source;
  // A seed is kept in 1..modulus - 1: 0 would freeze its component at 0 for the rest of the run.
  const auto seedFor = [&source](int16_t Mod) {
    int32_t seed = static_cast<int32_t>(std::trunc(Mod * source.Next()));
    if (seed >= Mod) seed = Mod - 1;
    if (seed < 1) seed = 1;
    return seed;
  };
  XSeed = seedFor(XMod);
  YSeed = seedFor(YMod);
  ZSeed = seedFor(ZMod);
  XCount = 0;
  YCount = 0;
}

void LinearCongruential::NonRandomStart() {
  // Fixed seeds, each already inside 1..modulus - 1.
  XSeed = 11384 % XMod;
  YSeed = 587 % YMod;
  ZSeed = 22988 % ZMod;
  XCount = 0;
  YCount = 0;
}

void LinearCongruential::WriteSeedStuff(std::ostream& OutFile) {
  // ReadSeed expects this layout of three lines, so the two must change together.
  OutFile << XSeed << ' ' << XCount << '\n' << YSeed << ' ' << YCount << '\n' << ZSeed << '\n';
}

void LinearCongruential::ReadSeed(const std::string& FileName) {
  SeedFileReader file(FileName);
  if (file.Found()) {
    int32_t x[2], y[2], z[1];
    file.ReadLine({{"XSeed", 0, XMod - 1}, {"XCount", 0, CountCriterion - 1}}, x);
    file.ReadLine({{"YSeed", 0, YMod - 1}, {"YCount", 0, CountCriterion - 1}}, y);
    file.ReadLine({{"ZSeed", 0, ZMod - 1}}, z);
    XSeed = x[0];
    XCount = static_cast<int16_t>(x[1]);
    YSeed = y[0];
    YCount = static_cast<int16_t>(y[1]);
    ZSeed = z[0];
    ReportReadSeeds(FileName);
  }
  SaveReferenceState();
}

std::string LinearCongruential::SeedToString() {
  // The counters are not part of the text, and StringToSeed leaves them as they are; the seed file
  // and the buffers carry the complete state.
  return IntToStr(XSeed) + " " + IntToStr(YSeed) + " " + IntToStr(ZSeed);
}

void LinearCongruential::StringToSeed(const std::string& SeedStr) {
  const std::vector<std::string> words = SplitWords(SeedStr, " ");
  int32_t x = 0, y = 0, z = 0;
  // Seeds outside 0..modulus - 1 (negative ones in particular) are not states of this generator.
  if (words.size() == 3 && IntegerInRange(words[0], 0, XMod - 1, x) &&
      IntegerInRange(words[1], 0, YMod - 1, y) && IntegerInRange(words[2], 0, ZMod - 1, z)) {
    XSeed = x;
    YSeed = y;
    ZSeed = z;
    return;
  }
  CalcProblem(CalcResultType::ProgrammerError,
              "Warning: Ignoring unrecognized LinearCongruential Seed String format.");
}

void LinearCongruential::BufferSaveState(int16_t BufferNumber) {
  GuardBufferNumber(BufferNumber);
  HoldXS[BufferNumber] = XSeed;
  HoldYS[BufferNumber] = YSeed;
  HoldZS[BufferNumber] = ZSeed;
  HoldXC[BufferNumber] = XCount;
  HoldYC[BufferNumber] = YCount;
}

void LinearCongruential::BufferRetrieveState(int16_t BufferNumber) {
  GuardBufferNumber(BufferNumber);
  XSeed = HoldXS[BufferNumber];
  YSeed = HoldYS[BufferNumber];
  ZSeed = HoldZS[BufferNumber];
  XCount = HoldXC[BufferNumber];
  YCount = HoldYC[BufferNumber];
}

bool LinearCongruential::BufferMatch(int16_t BufferNumber) {
  GuardBufferNumber(BufferNumber);
  return HoldXS[BufferNumber] == XSeed && HoldYS[BufferNumber] == YSeed && HoldZS[BufferNumber] == ZSeed &&
         HoldXC[BufferNumber] == XCount && HoldYC[BufferNumber] == YCount;
}

// ---------------------------------------------------------------------------------------------------
// MersenneTwister

namespace {
constexpr int MTM = 397;
constexpr uint32_t UpperMask = 0x80000000u;
constexpr uint32_t LowerMask = 0x7FFFFFFFu;
constexpr uint32_t Mag01[2] = {0u, 0x9908B0DFu};

inline uint32_t Twist(uint32_t Upper, uint32_t Lower, uint32_t Far) {
  // y joins the top bit of one word to the low 31 bits of the next. The shift drops its lowest
  // bit, which instead selects whether the constant in Mag01 is mixed in.
  const uint32_t y = (Upper & UpperMask) | (Lower & LowerMask);
  return Far ^ (y >> 1) ^ Mag01[y & 1u];
}
}  // namespace

MersenneTwister::MersenneTwister() {
  SGenRand_MT19937(4357);
  SaveReferenceState();
  BufferRangeChecking = true;
  SetIntegerRange(INT32_MIN, INT32_MAX);
}

void MersenneTwister::SGenRand_MT19937(uint32_t Seed) {
  for (uint32_t& word : MT) {
    word = Seed & 0xFFFF0000u;
    Seed = 69069u * Seed + 1u;
    word |= (Seed & 0xFFFF0000u) >> 16;
    Seed = 69069u * Seed + 1u;
  }
  // Marks the words as used up, so the first draw regenerates the array.
  MTI = MT19937StateSize;
}

void MersenneTwister::Regenerate() {
  constexpr int N = MT19937StateSize;
  int k = 0;
  // The array is renewed in place, so the ascending order matters. Words 0 to 226 read old words
  // 397 places ahead; from 227 on the source index wraps, and word 227 reads the new word 0. The
  // last word takes the new MT[0] as its neighbour and MT[396] as its source.
  for (; k < N - MTM; ++k) MT[k] = Twist(MT[k], MT[k + 1], MT[k + MTM]);
  for (; k < N - 1; ++k) MT[k] = Twist(MT[k], MT[k + 1], MT[k + MTM - N]);
  MT[N - 1] = Twist(MT[N - 1], MT[0], MT[MTM - 1]);
  MTI = 0;
}

inline uint32_t MersenneTwister::NextWord() {
  if (MTI >= MT19937StateSize) Regenerate();
  uint32_t y = MT[MTI++];
  // The steps below change only the returned copy. The array keeps the raw words, from which
  // Regenerate computes the next block.
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

int32_t MersenneTwister::IntegerRNG() {
  return static_cast<int32_t>(NextWord());
}

Extended MersenneTwister::RealRNG() {
  int32_t LI;
  // INT32_MIN is drawn again because it would give a result just below 0. The other values map
  // evenly: -2147483647 to 0, 0 to 0.5 and 2147483647 to 1.
  do LI = static_cast<int32_t>(NextWord());
  while (LI == INT32_MIN);
  return (static_cast<Extended>(LI) / 2147483647.0L) / 2 + 0.5L;
}

void MersenneTwister::RandomStart() {
  ClockUniforms source;
  const Extended u1 = source.Next();
  const Extended u2 = source.Next();
  // u1 picks the sign and u2 the size, so the seed lies in -2147483647..2147483646. The step
  // through int32_t is needed since converting a negative floating value straight to an unsigned
  // type is undefined.
  const int32_t seed =
      static_cast<int32_t>(u1 < 0.5L ? std::trunc(u2 * -2147483648.0L) : std::trunc(u2 * 2147483647.0L));
  SGenRand_MT19937(static_cast<uint32_t>(seed));
}

void MersenneTwister::NonRandomStart() {
  SGenRand_MT19937(static_cast<uint32_t>(static_cast<int32_t>(std::trunc(0.48337L * -2147483648.0L))));
}

void MersenneTwister::WriteSeedStuff(std::ostream& OutFile) {
  OutFile << MTI << '\n';
  for (const uint32_t word : MT) OutFile << static_cast<int32_t>(word) << '\n';
}

void MersenneTwister::ReadSeed(const std::string& FileName) {
  SeedFileReader file(FileName);
  if (file.Found()) {
    int32_t mti = 0;
    // MTI indexes the state array: only 0..624 is a state of the generator.
    file.ReadLine({{"MTI", 0, MT19937StateSize}}, &mti);
    TMT19937StateArray words;
    for (int i = 0; i < MT19937StateSize; ++i) {
      int32_t word = 0;
      file.ReadLine({{"MT[" + IntToStr(i) + "]", INT32_MIN, INT32_MAX}}, &word);
      words[i] = static_cast<uint32_t>(word);
    }
    // The recurrence uses only the top bit of MT[0]: with it and every other word zero the generator
    // would draw nothing but zeros.
    bool degenerate = (words[0] & 0x80000000u) == 0;
    for (int i = 1; degenerate && i < MT19937StateSize; ++i) degenerate = words[i] == 0;
    if (degenerate)
      URunAbor::RunAbort("Unreadable seed file " + FileName +
                         ": its generator state is all zeros, from which every draw would be 0.");
    MTI = static_cast<int16_t>(mti);
    MT = words;
    ReportReadSeeds(FileName);
  }
  SaveReferenceState();
}

std::string MersenneTwister::SeedToString() {
  constexpr size_t Capacity = 255;
  std::string S = IntToStr(MTI);
  for (int i = 0; i < MT19937StateSize && S.size() < Capacity; ++i) {
    S += ' ';
    S += IntToStr(static_cast<int32_t>(MT[i]));
  }
  if (S.size() > Capacity) S.resize(Capacity);
  return S;
}

void MersenneTwister::StringToSeed(const std::string& SeedStr) {
  const std::vector<std::string> words = SplitWords(SeedStr, " ");
  bool ok = words.size() == MT19937StateSize + 1;
  int32_t mti = 0;
  ok = ok && IntegerInRange(words[0], 0, MT19937StateSize, mti);
  TMT19937StateArray state;
  for (int i = 0; ok && i < MT19937StateSize; ++i) {
    int32_t word = 0;
    ok = TryStrToInt(words[i + 1], word);
    state[i] = static_cast<uint32_t>(word);
  }
  if (!ok) {
    CalcProblem(CalcResultType::ProgrammerError,
                "Warning: Ignoring unrecognized Mersenne Twister Seed String format.");
    return;
  }
  MTI = static_cast<int16_t>(mti);
  MT = state;
}

void MersenneTwister::BufferSaveState(int16_t BufferNumber) {
  GuardBufferNumber(BufferNumber);
  HoldMTI[BufferNumber] = MTI;
  HoldMT[BufferNumber] = MT;
}

void MersenneTwister::BufferRetrieveState(int16_t BufferNumber) {
  GuardBufferNumber(BufferNumber);
  MTI = static_cast<int16_t>(HoldMTI[BufferNumber]);
  MT = HoldMT[BufferNumber];
}

bool MersenneTwister::BufferMatch(int16_t BufferNumber) {
  GuardBufferNumber(BufferNumber);
  return HoldMTI[BufferNumber] == MTI && HoldMT[BufferNumber] == MT;
}

// ---------------------------------------------------------------------------------------------------
// Module routines

int32_t RandomUniformInt(int32_t Low, int32_t High) {
  if (High < Low) {
    URunAbor::RunAbort("RandomUniformInt called with Low " + IntToStr(Low) + " above High " + IntToStr(High) +
                       ".");
  }
  // The 64-bit type is needed for the full range, which has 2^32 values.
  const int64_t NValues = static_cast<int64_t>(High) - Low + 1;
  const Extended PrValue = 1.0L / NValues;
  // Dividing by 1 / NValues scales the uniform to 0..NValues. For 1..6 a uniform of 0.4 gives
  // about 2.4, IStep 2 and the result 3.
  const Extended Steps = CurrentRNG->RealRNG() / PrValue;
  const int64_t IStep = static_cast<int64_t>(Steps);
  return IStep < NValues ? static_cast<int32_t>(Low + IStep) : High;
}

void StartVRandom() {
  OwnedMT = std::make_unique<MersenneTwister>();
  // The constructor saved its fixed default state in buffer 0 and RandomStart leaves that buffer
  // alone, so SeedStateChanged compares with the default state until seeds are read or written.
  OwnedMT->RandomStart();
  OwnedLC = std::make_unique<LinearCongruential>();
  OwnedLC->RandomStart();
  MTRNG = OwnedMT.get();
  LCRNG = OwnedLC.get();
  CurrentRNG = MTRNG;
  RNGFileName = "Mersenne.Rnd";
}

}  // namespace quorvel
