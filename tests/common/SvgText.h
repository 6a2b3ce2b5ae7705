// Reading the program's SVG pictures in tests: the elements that start with a given text, their attributes
// and their text.
#pragma once

#include <string>
#include <vector>

namespace quorvel::testing_support {

struct SvgElement {
  std::string StartTag;  // from "<" to the first ">"
  std::string Text;      // the text after the start tag, up to the next tag
};

// Every element whose start tag begins with Prefix ("<text class=\"x-tick\""), in order.
inline std::vector<SvgElement> FindElements(const std::string& Svg, const std::string& Prefix) {
  std::vector<SvgElement> found;
  for (size_t at = Svg.find(Prefix); at != std::string::npos; at = Svg.find(Prefix, at + 1)) {
    const size_t end = Svg.find('>', at);
    if (end == std::string::npos) break;
    const size_t next = Svg.find('<', end);
    found.push_back({Svg.substr(at, end + 1 - at), Svg.substr(end + 1, next - end - 1)});
  }
  return found;
}

// The value of attribute Name in a start tag, or "" when it has none.
inline std::string AttributeOf(const std::string& StartTag, const std::string& Name) {
  const std::string key = " " + Name + "=\"";
  const size_t at = StartTag.find(key);
  if (at == std::string::npos) return std::string();
  const size_t from = at + key.size();
  return StartTag.substr(from, StartTag.find('"', from) - from);
}

}  // namespace quorvel::testing_support
