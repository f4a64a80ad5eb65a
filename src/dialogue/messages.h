// The driver's fixed messages; '\n' marks a line end.
#pragma once

#include <string_view>

namespace soil {

inline constexpr std::string_view kFileNameMessage =
    "\n Enter the file name where the data will be stored: \n";

inline constexpr std::string_view kOpenFailureMessage = " Error opening user soil file, error =";

inline constexpr std::string_view kAnotherMaterialMessage =
    "\n Would you like to added another material type? yes=1, no=2.....  \n";

/// The width of the failure code in the open-failure message.
inline constexpr int kOpenFailureCodeWidth = 3;

} // namespace soil
