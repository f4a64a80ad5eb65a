#include "sheets/utf16_source.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "schema/utf8_text.h"

namespace soil {

namespace {

// The UTF-16 bytes read at a time: their UTF-8 takes at most half as much
// again.
constexpr std::size_t kBlock = 64 * 1024;

constexpr std::string_view kSaveAsUtf8 = ": save it as UTF-8 (CSV UTF-8)";

// The text decoded up to a fault is read first; the fault is thrown at the
// read after it, so that the reader reports it at its line.
class Utf16Decoder {
public:
  Utf16Decoder(CsvSource source, Utf16Order order, std::string first, bool ended)
      : source_(std::move(source)), big_endian_(order == Utf16Order::kBigEndian), raw_(kBlock),
        first_(std::move(first)), ended_(ended) {}

  std::size_t Read(std::span<char> buffer) {
    while (at_ == pending_.size()) {
      pending_.clear();
      at_ = 0;
      if (fault_) throw CsvSourceFault(std::string(*fault_) + std::string(kSaveAsUtf8));
      if (!first_.empty()) {
        Decode(first_);
        first_.clear();
      } else if (!ended_) {
        std::size_t n = source_(raw_);
        ended_ = n == 0;
        Decode(std::string_view(raw_.data(), n));
      } else if (odd_byte_ || high_surrogate_) {
        fault_ = odd_byte_ ? kHalf : kLone;
      } else {
        return 0;
      }
    }
    std::size_t n = std::min(buffer.size(), pending_.size() - at_);
    std::copy_n(pending_.data() + at_, n, buffer.data());
    at_ += n;
    return n;
  }

private:
  static constexpr std::string_view kHalf = "UTF-16 text that ends in half a character";
  static constexpr std::string_view kLone = "UTF-16 text with a surrogate that has no pair";

  // Decodes `bytes` after those carried over, up to a fault.
  void Decode(std::string_view bytes) {
    for (char c : bytes) {
      if (fault_) return;
      const auto byte = static_cast<unsigned char>(c);
      if (!odd_byte_) {
        odd_byte_ = byte;
        continue;
      }
      const std::uint32_t unit = big_endian_ ? (std::uint32_t{*odd_byte_} << 8) | byte
                                             : (std::uint32_t{byte} << 8) | *odd_byte_;
      odd_byte_.reset();
      Unit(unit);
    }
  }

  void Unit(std::uint32_t unit) {
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high_surrogate_) {
      if (!low) {
        fault_ = kLone;
        return;
      }
      AppendUtf8(pending_, 0x10000 + ((*high_surrogate_ - 0xD800) << 10) + (unit - 0xDC00));
      high_surrogate_.reset();
    } else if (high) {
      high_surrogate_ = unit;
    } else if (low) {
      fault_ = kLone;
    } else {
      AppendUtf8(pending_, unit);
    }
  }

  CsvSource source_;
  bool big_endian_;
  std::vector<char> raw_;
  std::string first_;   // read before the source was handed over, not yet decoded
  std::string pending_; // the UTF-8 decoded and not yet read
  std::size_t at_ = 0;
  std::optional<unsigned char> odd_byte_;
  std::optional<std::uint32_t> high_surrogate_;
  std::optional<std::string_view> fault_;
  bool ended_;
};

} // namespace

std::optional<Utf16Order> Utf16OrderOf(std::string_view first_bytes) {
  if (first_bytes.starts_with("\xFF\xFE")) return Utf16Order::kLittleEndian;
  if (first_bytes.starts_with("\xFE\xFF")) return Utf16Order::kBigEndian;
  return std::nullopt;
}

CsvSource Utf16AsUtf8(CsvSource source, Utf16Order order, std::string first, bool ended) {
  auto decoder = std::make_shared<Utf16Decoder>(std::move(source), order, std::move(first), ended);
  return [decoder](std::span<char> buffer) { return decoder->Read(buffer); };
}

} // namespace soil
