// The difference between the time scale of the ephemeris (TT) and civil time.
#pragma once

namespace shiheng::solar {

// Instants are TT days from J2000.0 (JD 2451545.0, 2000-01-01 12:00 TT) throughout the tool.
double ttDaysOfUtc(int year, int month, int day);

// TT − UT1 in seconds from the Espenak–Meeus polynomials, each side of the leap-second era
// shifted by a constant so that it meets the table at the join. Outside that era civil time
// follows the Earth's rotation (UT1), so this is what turns TT into the wall clock.
double deltaTModel(double decimalYear);

// TT − civil time in seconds at a TT instant: TT − UTC from the leap-second table (TAI − UTC +
// 32.184 s) from 1960 up to 2026, when UTC is defined by it; deltaTModel before and after.
double ttMinusCivil(double ttDays);

// The decimal year of a TT instant, as the ΔT polynomials take it.
double decimalYear(double ttDays);

}  // namespace shiheng::solar
