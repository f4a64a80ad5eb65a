// Reading a user soil file back: a stream of bytes in, each material block
// and every problem found out, in file order, in bounded memory whatever
// the file's size. Knows no files or streams of the operating system.
//
// Lines are counted from 1 and columns from 1, in bytes. A record is known
// by its comment (compared without trailing blanks), since several records
// share a layout; a block starts at a record-1 line. Whatever stands before
// the first record line (the file's content before the program's first run)
// is kept by the program and not read here. A record line is one known by
// its comment or one with "!" in column 23: the first such line begins the
// first block even when it is none of the block's records.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schema/material_fields.h"
#include "schema/name_text.h"
#include "schema/vector_code.h"
#include "soilfile/diagnostic_kinds.h"

namespace soil {

/// One value field of a record as the file shows it.
struct FieldValue {
  bool present = false;         ///< the record stands in the block
  std::string text;             ///< the field's columns, exactly as in the file
  std::optional<double> number; ///< the value the field shows (the name: none)
  bool asterisks = false;       ///< a field of asterisks: the value was too wide
  std::uint64_t line = 0;       ///< the line of the record
};

/// One material block.
struct Material {
  std::uint64_t line = 0;                      ///< the line of its record 1 (else its first line)
  NameText name{};                             ///< columns 1 to 4 of record 1
  std::array<FieldValue, kRecordCount> fields; ///< by record: fields[n - 1] is record n
  bool has_errors = false;                     ///< an error was reported inside the block

  /// The field of `field`'s record.
  const FieldValue& operator[](const MaterialField& field) const { return fields[field.slot()]; }
  /// The number of the field with `key`, when it shows one.
  std::optional<double> Number(std::string_view key) const;
};

/// True when `name` is the name never given: four NUL characters.
bool NameNeverGiven(const NameText& name);

/// Where the reader hands what it finds.
class SoilFileSink {
public:
  virtual ~SoilFileSink() = default;
  /// A material block, complete or cut short, once its last line was read;
  /// every diagnostic about its lines was handed on before it.
  virtual void OnMaterial(const Material& material) = 0;
  /// A problem, in the order of the lines it is about.
  virtual void OnDiagnostic(const Diagnostic& diagnostic) = 0;
};

/// Further findings about each material, made once its block is read: the
/// reader hands them on among its own, in line order.
class MaterialCheck {
public:
  virtual ~MaterialCheck() = default;
  /// Appends to `out` what is found in `material`.
  virtual void Check(const Material& material, std::vector<Diagnostic>& out) = 0;
};

/// How far the reader reads before it stops of itself, so that no input,
/// however long, is read for ever; 0 is no limit.
struct ReadLimits {
  /// The bytes read without a record line before the input is taken for no
  /// user soil file.
  std::uint64_t max_preamble = std::uint64_t{4} << 30;
  /// The errors handed on: the reading stops at the next one.
  std::uint64_t max_errors = 1000;
};

/// Why the reader stopped before the end of its input.
enum class ReadStop {
  kNone,          ///< it did not: everything fed was read
  kNoRecordLine,  ///< no record line in the first max_preamble bytes
  kTooManyErrors, ///< an error came after max_errors of them
  kLineTooLong,   ///< after the first record line, a line of more than 1 MiB (an error)
};

/// How the reader takes a block exactly as the program writes it, whole in
/// one piece fed: at once, or line by line as any other block. Both read
/// alike; the first is faster.
enum class ReadPath { kWholeBlocks, kLineByLine };

/// The reader's speed tricks, each of which the reader benchmark
/// (bench/reader_bench.cpp) switches off in turn to measure what it gains;
/// none changes what is read.
struct ReadTricks {
  /// A field that shows the text it showed in the block before keeps its
  /// number.
  bool same_as_before = true;
  /// And where it seldom does, the comparison rests for a while.
  bool same_as_before_rests = true;
  /// The code that matches a whole block against its template, 32 bytes at
  /// a time with AVX2, else 8 (one this processor runs).
  VectorCode block_match = BestVectorCode();
  /// A plain decimal (up to 15 digits, no exponent) is read as its digits
  /// divided by a power of ten, which is exact, instead of by from_chars.
  bool plain_decimals = true;
};

/// Feed the file's bytes in pieces of any size, then Finish.
class SoilFileReader {
public:
  /// `check`, when given, adds its findings about each material.
  explicit SoilFileReader(SoilFileSink& sink, MaterialCheck* check = nullptr,
                          ReadLimits limits = {}, ReadPath path = ReadPath::kWholeBlocks,
                          ReadTricks tricks = {});
  ~SoilFileReader();
  SoilFileReader(const SoilFileReader&) = delete;
  SoilFileReader& operator=(const SoilFileReader&) = delete;

  /// Reads `bytes`, unless the reading has stopped.
  void Feed(std::string_view bytes);
  /// The end of the file: a last line without line end, a block cut short
  /// (nothing, once the reading has stopped).
  void Finish();

  /// True when some line had "!" in column 23 (else it is no user soil file).
  bool SawRecordLine() const;
  /// Why the reading stopped: once it has, nothing more is read or handed
  /// on.
  ReadStop Stopped() const;
  /// Where the reading stopped: the line of the first error not handed on,
  /// or else the last line read.
  std::uint64_t StopLine() const;
  const ReadLimits& Limits() const;

private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

/// A whole file held in memory, read at once.
struct SoilFileContent {
  std::vector<Material> materials;
  std::vector<Diagnostic> diagnostics;
  bool saw_record_line = false;
};
SoilFileContent ReadSoilFile(std::string_view bytes, MaterialCheck* check = nullptr,
                             ReadLimits limits = {}, ReadPath path = ReadPath::kWholeBlocks,
                             ReadTricks tricks = {});

} // namespace soil
