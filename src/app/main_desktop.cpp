// velmora: the local service and the desktop window, until the window closes.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "app/startup.h"
#include "app/window.h"
#include "app/window_api.h"
#include "store/constants.h"

namespace {

// Asks for the page once the service listens and the window exists, whichever
// comes last; the service's side runs on its own thread.
class PageGate {
 public:
  void service_ready() {
    std::lock_guard<std::mutex> hold(mutex_);
    listening_ = true;
    if (window_) window_->load_page();
  }
  void window_ready(DesktopWindow* window) {
    std::lock_guard<std::mutex> hold(mutex_);
    window_ = window;
    if (listening_) window_->load_page();
  }

 private:
  std::mutex mutex_;
  DesktopWindow* window_ = nullptr;
  bool listening_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  // Checked before anything starts: without a display there is no window to
  // open, and a service nobody sees would only hold the port.
  g_set_prgname("velmora");  // the window class that the menu entry names
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr,
                 "velmora: cannot open a display, so there is no window to show.\n"
                 "Run it inside a desktop session (or under xvfb-run), or start velmora-server\n"
                 "and open http://127.0.0.1:%d/ in a browser.\n",
                 PORT);
    return 1;
  }

  Application app(argc, argv);
  WindowAPI bridge;
  app.shell().window = &bridge;
  // The service binds and does the start-up load while the window and its
  // web processes start; the page is asked for once both are there. A port
  // that stays taken ends only the service thread: the page is asked for all
  // the same, and shows whatever answers there.
  PageGate gate;
  app.start_service([&gate] { gate.service_ready(); }, [&gate] { gate.service_ready(); });
  DesktopWindow window("http://127.0.0.1:" + std::to_string(PORT) + "/", APP_NAME, bridge);
  bridge.set_window(&window);
  gate.window_ready(&window);
  window.run();

  app.exit(0);  // the window is closed
}
