/*
 * Runs the start functions of the support units, the distribution framework and the distribution
 * families, one after another in a fixed order. What is shared comes first, then the basic
 * families, and the distributions derived from others near the end. The sequence is also the order
 * in which the families register, so moving a call changes more than the layout. A new unit needs
 * both its include above and a call in the fitting group.
 */
#include "StartModules.h"

#include "VDisplay.h"
#include "VFloats.h"
#include "VFuncObj.h"
#include "VInfStru.h"
#include "VMiscFns.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "dArcsinTrans.h"
#include "dBeta.h"
#include "dBinomial.h"
#include "dBins.h"
#include "dBounded.h"
#include "dCauchy.h"
#include "dChi.h"
#include "dChiSq.h"
#include "dConstant.h"
#include "dConvolu.h"
#include "dCosine.h"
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
#include "dExpoNo.h"
#include "dExponential.h"
#include "dExtremeVal.h"
#include "dF.h"
#include "dGamma.h"
#include "dGeary.h"
#include "dGenErr.h"
#include "dGeometric.h"
#include "dHyperTan.h"
#include "dInfMix.h"
#include "dInverseTrans.h"
#include "dLaPlace.h"
#include "dLilliefors.h"
#include "dLinearTrans.h"
#include "dList.h"
#include "dLnTrans.h"
#include "dLogNormal.h"
#include "dLogistic.h"
#include "dMinBound.h"
#include "dMixture.h"
#include "dNakaRushton.h"
#include "dNegativeBinomial.h"
#include "dNeymanA.h"
#include "dNoncentralF.h"
#include "dNormal.h"
#include "dOrdBinary.h"
#include "dOrdExp.h"
#include "dOrder.h"
#include "dOrderIID.h"
#include "dPareto1.h"
#include "dPoisson.h"
#include "dPowerTrans.h"
#include "dQuantal.h"
#include "dQuick.h"
#include "dRNGamma.h"
#include "dRPearson.h"
#include "dRayleigh.h"
#include "dStudRng.h"
#include "dT.h"
#include "dTSD.h"
#include "dTriangular.h"
#include "dTriangularG.h"
#include "dTruncat.h"
#include "dUniGap.h"
#include "dUniform.h"
#include "dUniformInt.h"
#include "dWald3.h"
#include "dWeibull.h"
#include "dgeneric.h"

namespace quorvel {

void StartModules() {
  // The flag outlives the call, so a second call returns at once and no start function is run
  // twice from here. It is a plain bool without a lock: the first call has to finish before
  // another thread makes one.
  static bool started = false;
  if (started) return;
  // Set before the calls below, not after them, so that a start function which led back here would
  // return at once instead of starting everything again.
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
  // The last step before the families: from here on the support units and the framework have all
  // been started.
  StartVInfStru();
  // Families, in registration order: uniform, chi-square and mixture first, then the continuous families.
  StartDUniform();
  StartDChiSq();
  // The mixture is started here, ahead of the normal and the other continuous families, and not
  // with the derived distributions further down; keep it in this place when sorting the groups.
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
  // Location, scale and shape families.
  StartDCauchy();
  StartDCosine();
  StartDExpoNo();
  StartDExtremeVal();
  StartDGenErr();
  StartDHyperTan();
  StartDLaPlace();
  StartDLogistic();
  StartDLogNormal();
  StartDNakaRushton();
  StartDPareto1();
  StartDQuantal();
  StartDQuick();
  StartDRayleigh();
  StartDTriangular();
  StartDTriangularG();
  StartDUniGap();
  StartDWeibull();
  // Sampling-distribution families.
  StartDBeta();
  StartDChi();
  StartDF();
  StartDGeary();
  StartDLilliefors();
  StartDNoncentralF();
  StartDRPearson();
  StartDStudRng();
  StartDT();
  // Discrete families.
  StartDBinomial();
  StartDPoisson();
  StartDGeometric();
  StartDNegativeBinomial();
  StartDNeymanA();
  StartDUniformInt();
  // The constant and the list close the basic families; the calls after them start distributions
  // grouped as derived, which therefore find all the basic families started.
  StartDConstant();
  StartDList();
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
  // Bin approximations.
  StartDBins();
  // Signal-detection distributions.
  StartDTSD();
}

}  // namespace quorvel
