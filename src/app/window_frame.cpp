#include "app/window_frame.h"

#include <cstring>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

// On X11 the title bar is the window manager's, and a display without one (a
// bare Xvfb, say) leaves the window frameless; elsewhere GTK draws the bar
// itself whenever the compositor does not.
bool window_has_title_bar(GtkWindow* window) {
  if (!window || !gtk_window_get_decorated(window)) return false;
#ifdef GDK_WINDOWING_X11
  GdkScreen* screen = gtk_window_get_screen(window);
  if (screen && GDK_IS_X11_SCREEN(screen)) {
    const char* manager = gdk_x11_screen_get_window_manager_name(screen);
    return manager && std::strcmp(manager, "unknown") != 0;
  }
#endif
  return true;
}
