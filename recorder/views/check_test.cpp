// check_test.cpp - the doubtful records of small histories.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recorder/views/check.h"
#include "recorder/views/test_history.h"

namespace
{

TEST(check, names_each_kind_of_doubtful_record)
{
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
		check_result r = check_history(history_of(h.list(), nullptr, {}));
		std::vector<std::pair<int64_t, std::string>> got;
		for (const finding &f : r.lines)
			got.emplace_back(f.boot_time, f.what);
		std::sort(got.begin(), got.end());
		auto want = c.found;
		std::sort(want.begin(), want.end());
		EXPECT_EQ(got, want) << c.name;
	}
}

// The headline counts the boots that the lines name, each once: a boot with
// two faults is one doubtful record.
TEST(check, counts_records_not_lines)
{
	// 100 at 900000000, 100 at 900000050 (overlaps the first), the running
	// boot at 900000100 up 1000 (starts the second the one before ended,
	// which lasts longer than the room between its neighbours).
	test_history h{{900000000, 100}, {900000050, 100}, {900000100, 1000}};
	check_result r = check_history(history_of(h.list(), &h.recs[2], {}));
	EXPECT_EQ(r.boots, 3);
	EXPECT_EQ(r.doubtful, 3);
	EXPECT_EQ(r.lines.size(), 6U);
	EXPECT_EQ(check_headline(r), "3 doubtful records of 3");
	test_history one{{1700000000, 100}};
	r = check_history(history_of(one.list(), nullptr, {}));
	EXPECT_EQ(check_headline(r), "nothing doubtful in 1 record");
	test_history two{{1700000000, 100}, {1700000050, 100}};
	r = check_history(history_of(two.list(), nullptr, {}));
	EXPECT_EQ(check_headline(r), "1 doubtful record of 2");
}

} // namespace
