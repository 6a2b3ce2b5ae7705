// The part the six transforms Y = g(X) of one basis X share: range, values, distribution function, quantile
// and draws follow from g and its inverse; each transform supplies g, the inverse and the density of a
// continuous basis. A discrete basis keeps its probabilities on the images of its values, listed in
// increasing order.
#pragma once

#include <cstdint>

#include "dOneBasis.h"

namespace quorvel {

// The line a transform's factory writes when its first argument gives no basis.
inline constexpr const char* PretransformedFailure = "Error initializing pretransformed distribution.";

class TransformRV : public OneBasisRV {
 public:
  bool LegalValue(Extended Y) override;
  Extended NearestLegal(Extended Y) override;
  Extended IthValue(int32_t I) override;
  Extended Random() override;
  Extended PDF(Extended Y) override;
  Extended CDF(Extended Y) override;
  Extended InverseCDF(Extended P) override;
  // With a continuous basis the moment integrals run over the basis's variable, E[(g(X) - Mu)^N], where its
  // density is well resolved: the image's density may crowd into a small part of a long range, or be
  // unbounded at a limit.
  Extended IntegralXToNxPDF(Extended FromX, Extended ToX, int16_t N) override;
  Extended IntegralX_muToNxPDF(Extended FromX, Extended ToX, Extended Mu, int16_t N) override;

  GenericRV* PreTransRV() const { return Basis(); }
  // g and its inverse.
  virtual Extended Image(Extended X) const = 0;
  virtual Extended PreImage(Extended Y) const = 0;

 protected:
  using OneBasisRV::OneBasisRV;

  // The density at Y (within the range, X = PreImage(Y)) of a continuous or mixed basis: the basis's density
  // times the factor of the change of variable.
  virtual Extended ContinuousPDF(Extended Y, Extended X) = 0;
  // For a discrete basis: the images of its first and last values, which Init uses as limits in place of the
  // type's own rule. True when the basis is discrete (and the limits are set).
  bool PlaceDiscreteBounds();
  // The images of the basis's limits, each moved inside (by steps that double from one unit in the last
  // place) while its inverse image lies outside the basis's range.
  void PlaceSteppedBounds();

  // g decreases (LinearTrans with A < 0, InverseTrans, PowerTrans with a negative power).
  bool Decreasing = false;

 private:
  // Discrete basis: the basis's index of value I of the transform, and the number of values at or below Y (an
  // image that differs from Y by rounding only counts as Y).
  int32_t BasisIndex(int32_t I) const { return Decreasing ? NValues + 1 - I : I; }
  int32_t ValuesAtOrBelow(Extended Y);
  bool SameValue(Extended V, Extended Y) const;
  // The integral of (g(x) - Mu)^N f(x) over the x whose images lie in [FromY, ToY]; false when it did not
  // converge.
  bool BasisScaleIntegral(Extended FromY, Extended ToY, Extended Mu, int16_t N, Extended& Result);
};

}  // namespace quorvel
