#include "soilfile/block_assembler.h"

#include <algorithm>
#include <span>
#include <string>

#include "schema/number_text.h"
#include "soilfile/field_text.h"

namespace soil {

namespace {

// True when `text` holds nothing but blanks (a CR, reported apart, counts
// as one).
bool AllBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\r'; });
}

std::string RecordName(int record) {
  return "record " + std::to_string(record) + " (" + std::string(FieldOfRecord(record).key) + ")";
}

std::string Columns(int first, int last) {
  return "columns " + std::to_string(first) + " to " + std::to_string(last);
}

} // namespace

void BlockOutput::Hand(const Diagnostic& diagnostic) {
  if (stop_ != ReadStop::kNone) return;
  if (diagnostic.severity == Severity::kError) {
    if (errors_ == limits_.max_errors && limits_.max_errors != 0) {
      Stop(ReadStop::kTooManyErrors, diagnostic.line);
      return;
    }
    ++errors_;
  }
  sink_.OnDiagnostic(diagnostic);
}

BlockAssembler::BlockAssembler(BlockOutput& out, MaterialCheck* check, const BlockTemplate& layout,
                               ReadTricks tricks)
    : out_(out), check_(check), template_(layout), tricks_(tricks) {
  block_.resize(kMostBlockLines);
  repeats_.fill(Repeats(tricks.same_as_before_rests));
}

// Called with the line's bytes still valid.
void BlockAssembler::Line(std::uint64_t number, const ReadLine& line) {
  line_ = number;
  const std::string_view content = line.content;
  const CommentMatch& match = line.match;
  const bool blank = line.blank;
  const bool other = line.other;

  // Which block the line belongs to.
  if (match.record != 0) {
    if (in_block_ && match.record == 1) Flush(BlockEnd::kNextBlock);
    if (!in_block_) StartBlock();
  } else if (blank && in_block_) {
    Flush(BlockEnd::kSeparator);
  }

  // What is wrong with the line as a line.
  if (line.stray_cr != 0)
    Add(Diagnose(line_, line.stray_cr, DiagnosticKind::kCarriageReturnInLine));
  if (line.lf && !line.crlf && !reported_lf_only_) {
    reported_lf_only_ = true;
    Add(Diagnose(line_, line.content_length + 1, DiagnosticKind::kLineFeedAlone));
  }
  if (!line.lf) Add(Diagnose(line_, line.content_length + 1, DiagnosticKind::kNoLastLineEnd));

  if (match.record != 0) {
    RecordLine(content, match, line.blank_around);
  } else if (other) {
    if (in_block_) {
      BlockLine& entry = block_[count_++];
      entry.line = line_;
      entry.record = 0;
      entry.column = 1;
    } else {
      Add(Diagnose(line_, 1, DiagnosticKind::kBetweenBlocks));
    }
  }
  if (count_ == kMostBlockLines) Flush(BlockEnd::kFull);
}

// --- Records -------------------------------------------------------------

void BlockAssembler::RecordLine(std::string_view content, const CommentMatch& match,
                                bool blank_around) {
  const int record = match.record;
  const MaterialField& field = FieldOfRecord(record);
  BlockLine& entry = block_[count_++];
  entry.line = line_;
  entry.record = record;
  entry.column = match.mark + 1;
  next_record_ = record < kRecordCount ? record + 1 : 1;

  if (match.mark_missing) {
    Add(Diagnose(line_, kCommentOffset + 1, DiagnosticKind::kCommentWithoutMark,
                 {RecordName(record)}));
  } else if (match.mark != kCommentOffset) {
    Add(Diagnose(line_, match.mark + 1, DiagnosticKind::kCommentColumn,
                 {RecordName(record), std::to_string(match.mark + 1)}));
  }

  // The value area: every column before the comment.
  std::string_view area = content.substr(0, match.mark);
  const std::size_t first = static_cast<std::size_t>(field.blanks_before);
  const std::size_t width = static_cast<std::size_t>(field.width());
  if (!blank_around && (!AllBlank(area.substr(0, std::min(first, area.size()))) ||
                        (first + width < area.size() && !AllBlank(area.substr(first + width))))) {
    for (std::size_t i = 0; i < area.size(); ++i) {
      if (i >= first && i < first + width) continue;
      if (area[i] != ' ' && area[i] != '\r') {
        Add(Diagnose(line_, i + 1, DiagnosticKind::kOutsideField,
                     {RecordName(record), std::to_string(i + 1),
                      Columns(static_cast<int>(first + 1), static_cast<int>(first + width))}));
        break;
      }
    }
  }

  Value(area, record);
}

// The value field of record `record` in its value area `area`, on the
// current line.
void BlockAssembler::Value(std::string_view area, int record) {
  auto slot = SlotOfRecord(record);
  const BlockTemplate::Line& layout = template_.lines[slot];
  const std::size_t first = layout.first;
  const std::size_t width = layout.width;
  // The first appearance of a record gives the material its value.
  FieldValue& value = material_.fields[slot].present ? scratch_ : material_.fields[slot];
  std::string_view text = first < area.size() ? area.substr(first, width) : std::string_view();
  // What the material before showed in this field, unless it was absent
  // or no number: the very same text reads as the very same number.
  bool same_as_before = tricks_.same_as_before && &value != &scratch_ &&
                        layout.kind != ValueKind::kText && value.number.has_value() &&
                        repeats_[slot].Trying() && repeats_[slot].Held(value.text == text);
  value.present = true;
  value.line = line_;
  if (same_as_before) return;
  value.asterisks = false;
  if (value.text.size() == text.size()) { // mostly: the field's width again
    std::copy(text.begin(), text.end(), value.text.begin());
  } else {
    value.text.assign(text);
  }

  if (layout.kind == ValueKind::kText) {
    value.number.reset();
    NameText name;
    name.fill(' ');
    std::copy_n(value.text.begin(), std::min(value.text.size(), name.size()), name.begin());
    if (&value != &scratch_) material_.name = name;
    if (NameNeverGiven(name)) Add(Diagnose(line_, 1, DiagnosticKind::kNameNeverGiven));
    return;
  }
  const MaterialField& field = FieldOfRecord(record);
  const FieldReading reading = ReadFieldText(value.text, field, tricks_.plain_decimals);
  if (reading.outcome != FieldOutcome::kValue) value.number.reset();
  const std::uint64_t column = first + 1;
  switch (reading.outcome) {
  case FieldOutcome::kValue:
    value.number = reading.number;
    break;
  case FieldOutcome::kAsterisks:
    value.asterisks = true;
    Add(Diagnose(line_, column, DiagnosticKind::kAsterisks, {RecordName(record)}));
    break;
  case FieldOutcome::kBlank:
    Add(Diagnose(
        line_, column, DiagnosticKind::kBlankField,
        {RecordName(record), Columns(static_cast<int>(column), static_cast<int>(first + width))}));
    break;
  case FieldOutcome::kMalformed:
    Add(Diagnose(
        line_, column + reading.at, DiagnosticKind::kMalformedField,
        {RecordName(record), value.text, LayoutName(field), std::string(reading.problem)}));
    break;
  }
}

// --- Blocks --------------------------------------------------------------

void BlockAssembler::Flush(BlockEnd end) {
  if (out_.stopped() != ReadStop::kNone) return;
  std::span<const BlockLine> lines(block_.data(), count_);
  for (std::size_t i = 0; i < count_; ++i)
    records_[i] = lines[i].record;
  BlockOrder& order = order_;
  OrderOfRecords(std::span<const int>(records_.data(), count_), order);

  Material& material = material_;
  const std::uint64_t last_line = lines.back().line;
  for (FieldValue& value : material.fields) {
    if (!value.present) {
      value.text.clear();
      value.number.reset();
      value.asterisks = false;
    }
  }
  material.line = lines[0].line;
  for (const BlockLine& entry : lines) {
    if (entry.record == 1) {
      material.line = entry.line;
      break;
    }
  }

  for (const OrderFinding& finding : order.findings) {
    const BlockLine& at = lines[finding.at];
    switch (finding.kind) {
    case OrderFinding::kOutOfOrder:
      Add(Diagnose(at.line, at.column, DiagnosticKind::kOutOfOrder,
                   {RecordName(finding.first), std::to_string(finding.first - 1)}));
      break;
    case OrderFinding::kRepeated:
      Add(Diagnose(at.line, at.column, DiagnosticKind::kRepeated,
                   {RecordName(finding.first), std::to_string(lines[finding.earlier].line)}));
      break;
    case OrderFinding::kMissing:
      Add(finding.first == finding.last
              ? Diagnose(at.line, at.column, DiagnosticKind::kRecordMissing,
                         {RecordName(finding.first)})
              : Diagnose(at.line, at.column, DiagnosticKind::kRecordsMissing,
                         {std::to_string(finding.first), std::to_string(finding.last)}));
      break;
    case OrderFinding::kCutShort:
      Add(finding.first == finding.last
              ? Diagnose(last_line, 1, DiagnosticKind::kCutShortRecord,
                         {std::to_string(finding.first)})
              : Diagnose(last_line, 1, DiagnosticKind::kCutShortRecords,
                         {std::to_string(finding.first), std::to_string(finding.last)}));
      break;
    case OrderFinding::kNoRecord:
      Add(Diagnose(at.line, 1, DiagnosticKind::kNoRecord, {std::to_string(kRecordCount)}));
      break;
    case OrderFinding::kAfterBlock:
      Add(Diagnose(at.line, 1, DiagnosticKind::kBetweenBlocks));
      break;
    }
  }
  if (end != BlockEnd::kSeparator && !order.cut_short)
    Add(Diagnose(last_line, 1, DiagnosticKind::kNoSeparator));

  for (const Diagnostic& diagnostic : pending_)
    if (diagnostic.severity == Severity::kError) material.has_errors = true;
  if (check_ != nullptr) check_->Check(material, pending_);
  if (pending_.size() > 1)
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Diagnostic& a, const Diagnostic& b) {
                       return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
  in_block_ = false;
  count_ = 0;
  // The material follows its diagnostics unless one of them stopped the
  // reading.
  for (const Diagnostic& diagnostic : pending_)
    out_.Hand(diagnostic);
  pending_.clear();
  out_.Hand(material);
}

// A block begins with its first line: the material is cleared, but for
// the texts and numbers of its fields, which stay until the block is read:
// a field that shows what it showed before keeps its number.
void BlockAssembler::StartBlock() {
  Material& material = material_;
  for (FieldValue& value : material.fields) {
    value.present = false;
    value.line = 0;
  }
  material.name = NameText{};
  material.has_errors = false;
  material.line = 0;
  in_block_ = true;
}

} // namespace soil
