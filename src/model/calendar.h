// The local calendar and clock: month names and lengths, the day form of
// dates, and the local "today" and "now" in the forms the document stores.
#pragma once

#include <array>
#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// English month names, never the machine's locale.
inline constexpr std::array<const char*, 12> MONTH_NAMES = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

struct Date {
  int year, month, day;
  auto operator<=>(const Date&) const = default;
};

bool is_leap(int year);
// The number of days of month (1-12) in year.
int days_in_month(int year, int month);

// YYYY-M-D with one or two digits for month and day, nothing around it, and a
// date that exists on the calendar.
std::optional<Date> parse_day_form(std::string_view s);

// Days from a to b (negative when b is earlier).
long days_between(const Date& a, const Date& b);

// What "now" is: the system clock, unless a test has fixed it. An empty
// function gives the system clock back.
using Clock = std::function<std::chrono::system_clock::time_point()>;
void set_clock(Clock clock);
std::chrono::system_clock::time_point clock_now();

// The local date and time of t.
std::tm local_tm(std::time_t t);
// tm formatted by strftime's fmt.
std::string format_tm(const std::tm& tm, const char* fmt);

// Today's local date.
Date today();
// Local dates and times, as stored.
std::string today_day_form();      // %Y-%m-%d
std::string today_slash_form();    // %d/%m/%Y
std::string now_timestamp_form();  // %Y-%m-%dT%H:%M:%S[.ffffff]
