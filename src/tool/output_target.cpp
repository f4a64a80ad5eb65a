#include "tool/output_target.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace soil::tool {

namespace {

// Names that stand for a descriptor of the process rather than a file.
constexpr std::array<std::string_view, 3> kOpenedByNamePrefixes = {"/dev/fd/", "/proc/self/fd/",
                                                                   "/dev/std"};

constexpr std::array<std::string_view, 4> kStandardOutputNames = {"-", "/dev/stdout", "/dev/fd/1",
                                                                  "/proc/self/fd/1"};

constexpr std::array<std::string_view, 6> kWindowsDevices = {"NUL", "CON",    "PRN",
                                                             "AUX", "CONIN$", "CONOUT$"};

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// The rules, by TargetKind.
constexpr std::array<TargetRule, 5> kRules = {{
    {TargetWrite::kReplace, {}},
    {TargetWrite::kReplace, {}},
    {TargetWrite::kRefuse, "it is a folder"},
    {TargetWrite::kRefuse, "it is a socket"},
    {TargetWrite::kWriteThrough, {}},
}};

} // namespace

OutputName ClassifyOutputName(std::string_view name) {
  if (name == "-") return OutputName::kStandardOutput;
  for (std::string_view prefix : kOpenedByNamePrefixes)
    if (name.starts_with(prefix)) return OutputName::kOpenedByName;
  return OutputName::kLookedAt;
}

bool NamesStandardOutput(std::string_view name) {
  return std::find(kStandardOutputNames.begin(), kStandardOutputNames.end(), name) !=
         kStandardOutputNames.end();
}

bool IsWindowsDeviceName(std::string_view name) {
  if (name.starts_with(R"(\\.\)") || name.starts_with("//./")) return true;
  std::size_t slash = name.find_last_of("/\\");
  std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  // "C:NUL", and "NUL:", "NUL." and "NUL " are the device too.
  if (std::size_t colon = last.find(':');
      colon != std::string_view::npos && colon + 1 < last.size())
    last.remove_prefix(colon + 1);
  while (!last.empty() && (last.back() == ':' || last.back() == '.' || last.back() == ' '))
    last.remove_suffix(1);
  if (std::any_of(kWindowsDevices.begin(), kWindowsDevices.end(),
                  [last](std::string_view device) { return SameLetters(last, device); }))
    return true;
  return last.size() == 4 &&
         (SameLetters(last.substr(0, 3), "COM") || SameLetters(last.substr(0, 3), "LPT")) &&
         last[3] >= '1' && last[3] <= '9';
}

TargetRule RuleFor(TargetKind kind) {
  return kRules.at(static_cast<std::size_t>(kind));
}

} // namespace soil::tool
