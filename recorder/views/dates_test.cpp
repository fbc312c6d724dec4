// dates_test.cpp - the dates read, in local time unless an offset is
// given, and the texts refused.
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "recorder/views/dates.h"

namespace
{

// Sets TZ for the life of the object, and puts the old one back.
struct zone {
	std::string old;
	bool had;
	explicit zone(const char *tz)
	{
		const char *o = std::getenv("TZ");
		had = o != nullptr;
		if (had)
			old = o;
		setenv("TZ", tz, 1);
		tzset();
	}
	~zone()
	{
		if (had)
			setenv("TZ", old.c_str(), 1);
		else
			unsetenv("TZ");
		tzset();
	}
};

TEST(dates, reads_each_form_of_date)
{
	struct {
		const char *tz;
		const char *text;
		int64_t when;
	} const cases[] = {
	    {"UTC0", "2026-11-01", 1793491200},
	    {"UTC0", "2026-11-01 08:00", 1793520000},
	    {"UTC0", "2026-11-01 08:00:09", 1793520009},
	    {"UTC0", "2026-11-01T08:00:09", 1793520009},
	    // Local time: an hour east of UTC, and summer time in Berlin.
	    {"CET-1", "2026-11-01", 1793487600},
	    {"Europe/Berlin", "2026-07-01 12:00", 1782900000},
	    {"America/New_York", "2026-11-01 08:00", 1793538000},
	    // An offset, whatever the local time.
	    {"America/New_York", "2026-11-01T08:00:00+01:00", 1793516400},
	    {"America/New_York", "2026-11-01T08:00:00+0100", 1793516400},
	    {"America/New_York", "2026-11-01T08:00:00+01", 1793516400},
	    {"America/New_York", "2026-11-01T08:00:00-05:30", 1793539800},
	    {"America/New_York", "2026-11-01T08:00:00Z", 1793520000},
	    {"America/New_York", "2026-11-01 08:00Z", 1793520000},
	    {"UTC0", "2024-02-29", 1709164800},
	    {"UTC0", "1969-12-31T23:59:59Z", -1},
	    {"America/New_York", "@1793520000", 1793520000},
	    {"UTC0", "@0", 0},
	    {"UTC0", "@-86400", -86400},
	    {"UTC0", "@253402300799", 253402300799}, // 9999-12-31 23:59:59
	    {"UTC0", "@-62167219200", -62167219200}, // 0000-01-01 00:00:00
	    // A local time that comes twice, as summer time ends: the first.
	    {"Europe/Berlin", "2026-10-25 02:30", 1792888200},
	};
	for (const auto &c : cases) {
		zone z(c.tz);
		int64_t when = 0;
		std::string err;
		EXPECT_TRUE(parse_date(c.text, &when, &err)) << c.text << ": " << err;
		EXPECT_EQ(when, c.when) << c.text << " in " << c.tz;
	}
}

TEST(dates, refuses_what_is_no_date)
{
	const std::string forms = "': give YYYY-MM-DD, YYYY-MM-DD HH:MM[:SS], ISO 8601 with an "
	                          "offset (2026-11-01T08:00:00+01:00) or @SECONDS";
	struct {
		const char *text;
		std::string err;
	} const cases[] = {
	    {"", "cannot read the date '" + forms},
	    {"yesterday", "cannot read the date 'yesterday" + forms},
	    {"2026-11", "cannot read the date '2026-11" + forms},
	    {"2026-11-1", "cannot read the date '2026-11-1" + forms},
	    {"2026-11-01 8:00", "cannot read the date '2026-11-01 8:00" + forms},
	    {"2026-11-01 08", "cannot read the date '2026-11-01 08" + forms},
	    {"2026-11-01Z", "cannot read the date '2026-11-01Z" + forms},
	    {"2026-11-01 08:00 ", "cannot read the date '2026-11-01 08:00 " + forms},
	    {"2026-11-01T08:00+1", "cannot read the date '2026-11-01T08:00+1" + forms},
	    {"2026-11-01T08:00+24:00", "cannot read the date '2026-11-01T08:00+24:00" + forms},
	    {"@", "cannot read the date '@" + forms},
	    {"@12x", "cannot read the date '@12x" + forms},
	    {"@ 12", "cannot read the date '@ 12" + forms},
	    {"@99999999999999999999", "cannot read the date '@99999999999999999999" + forms},
	    // The ends of time that stand for no limit, and beyond the years.
	    {"@-9223372036854775808", "cannot read the date '@-9223372036854775808" + forms},
	    {"@9223372036854775807", "cannot read the date '@9223372036854775807" + forms},
	    {"@253402300800", "cannot read the date '@253402300800" + forms},
	    {"@-62167219201", "cannot read the date '@-62167219201" + forms},
	    // Blanks that strtoll would pass over, a sign, nothing after '-'.
	    {"@\t12", "cannot read the date '@\t12" + forms},
	    {"@\n12", "cannot read the date '@\n12" + forms},
	    {"@+12", "cannot read the date '@+12" + forms},
	    {"@-", "cannot read the date '@-" + forms},
	    {"@12\n", "cannot read the date '@12\n" + forms},
	    // An offset's colon without its minutes.
	    {"2026-11-01T08:00+01:", "cannot read the date '2026-11-01T08:00+01:" + forms},
	    {"2026-11-01T08:00+01:3", "cannot read the date '2026-11-01T08:00+01:3" + forms},
	    {"2026-13-01", "there is no such day or time as '2026-13-01'"},
	    {"2026-02-29", "there is no such day or time as '2026-02-29'"},
	    {"2026-04-31", "there is no such day or time as '2026-04-31'"},
	    {"2026-11-00", "there is no such day or time as '2026-11-00'"},
	    {"2026-11-01 24:00", "there is no such day or time as '2026-11-01 24:00'"},
	    {"2026-11-01 08:60", "there is no such day or time as '2026-11-01 08:60'"},
	};
	zone z("UTC0");
	for (const auto &c : cases) {
		int64_t when = 0;
		std::string err;
		EXPECT_FALSE(parse_date(c.text, &when, &err)) << c.text;
		EXPECT_EQ(err, c.err);
	}
}

// A local time that the clocks skip, as summer time begins, names no moment.
TEST(dates, refuses_a_local_time_that_the_clocks_skip)
{
	zone z("Europe/Berlin");
	int64_t when = 0;
	std::string err;
	EXPECT_FALSE(parse_date("2026-03-29 02:30", &when, &err));
	EXPECT_EQ(err, "there is no such day or time as '2026-03-29 02:30' in the local time zone");
	EXPECT_TRUE(parse_date("2026-03-29 03:30", &when, &err)) << err;
	EXPECT_EQ(when, 1774747800);
	EXPECT_TRUE(parse_date("2026-03-29T02:30:00+01:00", &when, &err)) << err;
	EXPECT_EQ(when, 1774747800);
}

TEST(dates, writes_each_form)
{
	zone z("Europe/Berlin");
	EXPECT_EQ(format_date(1793520000, date_form::local), "2026-11-01 09:00:00");
	EXPECT_EQ(format_date(1793520000, date_form::utc), "2026-11-01 08:00:00");
	EXPECT_EQ(format_date(1793520000, date_form::iso), "2026-11-01T08:00:00Z");
	EXPECT_EQ(format_date(1793520000, date_form::day), "2026-11-01");
	// Every year of four digits; where there is no such date: the number.
	EXPECT_EQ(format_date(-42499987200, date_form::iso), "0623-03-26T00:00:00Z");
	EXPECT_EQ(format_date(-62167219200, date_form::day), "0000-01-01");
	EXPECT_EQ(format_date(INT64_MAX, date_form::iso), "9223372036854775807");
	EXPECT_EQ(format_date(-62167219201, date_form::iso), "-62167219201");
}

} // namespace
