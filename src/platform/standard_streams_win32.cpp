#include "platform/standard_streams.h"

#include "platform/win32_api.h"

namespace soil {

namespace {

bool Missing(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

} // namespace

ClosedStandardStreams ReserveClosedStandardStreams() {
  return {Missing(STD_INPUT_HANDLE), Missing(STD_OUTPUT_HANDLE), Missing(STD_ERROR_HANDLE)};
}

} // namespace soil
