// history_test.cpp - the history of a list of records: its order, each
// boot's downtime and what the ends file notes of it.
#include <string>

#include <gtest/gtest.h>

#include "recorder/views/history.h"
#include "recorder/views/test_history.h"

namespace
{

TEST(history, orders_the_boots_the_running_one_last)
{
	// Listed out of order; the running boot's clock is behind, so that it
	// dates before the boot at 500; the boot at 300 lies inside the one at
	// 100; the one at 900 started the second the running one began.
	test_history h{{500, 100, "b"}, {100, 400, "a"}, {300, 50, "inside"}, {450, 30, "running"}};
	boot_ends facts;
	facts.ends[100] = boot_end::clean;
	facts.ends[500] = boot_end::unclean;
	facts.ids[100] = "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";
	facts.sources[100] = boot_source::journal;
	facts.suspended[500] = 7;
	history whole = history_of(h.list(), &h.recs[3], facts, "run-id", 5);
	ASSERT_EQ(whole.boots.size(), 4U);
	EXPECT_TRUE(whole.running);
	EXPECT_FALSE(whole.in_order);
	EXPECT_EQ(whole.now, 480);
	const char *systems[] = {"a", "inside", "b", "running"};
	int64_t downtimes[] = {0, 0, 0, 0}; // a covers 300-350; b starts at a's end
	boot_end ends[] = {boot_end::clean, boot_end::unknown, boot_end::unclean,
	                   boot_end::running};
	for (std::size_t i = 0; i < 4; i++) {
		EXPECT_STREQ(whole.boots[i].system, systems[i]) << i;
		EXPECT_EQ(whole.boots[i].downtime, downtimes[i]) << i;
		EXPECT_EQ(whole.boots[i].ended, ends[i]) << i;
	}
	EXPECT_STREQ(whole.boots[0].id, "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9");
	EXPECT_EQ(whole.boots[0].source, boot_source::journal);
	EXPECT_STREQ(whole.boots[1].id, "");
	EXPECT_EQ(whole.boots[2].suspended, 7);
	EXPECT_EQ(whole.boots[3].suspended, 5);
	EXPECT_STREQ(whole.boots[3].id, "run-id");
	EXPECT_EQ(whole.boots[3].source, boot_source::recorder);
	EXPECT_EQ(whole.running_boot(), &whole.boots[3]);

	// Moved, it keeps its texts.
	history moved = std::move(whole);
	EXPECT_STREQ(moved.boots[3].id, "run-id");
	EXPECT_STREQ(moved.boots[0].id, "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9");
}

TEST(history, counts_each_downtime_from_the_latest_end_before)
{
	// 0-100, 50-60 (inside), 150-200, 180-400 (overlaps), 1000-1010.
	test_history h{{0, 100}, {50, 10}, {150, 50}, {180, 220}, {1000, 10}};
	history whole = history_of(h.list(), nullptr, {});
	int64_t want[] = {0, 0, 50, 0, 600};
	for (std::size_t i = 0; i < 5; i++)
		EXPECT_EQ(whole.boots[i].downtime, want[i]) << i;
	EXPECT_FALSE(whole.running);
	EXPECT_TRUE(whole.in_order);
	EXPECT_EQ(whole.now, 1010);
	// Absurd uptimes saturate; one below 0 is none.
	test_history absurd{{INT64_MAX - 10, 100}, {5, -20}};
	history a = history_of(absurd.list(), nullptr, {});
	EXPECT_EQ(a.boots[0].start, 5);
	EXPECT_EQ(a.boots[0].uptime(), 0);
	EXPECT_EQ(a.boots[1].end, INT64_MAX);
	EXPECT_EQ(history_of(nullptr, nullptr, {}).boots.size(), 0U);
}

} // namespace
