// Registries of names with their parameter descriptions; DistDB maps family names to their factories.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VParse.h"

namespace quorvel {

class GenericRV;
using RandomVariable = std::unique_ptr<GenericRV>;

// Builds and initialises a distribution from a parsed command.
using FactoryProc = void (*)(RandomVariable& RV, ParsedCommandType& PC);
// Makes a constructed, uninitialised object of the family.
using ConstructorProc = void (*)(RandomVariable& RV);

inline constexpr int MaxRegistryEntries = 500;
inline constexpr int MaxParmTypes = 10;

struct InfoRecord {
  std::string Name;
  int16_t NParms = 0;
  std::string ParmName;
  std::array<char, MaxParmTypes + 1> ParmTypes{};  // 1..10: 'R' real, 'I' integer, 'U' unused
  FactoryProc DistFactory = nullptr;
  ConstructorProc DistCons = nullptr;
};

class DFCBase {
 public:
  DFCBase() = default;
  DFCBase(DFCBase&&) = default;
  DFCBase& operator=(DFCBase&&) = default;
  virtual ~DFCBase() = default;
  // Virtual operations in slot order.
  virtual void ParseError(int16_t Index, const std::string& ErrorDescrip) const;
  virtual void ElementExchange(int16_t I, int16_t J);

  // True when the entry was added.
  bool AddOne(const std::string& ThisName, int16_t ThisNParms, const std::string& ThisParmName,
              const std::string& ThisParmTypes);
  // Exact match ignoring case first, then a unique abbreviation unless ExactMatchOnly; -1 when none.
  int16_t FindMatch(const std::string& S, bool ExactMatchOnly) const;
  void Sort(bool CaseSensitive);
  void InfoList(const std::string& PreString, int16_t ArrayMin, int16_t ArrayMax) const;
  void InfoListWithPause(const std::string& PreString, bool BatchInput, bool RedirectedInput) const;

  const InfoRecord& Entry(int16_t I) const { return *Stored[I]; }

  int16_t NStored = 0;
  std::vector<std::unique_ptr<InfoRecord>> Stored =
      std::vector<std::unique_ptr<InfoRecord>>(1);  // 1..NStored
};

class DistBase : public DFCBase {
 public:
  bool AddOneD(const std::string& ThisName, int16_t ThisNParms, const std::string& ThisParmName,
               const std::string& ThisParmTypes, FactoryProc ThisFactory, ConstructorProc ThisConstructor);
};

// The distribution registry, in registration order.
extern DistBase DistDB;

// Creates DistDB empty.
void StartVInfStru();

}  // namespace quorvel
