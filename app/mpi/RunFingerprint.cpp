#include "RunFingerprint.h"

#include <cstdint>
#include <cstdio>

#include "UFileOut.h"

namespace quorvel::mpi {

namespace {

// FNV-1a, 64 bits: the same on every machine.
void Mix(uint64_t& Hash, const std::string& Text) {
  for (const char c : Text) Hash = (Hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  Hash = (Hash ^ 0xFFu) * 1099511628211ull;  // ends the text, so that "ab" "c" differs from "a" "bc"
}

}  // namespace

std::string RunFingerprint(const std::vector<std::string>& Args) {
  uint64_t hash = 14695981039346656037ull;
  for (const std::string& a : Args) {
    Mix(hash, a);
    if (a.empty() || a[0] != '@') continue;
    // "@name" and "@name(label)" read name.rsp, as the parameters reader does.
    const std::string name =
        a.substr(1, a.find('(') == std::string::npos ? std::string::npos : a.find('(') - 1);
    Mix(hash, UFileOut::ReadWholeFile(name + ".rsp"));
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace quorvel::mpi
