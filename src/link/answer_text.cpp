#include "link/answer_text.h"

#include <algorithm>

#include "link/wire.h"
#include "platform/text.h"

namespace korva {

namespace {

// Where `marker` first starts within [from, to) of `text`; it may run on
// past `to`. npos when it does not.
size_t MarkerStartingIn(std::string_view text, size_t from, size_t to, std::string_view marker) {
  size_t at = text.substr(from, to - from + marker.size() - 1).find(marker);
  return at == std::string_view::npos ? at : from + at;
}

}  // namespace

AnswerText::AnswerText(std::string_view received, bool webServer, size_t searchBlock)
    : received_(received),
      webServer_(webServer),
      searchBlock_(std::max<size_t>(searchBlock, 1)),
      end_(received.size()) {}

void AnswerText::SearchThrough(size_t at) {
  while (endedBy_ == End::NotYetFound && searched_ <= at) {
    if (searched_ >= received_.size()) {
      endedBy_ = End::Received;
      return;
    }
    size_t blockEnd = std::min(received_.size(), searched_ + searchBlock_);
    size_t binary = MarkerStartingIn(received_, searched_, blockEnd, kBinaryMarker);
    size_t endMarker = webServer_ ? MarkerStartingIn(received_, searched_, blockEnd, kEndMarker)
                                  : std::string_view::npos;
    if (binary != std::string_view::npos || endMarker != std::string_view::npos) {
      endedBy_ = binary < endMarker ? End::BinaryMarker : End::EndMarker;
      end_ = std::min(binary, endMarker);
      return;
    }
    searched_ = blockEnd;
  }
}

void AnswerText::SearchToTheEnd() {
  SearchThrough(received_.size());
}

bool AnswerText::NextLine(size_t& pos, std::string_view& line) {
  for (size_t scan = pos;;) {
    // Afterwards either the end is known or no marker starts up to `scan`.
    if (endedBy_ == End::NotYetFound && scan >= searched_) SearchThrough(scan);
    if (pos >= end_) return false;
    bool endKnown = endedBy_ != End::NotYetFound;
    size_t known = endKnown ? end_ : searched_;  // bytes known to be text
    size_t brk = FindLineBreak(received_.substr(0, known), scan);
    if (brk < known) {
      line = received_.substr(pos, brk - pos);
      pos = brk + 1;
      // An LF is no marker's first byte, so after a CR it is text.
      if (received_[brk] == '\r' && pos < received_.size() && received_[pos] == '\n') ++pos;
      return true;
    }
    if (endKnown) {
      line = received_.substr(pos, end_ - pos);
      pos = end_;
      return true;
    }
    scan = known;
  }
}

size_t AnswerText::BinaryMarker() {
  SearchToTheEnd();
  switch (endedBy_) {
    case End::BinaryMarker:
      return end_;
    case End::EndMarker:
      // No binary marker starts before the end marker.
      return received_.find(kBinaryMarker, end_);
    default:
      return std::string_view::npos;
  }
}

std::optional<std::string> AnswerText::BinaryPart() {
  size_t marker = BinaryMarker();
  if (marker == std::string_view::npos) return std::nullopt;
  std::string_view part = received_.substr(marker + kBinaryMarker.size());
  // Through the gateway the end marker follows the binary bytes. A part
  // shorter than the marker is cut to nothing.
  if (webServer_) part.remove_suffix(std::min(part.size(), kEndMarker.size()));
  return std::string(part);
}

}  // namespace korva
