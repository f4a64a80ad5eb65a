// Finding the next item of a free-form (list-directed) reply, before any
// value is edited: the fresh line it starts on, the blanks and empty lines
// before it, null values, repeat counts. The editors of each kind of value
// then see only the value itself.
#pragma once

#include "schema/digit_string.h"
#include "schema/reply_stream.h"

namespace soil {

/// What comes next in a free-form reply.
enum class ItemKind {
  kValue, ///< a value, to be edited; the stream stands on it
  kNull,  ///< a null value: the variable stays as it was
  kEnd,   ///< the end of input, or an interrupt (see ReplyStream::interrupted)
};

struct ListItem {
  ItemKind kind = ItemKind::kEnd;
  bool repeated = false; ///< a repeat count (r*) came before it
};

/// Moves to the start of the next line, then past blanks, tabs and lines
/// holding nothing else, and finds what the reply holds there: a comma or a
/// slash is a null value; digits followed by an asterisk are a repeat
/// count, and r* followed by a blank, a separator or the end of the line a
/// null value. For a value, its text is `leading` followed by what the
/// stream holds from where it stands: digits that begin the value stay in
/// the stream when a look at what is buffered shows no asterisk after them,
/// and are taken into `leading` only when they reach beyond it (`leading`
/// is empty otherwise).
ListItem FindNextItem(ReplyStream& in, DigitString& leading);

/// A blank or a tab: what separates values besides commas and slashes.
inline bool IsBlankOrTab(int c) {
  return c == ' ' || c == '\t';
}

} // namespace soil
