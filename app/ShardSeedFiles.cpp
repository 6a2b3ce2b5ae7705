/*
 * Derives a chain of generator states from one master seed and writes each as a seed file. The
 * master is read, or drawn and saved, before anything else, since every shard state follows from
 * it. All shard texts are built in memory and compared with the files already there before the
 * first one is replaced.
 */
#include "ShardSeedFiles.h"

#include <iostream>
#include <sstream>
#include <vector>

#include "MTJumpAhead.h"
#include "UDat2Str.h"
#include "UFileOut.h"
#include "UserIO.h"
#include "VRandom.h"

namespace quorvel {

namespace {

// The seed file text of State, written by the generator's own writer.
std::string SeedFileText(const MTSeedState& State) {
  // A generator of its own turns the state into text, so the caller's master is not touched.
  MersenneTwister generator;
  LoadMTState(generator, State);
  std::ostringstream text;
  generator.WriteSeedStuff(text);
  return text.str();
}

}  // namespace

void WriteShardSeedFiles(const std::string& Count, const std::string& Base) {
  int32_t n = 0;
  if (!TryStrToInt(Count, n) || n < 1 || n > MaxShardSeedFiles)
    UserIO::RunAbort("--seed-files " + Count + " " + Base +
                     " is refused: the number of seed files must be a " + "whole number from 1 to " +
                     IntToStr(MaxShardSeedFiles) + ".");
  if (Base.empty()) UserIO::RunAbort("--seed-files needs a base name for its files.");
  const std::string masterName = Base + ".seed";
  MersenneTwister master;
  if (UserIO::FileExists(masterName)) {
    master.ReadSeed(masterName);
  } else {
    master.RandomStart();
    // Saved before the shard files are compared, so a new master stays on disk even when the run
    // is then refused.
    master.WriteSeed(masterName);
    std::cout << "That is a new master seed, drawn from the clock: keep " << masterName
              << " to make the same shard seed files again.\n";
  }
  MTSeedState state = MTStateOf(master);
  const MT19937Jump jump = MT19937Jump::PowerOfTwo(128);
  std::vector<std::string> names, texts;
  std::string conflicts;
  for (int32_t k = 1; k <= n; ++k) {
    // The jump changes the state in place and adds up: k = 3 has had three jumps, 3 * 2^128 draws.
    // Skipping a round would shift every later shard.
    jump.Apply(state.Words);
    names.push_back(Base + IntToStr(k) + ".seed");
    texts.push_back(SeedFileText(state));
    // A file with identical text is no conflict, so repeating the command, or raising the count,
    // with the same master is accepted.
    if (UserIO::FileExists(names.back()) && UFileOut::ReadWholeFile(names.back()) != texts.back())
      conflicts += (conflicts.empty() ? "" : ", ") + names.back();
  }
  if (!conflicts.empty())
    UserIO::RunAbort("No seed file was written: " + conflicts + " already hold other states than " +
                     masterName + " gives. Remove the old shard seed files, or choose another base name.");
  for (size_t k = 0; k < names.size(); ++k) UFileOut::ReplaceFile(names[k], texts[k]);
  std::cout << "Wrote " << n << " shard seed file" << (n > 1 ? "s " : " ") << names.front()
            << (n > 1 ? " .. " + names.back() : std::string()) << ": shard k starts 2^128 k draws after "
            << masterName << ", so that no shard's stream reaches the start of another's.\n";
}

}  // namespace quorvel
