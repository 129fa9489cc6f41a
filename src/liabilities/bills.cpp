/*
 * Keeps the document's bill_reminders list: bills are added with defaults, edited through
 * edit_entry under the BILL field table, deleted by index, and listed with each one's next due
 * date worked out from today. The listing works on copies, so it never writes the stored bills.
 */
#include "liabilities/bills.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "liabilities/liabilities_records.h"
#include "model/calendar.h"
#include "model/convert.h"
#include "model/edits.h"
#include "model/personal_records.h"
#include "model/records.h"

namespace {

// The date on which a bill due on day due_day of every month next falls due:
// always after today, on the month's last day when the month is shorter.
Date next_bill_date(std::int64_t due_day, const Date& today) {
  if (due_day < 1) throw std::invalid_argument("a due day below 1 names no date");
  auto in_month = [due_day](int year, int month) {
    // A due day past the month's end becomes its last day, so 31 falls on the 30th in a month of
    // 30 days.
    std::int64_t day = std::min<std::int64_t>(due_day, days_in_month(year, month));
    return Date{year, month, static_cast<int>(day)};
  };
  // With today 15 March, due day 15 gives 15 April and due day 20 gives 20 March; December rolls
  // into January of the next year.
  Date candidate = in_month(today.year, today.month);
  // A bill due today is listed for its next month: the listing looks ahead.
  if (candidate <= today)
    candidate =
        today.month == 12 ? in_month(today.year + 1, 1) : in_month(today.year, today.month + 1);
  return candidate;
}

std::string day_form(const Date& d) {
  char text[48];  // room for any three ints
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

constexpr EditableField BILL_FIELDS[] = {
    {"name", "name", FieldKind::Text},
    {"due_day", "due day", FieldKind::Whole},
    {"amount", "amount", FieldKind::Amount},
    {"category", "category", FieldKind::Text},
};
constexpr EditableKind BILL{"A bill", BILL_FIELDS};

}  // namespace

// due_day is stored as to_whole gives it, with no range check, so a day below 1 stored here makes
// the listing fail later.
Answer api_add_bill(Operation& op) {
  const Body& body = op.body();
  json::object bill{
      {"name", body.get("name", "")},
      {"due_day", to_whole(body.get("due_day", 1))},
      {"amount", fval(body.get("amount", 0))},
      {"category", body.get("category", "")},
  };
  required_list(op.doc(), "bill_reminders").push_back(std::move(bill));
  return ok();
}

Answer api_edit_bill(Operation& op) {
  EditOutcome e = edit_entry(op.body().raw(), find_list(op.doc(), "bill_reminders"), BILL);
  if (e.refusal) return refuse(e.refusal->text, e.refusal->status);
  return e.changed ? ok() : ok_unchanged();
}

Answer api_del_bill(Operation& op) {
  return erase_entry(op.doc(), "bill_reminders", op.body().get("index", 0)) ? ok() : ok_unchanged();
}

Answer api_bill_next_dates(Operation& op) {
  const Date now = today();
  json::array listing;
  for (const json::value& stored : list_or_empty(op.doc(), "bill_reminders")) {
    json::object entry = stored.as_object();
    // A bill without due_day is listed as due on the 1st.
    Date next = next_bill_date(to_whole(field(entry, "due_day", 1)), now);
    entry["next_date"] = day_form(next);
    entry["days_until"] = static_cast<std::int64_t>(days_between(now, next));
    listing.push_back(std::move(entry));
  }
  // Stable, so bills with the same days_until keep their stored order.
  std::stable_sort(listing.begin(), listing.end(), [](const json::value& a, const json::value& b) {
    return a.at("days_until").as_int64() < b.at("days_until").as_int64();
  });
  return answer(std::move(listing));
}
