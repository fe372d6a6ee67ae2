#include "server/request.h"

#include "platform/text.h"

namespace korva::server {

namespace {

// The digits of a 64 MB limit and then some; a longer length line is junk.
constexpr size_t kMaxLengthDigits = 12;

// The language of a request's documents: a code of two to eight ASCII
// letters, lower-cased; anything else (the empty spare line of most
// clients, or a name that could reach outside a directory) is none.
std::string RequestLanguage(std::string_view headerLine) {
  if (headerLine.size() < 2 || headerLine.size() > 8) return {};
  for (char c : headerLine)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return {};
  std::string code(headerLine);
  for (char& c : code)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return code;
}

}  // namespace

const std::string& Request::Param(size_t i) const {
  static const std::string kEmpty;
  return i < params.size() ? params[i] : kEmpty;
}

std::optional<Request> ParseRequestContent(std::string_view content) {
  std::vector<std::string> lines = SplitLines(content);
  // The command line and the nine header lines, each ended by a line break,
  // so even a request without parameters has ten lines.
  if (lines.size() < 10) return std::nullopt;
  if (lines[0].size() != 1) return std::nullopt;
  Request request;
  request.command = lines[0];
  request.workstationCode = lines[1];
  request.headerCommand = lines[2];
  request.clientId = lines[3];
  request.sequenceNumber = lines[4];
  request.password = lines[5];
  request.user = lines[6];
  request.language = RequestLanguage(lines[7]);
  request.retry = lines[9] == "1";
  request.params.assign(std::make_move_iterator(lines.begin() + 10),
                        std::make_move_iterator(lines.end()));
  return request;
}

RequestReader::State RequestReader::Feed(std::string_view bytes) {
  size_t pos = 0;
  while (state_ == State::kNeedMore && pos < bytes.size()) {
    if (!haveLength_) {
      char c = bytes[pos++];
      if (c == '\n') {
        if (!lengthDigits_.empty() && lengthDigits_.back() == '\r') lengthDigits_.pop_back();
        if (lengthDigits_.empty()) return state_ = State::kMalformed;
        expected_ = 0;
        for (char d : lengthDigits_) expected_ = expected_ * 10 + static_cast<size_t>(d - '0');
        if (expected_ > maxBytes_) return state_ = State::kTooLarge;
        haveLength_ = true;
        content_.reserve(expected_);
        if (expected_ == 0) return state_ = State::kComplete;
        continue;
      }
      bool digit = c >= '0' && c <= '9';
      bool finalCr = c == '\r' && !lengthDigits_.empty();
      if ((!digit && !finalCr) || (!lengthDigits_.empty() && lengthDigits_.back() == '\r'))
        return state_ = State::kMalformed;
      lengthDigits_.push_back(c);
      if (lengthDigits_.size() > kMaxLengthDigits) return state_ = State::kTooLarge;
      continue;
    }
    size_t take = std::min(expected_ - content_.size(), bytes.size() - pos);
    content_.append(bytes.substr(pos, take));
    pos += take;
    if (content_.size() == expected_) state_ = State::kComplete;
  }
  return state_;
}

PacketReader::State PacketReader::Finish() {
  if (state_ == State::kNeedMore) state_ = State::kMalformed;
  return state_;
}

}  // namespace korva::server
