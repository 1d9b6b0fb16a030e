#include "delta_t.h"

#include <erfa.h>
#include <erfam.h>

#include <stdexcept>

namespace shiheng::solar {

namespace {

constexpr double kDaysPerYear = 365.2425;
constexpr double kTtMinusTai = 32.184;

// The span of the leap-second table as UTC dates: UTC starts in 1960; the last date for which
// the leap seconds are announced (none after 2017) ends it. Fixed here rather than read from the
// library so that the shipped files do not change with the installed ERFA.
constexpr int kTableFirstYear = 1960;
constexpr int kTableEndYear = 2026;  // exclusive: table through 2025-12-31

// Espenak & Meeus, "Polynomial expressions for Delta T" (NASA eclipse web site, 2006), the
// pieces that lie outside the leap-second era and the tool's years.
double espenakMeeus(double y) {
  if (y < 1900) {
    const double t = y - 1860;
    return 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * t * t * t -
           0.0004473624 * t * t * t * t + t * t * t * t * t / 233174;
  }
  if (y < 1920) {
    const double t = y - 1900;
    return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t -
           0.000197 * t * t * t * t;
  }
  if (y < 1941) {
    const double t = y - 1920;
    return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
  }
  if (y < 1961) {
    const double t = y - 1950;
    return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
  }
  if (y < 1986) {
    const double t = y - 1975;
    return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
  }
  if (y < 2005) {
    const double t = y - 2000;
    return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t +
           0.000651814 * t * t * t * t + 0.00002373599 * t * t * t * t * t;
  }
  if (y < 2050) {
    const double t = y - 2000;
    return 62.92 + 0.32217 * t + 0.005589 * t * t;
  }
  const double u = (y - 1820) / 100;
  return -20 + 32 * u * u - 0.5628 * (2150 - y);
}

double tableValueAt(int year) {
  double taiMinusUtc = 0;
  if (eraDat(year, 1, 1, 0.0, &taiMinusUtc) != 0)
    throw std::logic_error("leap-second table does not cover its own join");
  return taiMinusUtc + kTtMinusTai;
}

struct Join {
  double utcDays;  // the join as UTC days from J2000.0
  double shift;    // added to the polynomial on the model's side
};

Join joinAt(int year) {
  const double utcDays = ttDaysOfUtc(year, 1, 1);
  const double table = tableValueAt(year);
  return {utcDays, table - espenakMeeus(decimalYear(utcDays + table / 86400))};
}

const Join& tableStart() {
  static const Join join = joinAt(kTableFirstYear);
  return join;
}

const Join& tableEnd() {
  static const Join join = joinAt(kTableEndYear);
  return join;
}

}  // namespace

double ttDaysOfUtc(int year, int month, int day) {
  double mjd0 = 0;
  double mjd = 0;
  if (eraCal2jd(year, month, day, &mjd0, &mjd) != 0)
    throw std::invalid_argument("not a Gregorian date");
  return (mjd0 - ERFA_DJ00) + mjd;
}

double decimalYear(double ttDays) {
  // J2000.0 is half a day into 2000.
  return 2000.0 + (ttDays + 0.5) / kDaysPerYear;
}

double deltaTModel(double year) {
  // Inside the table era the value only decides which side of a join an instant lies on, so
  // each half takes the shift of its own join and the model stays continuous at both.
  const double middle = decimalYear((tableStart().utcDays + tableEnd().utcDays) / 2);
  return espenakMeeus(year) + (year < middle ? tableStart().shift : tableEnd().shift);
}

double ttMinusCivil(double ttDays) {
  const double model = deltaTModel(decimalYear(ttDays));
  const double utcDays = ttDays - model / 86400;
  if (utcDays < tableStart().utcDays || utcDays >= tableEnd().utcDays) return model;
  // The table is indexed by the UTC date, which trails TT by about a minute: refine the date
  // until the table's value for it stops changing (only near a leap second does it change).
  double ttMinusUtc = model;
  for (int pass = 0; pass < 3; ++pass) {
    int year = 0;
    int month = 0;
    int day = 0;
    double fraction = 0;
    if (eraJd2cal(ERFA_DJ00, ttDays - ttMinusUtc / 86400, &year, &month, &day, &fraction) != 0 ||
        eraDat(year, month, day, fraction, &ttMinusUtc) < 0)
      throw std::logic_error("leap-second table rejects a date inside its span");
    ttMinusUtc += kTtMinusTai;
  }
  return ttMinusUtc;
}

}  // namespace shiheng::solar
