// agreement_test.cpp - every view of one history tells the same figures:
// made-up histories (boots apart, touching, overlapping, inside others, of
// no time, the running one last, some of it asleep), each over the whole of
// time and over ranges that cut it anywhere.
#include <cstdio>
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recorder/views/check.h"
#include "recorder/views/export.h"
#include "recorder/views/figures.h"
#include "recorder/views/history.h"
#include "recorder/views/range.h"
#include "recorder/views/status.h"
#include "recorder/views/table.h"
#include "recorder/views/test_history.h"

namespace
{

// A history of n boots from the generator: starts at random gaps (some
// below 0: overlaps), uptimes of 0 to a day, two system texts, every kind of
// end, some times suspended.
struct made_up {
	test_history records;
	boot_ends facts;
	history h;

	made_up(std::mt19937_64 &random, int n)
	{
		std::uniform_int_distribution<int64_t> gap(-3000, 20000), up(0, 86400), pick(0, 9);
		records.recs.resize(static_cast<std::size_t>(n));
		int64_t t = 1790000000;
		for (int i = 0; i < n; i++) {
			t += gap(random);
			int64_t uptime = pick(random) == 0 ? 0 : up(random);
			records.set(static_cast<std::size_t>(i), t, uptime,
			            pick(random) < 6 ? "Linux a" : "Linux b");
			int k = static_cast<int>(pick(random));
			if (k < 4)
				facts.ends[t] = boot_end::clean;
			else if (k < 7)
				facts.ends[t] = boot_end::unclean;
			if (pick(random) < 3)
				facts.suspended[t] = pick(random) < 5 ? 0 : uptime / 3;
		}
		h = history_of(records.list(), &records.recs.back(), facts, "run", 100);
	}
};

// The time up inside [from, to) of the history, worked out apart: the boots
// cut to it, sorted, their overlaps merged.
int64_t union_up(const history &h, int64_t from, int64_t to)
{
	std::vector<std::pair<int64_t, int64_t>> spans;
	for (const boot &b : h.boots) {
		int64_t start = std::max(b.start, from), end = std::min(b.end, to);
		if (end > start)
			spans.emplace_back(start, end);
	}
	std::sort(spans.begin(), spans.end());
	int64_t up = 0, covered = INT64_MIN;
	for (const auto &[start, end] : spans) {
		int64_t s = std::max(start, covered);
		if (end > s)
			up += end - s;
		covered = std::max(covered, end);
	}
	return up;
}

// The CSV export's rows, split at commas (the texts hold none).
std::vector<std::vector<std::string>> csv_rows(const std::string &text)
{
	std::vector<std::vector<std::string>> rows;
	std::istringstream lines(text);
	std::string line;
	std::getline(lines, line); // the header
	while (std::getline(lines, line)) {
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		std::vector<std::string> fields;
		std::string field;
		std::istringstream cells(line);
		while (std::getline(cells, field, ','))
			fields.push_back(field);
		if (line.back() == ',')
			fields.emplace_back();
		rows.push_back(fields);
	}
	return rows;
}

// The status, as printed, line by line.
std::vector<std::string> status_lines(const history &h, const time_range &range)
{
	char *text = nullptr;
	std::size_t size = 0;
	std::FILE *f = open_memstream(&text, &size);
	print_status(f, "records", h, range, "");
	std::fclose(f);
	std::vector<std::string> lines;
	std::istringstream in(std::string(text, size));
	std::free(text);
	for (std::string line; std::getline(in, line);)
		lines.push_back(line);
	return lines;
}

TEST(agreement, every_view_tells_the_same_figures)
{
	std::mt19937_64 random(20261213);
	for (int round = 0; round < 300; round++) {
		made_up m(random, 2 + static_cast<int>(random() % 30));
		const history &h = m.h;
		int64_t first = h.boots.front().start, last = h.now;
		std::uniform_int_distribution<int64_t> moment(first - 5000, last + 5000);
		std::vector<time_range> ranges = {{}, {first, INT64_MAX}, {INT64_MIN, last}};
		for (int i = 0; i < 4; i++) {
			int64_t a = moment(random), b = moment(random);
			if (a != b)
				ranges.push_back({std::min(a, b), std::max(a, b)});
		}
		// A range that starts at a boot's start.
		ranges.push_back({h.boots[h.boots.size() / 2].start, INT64_MAX});
		for (const time_range &range : ranges) {
			std::string at = "round " + std::to_string(round) + ", range " +
			                 std::to_string(range.since) + ".." +
			                 std::to_string(range.until);
			history_range r = range_of(h, range);
			range_figures f = figures_of(r);
			std::vector<system_line> table = system_table(r);
			auto rows = csv_rows(export_csv(r));

			// The range's time is its length, and the windows' reckoning
			// gives the same.
			EXPECT_EQ(r.time.uptime + r.time.downtime, r.time.to - r.time.from) << at;
			EXPECT_EQ(r.time.uptime, union_up(h, r.time.from, r.time.to)) << at;
			range_time alone = time_in(h, range);
			EXPECT_EQ(alone.uptime, r.time.uptime) << at;
			EXPECT_EQ(alone.downtime, r.time.downtime) << at;

			// The boots and their ends: the figures, the table's sums and
			// the export's rows.
			ASSERT_EQ(static_cast<int64_t>(rows.size()), f.boots) << at;
			end_counts by_table, by_export;
			int64_t table_boots = 0, table_up = 0, table_down = 0, rows_down = 0;
			for (const system_line &l : table) {
				table_boots += l.boots;
				table_up += l.uptime;
				table_down += l.downtime;
				by_table.clean += l.ends.clean;
				by_table.unclean += l.ends.unclean;
				by_table.unknown += l.ends.unknown;
				by_table.running += l.ends.running;
			}
			for (const auto &row : rows) {
				ASSERT_EQ(row.size(), 11U) << at;
				by_export.count(row[7] == "clean"     ? boot_end::clean
				                : row[7] == "unclean" ? boot_end::unclean
				                : row[7] == "running" ? boot_end::running
				                                      : boot_end::unknown);
				rows_down += std::stoll(row[6]);
				// A time suspended is never more than the uptime it is of.
				if (!row[10].empty()) {
					EXPECT_LE(std::stoll(row[10]), std::stoll(row[5])) << at;
				}
			}
			EXPECT_EQ(table_boots, f.boots) << at;
			for (const end_counts &e : {by_table, by_export}) {
				EXPECT_EQ(e.clean, f.ends.clean) << at;
				EXPECT_EQ(e.unclean, f.ends.unclean) << at;
				EXPECT_EQ(e.unknown, f.ends.unknown) << at;
				EXPECT_EQ(e.running, f.ends.running) << at;
			}
			// The time up and down: the table's lines add up to the range's,
			// and so do the export's downtimes with the gap after the last.
			EXPECT_EQ(table_up, r.time.uptime) << at;
			EXPECT_EQ(table_down, r.time.downtime) << at;
			EXPECT_EQ(rows_down + r.trailing_downtime, r.time.downtime) << at;

			// The status prints the figures, not others (a range of no boot
			// has no status: the programs refuse it).
			if (f.boots == 0)
				continue;
			std::vector<std::string> lines = status_lines(h, range);
			ASSERT_GT(lines.size(), 7U) << at;
			EXPECT_EQ(lines[1].substr(0, 16 + std::to_string(f.boots).size() + 1),
			          "boots           " + std::to_string(f.boots) + " ")
			    << at;
			char ends[128];
			std::snprintf(
			    ends, sizeof ends,
			    "ends            %lld clean, %lld unclean, %lld unknown, %lld running",
			    static_cast<long long>(f.ends.clean),
			    static_cast<long long>(f.ends.unclean),
			    static_cast<long long>(f.ends.unknown),
			    static_cast<long long>(f.ends.running));
			EXPECT_EQ(lines[2], ends) << at;
			EXPECT_EQ(lines[5], std::string("downtime        ") +
			                        time2uptime(r.time.downtime) + " in all")
			    << at;
		}

		// The check counts the boots it names, each once.
		check_result c = check_history(h);
		std::set<int64_t> named;
		for (const finding &line : c.lines)
			named.insert(line.boot_time);
		std::set<int64_t> starts;
		for (const boot &b : h.boots)
			starts.insert(b.start);
		if (starts.size() == h.boots.size()) {
			EXPECT_EQ(c.doubtful, static_cast<int64_t>(named.size())) << round;
		}
		EXPECT_EQ(c.boots, static_cast<int64_t>(h.boots.size())) << round;
	}
}

} // namespace
