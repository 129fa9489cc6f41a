// OFX and QFX statements (OFX 1.x SGML and 2.x XML), read through libofx.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/statement.h"

struct OfxAccount {
  std::string id;
  std::string type;  // "bank" or "credit_card"
};

struct OfxStatement {
  std::vector<OfxAccount> accounts;
  std::vector<StatementLine> lines;  // in the file's order, numbered from 1
};

// Whether bytes look like an OFX or QFX file rather than CSV.
bool looks_like_ofx(std::string_view bytes);

// The accounts and transactions of an OFX file's bytes. Throws ImportError
// naming the element and line for a file that is truncated or malformed.
OfxStatement read_ofx(std::string_view bytes);
