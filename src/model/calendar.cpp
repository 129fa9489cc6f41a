/*
 * Parses and measures calendar dates and gives the local "now" in stored text forms. A
 * process-wide clock function, guarded by a mutex, replaces the system clock when set, and
 * clock_now reads it. Every today and now form is built from one clock_now reading, turned into
 * local time and formatted by strftime.
 */
#include "model/calendar.h"

#include <cstdio>
#include <mutex>

namespace {

// Guards fixed_clock and is held both while replacing it and while calling it.
std::mutex clock_mutex;
Clock fixed_clock;

// Reads a run of min_digits..max_digits ASCII digits at s[i], advancing i.
bool read_number(std::string_view s, std::size_t& i, std::size_t min_digits, std::size_t max_digits,
                 int& out) {
  std::size_t start = i;
  out = 0;
  while (i < s.size() && i - start < max_digits && s[i] >= '0' && s[i] <= '9')
    out = out * 10 + (s[i++] - '0');
  return i - start >= min_digits;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long days_from_civil(const Date& d) {
  using namespace std::chrono;
  // Counted through chrono's sys_days, so days_between(2024-01-01, 2024-03-01) is 31 + 29 = 60.
  return sys_days(year(d.year) / month(static_cast<unsigned>(d.month)) /
                  day(static_cast<unsigned>(d.day)))
      .time_since_epoch()
      .count();
}

}  // namespace

bool is_leap(int year) {
  // 2000 is a leap year, 1900 is not, and 2024 is.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
  static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1-12, because the table is indexed by month - 1 with no check.
  return month == 2 && is_leap(year) ? 29 : DAYS[month - 1];
}

std::optional<Date> parse_day_form(std::string_view s) {
  std::size_t i = 0;
  Date d{};
  // Each part reads at most its max_digits. In "12345-1-1" the year is 1234, the next character
  // '5' is not '-', and so parsing fails.
  if (!read_number(s, i, 4, 4, d.year) || i >= s.size() || s[i++] != '-') return std::nullopt;
  if (!read_number(s, i, 1, 2, d.month) || i >= s.size() || s[i++] != '-') return std::nullopt;
  if (!read_number(s, i, 1, 2, d.day) || i != s.size()) return std::nullopt;
  // Year 0 and months outside 1-12 are refused before days_in_month indexes its table. "2023-2-29"
  // then fails on the day, while "2024-2-29" passes.
  if (d.year < 1 || d.month < 1 || d.month > 12) return std::nullopt;
  if (d.day < 1 || d.day > days_in_month(d.year, d.month)) return std::nullopt;
  return d;
}

long days_between(const Date& a, const Date& b) {
  return days_from_civil(b) - days_from_civil(a);
}

void set_clock(Clock clock) {
  std::lock_guard<std::mutex> hold(clock_mutex);
  fixed_clock = std::move(clock);
}

std::chrono::system_clock::time_point clock_now() {
  {
    std::lock_guard<std::mutex> hold(clock_mutex);
    // The fixed clock runs while the lock is held, so it must not call set_clock or clock_now
    // itself.
    if (fixed_clock) return fixed_clock();
  }
  return std::chrono::system_clock::now();
}

std::tm local_tm(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

std::string format_tm(const std::tm& tm, const char* fmt) {
  char buf[64];
  // strftime gives 0 when the result and its terminating null do not fit in the 64 bytes, so such
  // a result becomes an empty string.
  std::size_t n = std::strftime(buf, sizeof buf, fmt, &tm);
  return std::string(buf, n);
}

namespace {
std::tm local_now() {
  return local_tm(std::chrono::system_clock::to_time_t(clock_now()));
}
}  // namespace

Date today() {
  std::tm tm = local_now();
  // tm counts years from 1900 and months from 0.
  return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string today_day_form() {
  return format_tm(local_now(), "%Y-%m-%d");
}

std::string today_slash_form() {
  return format_tm(local_now(), "%d/%m/%Y");
}

std::string now_timestamp_form() {
  using namespace std::chrono;
  auto now = clock_now();
  auto secs = floor<seconds>(now);
  // Flooring instead of truncating keeps micros non-negative even before the epoch. For example,
  // 12:00:00.25 gives 250000, written ".250000", and an exact second gets no fraction.
  auto micros = duration_cast<microseconds>(now - secs).count();
  std::string out = format_tm(local_tm(system_clock::to_time_t(secs)), "%Y-%m-%dT%H:%M:%S");
  if (micros != 0) {
    char buf[32];  // room for any long, which the compiler cannot rule out
    std::snprintf(buf, sizeof buf, ".%06ld", static_cast<long>(micros));
    out += buf;
  }
  return out;
}
