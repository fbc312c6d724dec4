// export_test.cpp - the rows of a small history cut to ranges, and their
// exact bytes as CSV and JSON Lines.
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "recorder/views/export.h"
#include "recorder/views/test_history.h"

namespace
{

// Three ended boots, listed newest first, and the running one.
struct fixture {
	test_history h{{1793520000, 7200, "Linux \"6.1\", x"},
	               {1793500000, 3600, "Linux 6.1"},
	               {1793490000, 1000, "Linux 6.0"},
	               {1793530000, 500, "Linux 6.2"}};
	boot_ends ends;
	fixture()
	{
		ends.ends[1793490000] = boot_end::clean;
		ends.ends[1793500000] = boot_end::unclean;
		ends.ids[1793490000] = "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";
		ends.sources[1793490000] = boot_source::journal;
		ends.sources[1793520000] = boot_source::wtmp;
		ends.suspended[1793500000] = 600;
		whole = history_of(&h.recs[0], &h.recs[3], ends, "5b4c-id");
	}
	history whole;
	history_range rows(const time_range &range = {})
	{
		return range_of(whole, range);
	}
};

TEST(export, csv_whole)
{
	fixture f;
	EXPECT_EQ(export_csv(f.rows()),
	          "boot_id,start,start_utc,end,end_utc,uptime,downtime,ended,system,source,"
	          "suspended\r\n"
	          "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9,1793490000,2026-10-31T23:40:00Z,"
	          "1793491000,2026-10-31T23:56:40Z,1000,0,clean,Linux 6.0,journal,\r\n"
	          ",1793500000,2026-11-01T02:26:40Z,1793503600,2026-11-01T03:26:40Z,3600,9000,"
	          "unclean,Linux 6.1,,600\r\n"
	          ",1793520000,2026-11-01T08:00:00Z,1793527200,2026-11-01T10:00:00Z,7200,16400,"
	          "unknown,\"Linux \"\"6.1\"\", x\",wtmp,\r\n"
	          "5b4c-id,1793530000,2026-11-01T10:46:40Z,1793530500,2026-11-01T10:55:00Z,500,"
	          "2800,running,Linux 6.2,recorder,\r\n");
}

// The running boot comes last, also while its clock is behind: a step back
// that the recorder has not seen yet dates it before an ended boot.
TEST(export, lists_the_running_boot_last_while_its_clock_is_behind)
{
	test_history h{
	    {1793520000, 7200, "ended"}, {1793510000, 500, "running"}, {1793490000, 1000, "old"}};
	history whole = history_of(h.list(), &h.recs[1], {}, "id");
	history_range rows = range_of(whole, {});
	ASSERT_EQ(rows.boots.size(), 3U);
	EXPECT_STREQ(rows.boots[0].whole->system, "old");
	EXPECT_STREQ(rows.boots[1].whole->system, "ended");
	EXPECT_STREQ(rows.boots[2].whole->system, "running");
	EXPECT_EQ(rows.boots[2].whole->ended, boot_end::running);
}

TEST(export, json_lines_whole)
{
	fixture f;
	history_range rows = f.rows();
	rows.boots.erase(rows.boots.begin() + 1, rows.boots.begin() + 3);
	EXPECT_EQ(export_json_lines(rows),
	          "{\"boot_id\":\"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9\",\"start\":1793490000,"
	          "\"start_utc\":\"2026-10-31T23:40:00Z\",\"end\":1793491000,\"end_utc\":"
	          "\"2026-10-31T23:56:40Z\",\"uptime\":1000,\"downtime\":0,\"ended\":\"clean\","
	          "\"system\":\"Linux 6.0\",\"source\":\"journal\",\"suspended\":null}\n"
	          "{\"boot_id\":\"5b4c-id\",\"start\":1793530000,\"start_utc\":"
	          "\"2026-11-01T10:46:40Z\",\"end\":1793530500,\"end_utc\":"
	          "\"2026-11-01T10:55:00Z\",\"uptime\":500,\"downtime\":2800,\"ended\":"
	          "\"running\",\"system\":\"Linux 6.2\",\"source\":\"recorder\","
	          "\"suspended\":null}\n");
	EXPECT_EQ(export_json_lines(history_range{}), "");
}

TEST(export, rows_cut_to_a_range)
{
	fixture f;
	struct {
		time_range range;
		// start, end, downtime and time suspended of each row
		std::vector<std::tuple<int64_t, int64_t, int64_t, int64_t>> want;
	} const cases[] = {
	    // From inside the second boot to inside the third: the second's
	    // 600 seconds asleep may lie outside its part inside.
	    {{1793503000, 1793521000},
	     {{1793503000, 1793503600, 0, -1}, {1793520000, 1793521000, 16400, -1}}},
	    // From a gap: the downtime counts from the range's start.
	    {{1793510000, INT64_MAX},
	     {{1793520000, 1793527200, 10000, -1}, {1793530000, 1793530500, 2800, -1}}},
	    // The second boot whole, its time suspended with it.
	    {{1793495000, 1793505000}, {{1793500000, 1793503600, 5000, 600}}},
	    // A boot that ends where the range starts is not in it; one that
	    // starts where it ends is not either.
	    {{1793491000, 1793500000}, {}},
	    {{0, 1793490001}, {{1793490000, 1793490001, 0, -1}}},
	};
	for (const auto &c : cases) {
		history_range rows = f.rows(c.range);
		ASSERT_EQ(rows.boots.size(), c.want.size()) << c.range.since;
		for (std::size_t i = 0; i < rows.boots.size(); i++) {
			const cut_boot &row = rows.boots[i];
			std::tuple<int64_t, int64_t, int64_t, int64_t> got = {
			    row.start, row.end, row.downtime, row.suspended};
			EXPECT_EQ(got, c.want[i]) << c.range.since << " " << i;
		}
	}
}

TEST(export, json_strings_escaped)
{
	struct {
		const char *text;
		const char *json;
	} const cases[] = {
	    {"plain", "\"plain\""},
	    {"a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
	    {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
	    {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},
	    {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
	     "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
	    // Not UTF-8: a Latin-1 byte, a lone continuation byte, a sequence cut
	    // short (one U+FFFD for its valid start), an overlong form, a
	    // surrogate, beyond U+10FFFF, a sequence cut by the end.
	    {"caf\xe9!", "\"caf\xef\xbf\xbd!\""},
	    {"\x80", "\"\xef\xbf\xbd\""},
	    {"\xe2\x82x", "\"\xef\xbf\xbdx\""},
	    {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
	    {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
	    {"\xf4\x90\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
	    {"\xf0\x9f\x98", "\"\xef\xbf\xbd\""},
	};
	for (const auto &c : cases) {
		std::string out;
		append_json_string(out, c.text);
		EXPECT_EQ(out, c.json) << c.text;
	}
}

} // namespace
