#include "app/window.h"

#include "app/first_screen_report.h"
#include "app/window_frame.h"

#include <time.h>


#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int WIDTH = 1280, HEIGHT = 800;
constexpr int MIN_WIDTH = 900, MIN_HEIGHT = 600;
constexpr const char* BACKGROUND = "#0F1117";

// The bridge as the page's script sees it: each operation gives a promise that
// settles when the window has done it, or rejects with the failure's text.
constexpr const char* BRIDGE_SCRIPT = R"js(
(() => {
  const post = (call, args) => window.webkit.messageHandlers.velmora.postMessage({call, args});
  Object.defineProperty(window, 'velmora', {
    value: Object.freeze({
      minimize: () => post('minimize', []),
      maximize_restore: () => post('maximize_restore', []),
      close: () => post('close', []),
      set_title: (title) => post('set_title', [title]),
      has_title_bar: () => post('has_title_bar', []),
    }),
    enumerable: true,
  });
})();
)js";

void add_script(WebKitUserContentManager* content, const char* source) {
  WebKitUserScript* script =
      webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

struct LoopCall {
  std::function<void()> fn;
  std::promise<void> done;
};

gboolean run_loop_call(gpointer data) {
  auto* call = static_cast<LoopCall*>(data);
  try {
    call->fn();
    call->done.set_value();
  } catch (...) {
    call->done.set_exception(std::current_exception());
  }
  return G_SOURCE_REMOVE;
}

gboolean _on_shown(gpointer window) {
  // A window manager that refuses leaves the initial size; nothing to report.
  gtk_window_maximize(GTK_WINDOW(window));
  return G_SOURCE_REMOVE;
}

gboolean destroy_window(gpointer window) {
  gtk_widget_destroy(GTK_WIDGET(window));
  return G_SOURCE_REMOVE;
}

// Links to other sites go to the user's browser; other schemes (file:, and
// whatever handlers the desktop knows) are never launched from the page.
void open_in_browser(const char* uri) {
  g_autofree char* scheme = g_uri_parse_scheme(uri);
  if (!scheme) return;
  std::string s = scheme;
  if (s != "http" && s != "https" && s != "mailto") return;
  g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
}

std::string text_of(JSCValue* value) {
  g_autofree char* text = jsc_value_to_string(value);
  return text ? text : "";
}

}  // namespace

DesktopWindow::DesktopWindow(const std::string& address, const std::string& title,
                             WindowAPI& bridge)
    : bridge_(bridge), loop_thread_(std::this_thread::get_id()), address_(address) {
  if (GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr)) {
    scheme_ = g_uri_get_scheme(uri);
    host_ = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    port_ = g_uri_get_port(uri);
    g_uri_unref(uri);
  }

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* w = GTK_WINDOW(window_);
  gtk_window_set_title(w, title.c_str());
  gtk_window_set_default_size(w, WIDTH, HEIGHT);
  GdkGeometry min{};
  min.min_width = MIN_WIDTH;
  min.min_height = MIN_HEIGHT;
  gtk_window_set_geometry_hints(w, nullptr, &min, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(w, TRUE);
  gtk_window_set_decorated(w, TRUE);
  gtk_window_set_icon_name(w, "velmora");

  GdkRGBA background;
  gdk_rgba_parse(&background, BACKGROUND);
  GtkCssProvider* css = gtk_css_provider_new();
  std::string rule = std::string("window { background-color: ") + BACKGROUND + "; }";
  gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-with-reply-received::velmora",
                   G_CALLBACK(on_bridge_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "velmora",
                                                                         nullptr);
  add_script(content, BRIDGE_SCRIPT);
  if (g_getenv("VELMORA_REPORT_FIRST_SCREEN")) report_first_screen_on_stderr(content);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // Drawn without compositing, the window and its web processes take about
  // 150 MiB less (no GL buffers in the web process, no large shared-memory
  // surfaces in this one) and launch no slower: the page is forms, tables and
  // a few charts. The cache model, memory pressure settings and the page
  // cache were measured too and changed nothing, so they are left as they are.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content,
                                       "settings", settings, nullptr));
  g_object_unref(content);
  g_object_unref(settings);
  webkit_web_view_set_background_color(view_, &background);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(webkit_web_view_get_context(view_), "download-started",
                   G_CALLBACK(on_download_started), this);

  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  gtk_widget_show_all(window_);
  // An empty page at the page's own address starts the web and network
  // processes now, while the service starts. Loading the page later at the
  // same address takes its place in the history and keeps its process.
  std::string placeholder =
      std::string("<!doctype html><html style=\"background:") + BACKGROUND + "\"></html>";
  webkit_web_view_load_html(view_, placeholder.c_str(), address.c_str());
}

void DesktopWindow::load_page() {
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer self) {
        auto* me = static_cast<DesktopWindow*>(self);
        if (!me->destroyed_) webkit_web_view_load_uri(me->view_, me->address_.c_str());
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void DesktopWindow::run() {
  g_idle_add(_on_shown, window_);
  gtk_main();
}

void DesktopWindow::on_loop(const std::function<void()>& fn) {
  if (std::this_thread::get_id() == loop_thread_) return fn();
  auto* call = new LoopCall{fn, {}};
  std::future<void> done = call->done.get_future();
  g_idle_add_full(G_PRIORITY_DEFAULT, run_loop_call, call,
                  [](gpointer data) { delete static_cast<LoopCall*>(data); });
  done.get();
}

GtkWindow* DesktopWindow::live_window() const {
  if (destroyed_) throw std::runtime_error("The window has been closed");
  return GTK_WINDOW(window_);
}

void DesktopWindow::minimize() {
  on_loop([this] { gtk_window_iconify(live_window()); });
}

void DesktopWindow::maximize() {
  on_loop([this] {
    gtk_window_maximize(live_window());
    maximized_ = true;
  });
}

void DesktopWindow::restore() {
  on_loop([this] {
    gtk_window_unmaximize(live_window());
    maximized_ = false;
  });
}

bool DesktopWindow::is_maximized() {
  bool result = false;
  on_loop([&] {
    live_window();
    result = maximized_;
  });
  return result;
}

void DesktopWindow::set_title(const std::string& title) {
  on_loop([&] { gtk_window_set_title(live_window(), title.c_str()); });
}

void DesktopWindow::close() {
  // Destroyed from the loop itself, never from inside the web view's own
  // signal handler that carried the page's call.
  on_loop([this] { g_idle_add(destroy_window, live_window()); });
}

bool DesktopWindow::own_origin(const char* uri) const {
  if (g_strcmp0(uri, "about:blank") == 0) return true;
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return false;
  bool same = g_strcmp0(g_uri_get_scheme(parsed), scheme_.c_str()) == 0 &&
              g_strcmp0(g_uri_get_host(parsed), host_.c_str()) == 0 &&
              g_uri_get_port(parsed) == port_;
  g_uri_unref(parsed);
  return same;
}

gboolean DesktopWindow::on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                         WebKitPolicyDecisionType type, gpointer self) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* me = static_cast<DesktopWindow*>(self);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  bool own = me->own_origin(uri);
  if (own && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  // A file the page made itself (an export, a backup) is a blob of our own
  // origin: WebKit turns its download link into a download.
  if (g_str_has_prefix(uri, "blob:") && me->own_origin(uri + 5) &&
      type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
    return FALSE;
  webkit_policy_decision_ignore(decision);
  // There is one window: a page of our own asked for in a new one opens here.
  if (own) {
    webkit_web_view_load_uri(view, uri);
  } else {
    open_in_browser(uri);
  }
  return TRUE;
}

void DesktopWindow::on_download_started(WebKitWebContext*, WebKitDownload* download,
                                        gpointer self) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), self);
}

// Asks where to save, as a desktop application does, rather than dropping the
// file silently into the downloads folder.
gboolean DesktopWindow::on_decide_destination(WebKitDownload* download, gchar* suggested,
                                              gpointer self) {
  auto* me = static_cast<DesktopWindow*>(self);
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      "Save file", GTK_WINDOW(me->window_), GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD))
    gtk_file_chooser_set_current_folder(files, folder);
  gtk_file_chooser_set_current_name(files, suggested && *suggested ? suggested : "velmora-file");
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    g_autofree char* path = gtk_file_chooser_get_filename(files);
    // The chooser has asked before replacing an existing file.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, path);
  } else {
    webkit_download_cancel(download);
  }
  g_object_unref(chooser);
  return TRUE;
}

gboolean DesktopWindow::on_bridge_message(WebKitUserContentManager*, JSCValue* message,
                                          WebKitScriptMessageReply* reply, gpointer self) {
  auto* me = static_cast<DesktopWindow*>(self);
  JSCValue* call = jsc_value_object_get_property(message, "call");
  JSCValue* args = jsc_value_object_get_property(message, "args");
  JSCValue* first = jsc_value_object_get_property_at_index(args, 0);
  const std::string name = text_of(call);
  try {
    if (name == "minimize") {
      me->bridge_.minimize();
    } else if (name == "maximize_restore") {
      me->bridge_.maximize_restore();
    } else if (name == "close") {
      me->bridge_.close();
    } else if (name == "set_title") {
      if (jsc_value_is_string(first)) me->bridge_.set_title(text_of(first));
    } else if (name == "has_title_bar") {
      // answered below, from the window itself
    } else {
      throw std::runtime_error("velmora has no operation " + name);
    }
    JSCContext* context = jsc_value_get_context(message);
    JSCValue* answer = name == "has_title_bar"
                           ? jsc_value_new_boolean(context, window_has_title_bar(me->live_window()))
                           : jsc_value_new_undefined(context);
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
  } catch (const std::exception& e) {
    webkit_script_message_reply_return_error_message(reply, e.what());
  }
  g_object_unref(first);
  g_object_unref(args);
  g_object_unref(call);
  return TRUE;
}

gboolean DesktopWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  if (event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) {
    static_cast<DesktopWindow*>(self)->maximized_ =
        (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  }
  return FALSE;
}

void DesktopWindow::on_destroy(GtkWidget*, gpointer self) {
  static_cast<DesktopWindow*>(self)->destroyed_ = true;
  gtk_main_quit();
}
