// Reading replies: values per second for each kind of free-form reply, and
// how fast the rest of a long line is skipped. The replies come through a
// ReplyStream with its usual 64 KiB blocks, from memory that hands out a
// whole block per read, as a pipe holding a reply file does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "bench_values.h"
#include "schema/reply_reader.h"
#include "schema/reply_stream.h"

namespace soil::bench {
namespace {

// Endless input: `text` (whole lines) over and over.
class RepeatingSource final : public ByteSource {
public:
  explicit RepeatingSource(std::string text) : text_(std::move(text)) {}

  SourceRead Read(std::span<char> buffer) override {
    std::size_t done = 0;
    while (done < buffer.size()) {
      std::size_t n = std::min(buffer.size() - done, text_.size() - pos_);
      std::memcpy(buffer.data() + done, text_.data() + pos_, n);
      done += n;
      pos_ = (pos_ + n) % text_.size();
    }
    return {done, SourceStatus::kData};
  }

private:
  std::string text_;
  std::size_t pos_ = 0;
};

template <typename MakeLine> std::string Lines(int count, const char* line_end, MakeLine make) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += make(i);
    text += line_end;
  }
  return text;
}

// The property replies of every material variant.
std::string RealReplies(const char* line_end) {
  return Lines(kVariants * 21, line_end, [](int i) { return PropertyReply(i / 21, i % 21); });
}

// Classifications, with the another-material replies between them.
std::string IntegerReplies() {
  return Lines(kVariants * 2, "\n", [](int i) {
    return i % 2 == 0 ? std::to_string(ClassificationOf(i / 2)) : std::string("1");
  });
}

std::string TextReplies() {
  return Lines(kVariants, "\n", [](int i) { return NameReply(i); });
}

// Reads one reply per iteration; a failed read stops the benchmark.
template <typename Value, typename Read>
void ReadValues(benchmark::State& state, std::string input, Read read) {
  RepeatingSource source(std::move(input));
  ReplyStream stream(source);
  Value value{};
  for (auto _ : state) {
    if (read(stream, value) != ReplyStatus::kValue) {
      state.SkipWithError("a reply was not read as a value");
      break;
    }
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ReadReal(benchmark::State& state) {
  ReadValues<float>(state, RealReplies("\n"), ReadRealReply);
}
BENCHMARK(BM_ReadReal);

// A reply file written on Windows: every line ends with CR LF.
void BM_ReadRealCrLf(benchmark::State& state) {
  ReadValues<float>(state, RealReplies("\r\n"), ReadRealReply);
}
BENCHMARK(BM_ReadRealCrLf);

void BM_ReadInteger(benchmark::State& state) {
  ReadValues<std::int32_t>(state, IntegerReplies(), ReadIntegerReply);
}
BENCHMARK(BM_ReadInteger);

void BM_ReadText(benchmark::State& state) {
  ReadValues<NameText>(state, TextReplies(), ReadTextReply);
}
BENCHMARK(BM_ReadText);

// A value followed by a long rest of its line, which the next reply skips:
// bytes per second through the skip.
void BM_SkipLongLine(benchmark::State& state) {
  const auto rest = static_cast<std::size_t>(state.range(0));
  ReadValues<float>(state, "5 " + std::string(rest, 'x') + "\n", ReadRealReply);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(rest + 3));
}
BENCHMARK(BM_SkipLongLine)->Arg(1 << 20);

} // namespace
} // namespace soil::bench

BENCHMARK_MAIN();
