#include "soilfile/soil_file_reader.h"

#include <algorithm>
#include <cstring>

#include "format/records.h"
#include "soilfile/block_order.h"
#include "soilfile/field_text.h"
#include "soilfile/line_splitter.h"
#include "soilfile/number_text.h"
#include "soilfile/record_comment.h"
#include "soilfile/record_lines.h"

namespace soil {

namespace {

// A block is closed after this many lines even without a separator, so that
// a file of record lines that never start a new block still reads in
// bounded memory.
constexpr std::size_t kMostBlockLines = 3 * kRecordCount;

// The longest line read after the first record line.
constexpr std::uint64_t kLongestLine = std::uint64_t{1} << 20;

// The UTF-8 byte order mark, which some editors put at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Lines(std::uint64_t count) {
  return CountText(count, "line", "lines");
}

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

std::string LayoutName(const MaterialField& field) {
  if (field.kind() == ValueKind::kInteger) return "I" + std::to_string(field.width());
  return "F" + std::to_string(field.width()) + "." + std::to_string(field.decimals());
}

// Why the block was closed.
enum class BlockEnd { kSeparator, kNextBlock, kFull, kEndOfFile };

// A line of the block being read.
struct BlockLine {
  std::uint64_t line = 0;
  int record = 0;           // 0: no record line
  std::uint64_t column = 0; // the column of its comment
};

} // namespace

std::optional<double> Material::Number(std::string_view key) const {
  const MaterialField* field = FieldOfKey(key);
  if (field == nullptr) return std::nullopt;
  return (*this)[*field].number;
}

bool NameNeverGiven(const NameText& name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return c == '\0'; });
}

class SoilFileReader::Impl {
public:
  Impl(SoilFileSink& sink, MaterialCheck* check, ReadLimits limits, ReadPath path,
       ReadTricks tricks)
      : sink_(sink), check_(check), limits_(limits), whole_blocks_(path == ReadPath::kWholeBlocks),
        tricks_(tricks) {
    block_.resize(kMostBlockLines);
  }

  // Before the first record line, no further than the preamble's limit.
  void Feed(std::string_view bytes) {
    while (!bytes.empty() && stop_ == ReadStop::kNone) {
      std::string_view piece = bytes;
      if (!saw_record_line_ && limits_.max_preamble != 0) {
        if (preamble_bytes_ >= limits_.max_preamble) {
          stop_ = ReadStop::kNoRecordLine;
          return;
        }
        piece = bytes.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(
                                    bytes.size(), limits_.max_preamble - preamble_bytes_)));
        preamble_bytes_ += piece.size();
      }
      FeedLines(piece);
      bytes.remove_prefix(piece.size());
    }
  }

  void FeedLines(std::string_view bytes) {
    while (!bytes.empty() && stop_ == ReadStop::kNone) {
      if (whole_blocks_ && !partial_.open() && !preamble_ && !in_block_) {
        if (WholeBlockLines(template_, bytes, whole_block_)) {
          for (const ReadLine& line : whole_block_)
            Line(line);
          bytes.remove_prefix(template_.size);
          continue;
        }
      }
      const void* found = std::memchr(bytes.data(), '\n', bytes.size());
      if (found == nullptr) {
        partial_.Append(bytes);
        StopAtLongLine(partial_.length());
        return;
      }
      std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
      std::string_view segment = bytes.substr(0, end);
      if (!partial_.open()) {
        if (StopAtLongLine(segment.size())) return;
        Line(ClassifyLine(WholeLine(segment), next_record_));
      } else {
        partial_.Append(segment);
        if (StopAtLongLine(partial_.length())) return;
        Line(ClassifyLine(partial_.End(true), next_record_));
      }
      bytes.remove_prefix(end + 1);
    }
  }

  void Finish() {
    if (stop_ != ReadStop::kNone) return;
    if (partial_.open()) Line(ClassifyLine(partial_.End(false), next_record_));
    if (in_block_) Flush(BlockEnd::kEndOfFile);
    if (preamble_ && line_ > 0)
      Add(Diagnose(1, 1, DiagnosticKind::kNoMaterialBlock, {Lines(line_)}));
  }

  bool saw_record_line() const { return saw_record_line_; }
  ReadStop stopped() const { return stop_; }
  std::uint64_t stop_line() const { return stop_line_ != 0 ? stop_line_ : line_; }
  const ReadLimits& limits() const { return limits_; }

private:
  // --- Lines -------------------------------------------------------------

  // After the first record line, a line longer than any a user soil file
  // holds (which might never end) stops the reading, as an error; true when
  // the line of `length` bytes so far is one.
  bool StopAtLongLine(std::uint64_t length) {
    if (preamble_ || length <= kLongestLine) return false;
    if (in_block_) Flush(BlockEnd::kEndOfFile);
    Hand(Diagnose(line_ + 1, 1, DiagnosticKind::kLineTooLong));
    if (stop_ == ReadStop::kNone) {
      stop_ = ReadStop::kLineTooLong;
      stop_line_ = line_ + 1;
    }
    return true;
  }

  // Called with partial_ still holding the line's bytes when it came in
  // pieces; let go of after.
  void Line(const ReadLine& line) {
    ++line_;
    const std::string_view content = line.content;
    const CommentMatch& match = line.match;
    const bool blank = line.blank;
    const bool other = line.other;
    if (line.marked) saw_record_line_ = true;
    if (line_ == 1) byte_order_mark_ = content.starts_with(kByteOrderMark);

    if (preamble_) {
      if (match.record == 0 && !line.marked) {
        partial_.Clear();
        return;
      }
      EndPreamble(match.record != 0);
    }

    // Which block the line belongs to.
    if (match.record != 0) {
      if (in_block_ && match.record == 1) Flush(BlockEnd::kNextBlock);
      if (!in_block_) StartBlock();
      in_block_ = true;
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
    partial_.Clear();
  }

  // The first record line ends what stands before the first block; when it
  // is none of the records, it begins a block all the same, which then
  // tells what is wrong with it.
  void EndPreamble(bool known_record) {
    preamble_ = false;
    if (byte_order_mark_) {
      if (line_ == 1) {
        Add(Diagnose(1, 1, DiagnosticKind::kMarkBeforeFirstRecord));
      } else {
        Add(Diagnose(1, 1, DiagnosticKind::kMarkKept));
      }
    }
    if (line_ > 1) {
      Add(Diagnose(1, 1,
                   line_ == 2 ? DiagnosticKind::kLineBeforeFirstBlock
                              : DiagnosticKind::kLinesBeforeFirstBlock,
                   {Lines(line_ - 1)}));
    }
    if (!known_record) {
      StartBlock();
      in_block_ = true;
    }
  }

  // --- Records -----------------------------------------------------------

  void RecordLine(std::string_view content, const CommentMatch& match, bool blank_around) {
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
  void Value(std::string_view area, int record) {
    auto slot = static_cast<std::size_t>(record - 1);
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
                          value.text == text;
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
    const FieldReading reading = ReadFieldText(value.text, field);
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
      Add(Diagnose(line_, column, DiagnosticKind::kBlankField,
                   {RecordName(record),
                    Columns(static_cast<int>(column), static_cast<int>(first + width))}));
      break;
    case FieldOutcome::kMalformed:
      Add(Diagnose(
          line_, column + reading.at, DiagnosticKind::kMalformedField,
          {RecordName(record), value.text, LayoutName(field), std::string(reading.problem)}));
      break;
    }
  }

  // --- Blocks ------------------------------------------------------------

  void Flush(BlockEnd end) {
    if (stop_ != ReadStop::kNone) return;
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
      Hand(diagnostic);
    pending_.clear();
    if (stop_ == ReadStop::kNone) sink_.OnMaterial(material);
  }

  // A block begins with its first line: the material is cleared, but for
  // the texts and numbers of its fields, which stay until the block is read:
  // a field that shows what it showed before keeps its number.
  void StartBlock() {
    Material& material = material_;
    for (FieldValue& value : material.fields) {
      value.present = false;
      value.line = 0;
    }
    material.name = NameText{};
    material.has_errors = false;
    material.line = 0;
  }

  // A diagnostic about the current line: held with the block it is part of.
  void Add(Diagnostic diagnostic) {
    if (in_block_) {
      pending_.push_back(std::move(diagnostic));
    } else {
      Hand(diagnostic);
    }
  }

  // A diagnostic to the sink, counted: an error beyond the last one
  // allowed stops the reading instead.
  void Hand(const Diagnostic& diagnostic) {
    if (stop_ != ReadStop::kNone) return;
    if (diagnostic.severity == Severity::kError) {
      if (errors_ == limits_.max_errors && limits_.max_errors != 0) {
        stop_ = ReadStop::kTooManyErrors;
        stop_line_ = diagnostic.line;
        return;
      }
      ++errors_;
    }
    sink_.OnDiagnostic(diagnostic);
  }

  SoilFileSink& sink_;
  MaterialCheck* check_;
  const ReadLimits limits_;
  const bool whole_blocks_; // blocks as the program writes them are read at once
  const ReadTricks tricks_;
  ReadStop stop_ = ReadStop::kNone;
  std::uint64_t preamble_bytes_ = 0; // fed before the first record line
  std::uint64_t errors_ = 0;         // handed on
  std::uint64_t stop_line_ = 0;      // of the first error not handed on
  bool byte_order_mark_ = false;     // the first line starts with one

  std::uint64_t line_ = 0;
  bool saw_record_line_ = false;
  bool preamble_ = true;
  bool reported_lf_only_ = false;

  PartialLine partial_; // a line that came in pieces

  bool in_block_ = false;
  int next_record_ = 1;
  std::vector<BlockLine> block_;
  std::size_t count_ = 0;
  std::array<int, kMostBlockLines> records_{};
  BlockOrder order_;
  std::vector<Diagnostic> pending_;
  Material material_;
  FieldValue scratch_; // a repeated record's value, read for its problems alone
  const BlockTemplate template_;
  WholeBlock whole_block_; // the lines of a block matched at once
};

SoilFileReader::SoilFileReader(SoilFileSink& sink, MaterialCheck* check, ReadLimits limits,
                               ReadPath path, ReadTricks tricks)
    : impl_(std::make_unique<Impl>(sink, check, limits, path, tricks)) {}
SoilFileReader::~SoilFileReader() = default;
void SoilFileReader::Feed(std::string_view bytes) {
  impl_->Feed(bytes);
}
void SoilFileReader::Finish() {
  impl_->Finish();
}
bool SoilFileReader::SawRecordLine() const {
  return impl_->saw_record_line();
}
ReadStop SoilFileReader::Stopped() const {
  return impl_->stopped();
}
std::uint64_t SoilFileReader::StopLine() const {
  return impl_->stop_line();
}
const ReadLimits& SoilFileReader::Limits() const {
  return impl_->limits();
}

namespace {

class CollectingSink final : public SoilFileSink {
public:
  explicit CollectingSink(SoilFileContent& content) : content_(content) {}
  void OnMaterial(const Material& material) override { content_.materials.push_back(material); }
  void OnDiagnostic(const Diagnostic& diagnostic) override {
    content_.diagnostics.push_back(diagnostic);
  }

private:
  SoilFileContent& content_;
};

} // namespace

SoilFileContent ReadSoilFile(std::string_view bytes, MaterialCheck* check, ReadLimits limits,
                             ReadPath path) {
  SoilFileContent content;
  CollectingSink sink(content);
  SoilFileReader reader(sink, check, limits, path);
  reader.Feed(bytes);
  reader.Finish();
  content.saw_record_line = reader.SawRecordLine();
  return content;
}

} // namespace soil
