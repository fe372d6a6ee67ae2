// The answer the server writes before closing the connection: the ten-line
// header (command code, client id, sequence number, length line, six spare
// lines) and the command's data lines, each ended by CR LF, laid out by the
// shared wire module.
#pragma once

#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korva::server {

// Data lines already laid out as the answer carries them: each ended by
// CR LF, none holding another break. A long list of formatted records is
// written so, a batch at a time, by the thread that formats the batch: its
// lines then need no string of their own, and the answer copies a few
// large pieces instead of thousands of small ones.
class LaidOutLines {
 public:
  // The line being written, to append to; what is appended must hold no
  // CR or LF (the caller encodes a record's breaks).
  std::string& Current() { return text_; }
  // Ends the line being written.
  void EndLine() {
    text_ += "\r\n";
    ++count_;
  }
  size_t Count() const { return count_; }
  std::string_view Text() const { return text_; }
  void Reserve(size_t bytes) { text_.reserve(bytes); }

 private:
  std::string text_;
  size_t count_ = 0;
};

// The data lines a command's handler fills: single lines, then the
// blocks of lines laid out already (a list of records after its count).
class AnswerLines {
 public:
  AnswerLines() = default;
  AnswerLines(std::initializer_list<std::string> lines) : lines_(lines) {}

  // Single lines are added before any block: they come first in the answer.
  void push_back(std::string line) {
    assert(blocks_.empty());
    lines_.push_back(std::move(line));
  }
  template <typename Iterator>
  void insert_back(Iterator first, Iterator last) {
    assert(blocks_.empty());
    lines_.insert(lines_.end(), first, last);
  }
  // The answer becomes `n` copies of `line` alone: the laid-out blocks go
  // too (a handler replaces what it has listed by an error code so).
  void assign(size_t n, const std::string& line) {
    lines_.assign(n, line);
    blocks_.clear();
  }
  std::string& operator[](size_t i) { return lines_[i]; }

  // The single lines (the blocks come after them).
  const std::vector<std::string>& Lines() const { return lines_; }
  std::vector<std::string>& Lines() { return lines_; }
  void AppendLaidOut(LaidOutLines block) {
    if (block.Count() > 0) blocks_.push_back(std::move(block));
  }
  const std::vector<LaidOutLines>& LaidOut() const { return blocks_; }
  // Every data line, single or laid out.
  size_t size() const;

 private:
  std::vector<std::string> lines_;
  std::vector<LaidOutLines> blocks_;
};

// Data lines must be single lines; a stray CR or LF in one is encoded rather
// than allowed to shift every later line.
std::string BuildServerAnswer(std::string_view command, std::string_view clientId,
                              std::string_view sequenceNumber, AnswerLines dataLines);

}  // namespace korva::server
