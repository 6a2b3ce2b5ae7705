#include "VSimplex.h"

namespace quorvel {

bool SimplexParm(std::istream*, const std::string&, const std::string&) {
  return false;
}

}  // namespace quorvel
