/*
 * Holds the program-wide default inverse precisions, which StartDGeneric sets back to their
 * starting values.
 */
#include "dgeneric.h"

namespace quorvel {

Extended DefaultInversePrecisP = 1e-7L;
Extended DefaultInversePrecisX = 1e-3L;

void StartDGeneric() {
  DefaultInversePrecisP = 1e-7L;
  DefaultInversePrecisX = 1e-3L;
}

}  // namespace quorvel
