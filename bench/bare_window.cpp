// The floor of the desktop window's figures: a bare GTK window with a WebKit
// view on the address given, nothing else. It reports the page's first screen
// exactly as velmora does under VELMORA_REPORT_FIRST_SCREEN.
//
// usage: bare_window ADDRESS
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

#include "app/first_screen_report.h"

namespace {

gboolean maximize(gpointer window) {
  gtk_window_maximize(GTK_WINDOW(window));
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_window ADDRESS\n");
    return 2;
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "bare_window: cannot open a display\n");
    return 1;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  report_first_screen_on_stderr(content);

  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  g_object_unref(content);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  g_idle_add(maximize, window);  // as velmora does once its loop runs
  gtk_main();
  return 0;
}
