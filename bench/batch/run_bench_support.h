// What the run benchmarks share: a save dialog that always answers with one
// file, and the CPU time of the calling thread (the workstation's own share
// of a run whose server runs in the same process).
#pragma once

#include <time.h>

#include <optional>
#include <string>

#include "batch/output_services.h"

namespace korva::bench {

class FixedFileDialog : public SaveDialog {
 public:
  explicit FixedFileDialog(std::string file) : file_(std::move(file)) {}
  std::optional<std::string> Choose(const SaveDialogOptions&) override { return file_; }

 private:
  std::string file_;
};

inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace korva::bench
