// Lines out of bytes that come in pieces of any size: each line's first
// bytes and what is known of the rest, in bounded memory however long the
// line. Whether a line came whole in one piece or in many, it is the same
// LineView.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace soil {

/// The bytes of a line kept for reading it: every record fits with room to
/// spare; of a longer line only whether it holds more than blanks is kept.
inline constexpr std::size_t kKeptLineBytes = 256;

/// One line as read: its first bytes and what is known of the rest.
struct LineView {
  std::string_view head;      ///< the first kKeptLineBytes bytes, CRs included, the LF not
  std::uint64_t length = 0;   ///< all of its bytes before the LF
  std::uint64_t first_cr = 0; ///< the column of its first CR; 0 for none
  bool last_is_cr = false;    ///< its last byte before the LF is a CR
  bool tail_nonblank = false; ///< a byte beyond head other than a blank or CR
  bool lf = false;            ///< it ends with LF (else: the end of the file)
};

/// The line of `bytes`, which came whole, before its LF.
LineView WholeLine(std::string_view bytes);

/// A line that comes in several pieces.
class PartialLine {
public:
  /// More of the line (no LF in `bytes`).
  void Append(std::string_view bytes);
  /// True once a piece came and the line has not ended.
  bool open() const { return open_; }
  /// Its bytes so far.
  std::uint64_t length() const { return length_; }
  /// The line, ended by an LF (`lf`) or by the end of the input. Its head
  /// stays valid until Clear.
  LineView End(bool lf);
  /// Lets go of the bytes of the line that ended.
  void Clear() { head_.clear(); }

private:
  std::string head_;
  bool open_ = false;
  std::uint64_t length_ = 0;
  std::uint64_t first_cr_ = 0;
  bool last_is_cr_ = false;
  bool tail_nonblank_ = false;
};

} // namespace soil
