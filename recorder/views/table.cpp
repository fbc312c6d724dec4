// table.cpp - the boots of a range by system text.
#include "recorder/views/table.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "corvane.h"
#include "recorder/store/store_range.h"

std::vector<system_line> system_table(const history_range &range)
{
	std::vector<system_line> lines;
	std::unordered_map<std::string_view, std::size_t> index;
	// The line of the boot before, by index (the lines grow): the downtime
	// after a boot is its line's.
	std::size_t before = SIZE_MAX;
	const char *previous = ""; // its text
	for (const cut_boot &c : range.boots) {
		// A system runs boot after boot: the line of the boot before, as a
		// rule, with no look-up.
		std::size_t at;
		if (before != SIZE_MAX && std::strcmp(previous, c.whole->system) == 0) {
			at = before;
		} else {
			std::string_view system = c.whole->system;
			auto [found, added] = index.emplace(system, lines.size());
			if (added) {
				lines.emplace_back();
				lines.back().system = system;
			}
			at = found->second;
		}
		system_line &line = lines[at];
		line.boots++;
		line.ends.count(c.whole->ended);
		line.longest = std::max(line.longest, c.uptime());
		line.uptime = clamped_sum(line.uptime, c.fresh);
		system_line &down = before != SIZE_MAX ? lines[before] : line;
		down.downtime = clamped_sum(down.downtime, c.downtime);
		before = at;
		previous = c.whole->system;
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

namespace
{

constexpr const char *heads[] = {"boots",        "clean",          "unclean",
                                 "unknown",      "longest uptime", "average uptime",
                                 "total uptime", "available",      "system"};
constexpr std::size_t columns = std::size(heads);

// The cells of one line but its system text, each a short text of its own.
struct cells {
	char cell[columns - 1][32];
	int width[columns - 1];
};

// Puts a number's digits in cell: their count.
int put_number(char *cell, int64_t value)
{
	auto result = std::to_chars(cell, cell + 31, value);
	*result.ptr = '\0';
	return static_cast<int>(result.ptr - cell);
}

int put_text(char *cell, const char *text)
{
	std::size_t len = std::min<std::size_t>(std::strlen(text), 31);
	std::memcpy(cell, text, len);
	cell[len] = '\0';
	return static_cast<int>(len);
}

cells cells_of(const system_line &l)
{
	cells c;
	c.width[0] = put_number(c.cell[0], l.boots);
	c.width[1] = put_number(c.cell[1], l.ends.clean);
	c.width[2] = put_number(c.cell[2], l.ends.unclean);
	c.width[3] = put_number(c.cell[3], l.ends.unknown);
	// Each duration is copied before the next: time2uptime's text is its
	// own storage, which the next call reuses.
	c.width[4] = put_text(c.cell[4], time2uptime(l.longest));
	c.width[5] = put_text(c.cell[5], time2uptime(average(l.uptime, l.boots)));
	c.width[6] = put_text(c.cell[6], time2uptime(l.uptime));
	// As %.3f prints it: the value rounded to three decimals.
	auto result =
	    std::to_chars(c.cell[7], c.cell[7] + 30, availability(l.uptime, l.downtime) * 100,
	                  std::chars_format::fixed, 3);
	*result.ptr++ = '%';
	*result.ptr = '\0';
	c.width[7] = static_cast<int>(result.ptr - c.cell[7]);
	return c;
}

} // namespace

void print_system_table(std::FILE *out, const std::vector<system_line> &lines)
{
	std::vector<cells> rows;
	rows.reserve(lines.size());
	int width[columns - 1];
	for (std::size_t i = 0; i + 1 < columns; i++)
		width[i] = static_cast<int>(std::strlen(heads[i]));
	for (const system_line &l : lines) {
		rows.push_back(cells_of(l));
		for (std::size_t i = 0; i + 1 < columns; i++)
			width[i] = std::max(width[i], rows.back().width[i]);
	}
	// Numbers to the right, durations to the left, the text last, unpadded;
	// a control byte of the text as '?'.  A line is made whole, then
	// written.
	std::string line;
	auto print_row = [&](const char *const *cell, std::string_view system) {
		line.clear();
		for (std::size_t i = 0; i + 1 < columns; i++) {
			std::size_t len = std::strlen(cell[i]);
			std::size_t pad = static_cast<std::size_t>(width[i]) - len;
			bool right = i < 4 || i == 7;
			if (right)
				line.append(pad, ' ');
			line.append(cell[i], len);
			if (!right)
				line.append(pad, ' ');
			line += "  ";
		}
		for (unsigned char c : system)
			line += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
		line += '\n';
		std::fwrite(line.data(), 1, line.size(), out);
	};
	print_row(heads, heads[columns - 1]);
	for (std::size_t r = 0; r < rows.size(); r++) {
		const char *cell[columns - 1];
		for (std::size_t i = 0; i + 1 < columns; i++)
			cell[i] = rows[r].cell[i];
		print_row(cell, lines[r].system);
	}
}
