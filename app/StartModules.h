// Module start-up in the system's fixed order; main, tests, benchmarks and fuzz targets call it first.
#pragma once

namespace quorvel {

// Runs every module's start-up once; a second call does nothing.
void StartModules();

}  // namespace quorvel
