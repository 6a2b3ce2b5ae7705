#include "UDat2Str.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "URunAbor.h"
#include "UStop.h"
#include "UStringH.h"
#include "UserIO.h"

namespace quorvel {

std::string IntToStr(int64_t I) {
  return std::to_string(I);
}

std::string BoolToStr(bool B) {
  return B ? "True" : "False";
}

int GetRealDecPlaces(Extended R) {
  const Extended A = std::fabs(R);
  if (A == 0) return 0;
  if (A < 0.0001L) return 8;
  if (A < 0.001L) return 7;
  if (A < 0.01L) return 6;
  if (A < 0.1L) return 5;
  if (A < 1) return 4;
  if (A < 10) return 3;
  if (A < 100) return 2;
  if (A < 1000) return 1;
  return 0;
}

std::string FormatFixed(Extended X, int Width, int Decimals) {
  char buf[128];
  const int n = std::snprintf(buf, sizeof buf, "%*.*Lf", Width, Decimals, X);
  if (n < static_cast<int>(sizeof buf)) return buf;
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), "%*.*Lf", Width, Decimals, X);
  big.resize(static_cast<size_t>(n));
  return big;
}

std::string FormatInt(int64_t I, int Width) {
  return PadLeft(std::to_string(I), Width);
}

std::string RealToStr(Extended R) {
  // Beyond 1e21 fixed point gives digits an Extended does not hold (up to some 4900 for the largest values,
  // which made every message about an overflow cost more than the computation it reported): such a number is
  // written in scientific notation with the 18 significant digits it has.
  if (std::fabs(R) >= 1e21L && std::isfinite(R)) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.18Lg", R);
    return buf;
  }
  std::string S = FormatFixed(R, 0, GetRealDecPlaces(R));
  if (S.find('.') != std::string::npos) {
    while (!S.empty() && S.back() == '0') S.pop_back();
    if (!S.empty() && S.back() == '.') S.pop_back();
  }
  return S;
}

namespace {

// Plain decimal notation: optional blanks and sign, digits with an optional point, optional exponent.
bool IsDecimalNumber(const std::string& S, bool AllowFraction) {
  size_t i = S.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  if (S[i] == '+' || S[i] == '-') ++i;
  size_t digits = 0;
  while (i < S.size() && S[i] >= '0' && S[i] <= '9') ++i, ++digits;
  if (AllowFraction && i < S.size() && S[i] == '.') {
    ++i;
    while (i < S.size() && S[i] >= '0' && S[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (AllowFraction && i < S.size() && (S[i] == 'e' || S[i] == 'E')) {
    ++i;
    if (i < S.size() && (S[i] == '+' || S[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < S.size() && S[i] >= '0' && S[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == S.size();
}

std::string ConversionContext;

// Inside a reader of input text (a context is set) a malformed number is an input stop naming its place;
// elsewhere it is a library stop.
[[noreturn]] void ConversionError(const std::string& S, const char* Target) {
  const std::string message = "Error converting string \"" + S + "\" to " + Target + S;
  if (ConversionContext.empty()) URunAbor::RunAbort(message);
  std::cout << message << '\n' << "  " << ConversionContext << '\n';
  StopProgram(UserIO::StudyStopStatus);
}

}  // namespace

void SetConversionContext(const std::string& Where) {
  ConversionContext = Where;
}

bool TryStrToInt(const std::string& S, int32_t& Value) {
  if (!IsDecimalNumber(S, false)) return false;
  errno = 0;
  const long long v = std::strtoll(S.c_str(), nullptr, 10);
  if (errno == ERANGE || v > MaxLongInt || v < -static_cast<long long>(MaxLongInt) - 1) return false;
  Value = static_cast<int32_t>(v);
  return true;
}

bool TryStrToReal(const std::string& S, Extended& Value) {
  if (!IsDecimalNumber(S, true)) return false;
  const double v = std::strtod(S.c_str(), nullptr);
  if (!std::isfinite(v)) return false;
  Value = v;
  return true;
}

int32_t StrToInt(const std::string& S) {
  int32_t v = 0;
  if (!TryStrToInt(S, v)) ConversionError(S, "integer in UDat2Str.StrToInt: ");
  return v;
}

Extended StrToReal(const std::string& S) {
  Extended v = 0;
  if (!TryStrToReal(S, v)) ConversionError(S, "real in UDat2Str.StrToReal: ");
  return v;
}

bool StrToBool(const std::string& S) {
  return UCStrToBool(UpperCased(S));
}

bool UCStrToBool(const std::string& S) {
  return S.find("TRUE") != std::string::npos;
}

}  // namespace quorvel
