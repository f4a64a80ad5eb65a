#include "sheets/material_replies.h"

#include <array>

#include "schema/field_rounding.h"
#include "schema/utf8_text.h"
#include "science/munsell_albedo.h"
#include "science/rosetta3_choice.h"
#include "science/texture_fractions.h"
#include "sheets/csv_table.h"
#include "sheets/material_estimates.h"
#include "sheets/reply_text.h"

namespace soil {

namespace {

// The reply to the another-material question: another follows only on 1.
constexpr std::string_view kAnotherMaterial = "1";
constexpr std::string_view kNoMoreMaterials = "2";

const MaterialField& Field(std::string_view key) {
  return *FieldOfKey(key);
}

class MaterialReplies {
public:
  MaterialReplies(const GivenMaterial& material, const ReplyOptions& options, bool named)
      : material_(material), options_(options), named_(named) {}

  // The material's 23 lines, each with its line end; without the name's
  // line where it is not `named`.
  std::string Lines() {
    ReadGiven();
    ReadTexture();
    ReadWaterContents();
    if (options_.estimate) {
      ReadLabInputs();
      auto estimates = EstimateMissing(known_, options_.estimates);
      if (const auto* refusal = std::get_if<EstimateRefusal>(&estimates)) {
        if (LabInputSlot(refusal->key)) RefuseInput(refusal->key, refusal->message);
        Refuse(Field(refusal->key), refusal->message);
      }
      estimates_ = std::move(std::get<Estimates>(estimates));
    }
    std::string out;
    for (const MaterialField& field : MaterialFields()) {
      if (!named_ && field.kind() == ValueKind::kText) continue;
      out += Line(field);
      out += '\n';
    }
    return out;
  }

private:
  [[noreturn]] void Refuse(const MaterialField& field, const std::string& message) const {
    throw GivenError{material_.line_of(field), material_.column(field), std::string(field.key),
                     message, material_.table_of(field)};
  }

  [[noreturn]] void RefuseInput(std::string_view key, const std::string& message) const {
    const std::size_t slot = *LabInputSlot(key);
    throw GivenError{material_.line, material_.input_columns[slot], std::string(key), message,
                     material_.table};
  }

  // The text of a lab input; nothing where it is not given.
  std::optional<std::string_view> InputText(std::string_view key) const {
    const std::optional<std::string>& text = material_.inputs[*LabInputSlot(key)];
    if (!text || TrimCell(*text).empty()) return std::nullopt;
    return TrimCell(*text);
  }

  // The lab inputs the estimates take besides the fields: the very fine
  // sand in percent, the dry colour's Munsell value.
  void ReadLabInputs() {
    if (std::optional<std::string_view> text = InputText("very_fine_sand")) {
      std::optional<double> percent = ParseCsvNumber(*text);
      if (!percent) RefuseInput("very_fine_sand", QuotedValue(*text) + " is not a number");
      if (!IsUnknownInput(*percent)) known_.very_fine_sand = *percent;
    }
    if (std::optional<std::string_view> text = InputText("munsell_dry")) {
      if (std::optional<double> number = ParseCsvNumber(*text); number && IsUnknownInput(*number))
        return;
      std::optional<MunsellColour> colour = ReadMunsellColour(*text);
      if (!colour)
        RefuseInput("munsell_dry", QuotedValue(*text) + " is no Munsell colour: give " +
                                       std::string(kMunsellForm));
      known_.munsell_dry_value = colour->value;
    }
  }

  // A value the field would show as asterisks (or cannot hold at all) is
  // refused, as the fit refuses its values: the file would lose it.
  static void RequireWritable(const MaterialField& field, const std::string& text, double value) {
    FieldRounding shown = ReplyInField(field, value);
    if (Unwritable(shown.fit)) throw RefusedValue(FieldFitText(field, text, shown));
  }

  // The line of each value given, and what is known from it.
  void ReadGiven() {
    for (const MaterialField& field : MaterialFields()) {
      const std::optional<std::string>& text = material_[field];
      std::size_t slot = GivenMaterial::Slot(field);
      if (!text) {
        if (field.kind() == ValueKind::kText) Refuse(field, "the material has no name");
        continue;
      }
      try {
        if (const auto* integer = std::get_if<IntegerFormat>(&field.format)) {
          std::int32_t value = WholeNumber(*text);
          given_[slot] = IntegerReply(value, *integer);
          RequireWritable(field, std::to_string(value), value);
          if (!IsUnknown(field, value)) known_.values[slot] = value;
        } else if (const auto* real = std::get_if<RealFormat>(&field.format)) {
          GivenReal value = GivenRealReply(*text, *real);
          given_[slot] = value.line;
          RequireWritable(field, value.line, value.value);
          if (!IsUnknown(field, value.value)) known_.values[slot] = value.value;
        } else if (named_) {
          given_[slot] = NameReply(*text);
        }
      } catch (const RefusedValue& refused) {
        Refuse(field, refused.what());
      }
      if (given_[slot] && !material_.sources[slot].empty())
        *given_[slot] += " " + material_.sources[slot];
    }
  }

  // Sand, silt and clay, when all three are known, must make a texture.
  void ReadTexture() {
    std::array<std::string_view, 3> texts;
    for (std::size_t i = 0; i < 3; ++i) {
      const MaterialField& field = Field(kTexturePartNames[i]);
      if (!known_.values[GivenMaterial::Slot(field)]) return;
      texts[i] = *material_[field];
    }
    auto texture = soil::ReadTexture(texts, TextureScale::kFraction, TextureSum::kCheck);
    if (const auto* error = std::get_if<TextureError>(&texture))
      Refuse(Field(kTexturePartNames[static_cast<std::size_t>(error->part.value_or(0))]),
             error->message);
    known_.texture = std::get<Texture>(texture).texture;
    known_.texture_percent =
        Rosetta3SampleOf(std::get<Texture>(texture), TextureScale::kFraction).texture;
  }

  // The water contents at 330 cm and 15,000 cm, for the Rosetta 3 model
  // that estimate would choose too.
  void ReadWaterContents() {
    const std::pair<std::string_view, std::optional<double> KnownMaterial::*> inputs[] = {
        {"theta_33", &KnownMaterial::theta_33}, {"theta_1500", &KnownMaterial::theta_1500}};
    for (const auto& [key, value] : inputs) {
      const std::optional<std::string>& text = material_.inputs[*LabInputSlot(key)];
      if (!text) continue;
      std::optional<double> number = ParseCsvNumber(*text);
      if (!number) {
        throw GivenError{material_.line, material_.input_columns[*LabInputSlot(key)],
                         std::string(key),
                         std::string(key) + " " + QuotedValue(TrimCell(*text)) + " is not a number",
                         material_.table};
      }
      if (!IsUnknownInput(*number)) known_.*value = *number;
    }
  }

  std::string Line(const MaterialField& field) const {
    std::size_t slot = GivenMaterial::Slot(field);
    try {
      if (estimates_[slot]) {
        const Estimate& estimate = *estimates_[slot];
        if (const auto* integer = std::get_if<IntegerFormat>(&field.format))
          return IntegerReply(static_cast<std::int32_t>(estimate.value), *integer,
                              estimate.comment);
        return ComputedRealReply(estimate.value, std::get<RealFormat>(field.format),
                                 estimate.comment);
      }
      if (given_[slot]) return *given_[slot];
      const std::string_view unknown =
          options_.estimate ? "!unknown: not given, no estimate" : "!unknown: not given";
      if (const auto* integer = std::get_if<IntegerFormat>(&field.format))
        return IntegerReply(static_cast<std::int32_t>(kUnknownValue), *integer, unknown);
      return ComputedRealReply(kUnknownValue, std::get<RealFormat>(field.format), unknown);
    } catch (const RefusedValue& refused) {
      Refuse(field, refused.what());
    }
  }

  const GivenMaterial& material_;
  const ReplyOptions& options_;
  bool named_;
  std::array<std::optional<std::string>, kRecordCount> given_;
  KnownMaterial known_;
  Estimates estimates_;
};

} // namespace

std::variant<std::string, GivenError> ReplyStreamBuilder::Begin() const {
  try {
    return FileNameReply(options_.file_name) + '\n';
  } catch (const RefusedValue& refused) {
    return GivenError{0, 0, "file", refused.what()};
  }
}

std::variant<std::string, GivenError> ReplyStreamBuilder::Lines(const GivenMaterial& material,
                                                                bool named) {
  std::string lines;
  if (any_ && named) {
    lines = kAnotherMaterial;
    lines += '\n';
  }
  GivenMaterial worked = material;
  bool unclassed = false;
  if (auto error = WorkOutLabValues(worked, options_.estimate, unclassed, options_.organic_factor))
    return *error;
  if (unclassed) unclassed_.Add(worked.values[0].value_or(""));
  try {
    lines += MaterialReplies(worked, options_, named).Lines();
  } catch (const GivenError& error) {
    return error;
  }
  any_ = true;
  return lines;
}

std::variant<std::string, GivenError> ReplyStreamBuilder::Add(const GivenMaterial& material) {
  return Lines(material, true);
}

std::variant<std::string, GivenError>
ReplyStreamBuilder::AddUnnamed(const GivenMaterial& material) {
  return Lines(material, false);
}

std::string NameLines(std::string_view name, std::string_view comment, bool first) {
  std::string lines;
  if (!first) {
    lines = kAnotherMaterial;
    lines += '\n';
  }
  return lines + NameReply(name, comment) + '\n';
}

std::variant<std::string, GivenError> ReplyStreamBuilder::End() const {
  if (!any_) return GivenError{0, 0, {}, "no material to make replies for"};
  return std::string(kNoMoreMaterials) + '\n';
}

std::variant<std::string, GivenError> BuildReplyStream(std::span<const GivenMaterial> materials,
                                                       const ReplyOptions& options) {
  ReplyStreamBuilder builder(options);
  std::string stream;
  auto add = [&](std::variant<std::string, GivenError> part) {
    if (auto* text = std::get_if<std::string>(&part)) {
      stream += *text;
      return true;
    }
    return false;
  };
  auto begin = builder.Begin();
  if (!add(begin)) return std::get<GivenError>(begin);
  for (const GivenMaterial& material : materials) {
    auto lines = builder.Add(material);
    if (!add(lines)) return std::get<GivenError>(lines);
  }
  auto end = builder.End();
  if (!add(end)) return std::get<GivenError>(end);
  return stream;
}

} // namespace soil
