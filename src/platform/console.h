// The console: replies from standard input, messages to standard output,
// failure reports to standard error.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "schema/io_types.h"

namespace soil {

class Console : public ByteSource {
public:
  /// Writes one message to standard output at once, never held back.
  /// kInterrupted when a console interrupt is pending (nothing is written).
  virtual WriteResult WriteOut(std::string_view bytes) = 0;

  /// Writes a failure report to standard error, as far as it can.
  virtual void WriteErr(std::string_view bytes) = 0;

  /// The interrupt that stopped a read or a write, if one has arrived.
  virtual std::optional<Interrupt> PendingInterrupt() const = 0;
};

} // namespace soil
