// The problems the reader of user soil files and the checks of its
// materials report: one kind each, with its severity and the text its
// arguments fill, all in one table (diagnostic_kinds.cpp), rendered in one
// place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace soil {

enum class Severity { kNote, kWarning, kError };

enum class DiagnosticKind : std::uint8_t {
  // Lines.
  kNoMaterialBlock,
  kLineTooLong,
  kCarriageReturnInLine,
  kLineFeedAlone,
  kNoLastLineEnd,
  kBetweenBlocks,
  kMarkBeforeFirstRecord,
  kMarkKept,
  kLineBeforeFirstBlock,
  kLinesBeforeFirstBlock,
  // Records.
  kCommentWithoutMark,
  kCommentColumn,
  kOutsideField,
  kNameNeverGiven,
  kAsterisks,
  kBlankField,
  kMalformedField,
  // Blocks.
  kOutOfOrder,
  kRepeated,
  kRecordMissing,
  kRecordsMissing,
  kCutShortRecord,
  kCutShortRecords,
  kNoRecord,
  kNoSeparator,
  // The checks of a material.
  kAsksForHelp,
  kOutsideRange,
  kBeyondSoils,
  kUnknownValues,
  kUnlistedClassification,
  kSolidsFraction,
  kPorosity,
  kResidualWater,
  kMaximumWater,
  kTextureSum,
  kNameRefused,
  kNameNotUtf8,
  kNameBytes,
  kNameRepeated,
  kRosettaRetention,
  kRosettaConductivity,
};

/// A kind's row: its severity and its text, where each {word} stands for
/// one argument, in order.
struct DiagnosticText {
  DiagnosticKind kind;
  Severity severity;
  std::string_view text;
};

/// Every kind's row, in the order of the enumeration.
std::span<const DiagnosticText> DiagnosticTexts();

/// The row of `kind`.
const DiagnosticText& TextOf(DiagnosticKind kind);

/// The text of `kind` with its arguments in place.
std::string RenderDiagnostic(DiagnosticKind kind, std::span<const std::string> arguments);

/// One problem, at a line and column counted from 1 (column 0: the whole
/// line, or no line at all). `message` is the kind's text with its
/// arguments, rendered once.
struct Diagnostic {
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  Severity severity = Severity::kError;
  std::string message;
  DiagnosticKind kind = DiagnosticKind::kNoMaterialBlock;
  std::vector<std::string> arguments;
};

/// The diagnostic of `kind` at `line` and `column`, with its severity and
/// its message.
Diagnostic Diagnose(std::uint64_t line, std::uint64_t column, DiagnosticKind kind,
                    std::initializer_list<std::string> arguments = {});

} // namespace soil
