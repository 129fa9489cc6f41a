// The local HTTP service: request and answer conventions over the route table.
#pragma once

#include <memory>
#include <string>

#include "service/route.h"
#include "store/store.h"

namespace httplib {
class Server;
}

class Service {
 public:
  // routes must outlive the service.
  Service(Store& store, const RouteTable& routes);
  ~Service();

  // Binds 127.0.0.1:port (0 picks a free port). A taken port fails: no
  // SO_REUSEPORT, so a second copy cannot share it. On failure, error says why.
  bool bind(int port, std::string& error);
  int port() const { return port_; }

  // Serves until stop(); each connection on a thread of its own.
  void run();
  void stop();

 private:
  Store& store_;
  const RouteTable& routes_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  int listen_socket_ = -1;
};
