// One HTTPS GET into memory, with the server's certificate verified.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

// A failed update step; what() is the description the answer carries.
class UpdateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HttpsGet {
  std::string url;
  std::string user_agent;
  long timeout_seconds = 0;   // for the connection and for each wait for data
  std::size_t max_bytes = 0;  // a longer body fails the request
  std::string ca_file;        // trusted certificates; empty for the system's own
};

// The body of a successful answer. Redirects are followed, every address of
// the chain must be HTTPS; the body is taken as sent (no decompression).
// Throws UpdateError for no connection, a time-out, a certificate that does
// not verify, an HTTP error status (with its reason), or a body over the bound.
std::string https_get(const HttpsGet& request);
