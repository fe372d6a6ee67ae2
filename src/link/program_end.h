// Ending the program at once, when the user gives up on an unreachable
// server. Tests and tools put their own in; the default ends the process.
#pragma once

namespace korva {

class ProgramEnd {
 public:
  virtual ~ProgramEnd() = default;
  // Normally does not return. When an implementation does return (tests),
  // the caller carries on as after a failed command.
  virtual void EndProgramNow() = 0;
};

// Flushes the standard streams and leaves the process with exit code 1,
// without running the destructors of a half-finished exchange.
class ExitProgram : public ProgramEnd {
 public:
  void EndProgramNow() override;
};

// Records the request instead of ending anything.
class RecordingProgramEnd : public ProgramEnd {
 public:
  void EndProgramNow() override { ++calls_; }
  int Calls() const { return calls_; }

 private:
  int calls_ = 0;
};

}  // namespace korva
