#include "service/dispatch.h"

#include <boost/beast/http/status.hpp>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "service/page.h"
#include "store/files.h"
#include "store/json_codec.h"
#include "store/values.h"

namespace {

// application/json or application/...+json, parameters allowed, any case.
bool declared_json(std::string_view content_type) {
  std::string type(trim_whitespace(content_type.substr(0, content_type.find(';'))));
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return type == "application/json" ||
         (type.starts_with("application/") && type.ends_with("+json"));
}

// Only requests naming this service may reach it: a page on another origin
// that rebinds a host name to 127.0.0.1 still sends its own Host header, and
// a cross-site request carries its own Origin.
bool addressed_to_us(const IncomingRequest& r, int port) {
  const std::string p = std::to_string(port);
  if (r.host != "127.0.0.1:" + p && r.host != "localhost:" + p) return false;
  if (r.has_origin && r.origin != "http://127.0.0.1:" + p && r.origin != "http://localhost:" + p)
    return false;
  return true;
}

OutgoingAnswer static_answer(const Store& store, std::string_view method, std::string_view path) {
  bool readable = method == "GET" || method == "HEAD";
  if (!readable) return error_page(405);
  auto file = static_file(store.data_folder() / "static", std::string(path.substr(8)));
  if (!file) return error_page(404);
  std::optional<std::string> text = read_file(*file);
  if (!text) return error_page(404);
  return {200, content_type_for(*file), std::move(*text)};
}

OutgoingAnswer to_outgoing(Answer& a) {
  // Moved, not copied: an answer can be as large as the document.
  bool page = !a.content_type.empty();
  return {.status = a.status,
          .content_type = page ? std::move(a.content_type) : "application/json",
          .body = page ? std::move(a.text) : write_answer_form(a.value, a.size_hint),
          .no_store = true};
}

OutgoingAnswer run_route(Store& store, const Route& route, Body body, AnswerBudget* budget) {
  if (const auto* plain = std::get_if<RequestHandler>(&route.handler)) {
    Answer a = (*plain)(Request(store, std::move(body)));
    if (a.write) throw std::logic_error("a route that does not use the document asked to write");
    return to_outgoing(a);
  }
  // The operation holds the lock until the answer is built: it may show the
  // working document. Answers are built one at a time under the lock, so
  // counting each in the budget before the lock goes keeps the bound.
  std::unique_lock<std::mutex> lock =
      budget ? budget->lock_with_room(store.lock()) : std::unique_lock<std::mutex>(store.lock());
  if (!lock.owns_lock()) return error_page(503);  // no room came in time
  Operation op(store, std::move(body), std::move(lock));
  Answer a = std::get<DocumentHandler>(route.handler)(op);
  if (a.write) {
    if (route.doc != DocUse::Changes)
      throw std::logic_error("a route that only reads the document asked to write");
    store.save_data(op.held(), op.document_to_write(), route.path);
  }
  OutgoingAnswer out = to_outgoing(a);
  if (budget) {
    out.held = out.body.size();
    budget->hold(out.held);
  }
  return out;
}

}  // namespace

OutgoingAnswer error_page(int status) {
  // The title repeats the status line, whose reason phrase is Beast's.
  namespace http = boost::beast::http;
  std::string title = std::to_string(status) + " " +
                      std::string(http::obsolete_reason(static_cast<http::status>(status)));
  return {status, "text/html; charset=utf-8",
          "<!doctype html>\n<html lang=\"en\"><head><title>" + title + "</title></head><body><h1>" +
              title + "</h1></body></html>\n"};
}

OutgoingAnswer dispatch(Store& store, const RouteTable& routes, int port,
                        const IncomingRequest& request, AnswerBudget* budget) {
  if (!addressed_to_us(request, port)) return error_page(403);
  std::string_view path = request.target.substr(0, request.target.find('?'));
  if (path.starts_with("/static/")) return static_answer(store, request.method, path);

  const Route* route = nullptr;
  bool path_known = false;
  for (const Route& r : routes) {
    if (r.path != path) continue;
    path_known = true;
    if (r.method == request.method || (r.method == "GET" && request.method == "HEAD")) route = &r;
  }
  if (!route) return error_page(path_known ? 405 : 404);

  Body body;
  bool beyond_range = false;
  if (route->body != BodyRule::None) {
    if (!declared_json(request.content_type)) return error_page(415);
    // No deeper than a stored document may be: what a body carries into the
    // document must still be writable, and what /api/save takes must load.
    auto parsed = parse_body(request.body);
    if (!parsed) return error_page(400);
    beyond_range = parsed->beyond_range;
    if (route->body == BodyRule::Lenient && !counts_as_true(parsed->value))
      parsed->value = json::object();
    body = Body(std::move(parsed->value));
  }

  auto failed = [&](const std::exception& e) {
    std::fprintf(stderr, "Error on %.*s %.*s: %s\n", static_cast<int>(request.method.size()),
                 request.method.data(), static_cast<int>(path.size()), path.data(), e.what());
    return error_page(500);
  };
  try {
    return run_route(store, *route, std::move(body), budget);
  } catch (const UnwritableValue& e) {
    // An amount read from a number beyond the range of doubles is 0.0; the
    // number itself, taken as received, has no form in the file, and nothing
    // has been written: the request is at fault.
    if (beyond_range) return error_page(400);
    return failed(e);
  } catch (const std::exception& e) {
    return failed(e);
  }
}
