// For the benchmarks (VELMORA_REPORT_FIRST_SCREEN set): the moment the page
// has painted its first screen with the household, as the page marks it,
// written to stderr as "velmora: first screen at <s>" with the monotonic
// clock's seconds, which a benchmark compares with the moment it started the
// process. velmora and the benchmark's bare window report it the same way.
#pragma once

#include <time.h>
#include <webkit2/webkit2.h>

#include <cstdio>

inline void report_first_screen_on_stderr(WebKitUserContentManager* content) {
  static constexpr const char* SCRIPT = R"js(
new PerformanceObserver((list) => {
  for (const e of list.getEntries())
    if (e.name === 'velmora:first-screen') window.webkit.messageHandlers.firstScreen.postMessage(0);
}).observe({type: 'measure', buffered: true});
)js";
  auto report = +[](WebKitUserContentManager*, JSCValue*, gpointer) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "velmora: first screen at %.6f\n",
                 static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9);
  };
  g_signal_connect(content, "script-message-received::firstScreen", G_CALLBACK(report), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "firstScreen");
  WebKitUserScript* script =
      webkit_user_script_new(SCRIPT, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}
