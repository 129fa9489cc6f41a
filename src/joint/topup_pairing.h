// Which expenses a top-up transfer booked. Neither record refers to the other,
// so the delete of a top-up transfer works it out from what they share.
#pragma once

#include <boost/json.hpp>
#include <cstddef>
#include <vector>

namespace json = boost::json;

// The positions, in list order, of the entries of expenses that the top-up at
// transfers[x] booked as its contributions, leaving out every entry whose
// owner the records cannot tell.
std::vector<std::size_t> topup_contributions(const json::array& transfers, std::size_t x,
                                             const json::array& expenses);
