// What the link asks of the wait window. The link decides when to wait,
// reveal, step and close; the window (TWaitForm) only shows it and forwards
// the abort button. Without a view the link waits in a nested event loop and
// needs no widgets at all.
#pragma once

namespace korva {

class WaitView {
 public:
  virtual ~WaitView() = default;
  // Remembers the window that is active now and disables it until
  // EndExchange; the wait window centres itself over it.
  virtual void BeginExchange() = 0;
  virtual void EndExchange() = 0;
  // 1x1 pixel: present but not seen.
  virtual void Shrink() = 0;
  // Full size, centred over the remembered window; shown when `show`.
  virtual void Reveal(bool show) = 0;
  virtual void SetProgress(int value) = 0;
  // Shows the window modally and returns once EndModal has been called. The
  // link has already started the exchange.
  virtual void RunModal() = 0;
  // Called by the link when the exchange ends; may come before RunModal's
  // loop has started, and then ends it as soon as it starts.
  virtual void EndModal() = 0;
  virtual void CloseWindow() = 0;
};

}  // namespace korva
