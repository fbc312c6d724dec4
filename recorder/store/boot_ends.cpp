// boot_ends.cpp - how each boot ended: the ends file beside the store.
//
// The file is the store's name with ".ends" added, lines of one fact each
// about a boot: its boot time as the store holds it, a blank, and "clean"
// (its shutdown run happened) or "unclean" (the next boot started without
// one), "suspended SECONDS", "id BOOT_ID" or "source NAME".  The recorder
// rewrites it whole, under the writers' lock, as it does the store, and
// keeps every line it cannot read.
#include "recorder/store/boot_ends.h"
#include "libcorvane/files/held.h"
#include "recorder/store/plain_file.h"
#include "recorder/store/store_names.h"

#include <algorithm>
#include <string_view>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace
{

// The longest line read as a fact; a longer one is kept as it is.
constexpr std::size_t max_line = 128;

// Reads the decimal number of digits: 0 to INT64_MAX, no sign, no leading
// zero.
bool read_number(std::string_view digits, int64_t &value)
{
	if (digits.empty() || digits.size() > 19 || (digits[0] == '0' && digits.size() > 1))
		return false;
	// 18 digits cannot pass INT64_MAX; the 19th is checked.
	uint64_t number = 0;
	for (char c : digits) {
		if (c < '0' || c > '9')
			return false;
		number = number * 10 + static_cast<uint64_t>(c - '0');
	}
	if (number > static_cast<uint64_t>(INT64_MAX))
		return false;
	value = static_cast<int64_t>(number);
	return true;
}

// One line of the file as read: its boot time, its word and what follows
// the word's blank ("" when nothing does).
struct fact_line {
	int64_t boot_time;
	std::string_view word;
	std::string_view value;
};

// Splits "BOOT_TIME WORD" or "BOOT_TIME WORD VALUE", one blank between each
// two.
bool split_line(std::string_view line, fact_line &fact)
{
	if (line.size() > max_line)
		return false;
	std::size_t first = 0;
	while (first < line.size() && line[first] != ' ')
		first++;
	if (first == line.size() || !read_number(line.substr(0, first), fact.boot_time))
		return false;
	std::size_t second = first + 1;
	while (second < line.size() && line[second] != ' ')
		second++;
	if (second == line.size())
		second = std::string_view::npos;
	fact.word = line.substr(first + 1, second == std::string_view::npos ? std::string_view::npos
	                                                                    : second - first - 1);
	fact.value =
	    second == std::string_view::npos ? std::string_view() : line.substr(second + 1);
	return !fact.word.empty() && (second == std::string_view::npos || !fact.value.empty());
}

// Reads a line into ends: false, ends untouched, when it is none of the
// file's facts.
bool read_fact(std::string_view line, boot_ends &ends)
{
	fact_line fact;
	if (!split_line(line, fact))
		return false;
	bool bare = fact.value.empty();
	int64_t seconds;
	if (bare && fact.word == "clean") {
		ends.ends[fact.boot_time] = boot_end::clean;
	} else if (bare && fact.word == "unclean") {
		ends.ends[fact.boot_time] = boot_end::unclean;
	} else if (fact.word == "suspended" && read_number(fact.value, seconds)) {
		ends.suspended[fact.boot_time] = seconds;
	} else if (fact.word == "id" && !bare) {
		std::string id(fact.value);
		if (boot_id_of(id) != id)
			return false;
		ends.ids[fact.boot_time] = std::move(id);
	} else if (fact.word == "source") {
		boot_source source = source_named(std::string(fact.value));
		if (source == boot_source::unknown)
			return false;
		ends.sources[fact.boot_time] = source;
	} else {
		return false;
	}
	return true;
}

// Reads the eight decimal digits at p into value: false when one of them is
// none.  Eight at once, as a boot time in a file of 100,000 boots has ten:
// the bytes of one little-endian word taken apart and put together in
// three multiplications.
bool eight_digits(const char *p, uint64_t *value)
{
	uint64_t word;
	std::memcpy(&word, p, sizeof word);
	if (((word + 0x4646464646464646) | (word - 0x3030303030303030)) & 0x8080808080808080)
		return false;
	word -= 0x3030303030303030;
	word = word * 10 + (word >> 8);
	constexpr uint64_t mask = 0x000000ff000000ff;
	constexpr uint64_t mul1 = 100 + (1000000ULL << 32);
	constexpr uint64_t mul2 = 1 + (10000ULL << 32);
	word = (((word & mask) * mul1) + (((word >> 16) & mask) * mul2)) >> 32;
	*value = static_cast<uint32_t>(word);
	return true;
}

// Sets the entry of map at boot_time to value: true when that changed it.
template <typename Value> bool set_entry(time_map<Value> &map, int64_t boot_time, Value value)
{
	auto [it, added] = map.emplace(boot_time, value);
	if (!added && it->second == value)
		return false;
	it->second = value;
	return true;
}

// Moves the entry of map at from, if any, to to: true when there was one.
template <typename Value> bool move_entry(time_map<Value> &map, int64_t from, int64_t to)
{
	auto it = map.find(from);
	if (it == map.end())
		return false;
	Value value = it->second;
	map.erase(it);
	map[to] = value;
	return true;
}

} // namespace

bool read_boot_ends(const std::string &path, boot_ends *ends, std::string *err)
{
	*ends = boot_ends{};
	struct stat st;
	corvane::held<int> fd(open_plain_file(path.c_str(), st));
	int error = fd ? 0 : errno;
	std::string text;
	if (fd)
		text.reserve(static_cast<std::size_t>(st.st_size));
	char buf[65536];
	while (error == 0) {
		ssize_t n = read(fd.get(), buf, sizeof buf);
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0)
			error = errno;
		if (n <= 0)
			break;
		text.append(buf, static_cast<std::size_t>(n));
	}
	if (error == ENOENT)
		return true;
	if (error != 0) {
		*err = "cannot read " + path + ": " + store_read_reason(error);
		return false;
	}
	parse_boot_ends(text, *ends);
	return true;
}

void parse_boot_ends(const std::string &text, boot_ends &ends)
{
	ends = boot_ends{};
	// A recorder's file holds a line of about 16 bytes for each end.
	ends.ends.reserve(text.size() / 16);
	const char *p = text.data();
	const char *end = p + text.size();
	while (p < end) {
		// The common line first, "BOOT_TIME clean" or "BOOT_TIME unclean"
		// of a recorder's file, read in one pass; any other line as
		// read_fact reads it.
		const char *line = p;
		uint64_t time = 0;
		const char *digit = p;
		if (end - p >= 8 && eight_digits(p, &time))
			p += 8;
		// The text ends in a NUL, which is no digit.
		for (unsigned d; (d = static_cast<unsigned>(*p - '0')) <= 9; p++)
			time = time * 10 + d;
		std::size_t digits = static_cast<std::size_t>(p - digit);
		if (digits > 0 && digits < 19 && (digits == 1 || *digit != '0') && p < end &&
		    *p == ' ') {
			const char *word = p + 1;
			bool unclean = end - word >= 7 && word[0] == 'u' && word[1] == 'n' &&
			               std::memcmp(word + 2, "clean", 5) == 0;
			bool clean = !unclean && end - word >= 5 && word[0] == 'c' &&
			             word[1] == 'l' && word[2] == 'e' && word[3] == 'a' &&
			             word[4] == 'n';
			const char *after = word + (unclean ? 7 : clean ? 5 : 0);
			if ((clean || unclean) && (after == end || *after == '\n')) {
				ends.ends[static_cast<int64_t>(time)] =
				    unclean ? boot_end::unclean : boot_end::clean;
				p = after + 1;
				continue;
			}
		}
		const void *found = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
		const char *line_end = found ? static_cast<const char *>(found) : end;
		std::string_view text_line(line, static_cast<std::size_t>(line_end - line));
		p = line_end + 1;
		if (!read_fact(text_line, ends))
			ends.kept.emplace_back(text_line);
	}
}

std::string boot_ends_text(const boot_ends &ends)
{
	std::string text;
	for (const std::string &line : ends.kept)
		text += line + "\n";
	// Every boot time that a fact is noted under, oldest first.
	std::vector<int64_t> times;
	for (const auto &entry : ends.ids)
		times.push_back(entry.first);
	for (const auto &entry : ends.sources)
		times.push_back(entry.first);
	for (const auto &entry : ends.suspended)
		times.push_back(entry.first);
	for (const auto &entry : ends.ends)
		times.push_back(entry.first);
	std::sort(times.begin(), times.end());
	times.erase(std::unique(times.begin(), times.end()), times.end());
	for (int64_t boot_time : times) {
		std::string at = std::to_string(boot_time);
		if (auto id = ends.ids.find(boot_time); id != ends.ids.end())
			text += at + " id " + id->second + "\n";
		if (auto source = ends.sources.find(boot_time);
		    source != ends.sources.end() && source->second != boot_source::unknown)
			text += at + " source " + source_name(source->second) + "\n";
		if (auto asleep = ends.suspended.find(boot_time); asleep != ends.suspended.end())
			text += at + " suspended " + std::to_string(asleep->second) + "\n";
		if (auto how = ends.ends.find(boot_time);
		    how != ends.ends.end() &&
		    (how->second == boot_end::clean || how->second == boot_end::unclean))
			text += at + (how->second == boot_end::clean ? " clean\n" : " unclean\n");
	}
	return text;
}

bool note_suspended(boot_ends &ends, const recorded_boot &recorded, bool shutdown)
{
	bool changed = false;
	const boot_update &update = recorded.update;
	auto set = [&](int64_t boot_time, int64_t seconds) {
		if (seconds >= 0)
			changed = set_entry(ends.suspended, boot_time, seconds) || changed;
	};
	if (update.new_boot)
		set(update.ended_boot, recorded.old_figures.suspended);
	if (shutdown)
		set(update.record->boot_time, recorded.now.suspended);
	return changed;
}

int64_t suspended_of(const boot_ends &ends, int64_t boot_time)
{
	auto it = ends.suspended.find(boot_time);
	return it == ends.suspended.end() ? -1 : it->second;
}

boot_end how_ended(const boot_ends &ends, int64_t boot_time)
{
	auto it = ends.ends.find(boot_time);
	return it == ends.ends.end() ? boot_end::unknown : it->second;
}

bool note_ends(boot_ends &ends, const boot_update &update, bool shutdown)
{
	bool changed = false;
	if (update.moved) {
		int64_t from = update.moved_from;
		int64_t to = update.record->boot_time;
		changed = move_entry(ends.ends, from, to) || changed;
		changed = move_entry(ends.suspended, from, to) || changed;
		changed = move_entry(ends.ids, from, to) || changed;
		changed = move_entry(ends.sources, from, to) || changed;
	}
	if (update.new_boot)
		changed = note_boot(ends, update.ended_boot, boot_end::unclean, update.ended_id,
		                    boot_source::recorder, -1) ||
		          changed;
	if (update.has_mark)
		changed = note_boot(ends, update.record->boot_time, boot_end::unknown,
		                    update.mark.id, boot_source::recorder, -1) ||
		          changed;
	if (shutdown)
		changed = set_entry(ends.ends, static_cast<int64_t>(update.record->boot_time),
		                    boot_end::clean) ||
		          changed;
	return changed;
}

std::string boot_id_at(const boot_ends &ends, int64_t boot_time)
{
	auto it = ends.ids.find(boot_time);
	return it == ends.ids.end() ? "" : it->second;
}

const char *id_at(const boot_ends &ends, int64_t boot_time)
{
	auto it = ends.ids.find(boot_time);
	return it == ends.ids.end() ? "" : it->second.c_str();
}

boot_source source_at(const boot_ends &ends, int64_t boot_time)
{
	auto it = ends.sources.find(boot_time);
	return it == ends.sources.end() ? boot_source::unknown : it->second;
}

bool note_boot(boot_ends &ends, int64_t boot_time, boot_end end, const std::string &id,
               boot_source source, int64_t suspended)
{
	bool changed = false;
	if (end == boot_end::clean || end == boot_end::unclean)
		changed = ends.ends.emplace(boot_time, end).second || changed;
	std::string known_id = boot_id_of(id);
	if (!known_id.empty())
		changed = ends.ids.emplace(boot_time, known_id).second || changed;
	if (source != boot_source::unknown)
		changed = ends.sources.emplace(boot_time, source).second || changed;
	if (suspended >= 0)
		changed = ends.suspended.emplace(boot_time, suspended).second || changed;
	return changed;
}

std::string boot_id_of(const std::string &text)
{
	if (text.empty() || text.size() >= 64)
		return "";
	std::string hex;
	for (char c : text) {
		bool digit = c >= '0' && c <= '9';
		bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
		if (!digit && !letter && c != '-')
			return "";
		if (c == '-')
			continue;
		bool is_hex = digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
		hex += is_hex ? static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c) : 'x';
	}
	// The kernel's id (8-4-4-4-12 hexadecimal digits) or the journal's (32
	// digits without dashes): one form.
	bool uuid = hex.size() == 32 && hex.find('x') == std::string::npos &&
	            (text.size() == 32 || (text.size() == 36 && text[8] == '-' && text[13] == '-' &&
	                                   text[18] == '-' && text[23] == '-'));
	if (!uuid)
		return text;
	return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
	       hex.substr(16, 4) + "-" + hex.substr(20);
}
