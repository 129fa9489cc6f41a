// velmora-server: the local service without a window, until SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <cstdlib>

#include "app/process.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  // Every thread inherits this mask, so only the sigwait below sees the signals.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  Application app(argc, argv);
  app.start_service(nullptr, [] { process::exit_now(1); });

  int sig = 0;
  sigwait(&stop_signals, &sig);
  app.exit(0);
}
