// Knowing a record by its comment: a line of a user soil file is record n
// when it ends with record n's comment text (trailing blanks aside). The
// comment may have moved from column 23 or lost its "!"; the match says so.
#pragma once

#include <cstddef>
#include <string_view>

namespace soil {

struct CommentMatch {
  int record = 0;            ///< 1 to 23; 0 when the line is no record
  std::size_t mark = 0;      ///< offset of the comment's first character in the line
  bool mark_missing = false; ///< the comment text stands from column 23 without its "!"
};

/// Which record `line` is: `line` holds no line end and no trailing blanks.
/// `expected` (1 to 23, or 0) is tried first, since records mostly follow
/// in order.
CommentMatch MatchRecordComment(std::string_view line, int expected);

} // namespace soil
