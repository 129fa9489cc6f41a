/*
 * Builds the reason text of a top-up contribution and reads the amount a top-up record stands for.
 * It then takes that amount back out of a joint allocation, never creating a category key.
 */
#include "model/topup_records.h"

#include "model/convert.h"
#include "model/joint_records.h"
#include "model/records.h"

std::string contribution_reason(std::string_view category) {
  std::string reason = "Joint top-up contribution";
  reason += EM_DASH_SEP;
  reason += category;
  return reason;
}

double topup_amount_of(const json::object& record) {
  return fval(field(record, "topup_amount", field(record, "amount", 0)));
}

void withdraw_allocation(json::object& period, const json::value& category, double amount) {
  auto allocated = period.find("joint_allocated");
  if (allocated == period.end() || !category.is_string()) return;
  json::object& map = allocated->value().as_object();
  auto entry = map.find(category.get_string());
  if (entry == map.end()) return;
  // For example, 30.0 allocated less 45.5 gives -15.5, which is stored as 0.0.
  entry->value() = floor0(round2(fval(entry->value()) - amount));
}
