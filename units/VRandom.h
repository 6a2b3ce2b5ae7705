// Pseudo-random numbers: the generator base class, the Mersenne Twister and the combined linear
// congruential generator, with seed files, seed strings and state buffers.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "VFloats.h"

namespace quorvel {

// Buffers 1..MaxRNGBuffer are for callers; buffer 0 is the generator's own reference state.
inline constexpr int16_t MaxRNGBuffer = 5;

// Abstract generator. The virtual operations are declared in slot order; each pure one still has a
// body, which ends the run with "Program Error: Virtual function RNG.<name> should never be called.".
class RNG {
 public:
  virtual ~RNG() = default;
  RNG(const RNG&) = delete;
  RNG& operator=(const RNG&) = delete;

  virtual Extended RealRNG() = 0;
  virtual int32_t IntegerRNG() = 0;
  virtual void RandomStart() = 0;
  virtual void NonRandomStart() = 0;
  // Writes the state to FileName and makes it the reference state; a file that cannot be written
  // is reported and changes nothing.
  virtual void WriteSeed(const std::string& FileName);
  virtual void WriteSeedStuff(std::ostream& OutFile) = 0;
  // Writes Text, the state lines WriteSeedStuff gave at some earlier moment, to FileName as WriteSeed
  // writes the present state (a run that fits on several processes saves a data set's state when it stores
  // that data set's results).
  static void WriteSeedText(const std::string& FileName, const std::string& Text);
  // Reads the state from FileName (a missing file keeps the state, with a warning; a malformed one
  // stops the run and leaves the state as it was); the state is then the reference state.
  virtual void ReadSeed(const std::string& FileName) = 0;
  // True when the state differs from the reference state (buffer 0).
  virtual bool SeedStateChanged();
  virtual std::string SeedToString() = 0;
  virtual void StringToSeed(const std::string& SeedStr) = 0;
  virtual void BufferSaveState(int16_t BufferNumber) = 0;
  virtual void BufferRetrieveState(int16_t BufferNumber) = 0;
  virtual bool BufferMatch(int16_t BufferNumber) = 0;

  // Ends the run when BufferNumber lies outside 1..MaxRNGBuffer.
  void CheckBufferNumber(int16_t BufferNumber);

  int32_t SmallestInteger() const { return SmallestRandomInteger; }
  int32_t LargestInteger() const { return LargestRandomInteger; }

 protected:
  RNG() = default;
  void SetIntegerRange(int32_t Smallest, int32_t Largest);
  // Range check of a buffer number by the buffer operations: 1..5 from outside, 0..5 for the
  // generator's own use of buffer 0.
  void GuardBufferNumber(int16_t BufferNumber);
  // Copies the state into buffer 0 with range checking switched off for the call.
  void SaveReferenceState();
  [[noreturn]] static void AbstractCall(const char* Name);

  bool BufferRangeChecking = false;
  int32_t SmallestRandomInteger = 0;
  int32_t LargestRandomInteger = 0;
  Extended RSmallestRandomInteger = 0;
  Extended RLargestRandomInteger = 0;
};

// Three-component combined multiplicative generator (Wichmann-Hill moduli and multipliers) with
// periodic extra steps of the X and Y components.
class LinearCongruential final : public RNG {
 public:
  // Seeds 3112, 4321, 2937 and counters 0, saved as the reference state.
  LinearCongruential();

  Extended RealRNG() override;
  int32_t IntegerRNG() override;  // 0..30268
  void RandomStart() override;
  void NonRandomStart() override;
  void WriteSeedStuff(std::ostream& OutFile) override;
  void ReadSeed(const std::string& FileName) override;
  std::string SeedToString() override;
  void StringToSeed(const std::string& SeedStr) override;
  void BufferSaveState(int16_t BufferNumber) override;
  void BufferRetrieveState(int16_t BufferNumber) override;
  bool BufferMatch(int16_t BufferNumber) override;

 private:
  void AdvanceSeeds();

  static constexpr int16_t XMod = 30269, YMod = 30307, ZMod = 30323;
  static constexpr int16_t MinMod = XMod;
  static constexpr int16_t CountCriterion = 30000;
  static constexpr Extended RXMod = XMod, RYMod = YMod, RZMod = ZMod;

  int32_t XSeed = 3112, YSeed = 4321, ZSeed = 2937;
  int16_t XCount = 0, YCount = 0;
  std::array<int32_t, MaxRNGBuffer + 1> HoldXS{}, HoldYS{}, HoldZS{};
  std::array<int16_t, MaxRNGBuffer + 1> HoldXC{}, HoldYC{};
};

inline constexpr int MT19937StateSize = 624;
using TMT19937StateArray = std::array<uint32_t, MT19937StateSize>;

// MT19937 (Matsumoto and Nishimura, 1998) with the 1998 seeding routine.
class MersenneTwister final : public RNG {
 public:
  // Seeded with 4357 and saved as the reference state.
  MersenneTwister();

  // A value in the closed interval [0, 1]: both 0 and 1 can occur.
  Extended RealRNG() override;
  int32_t IntegerRNG() override;  // the whole signed 32-bit range
  void RandomStart() override;
  void NonRandomStart() override;
  void WriteSeedStuff(std::ostream& OutFile) override;
  void ReadSeed(const std::string& FileName) override;
  // MTI and the leading state words, cut to 255 characters (so StringToSeed refuses it).
  std::string SeedToString() override;
  void StringToSeed(const std::string& SeedStr) override;
  void BufferSaveState(int16_t BufferNumber) override;
  void BufferRetrieveState(int16_t BufferNumber) override;
  bool BufferMatch(int16_t BufferNumber) override;

  void SGenRand_MT19937(uint32_t Seed);

 private:
  uint32_t NextWord();
  void Regenerate();

  int16_t MTI = MT19937StateSize;
  TMT19937StateArray MT{};
  std::array<int32_t, MaxRNGBuffer + 1> HoldMTI{};
  std::array<TMT19937StateArray, MaxRNGBuffer + 1> HoldMT{};
};

// The generator every draw uses: MTRNG from start-up on.
extern RNG* CurrentRNG;
extern MersenneTwister* MTRNG;
extern LinearCongruential* LCRNG;
// Default seed-file name; no operation consults it.
extern std::string RNGFileName;

// A uniform integer in Low..High from CurrentRNG; a RealRNG of exactly 1 gives High.
int32_t RandomUniformInt(int32_t Low, int32_t High);

// Creates both generators with a random start and makes the Mersenne Twister CurrentRNG.
void StartVRandom();

}  // namespace quorvel
