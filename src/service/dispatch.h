// The request and answer conventions, independent of the HTTP transport:
// host and origin checks, static files, routing, body rules, the lock, the
// save, and the generic error pages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "service/answer_budget.h"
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
  // Bytes of body counted against the answer budget; the transport gives
  // them back once the answer is written or dropped.
  std::size_t held = 0;
};

// The answer to one request. port is the port the service listens on, which
// the Host and Origin headers must name. With a budget, a route that uses the
// document runs once the answers held leave room (503 when none comes in
// time), and its answer is counted in the budget (OutgoingAnswer::held).
// Never throws.
OutgoingAnswer dispatch(Store& store, const RouteTable& routes, int port,
                        const IncomingRequest& request, AnswerBudget* budget = nullptr);

// The generic error page for status.
OutgoingAnswer error_page(int status);
