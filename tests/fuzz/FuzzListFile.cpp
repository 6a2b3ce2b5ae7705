// libFuzzer target: the probability file of the List family; a list built from it must answer its basic
// questions.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace quorvel::fuzz;
  StartOnce();
  InPrivateFolder inFolder;
  PrivateFolder::Get().CleanFolder();
  PrivateFolder::WriteFile("p.lst", std::string(reinterpret_cast<const char*>(Data), Size));
  QuietConsole console;
  ResetModules();
  try {
    quorvel::RandomVariable d;
    quorvel::InitDistFromString(d, "List(p.lst)");
    if (d && d->Initialized) {
      AskBasicQuestions(*d, true);
      for (int i = 1; i <= 3; ++i) (void)d->IthValue(i);
    }
  } catch (const quorvel::ProgramStop&) {
  }
  return 0;
}
