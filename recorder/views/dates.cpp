// dates.cpp - the dates that a person types, and the dates the views print.
#include "recorder/views/dates.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <ctime>

namespace
{

// Reads exactly n decimal digits at *p into value, moving *p past them.
bool digits(const char **p, int n, int *value)
{
	int v = 0;
	for (int i = 0; i < n; i++) {
		char c = (*p)[i];
		if (c < '0' || c > '9')
			return false;
		v = v * 10 + (c - '0');
	}
	*p += n;
	*value = v;
	return true;
}

bool leap(int year)
{
	return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month)
{
	static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
	return month == 2 && leap(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the day (the proleptic Gregorian calendar).
int64_t days_from_civil(int64_t y, int m, int d)
{
	y -= m <= 2;
	int64_t era = (y >= 0 ? y : y - 399) / 400;
	int64_t yoe = y - era * 400;
	int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
	int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
	return era * 146097 + doe - 719468;
}

// "@SECONDS": an optional '-' and decimal digits, nothing else (no blank, no
// '+'), within the dates' years.
bool epoch_seconds(const char *text, int64_t *when)
{
	const char *p = text;
	bool negative = *p == '-';
	if (negative)
		p++;
	if (*p < '0' || *p > '9')
		return false;
	int64_t value = 0;
	for (; *p >= '0' && *p <= '9'; p++) {
		value = value * 10 + (*p - '0');
		if (value > latest_date + 1)
			return false;
	}
	if (*p)
		return false;
	value = negative ? -value : value;
	if (value < earliest_date || value > latest_date)
		return false;
	*when = value;
	return true;
}

// The offset after a time: Z, +HH, +HHMM or +HH:MM (or -), in seconds east.
bool read_offset(const char *p, int *offset)
{
	if (*p == 'Z' && !p[1]) {
		*offset = 0;
		return true;
	}
	if (*p != '+' && *p != '-')
		return false;
	int sign = *p == '-' ? -1 : 1;
	p++;
	int hours = 0, minutes = 0;
	if (!digits(&p, 2, &hours))
		return false;
	bool colon = *p == ':';
	if (colon)
		p++;
	if ((colon || *p) && !digits(&p, 2, &minutes))
		return false;
	if (*p || hours > 23 || minutes > 59)
		return false;
	*offset = sign * (hours * 3600 + minutes * 60);
	return true;
}

} // namespace

bool parse_date(const char *text, int64_t *when, std::string *err)
{
	*err = std::string("cannot read the date '") + text +
	       "': give YYYY-MM-DD, YYYY-MM-DD HH:MM[:SS], ISO 8601 with an offset "
	       "(2026-11-01T08:00:00+01:00) or @SECONDS";
	if (*text == '@')
		return epoch_seconds(text + 1, when);
	const char *p = text;
	int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
	if (!digits(&p, 4, &year) || *p++ != '-' || !digits(&p, 2, &month) || *p++ != '-' ||
	    !digits(&p, 2, &day))
		return false;
	bool has_time = *p == ' ' || *p == 'T';
	if (has_time) {
		p++;
		if (!digits(&p, 2, &hour) || *p++ != ':' || !digits(&p, 2, &minute))
			return false;
		if (*p == ':') {
			p++;
			if (!digits(&p, 2, &second))
				return false;
		}
	}
	bool has_offset = *p != '\0';
	int offset = 0;
	if (has_offset && (!has_time || !read_offset(p, &offset)))
		return false; // an offset follows a time only
	std::string no_such = std::string("there is no such day or time as '") + text + "'";
	if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 ||
	    minute > 59 || second > 59) {
		*err = no_such;
		return false;
	}
	if (has_offset) {
		int64_t t = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 +
		            second - offset;
		if (t < earliest_date || t > latest_date) {
			*err =
			    std::string("the date '") + text + "' is beyond the years 0000 to 9999";
			return false;
		}
		*when = t;
		return true;
	}
	// The local time as it is under standard time and as it is under summer
	// time: each that mktime gives back unchanged is a moment the clocks
	// show it at; none, when the clocks skip it; two, when it comes twice.
	bool found = false;
	int64_t first = 0;
	for (int dst = 0; dst <= 1; dst++) {
		struct tm tm = {};
		tm.tm_year = year - 1900;
		tm.tm_mon = month - 1;
		tm.tm_mday = day;
		tm.tm_hour = hour;
		tm.tm_min = minute;
		tm.tm_sec = second;
		tm.tm_isdst = dst;
		errno = 0;
		time_t t = std::mktime(&tm);
		if (t == static_cast<time_t>(-1) && errno != 0)
			continue;
		struct tm back;
		if (!localtime_r(&t, &back) || back.tm_year != year - 1900 ||
		    back.tm_mon != month - 1 || back.tm_mday != day || back.tm_hour != hour ||
		    back.tm_min != minute || back.tm_sec != second)
			continue;
		if (!found || t < first)
			first = t;
		found = true;
	}
	if (!found) {
		*err = no_such + " in the local time zone";
		return false;
	}
	if (first < earliest_date || first > latest_date) {
		*err = std::string("the date '") + text + "' is beyond the years 0000 to 9999";
		return false;
	}
	*when = first;
	return true;
}

void append_date(std::string &out, int64_t when, date_form form)
{
	auto t = static_cast<time_t>(when);
	struct tm tm;
	bool local = form == date_form::local;
	bool dated = local ? localtime_r(&t, &tm) : gmtime_r(&t, &tm);
	int year = dated ? tm.tm_year + 1900 : -1;
	if (year < 0 || year > 9999) {
		// No date of four digits for it: the number of seconds.
		char buf[24];
		int n = std::snprintf(buf, sizeof buf, "%" PRId64, when);
		out.append(buf, static_cast<std::size_t>(n));
		return;
	}
	// YYYY-MM-DD, then " HH:MM:SS" or "THH:MM:SSZ": every field of its
	// width, the year too (strftime's %Y writes 622 for the year 622).
	char buf[24];
	std::size_t n = 0;
	auto two = [&](int value) {
		buf[n++] = static_cast<char>('0' + value / 10);
		buf[n++] = static_cast<char>('0' + value % 10);
	};
	two(year / 100);
	two(year % 100);
	buf[n++] = '-';
	two(tm.tm_mon + 1);
	buf[n++] = '-';
	two(tm.tm_mday);
	if (form != date_form::day) {
		buf[n++] = form == date_form::iso ? 'T' : ' ';
		two(tm.tm_hour);
		buf[n++] = ':';
		two(tm.tm_min);
		buf[n++] = ':';
		two(tm.tm_sec);
		if (form == date_form::iso)
			buf[n++] = 'Z';
	}
	out.append(buf, n);
}

std::string format_date(int64_t when, date_form form)
{
	std::string out;
	append_date(out, when, form);
	return out;
}
