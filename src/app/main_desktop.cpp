// velmora: the local service and the desktop window, until the window closes.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <future>

#include "app/startup.h"
#include "app/window.h"
#include "app/window_api.h"
#include "store/constants.h"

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
  // The window opens once the service listens; a port that stays taken ends
  // only the service thread, and the window still opens.
  std::promise<void> ready;
  app.start_service([&ready] { ready.set_value(); }, [&ready] { ready.set_value(); });
  ready.get_future().wait();

  DesktopWindow window("http://127.0.0.1:" + std::to_string(PORT) + "/", APP_NAME, bridge);
  bridge.set_window(&window);
  window.run();

  app.exit(0);  // the window is closed
}
