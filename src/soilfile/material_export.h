// A material as other programs read it: a CSV row under a header of the
// field keys, or a JSON object with the same keys. Numbers are the ones the
// fields show (a field "   1.490" is 1.49); a field of asterisks has no
// value, and neither has 999.0 when unknown values are asked to be null.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "soilfile/soil_file_reader.h"

namespace soil {

struct ExportOptions {
  bool unknown_as_null = false; ///< 999.0 has no value rather than the number 999
};

/// The CSV header: every key in record order, then "line", ending CR LF.
std::string CsvHeader();

/// Appends the material's CSV row, ending CR LF.
void AppendCsvRow(std::string& out, const Material& material, const ExportOptions& options);

/// The material as one JSON object, its keys in record order, then "line".
nlohmann::ordered_json MaterialJson(const Material& material, const ExportOptions& options);

/// The name as UTF-8 text, without the blanks that pad it (the all-blank
/// name as four blanks; name_cell.h): valid UTF-8 as it is, each other byte taken as
/// the Latin-1 character of its value (what the consoles that write single
/// bytes mostly mean by it); nothing for a name never given.
std::optional<std::string> NameAsUtf8(const NameText& name);

/// The name as other programs get it: NameAsUtf8, nothing for a name never
/// given or a block without its record 1.
std::optional<std::string> ExportedName(const Material& material);

/// The name as a person reads it in a table or a message: ExportedName as
/// ShownMaterialName of utf8_text.h shows a name, "-" for none.
std::string ShownMaterialName(const Material& material);

/// The name's bytes without the blanks that pad them (name_cell.h), as
/// --material and the samples of a points table are matched with it.
std::string MatchedName(const Material& material);

/// The value a field shows, or nothing (asterisks, a missing record, 999.0
/// under unknown_as_null). The name and the classification are numbers of
/// their own kinds and are not asked for here.
std::optional<double> ExportedNumber(const MaterialField& field, const FieldValue& value,
                                     const ExportOptions& options);

} // namespace soil
