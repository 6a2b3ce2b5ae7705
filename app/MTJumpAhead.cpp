#include "MTJumpAhead.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <sstream>
#include <string>

#include "URunAbor.h"

namespace quorvel {

namespace {

constexpr int N = MT19937StateSize;  // 624 words
constexpr int M = 397;
constexpr int Degree = 19937;  // 623 words and the top bit of the oldest one
constexpr size_t PolyWords = (2 * Degree + 64) / 64;

using Poly = std::vector<uint64_t>;

bool Bit(const Poly& P, int K) {
  return (P[static_cast<size_t>(K) / 64] >> (K % 64)) & 1u;
}
void Flip(Poly& P, int K) {
  P[static_cast<size_t>(K) / 64] ^= uint64_t{1} << (K % 64);
}

// The generator's 624 words in stream order, oldest first, kept as a ring.
struct Window {
  std::array<uint32_t, N> Word{};
  int Start = 0;

  uint32_t At(int I) const { return Word[static_cast<size_t>((Start + I) % N)]; }
  // One draw: the next word of the stream replaces the oldest, as Regenerate computes it.
  uint32_t Step() {
    const uint32_t y = (At(0) & 0x80000000u) | (At(1) & 0x7FFFFFFFu);
    const uint32_t next = At(M) ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    Word[static_cast<size_t>(Start)] = next;
    Start = (Start + 1) % N;
    return next;
  }
  void Add(const Window& Other) {
    for (int i = 0; i < N; ++i) Word[static_cast<size_t>((Start + i) % N)] ^= Other.At(i);
  }
};

// The characteristic polynomial P of the generator's step, bit k the coefficient of x^k: the minimal
// polynomial of the top bits of its words, found by Berlekamp-Massey over 2 * 19937 of them. It is
// irreducible, so any state's sequence has it as its minimal polynomial.
Poly FindCharacteristicPolynomial() {
  MersenneTwister source;  // seeded with 4357
  std::ostringstream text;
  source.WriteSeedStuff(text);
  std::istringstream words(text.str());
  int mti = 0;
  words >> mti;
  Window w;
  for (auto& word : w.Word) {
    int32_t value = 0;
    words >> value;
    word = static_cast<uint32_t>(value);
  }
  w.Step();  // the oldest word's low bits are not part of the stream
  constexpr int Length = 2 * Degree;
  Poly sequence(PolyWords, 0);
  for (int k = 0; k < Length; ++k)
    if (w.Step() & 0x80000000u) Flip(sequence, k);

  // Connection polynomial C (C[0] = 1): s[n] = sum over i = 1..L of C[i] s[n - i].
  const size_t words64 = (Degree + 64) / 64 + 1;
  Poly c(words64, 0), b(words64, 0), recent(words64, 0);  // recent bit i: s[n - i]
  c[0] = b[0] = 1;
  int l = 0, m = 1;
  for (int n = 0; n < Length; ++n) {
    // recent <<= 1, then bit 0 is s[n]
    for (size_t i = words64 - 1; i > 0; --i) recent[i] = (recent[i] << 1) | (recent[i - 1] >> 63);
    recent[0] = (recent[0] << 1) | (Bit(sequence, n) ? 1u : 0u);
    int parity = 0;
    for (size_t i = 0; i < words64; ++i) parity ^= std::popcount(c[i] & recent[i]) & 1;
    if (parity == 0) {
      ++m;
      continue;
    }
    const Poly before = c;
    const size_t wordShift = static_cast<size_t>(m) / 64;
    const int bitShift = m % 64;
    for (size_t i = words64 - 1; i >= wordShift; --i) {
      uint64_t shifted = b[i - wordShift] << bitShift;
      if (bitShift != 0 && i > wordShift) shifted |= b[i - wordShift - 1] >> (64 - bitShift);
      c[i] ^= shifted;
      if (i == wordShift) break;
    }
    if (2 * l <= n) {
      l = n + 1 - l;
      b = before;
      m = 1;
    } else {
      ++m;
    }
  }
  if (l != Degree)
    URunAbor::RunAbort("The Mersenne Twister's characteristic polynomial came out of degree " +
                       std::to_string(l) + " instead of 19937.");
  // P(x) = x^L C(1/x): the coefficient of x^(L - i) is C[i].
  Poly p(PolyWords, 0);
  for (int i = 0; i <= Degree; ++i)
    if (Bit(c, i)) Flip(p, Degree - i);
  return p;
}

// Arithmetic modulo P, with P shifted by 0..63 bits ready for the reduction.
class Modulus {
 public:
  Modulus() : p_(FindCharacteristicPolynomial()) {
    for (int r = 0; r < 64; ++r) {
      Poly& s = shifted_[static_cast<size_t>(r)];
      s.assign(PolyWords, 0);
      for (int k = 0; k <= Degree; ++k)
        if (Bit(p_, k)) Flip(s, k + r);
    }
  }
  // A, of degree below 2 * 19937, reduced to degree below 19937. A shifted P has degree below 19937 + 64:
  // only its first ShiftedWords words hold coefficients.
  void Reduce(Poly& A) const {
    constexpr size_t ShiftedWords = (Degree + 64) / 64 + 1;
    for (int k = 2 * Degree; k >= Degree; --k) {
      if (!Bit(A, k)) continue;
      const int shift = k - Degree;
      const Poly& s = shifted_[static_cast<size_t>(shift % 64)];
      const size_t offset = static_cast<size_t>(shift / 64);
      const size_t words = std::min(ShiftedWords, PolyWords - offset);
      for (size_t i = 0; i < words; ++i) A[i + offset] ^= s[i];
    }
  }
  void Square(Poly& A) const {
    Poly square(PolyWords, 0);
    for (size_t i = 0; i < (Degree + 63) / 64; ++i) {
      uint64_t low = 0, high = 0;
      for (int k = 0; k < 32; ++k) {
        low |= ((A[i] >> k) & 1u) << (2 * k);
        high |= ((A[i] >> (k + 32)) & 1u) << (2 * k);
      }
      square[2 * i] = low;
      if (2 * i + 1 < PolyWords) square[2 * i + 1] = high;
    }
    Reduce(square);
    A = std::move(square);
  }
  // A times B, both of degree below 19937: the carry-less product, one shifted B per set bit of A, reduced.
  void Multiply(Poly& A, const Poly& B) const {
    constexpr size_t Words = (Degree + 63) / 64;  // those of a reduced polynomial
    std::array<Poly, 64> shiftedB;
    for (int r = 0; r < 64; ++r) {
      Poly& t = shiftedB[static_cast<size_t>(r)];
      t.assign(Words + 1, 0);
      for (size_t i = 0; i < Words; ++i) {
        t[i] ^= B[i] << r;
        if (r != 0) t[i + 1] ^= B[i] >> (64 - r);
      }
    }
    Poly product(PolyWords, 0);
    for (int j = 0; j < Degree; ++j) {
      if (!Bit(A, j)) continue;
      const Poly& t = shiftedB[static_cast<size_t>(j % 64)];
      const size_t offset = static_cast<size_t>(j / 64);
      for (size_t i = 0; i < t.size(); ++i) product[i + offset] ^= t[i];
    }
    Reduce(product);
    A = std::move(product);
  }
  void TimesX(Poly& A) const {
    for (size_t i = PolyWords - 1; i > 0; --i) A[i] = (A[i] << 1) | (A[i - 1] >> 63);
    A[0] <<= 1;
    Reduce(A);
  }
  // A / x: P has constant term 1, so A + P is divisible by x when A is not.
  void OverX(Poly& A) const {
    if (A[0] & 1u)
      for (size_t i = 0; i < PolyWords; ++i) A[i] ^= p_[i];
    for (size_t i = 0; i + 1 < PolyWords; ++i) A[i] = (A[i] >> 1) | (A[i + 1] << 63);
    A[PolyWords - 1] >>= 1;
  }

 private:
  Poly p_;
  std::array<Poly, 64> shifted_;
};

const Modulus& CharacteristicModulus() {
  static const Modulus modulus;
  return modulus;
}

Poly X() {
  Poly x(PolyWords, 0);
  x[0] = 2;
  return x;
}

}  // namespace

MT19937Jump MT19937Jump::PowerOfTwo(int Log2Draws) {
  const Modulus& mod = CharacteristicModulus();
  MT19937Jump jump;
  jump.polynomial_ = X();
  for (int k = 0; k < Log2Draws; ++k) mod.Square(jump.polynomial_);
  mod.OverX(jump.polynomial_);
  return jump;
}

MT19937Jump MT19937Jump::Of(uint64_t Draws) {
  if (Draws == 0) URunAbor::RunAbort("A jump of the Mersenne Twister must be of one draw at least.");
  const Modulus& mod = CharacteristicModulus();
  MT19937Jump jump;
  jump.polynomial_.assign(PolyWords, 0);
  jump.polynomial_[0] = 1;
  const uint64_t exponent = Draws - 1;
  for (int k = 63; k >= 0; --k) {
    mod.Square(jump.polynomial_);
    if ((exponent >> k) & 1u) mod.TimesX(jump.polynomial_);
  }
  return jump;
}

MT19937Jump MT19937Jump::Multiple(uint64_t Count, int Log2Unit) {
  if (Count == 0) URunAbor::RunAbort("A jump of the Mersenne Twister must be of one draw at least.");
  const Modulus& mod = CharacteristicModulus();
  // x^(2^Log2Unit), squared out once per unit, then raised to Count by squaring and multiplying from the top
  // bit: (x^(2^Log2Unit))^Count = x^(Count 2^Log2Unit), over x as Apply wants it.
  static std::map<int, Poly> unitPowers;
  auto unit = unitPowers.find(Log2Unit);
  if (unit == unitPowers.end()) {
    Poly power = X();
    for (int k = 0; k < Log2Unit; ++k) mod.Square(power);
    unit = unitPowers.emplace(Log2Unit, std::move(power)).first;
  }
  MT19937Jump jump;
  jump.polynomial_ = unit->second;
  for (int k = 62 - std::countl_zero(Count); k >= 0; --k) {
    mod.Square(jump.polynomial_);
    if ((Count >> k) & 1u) mod.Multiply(jump.polynomial_, unit->second);
  }
  mod.OverX(jump.polynomial_);
  return jump;
}

void MT19937Jump::Apply(TMT19937StateArray& Words) const {
  Window start;
  start.Word = Words;
  // After one draw the state lies where the polynomial acts as the jump, the oldest word's unused low bits
  // included.
  start.Step();
  Window jumped;
  for (int k = Degree - 1; k >= 0; --k) {
    jumped.Step();
    if (Bit(polynomial_, k)) jumped.Add(start);
  }
  for (int i = 0; i < N; ++i) Words[static_cast<size_t>(i)] = jumped.At(i);
}

MTSeedState MTStateOf(MersenneTwister& Generator) {
  std::ostringstream text;
  Generator.WriteSeedStuff(text);
  std::istringstream lines(text.str());
  MTSeedState state;
  lines >> state.MTI;
  for (uint32_t& word : state.Words) {
    int32_t value = 0;
    lines >> value;
    word = static_cast<uint32_t>(value);
  }
  return state;
}

void LoadMTState(MersenneTwister& Generator, const MTSeedState& State) {
  std::string words = State.MTI;
  for (const uint32_t word : State.Words) words += ' ' + std::to_string(static_cast<int32_t>(word));
  Generator.StringToSeed(words);
}

}  // namespace quorvel
