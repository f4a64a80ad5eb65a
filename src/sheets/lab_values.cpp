#include "sheets/lab_values.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "schema/field_rounding.h"
#include "schema/material_field_rows.h"
#include "schema/number_text.h"
#include "schema/utf8_text.h"
#include "science/lab_inputs.h"
#include "science/texture_fractions.h"
#include "sheets/csv_table.h"

namespace soil {

namespace {

std::string FloatText(double value) {
  std::array<char, 32> buffer{};
  auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<float>(value));
  return ec == std::errc{} ? std::string(buffer.data(), end) : std::string();
}

class LabValues {
public:
  LabValues(GivenMaterial& material, bool estimate, const OrganicMatterFactor& factor)
      : m_(material), estimate_(estimate), factor_(factor) {}

  /// True when the texture is left without a class: two parts blank.
  bool WorkOut() {
    FromAlpha();
    FromOrganicCarbon();
    if (!estimate_) return false;
    OrganicFraction();
    CarbonFromOrganicMatter();
    return TextureByDifference();
  }

private:
  [[noreturn]] void RefuseInput(std::size_t input, std::string message) const {
    throw GivenError{m_.line, m_.input_columns[input], std::string(kLabInputKeys[input]),
                     std::move(message), m_.table};
  }
  [[noreturn]] void Refuse(const MaterialField& field, std::string message) const {
    throw GivenError{m_.line_of(field), m_.column(field), std::string(field.key),
                     std::move(message), m_.table_of(field)};
  }

  // The input's text; nothing where it is not given or is the unknown value.
  std::optional<std::string> Input(std::string_view key) const {
    const std::optional<std::string>& text = m_.inputs[*LabInputSlot(key)];
    if (!text) return std::nullopt;
    std::optional<double> value = ParseCsvNumber(*text);
    if (value && IsUnknownInput(*value)) return std::nullopt;
    return text;
  }

  // The field's value, unless it is not given or the unknown value.
  std::optional<double> Known(const MaterialField& field) const {
    if (!m_[field]) return std::nullopt;
    std::optional<double> value = ParseCsvNumber(*m_[field]);
    if (!value || IsUnknown(field, *value)) return std::nullopt;
    return value;
  }

  void Set(const MaterialField& field, std::string text, std::string_view source) {
    std::size_t slot = GivenMaterial::Slot(field);
    m_.values[slot] = std::move(text);
    m_.sources[slot] = source;
  }

  // A percent input, exact, within 0-100.
  std::optional<ExactDecimal> Percent(std::string_view key) const {
    std::optional<std::string> text = Input(key);
    if (!text) return std::nullopt;
    std::size_t slot = *LabInputSlot(key);
    auto read = ReadExactDecimal(*text);
    if (const auto* fault = std::get_if<DecimalFault>(&read))
      RefuseInput(slot, QuotedValue(TrimCell(*text)) + " " + DecimalFaultText(*fault));
    const ExactDecimal& value = std::get<ExactDecimal>(read);
    if (value.coefficient < 0 ||
        std::holds_alternative<DifferenceFault>(ByDifference(ExactDecimal{1, 2}, value, {})))
      RefuseInput(slot, QuotedValue(TrimCell(*text)) + " is not a percent (0-100)");
    return value;
  }

  void FromAlpha() {
    std::optional<std::string> text = Input("alpha");
    if (!text) return;
    std::size_t slot = *LabInputSlot("alpha");
    std::optional<double> alpha = ParseCsvNumber(*text);
    if (!alpha || !(*alpha > 0))
      RefuseInput(slot, "an alpha " + QuotedValue(TrimCell(*text)) + " not above 0");
    const MaterialField& field = FieldNamed("bubbling_pressure_head");
    double head = 1.0 / *alpha;
    FieldRounding shown = ReplyInField(field, head);
    if (shown.fit == FieldFit::kBeyondSinglePrecision)
      RefuseInput(slot, "alpha " + ShownValue(TrimCell(*text)) +
                            " /cm: 1/alpha is beyond any head, and no bubbling_pressure_head "
                            "can be given");
    if (std::optional<double> given = Known(field)) {
      if (RoundToField(field, head).text != RoundToField(field, *given).text)
        RefuseInput(slot, "alpha " + std::string(TrimCell(*text)) +
                              " /cm gives a bubbling "
                              "pressure head of " +
                              RoundToField(field, head).text +
                              " cm, and bubbling_pressure_head is " +
                              std::string(TrimCell(*m_[field])));
      return;
    }
    // The head written as the field will show it: refused at the alpha
    // where the field cannot hold it or shows it outside its range.
    if (Unwritable(shown.fit) || shown.fit == FieldFit::kOutOfRange)
      RefuseInput(slot, "alpha " + ShownValue(TrimCell(*text)) + " /cm: " +
                            FieldFitText(field, "1/alpha = " + MessageNumber(head), shown));
    Set(field, FloatText(head), "!from alpha");
  }

  void FromOrganicCarbon() {
    std::optional<ExactDecimal> carbon = Percent("organic_carbon");
    const MaterialField& field = FieldNamed("carbon_content");
    if (!carbon || Known(field)) return;
    Set(field, FormatExactDecimal(FractionOfPercent(*carbon)), "!from organic carbon");
  }

  void OrganicFraction() {
    const MaterialField& field = FieldNamed("organic_fraction");
    std::optional<ExactDecimal> matter = Percent("organic_matter");
    std::optional<ExactDecimal> carbon = Percent("organic_carbon");
    if (Known(field)) return;
    if (matter) {
      Set(field, FormatExactDecimal(FractionOfPercent(*matter)), "!estimate: organic matter");
    } else if (carbon) {
      std::optional<ExactDecimal> from_carbon = OrganicMatterOfCarbon(*carbon, factor_.value);
      if (!from_carbon || std::holds_alternative<DifferenceFault>(
                              soil::ByDifference(ExactDecimal{1, 2}, *from_carbon, {})))
        return;
      Set(field, FormatExactDecimal(FractionOfPercent(*from_carbon)),
          "!estimate: " + FormatExactDecimal(factor_.value) + " x organic carbon (" +
              std::string(factor_.source) + ")");
    }
  }

  // The carbon content that the organic matter stands for, where no
  // organic carbon gives it, to the decimals the field shows.
  void CarbonFromOrganicMatter() {
    const MaterialField& field = FieldNamed("carbon_content");
    std::optional<ExactDecimal> matter = Percent("organic_matter");
    if (!matter || Known(field)) return;
    const double carbon = OrganicCarbonOfMatter(*matter, factor_.value) / 100.0;
    Set(field, RoundToField(field, carbon).text,
        "!estimate: organic matter / " + FormatExactDecimal(factor_.value) + " (" +
            std::string(factor_.source) + ")");
  }

  bool TextureByDifference() {
    std::array<const MaterialField*, 3> parts{};
    std::vector<std::size_t> blank;
    for (std::size_t i = 0; i < 3; ++i) {
      parts[i] = FieldOfKey(kTexturePartNames[i]);
      if (!m_[*parts[i]]) blank.push_back(i);
    }
    if (blank.size() == 2) return true;
    if (blank.size() != 1) return false;
    const MaterialField& missing = *parts[blank.front()];
    std::array<ExactDecimal, 2> given{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      if (i == blank.front()) continue;
      auto read = ReadExactDecimal(*m_[*parts[i]]);
      const auto* fault = std::get_if<DecimalFault>(&read);
      if (fault != nullptr && *fault == DecimalFault::kTooManyDigits)
        Refuse(*parts[i], std::string(parts[i]->key) + " " + QuotedValue(TrimCell(*m_[*parts[i]])) +
                              " " + DecimalFaultText(DecimalFault::kTooManyDigits));
      const auto* value = std::get_if<ExactDecimal>(&read);
      if (value == nullptr || !Known(*parts[i])) return false; // refused, or unknown, as a field
      given[n++] = *value;
    }
    std::string key(missing.key);
    const auto hint =
        std::find_if(m_.hinted.begin(), m_.hinted.end(),
                     [&key](const std::string& h) { return h.starts_with(key + "="); });
    if (hint != m_.hinted.end())
      throw GivenError{m_.line, 0, key,
                       "the " + key + " is blank, and the ignored column " +
                           QuotedValue(hint->substr(key.size() + 1)) + " looks like " + key +
                           ": give it with --column " + ShownValue(*hint),
                       m_.table};
    auto rest = soil::ByDifference(ExactDecimal{1, 0}, given[0], given[1]);
    if (const auto* fault = std::get_if<DifferenceFault>(&rest)) {
      std::string others;
      for (std::size_t i = 0; i < 3; ++i)
        if (i != blank.front())
          others += (others.empty() ? "" : " and ") + std::string(parts[i]->key);
      throw GivenError{m_.line, 0, key,
                       *fault == DifferenceFault::kNegative
                           ? key + " by difference is negative: " + others +
                                 " add up to more than 1"
                           : key + " by difference, 1 less " + others + ", " +
                                 DecimalFaultText(DecimalFault::kTooManyDigits),
                       m_.table};
    }
    Set(missing, FormatExactDecimal(std::get<ExactDecimal>(rest)),
        "!estimate: " + key + " by difference");
    return false;
  }

  GivenMaterial& m_;
  bool estimate_;
  const OrganicMatterFactor& factor_;
};

} // namespace

// The most materials the note names; the others it counts.
constexpr std::size_t kNamedInNote = 5;

std::optional<GivenError> WorkOutLabValues(GivenMaterial& material, bool estimate, bool& unclassed,
                                           const OrganicMatterFactor& factor) {
  try {
    unclassed = LabValues(material, estimate, factor).WorkOut();
  } catch (const GivenError& error) {
    return error;
  }
  return std::nullopt;
}

void UnclassedNote::Add(std::string_view name) {
  if (names_.size() < kNamedInNote) names_.emplace_back(name);
  ++count_;
}

std::string UnclassedNote::Text() const {
  if (count_ == 0) return {};
  std::string note = "note: no class estimated for ";
  const std::uint64_t others = count_ - names_.size();
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (i > 0) note += i + 1 == names_.size() && others == 0 ? " and " : ", ";
    note += QuotedValue(TrimCell(names_[i]));
  }
  if (others > 0) note += " and " + std::to_string(others) + " more";
  return note + ": two of sand, silt and clay are blank\n";
}

} // namespace soil
