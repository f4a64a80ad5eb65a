#include "schema/reply_reader.h"

#include <algorithm>

#include "schema/list_items.h"
#include "schema/number_input.h"

namespace soil {

namespace {

constexpr int kEol = ReplyStream::kEndOfLine;

bool IsQuote(int c) {
  return c == '\'' || c == '"';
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
  TextCollector() = default;
  // Starts with the digits that began the value.
  explicit TextCollector(const DigitString& leading) {
    for (std::size_t i = 0; i < std::min(leading.length(), held_.size()); ++i)
      held_[i] = leading.IntegerCharacter(i);
    length_ = leading.length();
  }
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

// A quoted text value, from its opening mark.
ReplyStatus EditQuoted(ReplyStream& in, NameText& text) {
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

// An unquoted text value, which `leading` began: quotes, periods and
// parentheses inside are ordinary characters.
ReplyStatus EditUnquoted(ReplyStream& in, const DigitString& leading, NameText& text) {
  TextCollector value(leading);
  for (int c = in.Peek(); !value.TooLong() && !IsBlankOrTab(c) && c != ',' && c != '/' && c != kEol;
       c = in.Peek()) {
    value.Add(c);
    in.Advance();
  }
  if (value.TooLong()) return ReplyStatus::kSyntaxError;
  value.Store(text);
  return ReplyStatus::kValue;
}

// A number, whose leading digits the scanner may already hold: what is
// buffered at once, then one character through Peek, which reads more and
// tells a line end.
ReplyStatus EditNumber(ReplyStream& in, NumberScanner& number) {
  for (;;) {
    std::size_t used = 0;
    NumberScanner::Step step = number.FeedText(in.Buffered(), used);
    in.Advance(used);
    if (step == NumberScanner::Step::kMore) {
      step = number.Feed(in.Peek());
      if (step == NumberScanner::Step::kMore) {
        in.Advance();
        continue;
      }
    }
    switch (step) {
    case NumberScanner::Step::kMore:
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
  DigitString digits;
  ListItem item = FindNextItem(in, digits);
  if (item.kind == ItemKind::kEnd) return Ended(in);
  if (item.kind == ItemKind::kNull) return Finish(in, ReplyStatus::kNull);
  NumberScanner number(integer, digits);
  ReplyStatus status = EditNumber(in, number);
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
  DigitString leading;
  ListItem item = FindNextItem(in, leading);
  if (item.kind == ItemKind::kEnd) return Ended(in);
  if (item.kind == ItemKind::kNull) return Finish(in, ReplyStatus::kNull);
  if (leading.empty() && IsQuote(in.Peek())) return Finish(in, EditQuoted(in, text));
  // After a repeat count only a quoted value is accepted.
  if (item.repeated) return Finish(in, ReplyStatus::kSyntaxError);
  return Finish(in, EditUnquoted(in, leading, text));
}

ReplyStatus ReadIntegerReply(ReplyStream& in, std::int32_t& value) {
  return ReadNumber(in, true, [&](const NumberScanner& n) { return n.IntegerValue(value); });
}

ReplyStatus ReadRealReply(ReplyStream& in, float& value) {
  return ReadNumber(in, false, [&](const NumberScanner& n) { return n.RealValue(value); });
}

} // namespace soil
