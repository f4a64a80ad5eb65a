#include "soilfile/line_splitter.h"

#include <algorithm>
#include <cstring>

namespace soil {

namespace {

bool NonBlankTail(std::string_view tail) {
  return std::any_of(tail.begin(), tail.end(), [](char c) { return c != ' ' && c != '\r'; });
}

} // namespace

LineView WholeLine(std::string_view bytes) {
  LineView view;
  view.head = bytes.substr(0, std::min(bytes.size(), kKeptLineBytes));
  view.length = bytes.size();
  view.last_is_cr = !bytes.empty() && bytes.back() == '\r';
  // Mostly the one CR is the last byte, before the LF.
  std::size_t cr = bytes.substr(0, bytes.size() - (view.last_is_cr ? 1 : 0)).find('\r');
  if (cr != std::string_view::npos) {
    view.first_cr = cr + 1;
  } else if (view.last_is_cr) {
    view.first_cr = bytes.size();
  }
  view.tail_nonblank = bytes.size() > kKeptLineBytes && NonBlankTail(bytes.substr(kKeptLineBytes));
  view.lf = true;
  return view;
}

void PartialLine::Append(std::string_view bytes) {
  if (bytes.empty()) return;
  open_ = true;
  const void* cr = std::memchr(bytes.data(), '\r', bytes.size());
  if (cr != nullptr && first_cr_ == 0)
    first_cr_ = length_ + (static_cast<const char*>(cr) - bytes.data()) + 1;
  std::size_t room = kKeptLineBytes - head_.size();
  std::size_t kept = std::min(room, bytes.size());
  head_.append(bytes.substr(0, kept));
  if (kept < bytes.size() && NonBlankTail(bytes.substr(kept))) tail_nonblank_ = true;
  length_ += bytes.size();
  last_is_cr_ = bytes.back() == '\r';
}

LineView PartialLine::End(bool lf) {
  LineView view;
  view.head = head_;
  view.length = length_;
  view.first_cr = first_cr_;
  view.last_is_cr = last_is_cr_;
  view.tail_nonblank = tail_nonblank_;
  view.lf = lf;
  open_ = false;
  length_ = 0;
  first_cr_ = 0;
  last_is_cr_ = false;
  tail_nonblank_ = false;
  return view;
}

} // namespace soil
