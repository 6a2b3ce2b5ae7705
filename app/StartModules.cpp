#include "StartModules.h"

#include "VDisplay.h"
#include "VFloats.h"
#include "VFuncObj.h"
#include "VInfStru.h"
#include "VMiscFns.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "dArcsinTrans.h"
#include "dBounded.h"
#include "dChiSq.h"
#include "dConvolu.h"
#include "dDifference.h"
#include "dExGauss.h"
#include "dExGaussMn.h"
#include "dExGaussRat.h"
#include "dExWald.h"
#include "dExWaldMSM.h"
#include "dExWaldMn.h"
#include "dExpSum.h"
#include "dExpSumT.h"
#include "dExpTrans.h"
#include "dExponential.h"
#include "dGamma.h"
#include "dInfMix.h"
#include "dInverseTrans.h"
#include "dLinearTrans.h"
#include "dLnTrans.h"
#include "dMinBound.h"
#include "dMixture.h"
#include "dNormal.h"
#include "dOrdBinary.h"
#include "dOrdExp.h"
#include "dOrder.h"
#include "dOrderIID.h"
#include "dPowerTrans.h"
#include "dRNGamma.h"
#include "dTruncat.h"
#include "dUniform.h"
#include "dWald3.h"
#include "dgeneric.h"

namespace quorvel {

void StartModules() {
  static bool started = false;
  if (started) return;
  started = true;
  // Support and engine.
  StartVFloats();
  StartVDisplay();
  StartVFuncObj();
  StartVRandom();
  StartVSimplex();
  StartVMiscFns();
  // Distribution framework.
  StartDGeneric();
  StartVInfStru();
  // Families, in registration order: uniform, chi-square and mixture first, then the continuous families.
  StartDUniform();
  StartDChiSq();
  StartDMixture();
  StartDNormal();
  // Exponential and reaction-time families.
  StartDExGauss();
  StartDExGaussMn();
  StartDExGaussRat();
  StartDExponential();
  StartDExpSum();
  StartDExpSumT();
  StartDExWald();
  StartDExWaldMn();
  StartDExWaldMSM();
  StartDGamma();
  StartDRNGamma();
  StartDWald3();
  // Derived distributions.
  // Transformed, bounded and truncated.
  StartDLinearTrans();
  StartDExpTrans();
  StartDLnTrans();
  StartDPowerTrans();
  StartDInverseTrans();
  StartDArcsinTrans();
  StartDBounded();
  StartDTruncat();
  // Sums, differences, order statistics, continuous mixtures.
  StartDConvolu();
  StartDDifference();
  StartDMinBound();
  StartDOrder();
  StartDOrderIID();
  StartDOrdExp();
  StartDOrdBinary();
  StartDInfMix();
}

}  // namespace quorvel
