// The window bridge that the page's script and the HTTP operations use.
#pragma once

#include <atomic>
#include <string>

// What the bridge needs from a desktop window. The desktop build implements it
// with GTK; each call may come from any thread and runs on the window kit's own.
// Failures throw std::runtime_error with the text that reaches the caller.
class Window {
 public:
  virtual ~Window() = default;
  virtual void minimize() = 0;
  virtual void maximize() = 0;
  virtual void restore() = 0;
  virtual bool is_maximized() = 0;
  virtual void set_title(const std::string& title) = 0;
  // Asks the window to close; the window loop ends once it has.
  virtual void close() = 0;
};

// The bridge object, created before any window exists. While no window is
// bound, every operation does nothing and does not fail.
class WindowAPI {
 public:
  // Binds the window; called once by the start-up sequence.
  void set_window(Window* window) { window_.store(window); }

  // Failures of these three reach the caller.
  void minimize();
  // Restores the window when it is maximised, otherwise maximises it.
  void maximize_restore();
  void close();

  // Every failure is ignored.
  void set_title(const std::string& title) noexcept;

 private:
  std::atomic<Window*> window_{nullptr};
};
