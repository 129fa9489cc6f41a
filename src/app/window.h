// The desktop window: a GTK window whose web view shows the local service's
// page, with the bridge offered to the page's script as window.velmora.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "app/window_api.h"

class DesktopWindow final : public Window {
 public:
  // Creates and shows the window for the page at address, with the fixed
  // size, frame and colours, and starts the web view's processes; the page is
  // asked for only by load_page(). Call on the thread that initialised GTK;
  // that thread runs the loop.
  DesktopWindow(const std::string& address, const std::string& title, WindowAPI& bridge);

  // Asks for the page (once the service listens). Safe from any thread; does
  // not wait.
  void load_page();

  // Runs the window loop until the window is closed; once the loop runs, the
  // window is maximised (_on_shown).
  void run();

  // Safe from any thread: calls from other threads wait for the window loop.
  void minimize() override;
  void maximize() override;
  void restore() override;
  bool is_maximized() override;
  void set_title(const std::string& title) override;
  void close() override;

 private:
  // Runs fn on the window loop's thread and waits for it; its failure is rethrown.
  void on_loop(const std::function<void()>& fn);
  // Fails once the window has been destroyed.
  GtkWindow* live_window() const;
  bool own_origin(const char* uri) const;

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                   gpointer self);
  static gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);

  WindowAPI& bridge_;
  std::thread::id loop_thread_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::string address_, scheme_, host_;
  int port_ = -1;
  bool destroyed_ = false;
  // Set by our own requests at once and by the window manager's answers: the
  // manager answers a maximise later, and a second toggle must see the first.
  bool maximized_ = false;
};
