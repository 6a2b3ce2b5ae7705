// Planning a study: the sample-size search (POWERTARGET) or a power curve (POWERCURVE), run in simulation
// mode in place of the study's own simulations and tabulation. Every probe is an ordinary study of its own.
#pragma once

namespace quorvel {

void RunPowerPlanning();

}  // namespace quorvel
