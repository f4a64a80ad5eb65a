#include "soilfile/soil_file_reader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "schema/number_text.h"
#include "soilfile/block_assembler.h"
#include "soilfile/line_splitter.h"
#include "soilfile/record_comment.h"
#include "soilfile/record_lines.h"

namespace soil {

namespace {

// The longest line read after the first record line.
constexpr std::uint64_t kLongestLine = std::uint64_t{1} << 20;

// The UTF-8 byte order mark, which some editors put at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Lines(std::uint64_t count) {
  return CountText(count, "line", "lines");
}

} // namespace

std::optional<double> Material::Number(std::string_view key) const {
  const MaterialField* field = FieldOfKey(key);
  if (field == nullptr) return std::nullopt;
  return (*this)[*field].number;
}

bool NameNeverGiven(const NameText& name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return c == '\0'; });
}

// The line splitter, the record parser with its whole-block path and the
// block assembler wired together, with what stands before the first block
// and the limits of the reading.
class SoilFileReader::Impl {
public:
  Impl(SoilFileSink& sink, MaterialCheck* check, ReadLimits limits, ReadPath path,
       ReadTricks tricks)
      : out_(sink, limits), limits_(limits), whole_blocks_(path == ReadPath::kWholeBlocks),
        block_match_(tricks.block_match), assembler_(out_, check, template_, tricks) {
    if (!Runs(block_match_))
      throw std::invalid_argument("the reader: code this processor does not run");
  }

  // Before the first record line, no further than the preamble's limit.
  void Feed(std::string_view bytes) {
    while (!bytes.empty() && out_.stopped() == ReadStop::kNone) {
      std::string_view piece = bytes;
      if (!saw_record_line_ && limits_.max_preamble != 0) {
        if (preamble_bytes_ >= limits_.max_preamble) {
          out_.Stop(ReadStop::kNoRecordLine, 0);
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
    while (!bytes.empty() && out_.stopped() == ReadStop::kNone) {
      if (whole_blocks_ && !partial_.open() && !preamble_ && !assembler_.in_block()) {
        if (WholeBlockLines(template_, bytes, whole_block_, block_match_)) {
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
        Line(ClassifyLine(WholeLine(segment), assembler_.next_record()));
      } else {
        partial_.Append(segment);
        if (StopAtLongLine(partial_.length())) return;
        Line(ClassifyLine(partial_.End(true), assembler_.next_record()));
      }
      bytes.remove_prefix(end + 1);
    }
  }

  void Finish() {
    if (out_.stopped() != ReadStop::kNone) return;
    if (partial_.open()) Line(ClassifyLine(partial_.End(false), assembler_.next_record()));
    assembler_.End();
    if (preamble_ && line_ > 0)
      out_.Hand(Diagnose(1, 1, DiagnosticKind::kNoMaterialBlock, {Lines(line_)}));
  }

  bool saw_record_line() const { return saw_record_line_; }
  ReadStop stopped() const { return out_.stopped(); }
  std::uint64_t stop_line() const { return out_.stop_line() != 0 ? out_.stop_line() : line_; }
  const ReadLimits& limits() const { return out_.limits(); }

private:
  // --- Lines -------------------------------------------------------------

  // After the first record line, a line longer than any a user soil file
  // holds (which might never end) stops the reading, as an error; true when
  // the line of `length` bytes so far is one.
  bool StopAtLongLine(std::uint64_t length) {
    if (preamble_ || length <= kLongestLine) return false;
    assembler_.End();
    out_.Hand(Diagnose(line_ + 1, 1, DiagnosticKind::kLineTooLong));
    out_.Stop(ReadStop::kLineTooLong, line_ + 1);
    return true;
  }

  // Called with partial_ still holding the line's bytes when it came in
  // pieces; let go of after.
  void Line(const ReadLine& line) {
    ++line_;
    const std::string_view content = line.content;
    const CommentMatch& match = line.match;
    if (line.marked) saw_record_line_ = true;
    if (line_ == 1) byte_order_mark_ = content.starts_with(kByteOrderMark);

    if (preamble_) {
      if (match.record == 0 && !line.marked) {
        partial_.Clear();
        return;
      }
      EndPreamble(match.record != 0);
    }

    assembler_.Line(line_, line);
    partial_.Clear();
  }

  // The first record line ends what stands before the first block; when it
  // is none of the records, it begins a block all the same, which then
  // tells what is wrong with it.
  void EndPreamble(bool known_record) {
    preamble_ = false;
    if (byte_order_mark_) {
      if (line_ == 1) {
        out_.Hand(Diagnose(1, 1, DiagnosticKind::kMarkBeforeFirstRecord));
      } else {
        out_.Hand(Diagnose(1, 1, DiagnosticKind::kMarkKept));
      }
    }
    if (line_ > 1) {
      out_.Hand(Diagnose(1, 1,
                         line_ == 2 ? DiagnosticKind::kLineBeforeFirstBlock
                                    : DiagnosticKind::kLinesBeforeFirstBlock,
                         {Lines(line_ - 1)}));
    }
    if (!known_record) assembler_.StartBlock();
  }

  BlockOutput out_; // the sink, and why the reading stopped
  const ReadLimits limits_;
  const bool whole_blocks_;          // blocks as the program writes them are read at once
  const VectorCode block_match_;     // and matched by this code
  std::uint64_t preamble_bytes_ = 0; // fed before the first record line
  bool byte_order_mark_ = false;     // the first line starts with one

  std::uint64_t line_ = 0;
  bool saw_record_line_ = false;
  bool preamble_ = true;

  PartialLine partial_; // a line that came in pieces

  const BlockTemplate template_;
  WholeBlock whole_block_; // the lines of a block matched at once
  BlockAssembler assembler_;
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
                             ReadPath path, ReadTricks tricks) {
  SoilFileContent content;
  CollectingSink sink(content);
  SoilFileReader reader(sink, check, limits, path, tricks);
  reader.Feed(bytes);
  reader.Finish();
  content.saw_record_line = reader.SawRecordLine();
  return content;
}

} // namespace soil
