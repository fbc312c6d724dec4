// table_test.cpp - the table by system text of one small history, over all
// of it and over a range, and its columns as printed.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recorder/views/table.h"
#include "recorder/views/test_history.h"

namespace
{

// boots, clean, unclean, unknown, running, longest, uptime, downtime
std::vector<int64_t> fields(const system_line &l)
{
	return {l.boots,        l.ends.clean, l.ends.unclean, l.ends.unknown,
	        l.ends.running, l.longest,    l.uptime,       l.downtime};
}

TEST(table, counts_each_system_text_and_its_time_down_after_its_boots)
{
	// Linux a 0-100 (clean), Linux b 200-500 (unclean), Linux a 600-650
	// (unknown), Linux b 1000-1100 running, listed out of order.
	test_history h{{200, 300, "Linux b"},
	               {0, 100, "Linux a"},
	               {1000, 100, "Linux b"},
	               {600, 50, "Linux a"}};
	boot_ends ends;
	ends.ends[0] = boot_end::clean;
	ends.ends[200] = boot_end::unclean;
	history whole = history_of(h.list(), &h.recs[2], ends);

	// a's time down is the 100 after its first boot and the 350 after its
	// second; b's the 100 after its first.
	std::vector<system_line> lines = system_table(range_of(whole, {}));
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0].system, "Linux a");
	EXPECT_EQ(lines[1].system, "Linux b");
	EXPECT_EQ(fields(lines[0]), (std::vector<int64_t>{2, 1, 0, 1, 0, 100, 150, 450}));
	EXPECT_EQ(fields(lines[1]), (std::vector<int64_t>{2, 0, 1, 0, 1, 300, 400, 100}));

	// Over 150-700: b's boot is cut to 200-500, and the range's first boot
	// takes the 50 down before it; a's the 50 down after the last one,
	// which a boot after the range shows.
	lines = system_table(range_of(whole, {150, 700}));
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0].system, "Linux b");
	EXPECT_EQ(fields(lines[0]), (std::vector<int64_t>{1, 0, 1, 0, 0, 300, 300, 150}));
	EXPECT_EQ(fields(lines[1]), (std::vector<int64_t>{1, 0, 0, 1, 0, 50, 50, 50}));
	EXPECT_EQ(average(5, 0), 0);
	EXPECT_EQ(average(450, 2), 225);
}

TEST(table, prints_its_columns_as_wide_as_their_widest_cell)
{
	test_history h{{0, 100, "Linux a"}, {200, 90061, "Linux \x1b[31mb"}};
	history whole = history_of(h.list(), nullptr, {});
	char *text = nullptr;
	std::size_t size = 0;
	std::FILE *f = open_memstream(&text, &size);
	print_system_table(f, system_table(range_of(whole, {})));
	std::fclose(f);
	std::string printed(text, size);
	std::free(text);
	EXPECT_EQ(printed, "boots  clean  unclean  unknown  longest uptime    average uptime    "
	                   "total uptime      available  system\n"
	                   "    1      0        0        1  0 days, 00:01:40  0 days, 00:01:40  "
	                   "0 days, 00:01:40    50.000%  Linux a\n"
	                   "    1      0        0        1  1 day, 01:01:01   1 day, 01:01:01   "
	                   "1 day, 01:01:01    100.000%  Linux ?[31mb\n");
}

} // namespace
