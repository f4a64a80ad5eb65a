// Where replies come from: a stream of bytes delivered in blocks.
#pragma once

#include <cstddef>
#include <span>

namespace soil {

/// How a read from a byte source ended.
enum class SourceStatus {
  kData,        ///< count bytes were delivered
  kEnd,         ///< no more input (closed, or a read error)
  kInterrupted, ///< a console interrupt arrived while waiting
};

struct SourceRead {
  std::size_t count = 0;
  SourceStatus status = SourceStatus::kEnd;
};

/// A source of reply bytes. A read returns as soon as some bytes are
/// available, never waiting to fill the whole buffer.
class ByteSource {
public:
  virtual ~ByteSource() = default;
  virtual SourceRead Read(std::span<char> buffer) = 0;
};

} // namespace soil
