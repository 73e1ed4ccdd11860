// RowSink: where the text of a row goes as it is made, a byte or a run of
// bytes at a time, into a window of room that its owner refills: the
// output's buffer (SymbolsFileWriter), or a string. A row is never built
// whole before it is written, so that a field of any size costs the output
// its escaped bytes and memory only the window.
#ifndef SYMLIST_OUTPUT_ROW_SINK_H_
#define SYMLIST_OUTPUT_ROW_SINK_H_

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

class RowSink {
 public:
  RowSink() = default;
  RowSink(const RowSink&) = delete;
  RowSink& operator=(const RowSink&) = delete;

  void put(char c) {
    if (at_ == end_) refill();
    *at_++ = c;
  }

  void put(std::string_view bytes) {
    while (!bytes.empty()) {
      if (at_ == end_) refill();
      const std::size_t n =
          std::min(bytes.size(), static_cast<std::size_t>(end_ - at_));
      std::memcpy(at_, bytes.data(), n);
      at_ += n;
      bytes.remove_prefix(n);
    }
  }

 protected:
  ~RowSink() = default;

  // Hands on the bytes written since the last refill, and sets at_ and
  // end_ to a window of room that is not empty.
  virtual void refill() = 0;

  char* at_ = nullptr;
  char* end_ = nullptr;
};

// A RowSink that appends to a string.
class StringRowSink final : public RowSink {
 public:
  explicit StringRowSink(std::string& out) : out_(out), used_(out.size()) {}
  // Cuts the string to what was written.
  ~StringRowSink() { out_.resize(used()); }

 private:
  std::size_t used() const {
    return at_ == nullptr ? used_ : static_cast<std::size_t>(at_ - out_.data());
  }
  void refill() override {
    used_ = used();
    out_.resize(std::max<std::size_t>(2 * out_.size(), used_ + 64));
    at_ = out_.data() + used_;
    end_ = out_.data() + out_.size();
  }

  std::string& out_;
  std::size_t used_;  // bytes of the string before at_, at the last refill
};

#endif  // SYMLIST_OUTPUT_ROW_SINK_H_
