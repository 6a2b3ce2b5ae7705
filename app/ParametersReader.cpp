/*
 * Turns the command line's arguments and the lines of parameters files into settings. Each
 * argument is either a directive itself or, with a leading @, the name of a parameters file whose
 * lines are read in order until its end or an END line. Both routes meet in one line processor,
 * which cleans the line, offers it to the study's keywords first and then to the generic
 * directives, and warns when neither takes it. A shared record of the file and line being
 * processed lets refusals and failed conversions name their place.
 */
#include "ParametersReader.h"

#include <unistd.h>

#include <fstream>
#include <iostream>

#include "StudySettings.h"
#include "UDat2Str.h"
#include "UStringH.h"
#include "UserIO.h"
#include "VDisplay.h"
#include "VFuncObj.h"
#include "dgeneric.h"

namespace quorvel {

GenericSettings Generic;

namespace {

// The parameters file being read, with the number of its last line read, and the line being processed.
struct LineSource {
  const std::istream* File = nullptr;      // the parameters file being read
  const std::istream* LineFile = nullptr;  // the file of the line being processed; null: command line
  std::string FileName;
  int32_t LineNumber = 0;
  // LineNumber as it stood when the current line's processing began; a directive that reads
  // further lines moves LineNumber on, yet messages still name the line of its keyword.
  int32_t KeywordLine = 0;
  bool Processing = false;
};
LineSource Source;

}  // namespace

void SetReaderDefaults() {
  Generic = GenericSettings();
  Source = LineSource();
}

bool ReadParameterFileLine(std::istream& File, std::string& Line) {
  if (!std::getline(File, Line)) return false;
  // Lines read from another stream leave the count alone, so it stays the position in the current
  // parameters file.
  if (&File == Source.File) ++Source.LineNumber;
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  return true;
}

std::string CurrentLinePlace() {
  if (!Source.Processing) return std::string();
  if (Source.LineFile == nullptr) return "on the command line";
  if (Source.LineFile != Source.File) return "in a parameters file";
  return "in parameters file " + Source.FileName + ", line " + IntToStr(Source.KeywordLine);
}

// Message comes without a final stop, which is added here after the place, if there is one.
void RefuseLine(const std::string& Message) {
  const std::string place = CurrentLinePlace();
  UserIO::RunAbort(place.empty() ? Message + "." : Message + " (" + place + ").");
}

namespace {

bool StartsWith(const std::string& S, const std::string& Prefix) {
  return S.compare(0, Prefix.size(), Prefix) == 0;
}

// Steps 1 and 2 of line processing: tabs to blanks, blanks and comment removed, first word upper-cased.
std::string CleanLine(const std::string& Raw) {
  std::string S = Raw;
  TabsToSpaces(S);
  NoLeadBlanks(S);
  KillTrailComment(S, Generic.CommentMarker);
  NoTrailBlanks(S);
  // An empty result tells the callers that the line held only blanks or a comment.
  if (S.empty() || S == " ") return std::string();
  std::string first;
  PopFirstWord(S, first);
  UpperCase(first);
  return first + " " + S;
}

// The search runs forward from the present position, so a label above the GOTO is not found.
// Reading through ReadParameterFileLine keeps the line count right for the lines skipped.
void SkipToLabel(std::istream* File, const std::string& LabelWord) {
  const std::string label = UpperCased(LabelWord);
  std::string raw;
  while (File != nullptr && ReadParameterFileLine(*File, raw)) {
    std::string S = UpperCased(CleanLine(raw));
    // CleanLine puts a blank after the first word even when nothing follows it, and a label line
    // would not equal the bare label with that blank.
    NoTrailBlanks(S);
    if (S == label) return;
  }
  if (File == nullptr)
    UserIO::RunAbort("GOTO " + label + " cannot be used on the command line: there is no file to skip in.");
  UserIO::RunAbort("Could not find requested label " + label + " in specs file.");
}

// The line as it was read, with its place; the pause waits only for a person at a terminal.
void WarnUnrecognised(const std::string& Raw, const std::string& Place) {
  std::cout << "WARNING: Ignoring the following unrecognized line from the input file:\n"
            << Raw << "\n(" << Place << ")\n";
  std::cout << "Type enter to continue: ";
  std::cout.flush();
  std::string answer;
  // Without Enter typed at a terminal the prompt's line is still open, so it is ended here.
  if (!UserIO::ReadAnswerLine(answer) || !isatty(STDIN_FILENO)) std::cout << '\n';
}

// A precision must be above 0: at or below it no search or integration could ever stop.
Extended PositivePrecision(const std::string& Keyword, const std::string& LastWord) {
  const Extended x = StrToReal(LastWord);
  // Written as a negated test so that a NaN is refused too.
  if (!(x > 0)) RefuseLine(Keyword + " " + LastWord + " is refused: a precision must be above 0");
  return x;
}

// The generic directives; true when the line was one of them.
bool GenericDirective(std::istream* File, const std::string& Line, const std::string& LastWord) {
  // CleanLine upper-cases only the first word; directives of several words are compared in this
  // copy, while LastWord keeps the case of file names.
  const std::string upper = UpperCased(Line);
  if (StartsWith(Line, "TITLE")) {
    // Skips the keyword and its blank, six characters: "TITLE Pilot" gives "Pilot".
    Generic.Title = Line.size() > 6 ? Line.substr(6) : std::string();
  } else if (StartsWith(Line, "COMMENT")) {
    Generic.CommentMarker = LastWord;
  } else if (Line == "END") {
    Generic.EndOfFile = true;
  } else if (StartsWith(Line, "GOTO ") || StartsWith(Line, "GO TO ")) {
    SkipToLabel(File, LastWord);
  } else if (StartsWith(Line, "INTEGRALPRECIS")) {
    IntegralPrecision = PositivePrecision("INTEGRALPRECIS", LastWord);
  } else if (StartsWith(Line, "INVERSEPRECISIONP")) {
    DefaultInversePrecisP = PositivePrecision("INVERSEPRECISIONP", LastWord);
  } else if (StartsWith(Line, "INVERSEPRECISIONX")) {
    DefaultInversePrecisX = PositivePrecision("INVERSEPRECISIONX", LastWord);
    InversePrecisXGiven = true;
  } else if (StartsWith(Line, "NOWARNINGS")) {
    HiddenSilent = true;
  } else if (StartsWith(Line, "OUTFILE")) {
    Generic.OutBase = LastWord;
    // Parameters files named after this no longer change the output name.
    Generic.AutoOutputNaming = false;
  } else if (StartsWith(Line, "APPENDOUTFILE") || StartsWith(Line, "APPENDNAME")) {
    Generic.OutBase += LastWord;
  } else if (StartsWith(upper, "SEED START ")) {
    Generic.SeedStartFile = LastWord;
    // Kept now because the place is known only while the line is being processed.
    Generic.SeedStartPlace = CurrentLinePlace();
  } else if (StartsWith(upper, "SEED SAVE START")) {
    Generic.SeedSaveStartFile = LastWord;
  } else if (StartsWith(upper, "SEED SAVE END")) {
    Generic.SeedSaveEndFile = LastWord;
  } else if (StartsWith(upper, "SAVEEVERYSEED")) {
    Generic.SaveEverySeed = true;
  } else if (StartsWith(Line, "JOBS")) {
    int32_t n = 0;
    if (!TryStrToInt(LastWord, n) || n < 1 || n > MaxJobs)
      RefuseLine("JOBS " + LastWord + " is refused: the number of jobs must be a whole number from 1 to " +
                 IntToStr(MaxJobs));
    Generic.Jobs = n;
  } else if (StartsWith(Line, "MISSINGVALUE")) {
    Generic.MissingValue = StrToReal(LastWord);
  } else if (StartsWith(Line, "APPENDFILE")) {
    Generic.AppendMode = true;
    Generic.AppendModeGiven = true;
  } else if (StartsWith(Line, "OVERWRITE")) {
    Generic.AppendMode = false;
    Generic.AppendModeGiven = true;
  } else {
    return false;
  }
  return true;
}

void ReadParametersFile(const std::string& Argument) {
  // Drops the @. For "@study(part2)" the base becomes "study" and the label "part2"; without a
  // closing bracket the label runs to the end.
  std::string base = Argument.substr(1);
  std::string label;
  const auto open = base.find('(');
  if (open != std::string::npos) {
    const auto close = base.find(')', open + 1);
    label = base.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    base.resize(open);
  }
  // The first file replaces the program's name as the output name and later ones are appended, a
  // label standing in for its file's name: "@a @b(x)" gives "ax".
  if (Generic.AutoOutputNaming) {
    const std::string& part = open != std::string::npos ? label : base;
    if (Generic.OutBase == ProgramName)
      Generic.OutBase = part;
    else
      Generic.OutBase += part;
  }
  const std::string name = base + ".rsp";
  if (!UserIO::FileExists(name)) UserIO::RunAbort("Could not find parameters file " + name);
  std::ifstream file(name);
  if (!file) UserIO::RunAbort("Could not find parameters file " + name);
  std::cout << "Reading parameters from " << name << (open != std::string::npos ? " at " + label : "")
            << '\n';
  // An END in an earlier parameters file must not stop this one.
  Generic.EndOfFile = false;
  Source.File = &file;
  Source.FileName = name;
  Source.LineNumber = 0;
  // The start label is handled as a GOTO line, which leaves the stream just after the label, where
  // the loop then begins.
  if (open != std::string::npos) ProcessParameterLine(&file, "GoTo " + label);
  std::string line;
  while (!Generic.EndOfFile && ReadParameterFileLine(file, line)) ProcessParameterLine(&file, line);
  // The stream is local to this call, so the pointer to it must not outlive it.
  Source.File = nullptr;
}

}  // namespace

void ProcessParameterLine(std::istream* File, const std::string& Raw) {
  const std::string rebuilt = CleanLine(Raw);
  if (rebuilt.empty()) return;
  std::string head = rebuilt;
  std::string lastWord;
  PopLastWord(head, lastWord);
  const std::string line = head + lastWord;
  // Numbers that do not convert, and refused values, name the place of this line and its keyword.
  Source.Processing = true;
  Source.LineFile = File;
  Source.KeywordLine = Source.LineNumber;
  SetConversionContext(CurrentLinePlace() + " (" + line.substr(0, line.find(' ')) + ")");
  // The order matters: a line taken by the study's keywords never reaches the generic directives.
  const bool consumed = StudyKeyword(File, line, lastWord) || GenericDirective(File, line, lastWord);
  SetConversionContext(std::string());
  // Must be fetched before Processing is cleared, after which the place is empty.
  const std::string place = CurrentLinePlace();
  Source.Processing = false;
  if (!consumed) WarnUnrecognised(Raw, place);
}

void ReadParameters(const std::vector<std::string>& Args) {
  for (const std::string& arg : Args) {
    if (!arg.empty() && arg[0] == '@') {
      ReadParametersFile(arg);
    } else {
      // Underscores stand for blanks, so a directive can be one argument: "JOBS_4" is processed as
      // "JOBS 4".
      std::string directive = arg;
      for (char& c : directive)
        if (c == '_') c = ' ';
      ProcessParameterLine(nullptr, directive);
    }
  }
}

}  // namespace quorvel
