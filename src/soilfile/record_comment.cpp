#include "soilfile/record_comment.h"

#include <array>

#include "schema/material_fields.h"

namespace soil {

namespace {

struct Comments {
  std::array<std::string_view, kRecordCount> trimmed{};
  Comments() {
    for (const MaterialField& field : MaterialFields()) {
      std::string_view comment = field.comment;
      trimmed[field.slot()] = comment.substr(0, comment.find_last_not_of(' ') + 1);
    }
  }
};

const Comments& AllComments() {
  static const Comments comments;
  return comments;
}

} // namespace

CommentMatch MatchRecordComment(std::string_view line, int expected) {
  const auto& comments = AllComments().trimmed;
  // The common case: the expected record, its comment in column 23.
  if (expected >= 1 && expected <= kRecordCount && line.size() > kCommentOffset &&
      line.substr(kCommentOffset) == comments[static_cast<std::size_t>(expected - 1)])
    return {expected, kCommentOffset, false};

  // Any record whose comment text (after its "!") ends the line; the longest
  // text wins, so that no comment is taken for the end of a longer one.
  CommentMatch best;
  std::size_t best_length = 0;
  CommentMatch unmarked;
  for (int record = 1; record <= kRecordCount; ++record) {
    std::string_view body = comments[SlotOfRecord(record)].substr(1);
    if (line.size() < body.size() || line.substr(line.size() - body.size()) != body) continue;
    std::size_t start = line.size() - body.size();
    if (start >= 1 && line[start - 1] == kCommentMark) {
      if (body.size() > best_length) {
        best = {record, start - 1, false};
        best_length = body.size();
      }
    } else if (start == kCommentOffset || start == kCommentOffset + 1) {
      // The text starts in column 23 where the "!" belongs, or in column 24
      // after some other character in column 23.
      unmarked = {record, kCommentOffset, true};
    }
  }
  return best.record != 0 ? best : unmarked;
}

} // namespace soil
