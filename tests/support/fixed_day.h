// Fixes the service's "now" on one local day for the length of a test, so
// that dates in records and in the bill listing do not depend on the day the
// tests run.
#pragma once

#include <chrono>
#include <ctime>

#include "model/calendar.h"

class FixedDay {
 public:
  // Noon local time on the day, plus micros microseconds.
  FixedDay(int year, int month, int day, int micros = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    auto t = std::chrono::system_clock::from_time_t(std::mktime(&tm)) +
             std::chrono::microseconds(micros);
    set_clock([t] { return t; });
  }
  ~FixedDay() { set_clock({}); }
  FixedDay(const FixedDay&) = delete;
  FixedDay& operator=(const FixedDay&) = delete;
};
