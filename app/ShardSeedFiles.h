// Seed files for the shards of a study run as many independent jobs (a job array, hosts of their own): the
// master seed's Mersenne Twister state jumped 2^128 draws ahead once for each shard.
#pragma once

#include <string>

namespace quorvel {

inline constexpr int32_t MaxShardSeedFiles = 100000;

// quorvel --seed-files N Base: writes Base1.seed .. BaseN.seed, shard k's state 2^128 k draws after that of
// the master seed file Base.seed. Without Base.seed a master is drawn from the clock and written there first,
// so that the same files can be made again. Existing shard files that hold other states are refused, and
// then nothing is written.
void WriteShardSeedFiles(const std::string& Count, const std::string& Base);

}  // namespace quorvel
