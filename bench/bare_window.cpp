// The floor of the desktop window's figures: a bare GTK window with a WebKit
// view on the address given, nothing else. It reports the page's first screen
// exactly as velmora does under VELMORA_REPORT_FIRST_SCREEN.
//
// usage: bare_window ADDRESS
#include <gtk/gtk.h>
#include <time.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

constexpr const char* FIRST_SCREEN_SCRIPT = R"js(
new PerformanceObserver((list) => {
  for (const e of list.getEntries())
    if (e.name === 'velmora:first-screen') window.webkit.messageHandlers.firstScreen.postMessage(0);
}).observe({type: 'measure', buffered: true});
)js";

void report_first_screen(WebKitUserContentManager*, JSCValue*, gpointer) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "velmora: first screen at %.6f\n",
               static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9);
}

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
  g_signal_connect(content, "script-message-received::firstScreen",
                   G_CALLBACK(report_first_screen), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "firstScreen");
  WebKitUserScript* script =
      webkit_user_script_new(FIRST_SCREEN_SCRIPT, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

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
