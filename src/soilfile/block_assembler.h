// Lines, once each is known for what it is, to material blocks: which block
// a line belongs to, the checks on each record line and its value field, the
// order and count of the records, and the checks that span a block. Each
// block's diagnostics are held until its last line, then handed on in line
// order, before the material.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "schema/material_fields.h"
#include "soilfile/block_order.h"
#include "soilfile/diagnostic_kinds.h"
#include "soilfile/record_lines.h"
#include "soilfile/soil_file_reader.h"

namespace soil {

/// A block is closed after this many lines even without a separator, so
/// that a file of record lines that never start a new block still reads in
/// bounded memory.
inline constexpr std::size_t kMostBlockLines = 3 * kRecordCount;

/// Where diagnostics and materials go: the sink, with the count of errors
/// that stops the reading, and why and where the reading stopped.
class BlockOutput {
public:
  BlockOutput(SoilFileSink& sink, ReadLimits limits) : sink_(sink), limits_(limits) {}

  /// A diagnostic to the sink, counted: an error beyond the last one
  /// allowed stops the reading instead.
  void Hand(const Diagnostic& diagnostic);
  /// A material to the sink, unless the reading has stopped.
  void Hand(const Material& material) {
    if (stop_ == ReadStop::kNone) sink_.OnMaterial(material);
  }
  /// Stops the reading at `line`, unless it has stopped already.
  void Stop(ReadStop why, std::uint64_t line) {
    if (stop_ != ReadStop::kNone) return;
    stop_ = why;
    stop_line_ = line;
  }

  ReadStop stopped() const { return stop_; }
  /// The line of the first error not handed on, or 0.
  std::uint64_t stop_line() const { return stop_line_; }
  const ReadLimits& limits() const { return limits_; }

private:
  SoilFileSink& sink_;
  const ReadLimits limits_;
  ReadStop stop_ = ReadStop::kNone;
  std::uint64_t errors_ = 0;    // handed on
  std::uint64_t stop_line_ = 0; // of the first error not handed on
};

/// Feed every line after what stands before the first block, each with its
/// number, then End.
class BlockAssembler {
public:
  /// `check`, when given, adds its findings about each material; `layout`
  /// outlives the assembler.
  BlockAssembler(BlockOutput& out, MaterialCheck* check, const BlockTemplate& layout,
                 ReadTricks tricks = {});

  /// Line `number`, which is `line`.
  void Line(std::uint64_t number, const ReadLine& line);
  /// Begins a block with the next line, whatever it is.
  void StartBlock();
  /// The end of the reading: the block open, if any, is closed there.
  void End() {
    if (in_block_) Flush(BlockEnd::kEndOfFile);
  }
  /// A diagnostic about the current line: held with the block it is part
  /// of, else handed on at once.
  void Add(Diagnostic diagnostic) {
    if (in_block_) {
      pending_.push_back(std::move(diagnostic));
    } else {
      out_.Hand(diagnostic);
    }
  }

  /// A block is open: its last line has not come yet.
  bool in_block() const { return in_block_; }
  /// The record the next line most likely is.
  int next_record() const { return next_record_; }

private:
  // Why the block was closed.
  enum class BlockEnd { kSeparator, kNextBlock, kFull, kEndOfFile };

  // How often a field shows the text it showed in the block before: where
  // it did in fewer than 1 in 8 of 64 tries, the comparison rests for the
  // field's next 1024 blocks (its text is read each time), then is tried
  // again. Comparing costs a few percent of the reading where texts seldom
  // repeat.
  class Repeats {
  public:
    explicit Repeats(bool rests = true) : rests_(rests) {}
    bool Trying() {
      if (resting_ == 0) return true;
      --resting_;
      return false;
    }
    bool Held(bool same) {
      held_ += same ? 1 : 0;
      if (++tried_ == kTries) {
        if (held_ < kTries / 8 && rests_) resting_ = kRest;
        tried_ = 0;
        held_ = 0;
      }
      return same;
    }

  private:
    static constexpr int kTries = 64;
    static constexpr int kRest = 1024;
    bool rests_;
    int tried_ = 0;
    int held_ = 0;
    int resting_ = 0;
  };

  // A line of the block being read.
  struct BlockLine {
    std::uint64_t line = 0;
    int record = 0;           // 0: no record line
    std::uint64_t column = 0; // the column of its comment
  };

  void RecordLine(std::string_view content, const CommentMatch& match, bool blank_around);
  void Value(std::string_view area, int record);
  void Flush(BlockEnd end);

  BlockOutput& out_;
  MaterialCheck* check_;
  const BlockTemplate& template_;
  const ReadTricks tricks_;

  std::uint64_t line_ = 0; // the current line's number
  bool reported_lf_only_ = false;

  bool in_block_ = false;
  int next_record_ = 1;
  std::vector<BlockLine> block_;
  std::size_t count_ = 0;
  std::array<int, kMostBlockLines> records_{};
  BlockOrder order_;
  std::vector<Diagnostic> pending_;
  Material material_;
  FieldValue scratch_; // a repeated record's value, read for its problems alone
  std::array<Repeats, kRecordCount> repeats_;
};

} // namespace soil
