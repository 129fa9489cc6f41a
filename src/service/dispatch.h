// The request and answer conventions, independent of the HTTP transport:
// host and origin checks, static files, routing, body rules, the lock, the
// save, and the generic error pages.
#pragma once

#include <string>
#include <string_view>

#include "service/route.h"
#include "store/store.h"

// What the transport hands over of one request.
struct IncomingRequest {
  std::string_view method;
  std::string_view target;  // as sent: path, perhaps with a query string
  std::string_view host;    // the Host header, empty when absent
  std::string_view origin;  // the Origin header, empty when absent
  bool has_origin = false;
  std::string_view content_type;
  std::string_view body;
};

// What goes back: a status, a content type and the bytes of the body.
struct OutgoingAnswer {
  int status = 200;
  std::string content_type;
  std::string body;
  // An operation's answer is the household as it is now: a browser keeps no
  // copy of it on disk, and holding one would only slow the answer down.
  bool no_store = false;
};

// The answer to one request. port is the port the service listens on, which
// the Host and Origin headers must name. Never throws.
OutgoingAnswer dispatch(Store& store, const RouteTable& routes, int port,
                        const IncomingRequest& request);

// The generic error page for status.
OutgoingAnswer error_page(int status);
