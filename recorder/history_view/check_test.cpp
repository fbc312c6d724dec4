// check_test.cpp - the doubtful records of small histories.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recorder/history_view/check.h"
#include "recorder/history_view/test_history.h"

namespace
{

// The rows of a history, all ended, their ends unknown.
std::vector<boot_row> rows_of(const test_history &h)
{
	// There is no running boot and ends is empty, so every row's outcome is unknown and its boot
	// id is "".
	return boot_rows(h.list(), nullptr, {}, "", {});
}

TEST(check, names_each_kind_of_doubtful_record)
{
	// t is well after clock_set_time, so only the case dated before 2000 gives that finding.
	const int64_t t = 1700000000;
	struct {
		const char *name;
		std::initializer_list<std::pair<int64_t, int64_t>> boots;
		std::vector<std::pair<int64_t, std::string>> found;
	} const cases[] = {
	    {"none", {{t, 100}, {t + 200, 100}, {t + 400, 100}}, {}},
	    {"none of one", {{t, 100}}, {}},
	    {"overlap",
	     {{t, 100}, {t + 90, 5}},
	     {{t + 90, "starts 0 days, 00:00:10 before the boot before it ended: they overlap"}}},
	    {"no downtime",
	     {{t, 100}, {t + 100, 5}},
	     {{t + 100, "starts the second the boot before it ended: no downtime at all"}}},
	    {"before 2000",
	     {{946684799, 10}, {946684900, 10}},
	     {{946684799, "is dated before 2000: the clock was not set yet"}}},
	    // Longer than the 100 seconds between its neighbours, so it overlaps
	    // the one after it too.
	    {"longer than the room",
	     {{t, 100}, {t + 150, 200}, {t + 200, 10}},
	     {{t + 200, "starts 0 days, 00:02:30 before the boot before it ended: they overlap"},
	      {t + 150, "lasts 0 days, 00:03:20, longer than the 0 days, 00:01:40 from the end "
	                "of the boot before it to the start of the one after it"}}},
	};
	for (const auto &c : cases) {
		test_history h(c.boots);
		std::vector<finding> found = doubtful_records(rows_of(h));
		std::vector<std::pair<int64_t, std::string>> got;
		for (const finding &f : found)
			got.emplace_back(f.boot_time, f.what);
		// Both sides are sorted, by boot time and then by text, so the order in which the findings
		// come does not matter.
		std::sort(got.begin(), got.end());
		auto want = c.found;
		std::sort(want.begin(), want.end());
		EXPECT_EQ(got, want) << c.name;
	}
}

} // namespace
