// Fuzzing the reply reader: arbitrary bytes as console input, read as a
// sequence of replies of every kind until the input ends, delivered in
// pieces of varying size so that buffer refills fall at every position.
//
// The input: eight control bytes, then the console input.
//   byte 0     bits 0-4: the stream's block size, 1 + v % 24; bit 5: the
//              program's own block size instead; bit 6: the input ends with
//              a console interrupt rather than its end
//   bytes 1-3  the kinds of the replies, two bits each, used in turn: line
//              reply (160 characters), text, integer, real
//   bytes 4-7  the sizes of the pieces the source hands out, used in turn:
//              1 + b % 8, or 4096 when b >= 0xc0
//
// Checked for every reply:
//   - it ends in a value, a null value, a syntax or conversion failure, or
//     the end of input (an interrupt only when the source gives one); a line
//     reply only in a value or the end;
//   - a variable changes only with a value (after an interrupt it does not
//     matter: the program stops); a real value is finite; a text value never
//     holds a line end;
//   - each reply starts on a fresh line, so there are never more replies
//     than lines, and a failure leaves the stream ready for the next one;
//   - the end of input is sticky: every later reply of every kind ends the
//     same way, and the source is not asked again after it ended;
//   - line replies read from the start are exactly the lines of the input;
//   - memory stays bounded: every read asks for at most one block plus a few
//     bytes, into the same fixed buffer.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "schema/reply_reader.h"
#include "support/test_source.h"

namespace {

using soil::ReplyStatus;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "reply reader invariant broken: %s\n", what);
  std::abort();
}

#define EXPECT(condition)                                                                          \
  do {                                                                                             \
    if (!(condition)) Fail(#condition);                                                            \
  } while (false)

constexpr std::size_t kHeader = 8;
constexpr std::size_t kProgramBlock = 64 * 1024;
constexpr std::size_t kLookAheadAllowed = 16;
constexpr std::size_t kLineReply = 160;

enum class Kind { kLine, kText, kInteger, kReal };

// What the reader may ask of its source, checked after every reply: a
// non-empty buffer of at most one block plus a few bytes, always the same
// fixed buffer, and nothing more once the source has ended.
void CheckReads(const soil::testing::TestSource& source, std::size_t block) {
  EXPECT(source.empty_requests() == 0);
  EXPECT(source.largest_request() <= block + kLookAheadAllowed);
  EXPECT(source.one_buffer());
  EXPECT(source.reads_after_end() == 0);
}

// The lines of the input as the line reply sees them, up to the end of
// input (the input's end or a line holding only Ctrl-Z, which sets
// control_z).
std::vector<std::string_view> LinesOf(std::string_view input, bool& control_z) {
  std::vector<std::string_view> lines;
  control_z = false;
  while (!input.empty()) {
    std::size_t lf = input.find('\n');
    std::string_view line = input.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == "\x1a") {
      control_z = true;
      break;
    }
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    input.remove_prefix(lf + 1);
  }
  return lines;
}

// The sentinels the variables hold before each reply.
constexpr soil::NameText kTextBefore = {'\x01', '\x7f', '\x02', '\xfe'};
constexpr std::int32_t kIntegerBefore = 0x5a5a5a5a;
constexpr std::uint32_t kRealBefore = 0x7fc01234; // a NaN no reply can give

struct Replies {
  std::array<char, kLineReply> line{};
  soil::NameText text = kTextBefore;
  std::int32_t integer = kIntegerBefore;
  float real = std::bit_cast<float>(kRealBefore);
};

ReplyStatus ReadOne(soil::ReplyStream& in, Kind kind, Replies& r) {
  r.line.fill('\x03');
  r.text = kTextBefore;
  r.integer = kIntegerBefore;
  r.real = std::bit_cast<float>(kRealBefore);
  ReplyStatus status = ReplyStatus::kValue;
  switch (kind) {
  case Kind::kLine:
    status = soil::ReadLineReply(in, r.line);
    EXPECT(status == ReplyStatus::kValue || status == ReplyStatus::kEndOfInput ||
           status == ReplyStatus::kInterrupted);
    break;
  case Kind::kText:
    status = soil::ReadTextReply(in, r.text);
    if (status == ReplyStatus::kValue) {
      EXPECT(std::memchr(r.text.data(), '\n', r.text.size()) == nullptr);
    } else if (status != ReplyStatus::kInterrupted) {
      EXPECT(r.text == kTextBefore);
    }
    break;
  case Kind::kInteger:
    status = soil::ReadIntegerReply(in, r.integer);
    if (status != ReplyStatus::kValue && status != ReplyStatus::kInterrupted)
      EXPECT(r.integer == kIntegerBefore);
    break;
  case Kind::kReal:
    status = soil::ReadRealReply(in, r.real);
    if (status == ReplyStatus::kValue) {
      EXPECT(std::isfinite(r.real));
    } else if (status != ReplyStatus::kInterrupted) {
      EXPECT(std::bit_cast<std::uint32_t>(r.real) == kRealBefore);
    }
    break;
  }
  EXPECT(status == ReplyStatus::kValue || status == ReplyStatus::kNull ||
         status == ReplyStatus::kSyntaxError || status == ReplyStatus::kConversionError ||
         status == ReplyStatus::kEndOfInput || status == ReplyStatus::kInterrupted);
  return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, kHeader> header{};
  if (size > 0) std::memcpy(header.data(), data, std::min(size, kHeader));
  std::string_view input;
  if (size > kHeader) input = {reinterpret_cast<const char*>(data) + kHeader, size - kHeader};

  std::size_t block = (header[0] & 0x20) != 0 ? kProgramBlock : 1 + (header[0] & 0x1f) % 24;
  bool interrupt_at_end = (header[0] & 0x40) != 0;
  std::array<Kind, 12> kinds{};
  for (std::size_t i = 0; i < kinds.size(); ++i)
    kinds[i] = static_cast<Kind>((header[1 + i / 4] >> (2 * (i % 4))) & 3);
  std::array<std::size_t, 4> pieces{};
  for (std::size_t i = 0; i < pieces.size(); ++i)
    pieces[i] = header[4 + i] >= 0xc0 ? 4096 : 1 + header[4 + i] % 8;

  soil::testing::TestSource source(std::string(input), {pieces[0], pieces[1], pieces[2], pieces[3]},
                                   interrupt_at_end ? soil::testing::AfterBytes::kInterrupt
                                                    : soil::testing::AfterBytes::kEnd);
  soil::ReplyStream stream(source, block);
  bool control_z = false;
  const std::vector<std::string_view> lines = LinesOf(input, control_z);
  // How reading ends: at the end of the source, its end or an interrupt; at
  // a Ctrl-Z line the end of input, unless looking ahead past it already
  // reached the source's interrupt.
  auto is_ending = [&](ReplyStatus s) {
    if (s == ReplyStatus::kEndOfInput) return !interrupt_at_end || control_z;
    return s == ReplyStatus::kInterrupted && interrupt_at_end;
  };
  const std::size_t line_count =
      static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n')) + 1;
  bool only_line_replies = true; // so far: then the model of the lines holds
  std::size_t replies = 0;
  ReplyStatus ending = ReplyStatus::kValue;
  Replies r;
  for (;;) {
    Kind kind = kinds[replies % kinds.size()];
    ReplyStatus status = ReadOne(stream, kind, r);
    CheckReads(source, block);
    if (kind != Kind::kLine) only_line_replies = false;
    if (only_line_replies) {
      // An interrupt may win over the last line: reading it reaches the end.
      bool may_end = replies >= lines.size() || (interrupt_at_end && replies + 1 == lines.size());
      if (is_ending(status)) {
        EXPECT(may_end);
      } else if (replies < lines.size()) {
        EXPECT(status == ReplyStatus::kValue);
        std::string expected(lines[replies].substr(0, kLineReply));
        expected.resize(kLineReply, ' ');
        EXPECT(std::string_view(r.line.data(), r.line.size()) == expected);
      } else {
        EXPECT(is_ending(status));
      }
    }
    if (status == ReplyStatus::kEndOfInput || status == ReplyStatus::kInterrupted) {
      EXPECT(is_ending(status));
      ending = status;
      break;
    }
    ++replies;
    EXPECT(replies <= line_count);
  }
  // The end stays the end, for every kind of reply.
  for (int round = 0; round < 2; ++round) {
    for (Kind kind : {Kind::kLine, Kind::kText, Kind::kInteger, Kind::kReal}) {
      EXPECT(ReadOne(stream, kind, r) == ending);
      CheckReads(source, block);
    }
  }
  return 0;
}
