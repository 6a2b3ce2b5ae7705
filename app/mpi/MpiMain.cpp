// quorvel-mpi: one study on the ranks of an MPI run (mpirun -n N quorvel-mpi @study, srun quorvel-mpi
// @study). Rank 0 is the program as quorvel runs it, writing the same files; ranks 1 .. N - 1 fit its data
// sets.
#include <mpi.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Bootstrap.h"
#include "Driver.h"
#include "FitPool.h"
#include "MpiMessages.h"
#include "MpiTransport.h"
#include "MpiWorker.h"
#include "RunFingerprint.h"
#include "StartModules.h"
#include "UStop.h"
#include "UserIO.h"

namespace {

void WriteUsage() {
  std::cout << "Quorvel " << QUORVEL_VERSION << " on MPI ranks.\n\n"
            << "Usage: mpirun -n N quorvel-mpi [@name | @name(label) | DIRECTIVE_WITH_UNDERSCORES] ...\n"
            << "       srun quorvel-mpi ...\n\n"
            << "Rank 0 reads the parameters, draws the data sets and writes the files of the run exactly as\n"
            << "quorvel does; ranks 1 to N - 1 fit the data sets (with one rank, rank 0 fits them). JOBS\n"
            << "does not apply. --merge, --seed-files and --list-distributions are quorvel's.\n";
}

// The run's arguments, or the exit status of an option that ends the program (every rank decides alike).
bool ReadArguments(int Argc, char** Argv, bool Speaks, std::vector<std::string>& Args, int& Status) {
  for (int i = 1; i < Argc; ++i) {
    const std::string a = Argv[i];
    if (a.empty() || a[0] != '-') {
      Args.push_back(a);
      continue;
    }
    Status = a == "--help" || a == "-h" || a == "--version" ? 0 : 2;
    if (!Speaks) return false;
    if (a == "--version") {
      std::cout << "Quorvel " << QUORVEL_VERSION << " (MPI)\n";
      return false;
    }
    if (Status != 0) {
      const bool jobs = a.rfind("-j", 0) == 0 || a.rfind("--jobs", 0) == 0;
      std::cout << "quorvel-mpi does not take the option " << a
                << (jobs ? ": its fit workers are the MPI ranks (mpirun -n N)" : "") << "\n\n";
    }
    WriteUsage();
    return false;
  }
  return true;
}

// Open MPI's shared-memory transport copies large messages straight out of the sender's memory; when the
// sender has died, that copy fails inside the library, which then aborts rank 0 before it can say where the
// run stopped. Messages here are data sets and fit outcomes, small enough to go through the shared buffers.
// A setting given by the user (environment or launcher) is kept.
void KeepCopiesInSharedBuffers() {
  setenv("OMPI_MCA_btl_vader_single_copy_mechanism", "none", 0);
  setenv("OMPI_MCA_btl_sm_single_copy_mechanism", "none", 0);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorvel;
  KeepCopiesInSharedBuffers();
  MPI_Init(&argc, &argv);
  mpi::ReturnErrors();
  const int rank = mpi::WorldRank();
  const int workers = mpi::WorldSize() - 1;
  std::vector<std::string> args;
  int status = 0;
  if (!ReadArguments(argc, argv, rank == mpi::RunRank, args, status)) {
    std::cout.flush();
    MPI_Finalize();
    return rank == mpi::RunRank ? status : 0;
  }
  if (rank != mpi::RunRank) {
    mpi::ServeAsWorkerRank(args);
    MPI_Finalize();
    return 0;
  }
  BootstrapProgressOnTerminal = false;
  UserIO::KeepRunningWithoutConsole();
  const std::string fingerprint = mpi::RunFingerprint(args);
  UseFitWorkers(workers,
                [workers, fingerprint] { return std::make_unique<mpi::MpiTransport>(workers, fingerprint); });
  try {
    StartModules();
    status = RunQuorvel(args);
  } catch (const ProgramStop& stop) {
    status = stop.Status;
  }
  status = UserIO::StatusWithConsole(status);
  mpi::EndWorkerRanks();
  MPI_Finalize();
  return status;
}
