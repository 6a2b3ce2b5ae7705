#include "StartModules.h"

#include "VDisplay.h"
#include "VFloats.h"
#include "VFuncObj.h"
#include "VInfStru.h"
#include "VMiscFns.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "dBeta.h"
#include "dChi.h"
#include "dChiSq.h"
#include "dF.h"
#include "dGeary.h"
#include "dLilliefors.h"
#include "dMixture.h"
#include "dNoncentralF.h"
#include "dNormal.h"
#include "dRPearson.h"
#include "dStudRng.h"
#include "dT.h"
#include "dUniform.h"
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
}

}  // namespace quorvel
