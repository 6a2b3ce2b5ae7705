// Helpers of the tests of the sums, differences, order statistics and continuous mixtures: building from
// text, the closed-form normal, and small bases made for the cases no registered family shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "UDat2Str.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "common/TestSupport.h"
#include "dgeneric.h"

namespace quorvel::sums_testing {

// Builds Text, which must succeed, with its messages kept off the screen.
inline RandomVariable Make(const std::string& Text) {
  RandomVariable rv;
  testing_support::CoutCapture quiet;
  CalcResult = CalcResultType::OK;
  EXPECT_TRUE(DistributionFromString(rv, Text)) << Text;
  EXPECT_TRUE(rv != nullptr && rv->Initialized) << Text;
  return rv;
}

// A text that must not build: its output, with the object left as it was (null).
inline std::string Refused(const std::string& Text) {
  RandomVariable rv;
  CalcResult = CalcResultType::OK;
  const auto r = testing_support::CatchStop([&] { EXPECT_FALSE(DistributionFromString(rv, Text)) << Text; });
  EXPECT_EQ(rv, nullptr) << Text;
  EXPECT_FALSE(r.Stopped) << Text;
  return r.Output;
}

inline bool Contains(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

// The closed-form normal density and distribution function.
inline Extended NormalPDF(Extended X, Extended Mu, Extended Sigma) {
  const Extended Z = (X - Mu) / Sigma;
  return std::exp(-Z * Z / 2) / (Sigma * std::sqrt(2 * std::acos(-1.0L)));
}
inline Extended NormalCDF(Extended X, Extended Mu, Extended Sigma) {
  return std::erfc(-(X - Mu) / (Sigma * std::sqrt(2.0L))) / 2;
}

// The integers 0..K, equally likely; K is its one parameter.
class EqualCountsRV : public GenericRV {
 public:
  explicit EqualCountsRV(int PassK) {
    SetFamily(DistributionType::Discrete, 1, "I", "EqualCounts");
    SetKnown({FunctionType::PDFFn, FunctionType::CDFFn});
    Init(PassK);
  }
  void Init(int PassK) {
    BeginInit();
    if (PassK < 0) {
      CalcProblem(CalcResultType::IllegalParms, "EqualCounts needs K >= 0.");
      return;
    }
    K = PassK;
    NValues = K + 1;
    LowerBound = 0;
    UpperBound = K;
    EndInit({int32_t{K}});
  }
  bool LegalValue(Extended X) override { return X >= 0 && X <= K && X == std::floor(X); }
  Extended NearestLegal(Extended X) override { return std::clamp<Extended>(std::round(X), 0, K); }
  Extended IthValue(int32_t I) override { return I - 1; }
  Extended PDF(Extended X) override { return LegalValue(X) ? 1.0L / (K + 1) : 0; }
  Extended CDF(Extended X) override {
    if (X < 0) return 0;
    return std::min<Extended>(std::floor(X) + 1, K + 1) / (K + 1);
  }
  Extended IthParm(int16_t) override { return K; }
  void ResetParm(int16_t, Extended NewVal) override { Init(static_cast<int>(std::lround(NewVal))); }
  void ParmsToList(ParameterSet& PList) override { PList.PutReal(K); }
  void ListToParms(ParameterSet& PList) override { Init(static_cast<int>(std::lround(PList.TakeReal(K)))); }
  int K = 0;
};

// Uniform on [0, 1] whose distribution function is not a number: the impossible term of OrdBinary.
class NaNCDFRV : public GenericRV {
 public:
  NaNCDFRV() {
    SetFamily(DistributionType::Continuous, 0, "", "NaNCDF");
    SetKnown({FunctionType::CDFFn});
    LowerBound = 0;
    UpperBound = 1;
    Initialized = true;
  }
  Extended CDF(Extended X) override {
    if (X <= 0) return 0;
    if (X >= 1) return 1;
    return std::numeric_limits<Extended>::quiet_NaN();
  }
};

// Counts its destructions, to follow ownership.
class CountedRV : public GenericRV {
 public:
  explicit CountedRV(int& PassCounter) : Counter(PassCounter) {
    SetFamily(DistributionType::Continuous, 0, "", "Counted");
    SetKnown({FunctionType::PDFFn});
    LowerBound = 0;
    UpperBound = 1;
    Initialized = true;
  }
  ~CountedRV() override { ++Counter; }
  Extended PDF(Extended X) override { return X >= 0 && X <= 1 ? 1 : 0; }
  int& Counter;
};

}  // namespace quorvel::sums_testing
