#include "StudySettings.h"

#include "VSimplex.h"

namespace quorvel {

bool StudyKeyword(std::istream* File, const std::string& Line, const std::string& LastWord) {
  return SimplexParm(File, Line, LastWord);
}

}  // namespace quorvel
