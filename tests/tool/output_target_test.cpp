// The rules for a file named on the command line, by name: which names are
// standard output, which are a descriptor's and so opened, never resolved,
// and which Windows takes for its devices. What each kind of target gets is
// tried on real targets by tests/user_soil_file/output_targets.sh.
#include "tool/output_target.h"

#include <gtest/gtest.h>

namespace soil::tool {
namespace {

TEST(ClassifyOutputName, DescriptorsAreOpenedByName) {
  struct Case {
    std::string_view name;
    OutputName expected;
  };
  const Case cases[] = {
      {"-", OutputName::kStandardOutput},
      {"/dev/stdout", OutputName::kOpenedByName},
      {"/dev/stderr", OutputName::kOpenedByName},
      {"/dev/fd/1", OutputName::kOpenedByName},
      {"/dev/fd/12", OutputName::kOpenedByName},
      {"/proc/self/fd/3", OutputName::kOpenedByName},
      {"plot.svg", OutputName::kLookedAt},
      {"--", OutputName::kLookedAt},
      {"./-", OutputName::kLookedAt},
      {"dev/stdout", OutputName::kLookedAt},        // relative: a folder named dev
      {"/dev/null", OutputName::kLookedAt},         // a device: written through, by what it is
      {"/proc/self/fdinfo", OutputName::kLookedAt}, // not a descriptor
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyOutputName(c.name), c.expected) << c.name;
}

TEST(NamesStandardOutput, TheNamesOfDescriptorOne) {
  for (std::string_view name : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"})
    EXPECT_TRUE(NamesStandardOutput(name)) << name;
  for (std::string_view name : {"/dev/stderr", "/dev/fd/10", "/proc/self/fd/12", "./-", "plot.svg"})
    EXPECT_FALSE(NamesStandardOutput(name)) << name;
}

TEST(IsWindowsDeviceName, ReservedNamesInAnyFolderAndCase) {
  for (std::string_view name :
       {"NUL", "nul", "Con", "PRN", "aux", "COM1", "com9", "LPT1", "CONOUT$", "conin$",
        "C:\\out\\NUL", "out/nul", "C:NUL", "NUL:", "NUL.", "NUL ", "\\\\.\\pipe\\plot",
        "\\\\.\\COM10", "//./pipe/plot"})
    EXPECT_TRUE(IsWindowsDeviceName(name)) << name;
  for (std::string_view name : {"NULL", "nul.svg", "COM0", "COM10", "LPT", "console", "CONOUT",
                                "C:\\NUL\\plot.svg", "\\\\?\\C:\\plot.svg", "plot.svg", ""})
    EXPECT_FALSE(IsWindowsDeviceName(name)) << name;
}

} // namespace
} // namespace soil::tool
