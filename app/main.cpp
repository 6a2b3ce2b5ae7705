// Entry point: module start-up, the command-line options that are not directives, and the run.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Driver.h"
#include "MergeResults.h"
#include "ShardSeedFiles.h"
#include "StartModules.h"
#include "UStop.h"
#include "UserIO.h"
#include "VInfStru.h"

namespace {

// Printed for --help, and after the message for an option that main refuses. Nothing ties this
// text to the parsing in main, so a changed option has to be changed here as well.
void WriteUsage() {
  std::cout << "Quorvel " << QUORVEL_VERSION << ": pure shift versus mixture of control and effect.\n\n"
            << "Usage: quorvel [@name | @name(label) | DIRECTIVE_WITH_UNDERSCORES] ...\n\n"
            << "  @name          read the parameters file name.rsp\n"
            << "  @name(label)   read name.rsp starting after the line 'label'\n"
            << "  KEYWORD_value  a parameters line given directly, '_' standing for blanks\n"
            << "  --jobs N, -j N fit on N processes (the directive JOBS N); the default is one per\n"
            << "                 processor this program may use, 1 fits in this process alone\n"
            << "  --help, -h     this text;  --version  the version\n"
            << "  --list-distributions   the distribution families with their parameters\n"
            << "  --merge OUT A.Dat B.Dat ...   merge the results files of a study's shards into OUT,\n"
            << "                 read with the study's parameters given before --merge\n"
            << "  --seed-files N base   write base1.seed .. baseN.seed for N shards, 2^128 draws apart\n"
            << "                 from the master seed base.seed (drawn from the clock when missing)\n\n"
            << "Arguments are processed left to right. Output files are named after the parameters file\n"
            << "(or OUTFILE):\n"
            << "  NAME.txt         the report\n"
            << "  NAME.Dat         simulation: one results line per data set, read back to resume\n"
            << "  NAME.sims.csv    simulation: one CSV row per data set, with a header\n"
            << "  NAME.cases.csv   data file: one CSV row per case, with a header\n"
            << "  NAME.chisq.svg   simulation: histogram of ChiSqObs with the chi-square density\n"
            << "  NAME.p.svg       simulation: histogram of the p-values\n"
            << "  NAME.caseK.svg   data file: case K's experimental sample with the fitted densities\n"
            << "                   (the first 20 cases; PICTURECASES n or ALL)\n"
            << "  NAME.summary.csv the summary's rates and critical values with their 95% intervals\n"
            << "  NAME.power.csv   planning (POWERTARGET, POWERCURVE): power and its interval per probe\n"
            << "  NAME.power.svg   planning: the power curve with its intervals and the target\n"
            << "  NAME.nN.Dat      planning: probe N's results file (NAME.nN.sims.csv its table)\n"
            << "NOTIDYTABLES leaves out the CSV tables, NOPICTURES the pictures.\n"
            << "Every option and keyword is described in the manual page (man quorvel) and in the\n"
            << "keyword reference of README.md.\n\n"
            << "Exit status: 0 a normal end; 1 a stop inside the library (\"Halted by ...\"); 2 a stop of\n"
            << "the study: a refused setting or input file, a missing file, a failed write, an unknown\n"
            << "option, a results file in use by another run; 3 a normal end whose console output could\n"
            << "not be written (a closed pipe): every file was written.\n";
}

}  // namespace

// Sorts the arguments first and runs afterwards: options that only print return from inside the
// loop, while jobs, merge and seedFiles are remembered until all arguments are seen. What is left
// in args goes on as parameters lines in the order given.
int main(int argc, char** argv) {
  const std::vector<std::string> given(argv + 1, argv + argc);
  std::vector<std::string> args;
  std::optional<std::string> jobs;  // the value of the last --jobs, which overrides every JOBS directive
  std::optional<std::vector<std::string>> merge, seedFiles;  // the files of a --merge or --seed-files
  for (size_t i = 0; i < given.size(); ++i) {
    const std::string& a = given[i];
    // Takes everything after it as file names, even words that look like options, so --jobs or a
    // parameters file must stand before it. For "@study --merge OUT A.Dat", args holds "@study"
    // and merge holds OUT and A.Dat.
    if (a == "--merge") {
      merge.emplace(given.begin() + static_cast<std::ptrdiff_t>(i) + 1, given.end());
      break;
    }
    if (a == "--seed-files") {
      // Both values, at i + 1 and i + 2, must exist: three arguments with the option first pass,
      // two are refused.
      if (i + 2 >= given.size()) {
        std::cout << "Option --seed-files needs a number of files and a base name\n\n";
        WriteUsage();
        return 2;
      }
      seedFiles.emplace(given.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        given.begin() + static_cast<std::ptrdiff_t>(i) + 3);
      // Together with the loop's own increment this steps past the option and both values.
      i += 2;
      continue;
    }
    if (a == "--jobs" || a == "-j") {
      if (i + 1 == given.size()) {
        std::cout << "Option " << a << " needs a number of jobs\n\n";
        WriteUsage();
        return 2;
      }
      // A later --jobs replaces an earlier one, as only one value is kept.
      jobs = given[++i];
      continue;
    }
    // Accepts the joined spellings: "--jobs=8" is cut after 7 characters and "-j8" after 2, both
    // leaving "8". The second character tells the two apart. The value is not checked here, and
    // something like "-j-4" falls through to the unknown options.
    if (a.rfind("--jobs=", 0) == 0 || (a.rfind("-j", 0) == 0 && a.size() > 2 && a[2] != '-')) {
      jobs = a.substr(a[1] == '-' ? 7 : 2);
      continue;
    }
    // Takes effect where it stands, so a refused option further left ends the program with status
    // 2 before this is reached.
    if (a == "--help" || a == "-h") {
      WriteUsage();
      return 0;
    }
    if (a == "--list-distributions") {
      // The usual start-up call comes only after this loop, so the modules are started here before
      // the distribution list is used.
      quorvel::StartModules();
      quorvel::DistDB.InfoList("", 1, quorvel::DistDB.NStored);
      return 0;
    }
    if (a == "--version") {
      std::cout << "Quorvel " << QUORVEL_VERSION << '\n';
      return 0;
    }
    // No directive starts with '-': such an argument is a mistyped option, not a parameters line.
    if (!a.empty() && a[0] == '-') {
      std::cout << "Unknown option " << a << "\n\n";
      WriteUsage();
      return 2;
    }
    args.push_back(a);
  }
  // As a directive after all others, refused like one when it is not a number of jobs.
  if (jobs) args.push_back("JOBS_" + *jobs);
  // Stays 0 for a merge or seed-file run that returns normally; only RunQuorvel hands back a
  // status of its own.
  int status = 0;
  // Comes before start-up and the run, whose console output may fail without ending the work;
  // StatusWithConsole at the end turns that into the exit status.
  quorvel::UserIO::KeepRunningWithoutConsole();
  try {
    quorvel::StartModules();
    // Seed files take precedence when a merge is also given, and the collected parameters lines
    // are then not used.
    if (seedFiles)
      quorvel::WriteShardSeedFiles((*seedFiles)[0], (*seedFiles)[1]);
    else if (merge)
      quorvel::MergeResultsFiles(args, *merge);
    else
      status = quorvel::RunQuorvel(args);
  } catch (const quorvel::ProgramStop& stop) {
    // A stop raised deep in the run arrives here as an exception, so objects on the way are
    // destroyed normally before the program exits with the status it carries.
    status = stop.Status;
  }
  return quorvel::UserIO::StatusWithConsole(status);
}
