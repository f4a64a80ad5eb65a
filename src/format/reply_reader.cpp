#include "format/reply_reader.h"

#include <algorithm>

#include "format/number_input.h"

namespace soil {

namespace {

constexpr int kEol = ReplyStream::kEndOfLine;

bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

ReplyStatus Ended(const ReplyStream& in) {
  return in.interrupted() ? ReplyStatus::kInterrupted : ReplyStatus::kEndOfInput;
}

// An interrupt that came while a reply was being read wins over the reply:
// the line it was typed on may not be complete.
ReplyStatus Finish(const ReplyStream& in, ReplyStatus status) {
  return in.interrupted() ? ReplyStatus::kInterrupted : status;
}

// Collects a text value: keeps its leftmost four characters and its length.
class TextCollector {
public:
  void Add(int c) {
    if (length_ < held_.size()) held_[length_] = static_cast<char>(c);
    ++length_;
  }
  bool TooLong() const { return length_ > kMaxTextValue; }
  void Store(NameText& text) const {
    text.fill(' ');
    std::copy_n(held_.begin(), std::min(length_, held_.size()), text.begin());
  }

private:
  NameText held_{};
  std::size_t length_ = 0;
};

// The start of a free-form value: the next line, then past blanks, tabs and
// lines holding nothing else. False at the end of input.
bool FindValue(ReplyStream& in) {
  if (!in.NextLine()) return false;
  for (;;) {
    int c = in.Peek();
    if (IsBlank(c)) {
      in.Advance();
    } else if (c == kEol) {
      if (in.interrupted() || !in.NextLine()) return false;
    } else {
      return true;
    }
  }
}

// What follows a run of leading digits.
enum class Prefix { kNone, kRepeat, kRepeatNull };

// Reads the leading digits of a value, handing each to `take`. Digits right
// before an asterisk are a repeat count instead; what follows the asterisk
// decides whether a value or a null value comes next.
template <typename Take> Prefix ScanRepeatPrefix(ReplyStream& in, Take take) {
  int c = in.Peek();
  if (!IsDigit(c)) return Prefix::kNone;
  while (IsDigit(c)) {
    take(c);
    in.Advance();
    c = in.Peek();
  }
  if (c != '*') return Prefix::kNone;
  in.Advance();
  c = in.Peek();
  return IsBlank(c) || c == ',' || c == '/' || c == kEol ? Prefix::kRepeatNull : Prefix::kRepeat;
}

ReplyStatus ReadQuoted(ReplyStream& in, NameText& text) {
  const int mark = in.Peek();
  in.Advance();
  TextCollector value;
  for (;;) {
    int c = in.Peek();
    if (c == kEol) {
      // The value goes on over the line end, which adds no character.
      if (in.interrupted() || !in.NextLine()) return Ended(in);
      continue;
    }
    in.Advance();
    if (c == mark) {
      if (in.Peek() != mark) break;
      in.Advance(); // a doubled mark stands for one
    }
    value.Add(c);
    if (value.TooLong()) return ReplyStatus::kSyntaxError;
  }
  value.Store(text);
  return ReplyStatus::kValue;
}

// Scans a number whose first characters the scanner may already have seen.
ReplyStatus ScanNumber(ReplyStream& in, NumberScanner& number) {
  for (;;) {
    switch (number.Feed(in.Peek())) {
    case NumberScanner::Step::kMore:
      in.Advance();
      continue;
    case NumberScanner::Step::kDone:
      return ReplyStatus::kValue;
    case NumberScanner::Step::kSyntaxError:
      return ReplyStatus::kSyntaxError;
    case NumberScanner::Step::kConversionError:
      return ReplyStatus::kConversionError;
    }
  }
}

template <typename Convert> ReplyStatus ReadNumber(ReplyStream& in, bool integer, Convert convert) {
  if (!FindValue(in)) return Ended(in);
  int c = in.Peek();
  if (c == ',' || c == '/') return Finish(in, ReplyStatus::kNull);
  NumberScanner number(integer);
  Prefix prefix = ScanRepeatPrefix(in, [&](int digit) { number.Feed(digit); });
  if (prefix == Prefix::kRepeatNull) return Finish(in, ReplyStatus::kNull);
  if (prefix == Prefix::kRepeat)
    number = NumberScanner(integer); // the digits were a count, not the value
  ReplyStatus status = ScanNumber(in, number);
  if (status == ReplyStatus::kValue && !convert(number)) status = ReplyStatus::kConversionError;
  return Finish(in, status);
}

} // namespace

ReplyStatus ReadLineReply(ReplyStream& in, std::span<char> text) {
  if (!in.NextLine()) return Ended(in);
  std::size_t n = 0;
  for (int c = in.Peek(); c != kEol && n < text.size(); c = in.Peek()) {
    text[n++] = static_cast<char>(c);
    in.Advance();
  }
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(n), text.end(), ' ');
  return Finish(in, ReplyStatus::kValue);
}

ReplyStatus ReadTextReply(ReplyStream& in, NameText& text) {
  if (!FindValue(in)) return Ended(in);
  int c = in.Peek();
  if (c == ',' || c == '/') return Finish(in, ReplyStatus::kNull);
  if (c == '\'' || c == '"') return Finish(in, ReadQuoted(in, text));
  TextCollector value;
  Prefix prefix = ScanRepeatPrefix(in, [&](int digit) { value.Add(digit); });
  if (prefix == Prefix::kRepeatNull) return Finish(in, ReplyStatus::kNull);
  c = in.Peek();
  if (prefix == Prefix::kRepeat) {
    // After a repeat count only a quoted value is accepted.
    if (c != '\'' && c != '"') return Finish(in, ReplyStatus::kSyntaxError);
    return Finish(in, ReadQuoted(in, text));
  }
  // Unquoted: quotes, periods and parentheses inside are ordinary characters.
  for (; !value.TooLong() && !IsBlank(c) && c != ',' && c != '/' && c != kEol; c = in.Peek()) {
    value.Add(c);
    in.Advance();
  }
  if (value.TooLong()) return Finish(in, ReplyStatus::kSyntaxError);
  value.Store(text);
  return Finish(in, ReplyStatus::kValue);
}

ReplyStatus ReadIntegerReply(ReplyStream& in, std::int32_t& value) {
  return ReadNumber(in, true, [&](const NumberScanner& n) { return n.IntegerValue(value); });
}

ReplyStatus ReadRealReply(ReplyStream& in, float& value) {
  return ReadNumber(in, false, [&](const NumberScanner& n) { return n.RealValue(value); });
}

} // namespace soil
