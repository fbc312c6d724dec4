// container.h - how the library tells that the running system is a
// container, and when the container's init started.
//
// A container shares the host's kernel, so the kernel's boot time, its
// uptime and CLOCK_BOOTTIME are the host's, whatever the container's
// /proc/uptime says under lxcfs.  A container's boot is the life of its
// init: it started when PID 1 did, which /proc/1/stat tells in clock ticks
// from the host's boot (a time namespace shifts it as it shifts
// CLOCK_BOOTTIME and the kernel's boot time, so the sum holds there too).
//
// Internal to the library and its tests: header-only, so that the tests,
// which link the shared library alone, read the same rules.
#ifndef CORVANE_CONTAINER_H
#define CORVANE_CONTAINER_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace corvane
{

// What shows that the files below root ("" for the machine's own) are a
// running container's, as systemd tells it: "/run/systemd/container",
// "container= in /proc/1/environ" (readable by root alone), "/.dockerenv" or
// "/run/.containerenv", the first found; "" when none is.
inline const char *container_sign_below(const std::string &root)
{
	if (access((root + "/run/systemd/container").c_str(), F_OK) == 0)
		return "/run/systemd/container";
	if (std::FILE *f = std::fopen((root + "/proc/1/environ").c_str(), "rbe")) {
		// "container=" at the start of the environment or after a NUL.
		constexpr char word[] = "container=";
		std::size_t matched = 0;
		bool at_start = true;
		bool found = false;
		int c;
		while (!found && (c = std::fgetc(f)) != EOF) {
			if (at_start || matched > 0) {
				if (c == word[matched]) {
					found = ++matched == sizeof word - 1;
					at_start = false;
					continue;
				}
			}
			matched = 0;
			at_start = c == '\0';
		}
		std::fclose(f);
		if (found)
			return "container= in /proc/1/environ";
	}
	if (access((root + "/.dockerenv").c_str(), F_OK) == 0)
		return "/.dockerenv";
	if (access((root + "/run/.containerenv").c_str(), F_OK) == 0)
		return "/run/.containerenv";
	return "";
}

// The start of a process in clock ticks from the boot, the 22nd field of
// the text of /proc/PID/stat; -1 when the text does not hold it.  The
// second field, the command's name in parentheses, may hold blanks and
// parentheses itself: the fields after it are counted from its last ')'.
inline int64_t start_ticks_of_stat(const std::string &text)
{
	std::size_t close = text.rfind(')');
	if (close == std::string::npos)
		return -1;
	std::size_t at = close + 1;
	// Fields 3 to 21 come before it.
	for (int field = 3; field <= 22; field++) {
		if (at >= text.size() || text[at] != ' ')
			return -1;
		at++;
		std::size_t end = text.find_first_of(" \n", at);
		if (end == std::string::npos)
			end = text.size();
		if (field == 22) {
			int64_t ticks = 0;
			if (end == at || end - at > 18)
				return -1;
			for (std::size_t i = at; i < end; i++) {
				if (text[i] < '0' || text[i] > '9')
					return -1;
				ticks = ticks * 10 + (text[i] - '0');
			}
			return ticks;
		}
		at = end;
	}
	return -1;
}

// Seconds from the host's boot to the start of PID 1 as proc (the folder
// of /proc) shows it, with ticks_per_second; -1 when it cannot be read.
inline int64_t init_start_seconds(const std::string &proc, long ticks_per_second)
{
	std::string text;
	if (std::FILE *f = std::fopen((proc + "/1/stat").c_str(), "re")) {
		char buf[1024];
		std::size_t n = std::fread(buf, 1, sizeof buf, f);
		text.assign(buf, n);
		std::fclose(f);
	}
	int64_t ticks = start_ticks_of_stat(text);
	if (ticks < 0 || ticks_per_second <= 0)
		return -1;
	return ticks / ticks_per_second;
}

} // namespace corvane

#endif // CORVANE_CONTAINER_H
