// The text of a received answer, read line by line in one pass. The text
// ends at the first binary marker and, through the gateway, at the first
// end marker before it; the bytes after the binary marker are the binary
// part. Lines are cut as NextLine cuts them (CR LF, CR or LF end a line).
//
// The markers are searched a block at a time just ahead of the line that
// is being cut, so that a large answer is brought into the cache once for
// both searches instead of being read from memory twice.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korva {

class AnswerText {
 public:
  // Large enough that a search costs little per byte, small enough that
  // the block is still in the nearest caches when its lines are cut.
  static constexpr size_t kSearchBlock = 16 * 1024;

  // `received` must outlive this object; nothing is copied. The block size
  // changes only the speed (tests take small ones to cross many blocks).
  AnswerText(std::string_view received, bool webServer, size_t searchBlock = kSearchBlock);

  // The line at `pos` and `pos` moved past its break; false at the end of
  // the text.
  bool NextLine(size_t& pos, std::string_view& line);

  // The bytes after the binary marker (through the gateway without the end
  // marker that follows them); std::nullopt when there is no marker.
  // Searches the rest of the answer.
  std::optional<std::string> BinaryPart();

 private:
  // Makes the search cover every marker that starts at or before `at`.
  void SearchThrough(size_t at);
  void SearchToTheEnd();
  size_t BinaryMarker();

  enum class End { NotYetFound, Received, BinaryMarker, EndMarker };

  std::string_view received_;
  bool webServer_;
  size_t searchBlock_;
  size_t searched_ = 0;  // no marker starts before this
  size_t end_;           // where the text ends, once endedBy_ is found
  End endedBy_ = End::NotYetFound;
};

}  // namespace korva
