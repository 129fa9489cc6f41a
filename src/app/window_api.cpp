#include "app/window_api.h"

void WindowAPI::minimize() {
  if (Window* w = window_.load()) w->minimize();
}

void WindowAPI::maximize_restore() {
  Window* w = window_.load();
  if (!w) return;
  if (w->is_maximized()) {
    w->restore();
  } else {
    w->maximize();
  }
}

void WindowAPI::close() {
  if (Window* w = window_.load()) w->close();
}

void WindowAPI::set_title(const std::string& title) noexcept {
  Window* w = window_.load();
  if (!w) return;
  try {
    w->set_title(title);
  } catch (...) {
    // A title that cannot be set leaves the old one; nothing is reported.
  }
}
