#include "schema/list_items.h"

namespace soil {

namespace {

constexpr int kEol = ReplyStream::kEndOfLine;

bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

bool IsSeparator(int c) {
  return c == ',' || c == '/';
}

// The start of the reply: the next line, then past blanks, tabs and lines
// holding nothing else. False at the end of input.
bool FindStart(ReplyStream& in) {
  if (!in.NextLine()) return false;
  for (;;) {
    int c = in.Peek();
    if (IsBlankOrTab(c)) {
      in.Advance();
    } else if (c == kEol) {
      if (in.interrupted() || !in.NextLine()) return false;
    } else {
      return true;
    }
  }
}

} // namespace

ListItem FindNextItem(ReplyStream& in, DigitString& leading) {
  leading.Clear();
  if (!FindStart(in)) return {ItemKind::kEnd, false};
  int c = in.Peek();
  if (IsSeparator(c)) return {ItemKind::kNull, false};
  if (!IsDigit(c)) return {ItemKind::kValue, false};
  // A repeat count only if an asterisk follows the digits. When the digits
  // and what follows them are buffered, a look settles it; the value then
  // starts at its first digit, as if nothing had been read.
  std::string_view ahead = in.Buffered();
  std::size_t run = 1;
  while (run < ahead.size() && IsDigit(ahead[run]))
    ++run;
  if (run < ahead.size() && ahead[run] != '*') return {ItemKind::kValue, false};
  // Otherwise the digits are taken a buffered run at a time, kept for the
  // value in case no asterisk follows.
  do {
    in.Advance(leading.TakeIntegerDigits(in.Buffered()));
    c = in.Peek();
  } while (IsDigit(c));
  if (c != '*') return {ItemKind::kValue, false}; // not a count: the value's own digits
  in.Advance();
  leading.Clear();
  c = in.Peek();
  if (IsBlankOrTab(c) || IsSeparator(c) || c == kEol) return {ItemKind::kNull, true};
  return {ItemKind::kValue, true};
}

} // namespace soil
