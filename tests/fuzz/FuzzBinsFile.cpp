// libFuzzer target: bins files, read by the four bin types and by the four approximations (whose file
// starts with the basis line); each distribution built must then answer its basic questions, and one
// that writes its bins file must read it back.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace quorvel::fuzz;
  StartOnce();
  InPrivateFolder inFolder;
  PrivateFolder::Get().CleanFolder();
  PrivateFolder::WriteFile("b.bins", std::string(reinterpret_cast<const char*>(Data), Size));
  QuietConsole console;
  ResetModules();
  for (const char* type : {"Histogram", "Polygon", "FreqPolygon", "BinCen", "ApprHistogram", "ApprPolygon",
                           "ApprFreqPolygon", "ApprBinCen"}) {
    try {
      quorvel::RandomVariable d;
      quorvel::InitDistFromString(d, std::string(type) + "(b.bins)");
      if (!d || !d->Initialized) continue;
      AskBasicQuestions(*d, false);
      const std::string written = std::string("w-") + type + ".bins";
      d->BinsWrite(written);
      quorvel::RandomVariable again;
      quorvel::InitDistFromString(again, std::string(type) + "(" + written + ")");
      if (again && again->Initialized) AskBasicQuestions(*again, false);
    } catch (const quorvel::ProgramStop&) {
    }
  }
  return 0;
}
