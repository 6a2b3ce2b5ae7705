// Numbers to and from text; malformed input is a fatal stop.
#pragma once

#include <cstdint>
#include <string>

#include "VFloats.h"

namespace quorvel {

std::string IntToStr(int64_t I);
std::string BoolToStr(bool B);
int GetRealDecPlaces(Extended R);
// Fixed point with GetRealDecPlaces(R) decimals, trailing zeros and a final point removed.
std::string RealToStr(Extended R);
// Fixed point, right-aligned in Width characters (wider when needed), with Decimals decimals.
std::string FormatFixed(Extended X, int Width, int Decimals);
// An integer right-aligned in Width characters (wider when needed).
std::string FormatInt(int64_t I, int Width);

// Where the text that StrToInt and StrToReal convert comes from ("parameters file a.rsp, line 3
// (NSIMULATIONS)"); while it is set, a malformed number stops the run as bad input naming that place.
// Empty: library use, where a malformed number is a library stop.
void SetConversionContext(const std::string& Where);

int32_t StrToInt(const std::string& S);
// Converted at double precision, stored as Extended.
Extended StrToReal(const std::string& S);
bool StrToBool(const std::string& S);
bool UCStrToBool(const std::string& S);

// Non-fatal forms for readers that report bad input themselves.
bool TryStrToInt(const std::string& S, int32_t& Value);
bool TryStrToReal(const std::string& S, Extended& Value);

}  // namespace quorvel
