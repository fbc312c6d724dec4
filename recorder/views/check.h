// check.h - the boots of the history that cannot be true as they stand.
#ifndef CORVANE_RECORD_CHECK_H
#define CORVANE_RECORD_CHECK_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "recorder/views/history.h"

// 2000-01-01 00:00:00 UTC: a boot dated before it started before its clock
// was set.
constexpr int64_t clock_set_time = 946684800;

// What is wrong with one boot: one line of the check.
struct finding {
	int64_t boot_time;
	std::string what;
};

// The doubtful boots of the history, in its order, each with every line that
// tells what is wrong with it: a boot that starts before the boot before it
// ended (they overlap), or the very second it ended (no downtime at all), a
// boot dated before 2000, and a boot that lasts longer than the time from
// the end of the boot before it to the start of the one after it (when the
// one after starts after that end: else those two overlap, and so does it).
struct check_result {
	std::vector<finding> lines;
	int64_t doubtful = 0; // the boots that a line names, each once
	int64_t boots = 0;    // the boots checked
};

check_result check_history(const history &h);

// "N doubtful records of M" or "nothing doubtful in M records".
std::string check_headline(const check_result &r);

// The lines (boot times as local dates), each after indent, then, when sign
// is not "", the note that the run is inside a container, whose boots are
// its init's lives.
void print_check(std::FILE *out, const check_result &r, const std::string &sign,
                 const char *indent);

#endif // CORVANE_RECORD_CHECK_H
