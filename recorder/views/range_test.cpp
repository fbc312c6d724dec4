// range_test.cpp - ranges of small histories: the boots cut at the edges,
// and the time up and down inside them.
#include <vector>

#include <gtest/gtest.h>

#include "recorder/views/range.h"
#include "recorder/views/test_history.h"

namespace
{

// The time in range of the records (none running).
range_time time_in_range(const urec *list, const time_range &range)
{
	return time_in(history_of(list, nullptr, {}), range);
}

TEST(range, cuts_the_boots_at_the_edges)
{
	// Up 100-200, 300-400, 500-600 (the running one, its end "now"), listed
	// out of order.
	test_history h{{300, 100}, {100, 100}, {500, 100}};
	struct {
		time_range range;
		range_time want; // from, to, uptime, downtime
	} const cases[] = {
	    {{}, {100, 600, 300, 200}},
	    {{150, 350}, {150, 350, 100, 100}},
	    {{0, 1000}, {100, 600, 300, 200}},     // beyond the history: cut to it
	    {{200, 300}, {200, 300, 0, 100}},      // a gap only
	    {{120, 180}, {120, 180, 60, 0}},       // inside one boot
	    {{550, INT64_MAX}, {550, 600, 50, 0}}, // the running boot: up to now
	    {{600, 700}, {600, 600, 0, 0}},        // after now: nothing
	    {{0, 100}, {100, 100, 0, 0}},          // before the history: nothing
	    {{400, 300}, {400, 400, 0, 0}},        // backwards: nothing
	};
	for (const auto &c : cases) {
		range_time t = time_in_range(h.list(), c.range);
		EXPECT_EQ(t.from, c.want.from) << c.range.since << ".." << c.range.until;
		EXPECT_EQ(t.to, c.want.to) << c.range.since << ".." << c.range.until;
		EXPECT_EQ(t.uptime, c.want.uptime) << c.range.since << ".." << c.range.until;
		EXPECT_EQ(t.downtime, c.want.downtime) << c.range.since << ".." << c.range.until;
		EXPECT_EQ(t.uptime + t.downtime, t.to - t.from);
	}
}

TEST(range, counts_overlapping_boots_once)
{
	// 100-300 and 200-250 (inside it) and 280-400: up 100-400 without a gap.
	test_history h{{100, 200}, {200, 50}, {280, 120}, {500, 0}};
	range_time t = time_in_range(h.list(), {});
	EXPECT_EQ(t.uptime, 300);
	EXPECT_EQ(t.downtime, 100);
	t = time_in_range(h.list(), {150, 260});
	EXPECT_EQ(t.uptime, 110);
	EXPECT_EQ(t.downtime, 0);
}

TEST(range, availability_and_last_days)
{
	EXPECT_EQ(availability(0, 0), 1.0);
	EXPECT_EQ(availability(3, 1), 0.75);
	time_range r = last_days(100 * 86400, 30);
	EXPECT_EQ(r.since, 70 * 86400);
	EXPECT_EQ(r.until, 100 * 86400);
	test_history none(std::initializer_list<std::pair<int64_t, int64_t>>{});
	EXPECT_EQ(time_in_range(none.list(), r).uptime, 0);
}

struct window_case {
	const char *name;
	std::vector<boot_span> boots;
	int64_t since, until;
	int64_t up, down;
};

// The same, of spans sorted by start, as the picture of the history asks.
TEST(range, cuts_spans_at_the_edges_and_counts_overlaps_once)
{
	const window_case cases[] = {
	    {"no boot", {}, 0, 100, 0, 0},
	    {"one boot inside", {{10, 20}}, 0, 100, 10, 0},
	    {"a boot straddling the start", {{-50, 30}}, 0, 100, 30, 0},
	    {"a boot straddling the end", {{90, 150}}, 0, 100, 10, 0},
	    {"a boot over the whole window", {{-10, 200}}, 0, 100, 100, 0},
	    {"a gap between two boots", {{10, 20}, {50, 60}}, 0, 100, 20, 30},
	    {"a gap straddling the start", {{-40, -20}, {10, 20}}, 0, 100, 10, 10},
	    {"a gap straddling the end", {{10, 20}, {150, 160}}, 0, 100, 10, 80},
	    {"boots wholly before and after", {{-40, -20}, {120, 130}}, 0, 100, 0, 100},
	    {"overlapping boots", {{10, 40}, {30, 50}}, 0, 100, 40, 0},
	    {"a boot inside another", {{10, 80}, {20, 30}, {90, 95}}, 0, 100, 75, 10},
	    {"an empty window", {{10, 20}}, 50, 50, 0, 0},
	    {"nothing after the last boot", {{10, 20}}, 0, 1000, 10, 0},
	};
	for (const window_case &c : cases) {
		range_time t = time_in_spans(c.boots, {c.since, c.until});
		EXPECT_EQ(t.uptime, c.up) << c.name;
		EXPECT_EQ(t.downtime, c.down) << c.name;
	}
}

// The boots of a range, cut at its edges: each one's part inside, the
// downtime before it from the latest end before it (or the range's start),
// the part no earlier boot covers, and its time suspended, which a cut
// leaves known only when it was none.
TEST(range, cuts_each_boot_at_the_edges)
{
	// 100-200 (slept 30), 150-180 (inside it, slept 0), 300-400 (slept 20),
	// 500-600 running.
	test_history h{{100, 100}, {150, 30}, {300, 100}, {500, 100}};
	boot_ends facts;
	facts.suspended = {{100, 30}, {150, 0}, {300, 20}};
	history whole = history_of(h.list(), &h.recs[3], facts, "", 10);
	struct cut {
		int64_t start, end, downtime, fresh, suspended;
	};
	struct {
		const char *name;
		time_range range;
		std::vector<cut> boots;
		range_time time;
		int64_t trailing;
	} const cases[] = {
	    {"all of time",
	     {},
	     {{100, 200, 0, 100, 30},
	      {150, 180, 0, 0, 0},
	      {300, 400, 100, 100, 20},
	      {500, 600, 100, 100, 10}},
	     {100, 600, 300, 200},
	     0},
	    {"from inside the first boot: its sleep is of unknown part",
	     {170, INT64_MAX},
	     {{170, 200, 0, 30, -1},
	      {170, 180, 0, 0, 0},
	      {300, 400, 100, 100, 20},
	      {500, 600, 100, 100, 10}},
	     {170, 600, 230, 200},
	     0},
	    {"from a gap: the downtime counts from the range's start",
	     {250, INT64_MAX},
	     {{300, 400, 50, 100, 20}, {500, 600, 100, 100, 10}},
	     {250, 600, 200, 150},
	     0},
	    {"from a boot's start",
	     {300, INT64_MAX},
	     {{300, 400, 0, 100, 20}, {500, 600, 100, 100, 10}},
	     {300, 600, 200, 100},
	     0},
	    {"up to a gap: the time down after the last boot is no boot's",
	     {INT64_MIN, 450},
	     {{100, 200, 0, 100, 30}, {150, 180, 0, 0, 0}, {300, 400, 100, 100, 20}},
	     {100, 450, 200, 150},
	     50},
	};
	for (const auto &c : cases) {
		history_range r = range_of(whole, c.range);
		ASSERT_EQ(r.boots.size(), c.boots.size()) << c.name;
		for (std::size_t i = 0; i < c.boots.size(); i++) {
			const cut_boot &got = r.boots[i];
			const cut &want = c.boots[i];
			EXPECT_EQ(got.start, want.start) << c.name << " " << i;
			EXPECT_EQ(got.end, want.end) << c.name << " " << i;
			EXPECT_EQ(got.downtime, want.downtime) << c.name << " " << i;
			EXPECT_EQ(got.fresh, want.fresh) << c.name << " " << i;
			EXPECT_EQ(got.suspended, want.suspended) << c.name << " " << i;
		}
		EXPECT_EQ(r.time.from, c.time.from) << c.name;
		EXPECT_EQ(r.time.to, c.time.to) << c.name;
		EXPECT_EQ(r.time.uptime, c.time.uptime) << c.name;
		EXPECT_EQ(r.time.downtime, c.time.downtime) << c.name;
		EXPECT_EQ(r.trailing_downtime, c.trailing) << c.name;
		EXPECT_EQ(r.running() != nullptr, c.range.until == INT64_MAX) << c.name;
	}
}

} // namespace
