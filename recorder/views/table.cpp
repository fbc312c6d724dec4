// table.cpp - the boots of a range by system text.
#include "recorder/views/table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "corvane.h"
#include "recorder/store/store_range.h"

void end_counts::count(boot_end end)
{
	switch (end) {
	case boot_end::clean:
		clean++;
		break;
	case boot_end::unclean:
		unclean++;
		break;
	case boot_end::unknown:
		unknown++;
		break;
	case boot_end::running:
		running++;
		break;
	}
}

std::vector<system_line> system_table(const history_range &range)
{
	std::vector<system_line> lines;
	std::unordered_map<std::string_view, std::size_t> index;
	// The line of the boot before, by index (the lines grow): the downtime
	// after a boot is its line's.
	std::size_t before = SIZE_MAX;
	for (const cut_boot &c : range.boots) {
		std::string_view system = c.whole->system;
		auto [at, added] = index.emplace(system, lines.size());
		if (added) {
			lines.emplace_back();
			lines.back().system = system;
		}
		system_line &line = lines[at->second];
		line.boots++;
		line.ends.count(c.whole->ended);
		line.longest = std::max(line.longest, c.uptime());
		line.uptime = clamped_sum(line.uptime, c.fresh);
		system_line &down = before != SIZE_MAX ? lines[before] : line;
		down.downtime = clamped_sum(down.downtime, c.downtime);
		before = at->second;
	}
	if (before != SIZE_MAX)
		lines[before].downtime =
		    clamped_sum(lines[before].downtime, range.trailing_downtime);
	return lines;
}

int64_t average(int64_t total, int64_t count)
{
	return count > 0 ? total / count : 0;
}

void print_system_table(std::FILE *out, const std::vector<system_line> &lines)
{
	const char *heads[] = {"boots",        "clean",          "unclean",
	                       "unknown",      "longest uptime", "average uptime",
	                       "total uptime", "available",      "system"};
	constexpr std::size_t columns = std::size(heads);
	std::vector<std::vector<std::string>> cells;
	for (const system_line &l : lines) {
		std::string system;
		for (unsigned char c : l.system)
			system += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
		char percent[32];
		std::snprintf(percent, sizeof percent, "%.3f%%",
		              availability(l.uptime, l.downtime) * 100);
		// Each duration is copied before the next: time2uptime's text is
		// its own storage, which the next call reuses.
		std::string longest = time2uptime(l.longest);
		std::string mean = time2uptime(average(l.uptime, l.boots));
		std::string total = time2uptime(l.uptime);
		cells.push_back({std::to_string(l.boots), std::to_string(l.ends.clean),
		                 std::to_string(l.ends.unclean), std::to_string(l.ends.unknown),
		                 longest, mean, total, percent, system});
	}
	std::size_t width[columns];
	for (std::size_t i = 0; i < columns; i++) {
		width[i] = std::strlen(heads[i]);
		for (const auto &row : cells)
			width[i] = std::max(width[i], row[i].size());
	}
	// Numbers to the right, durations to the left, the text last, unpadded.
	auto print_row = [&](const std::vector<std::string> &row) {
		std::string line;
		for (std::size_t i = 0; i < columns; i++) {
			bool right = i < 4 || i == 7;
			std::string pad(width[i] - row[i].size(), ' ');
			if (i > 0)
				line += "  ";
			if (i + 1 == columns)
				line += row[i];
			else
				line += right ? pad + row[i] : row[i] + pad;
		}
		std::fprintf(out, "%s\n", line.c_str());
	};
	print_row(std::vector<std::string>(std::begin(heads), std::end(heads)));
	for (const auto &row : cells)
		print_row(row);
}
