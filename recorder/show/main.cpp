// corvane-history - shows the boot history that corvane-record keeps: the
// status with its range, every boot as CSV or JSON Lines, the doubtful
// records, and a picture of the last 90 days.  It writes nothing but the
// picture a user asks for, takes no lock and needs no root where the store
// can be read.
//
// Every step below main gives false with its message; main alone ends the
// run, printing the message once after the program's name, with status 1.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "corvane_store.h"
#include "recorder/show/options.h"
#include "recorder/store/store_names.h"
#include "recorder/views/show.h"

#ifndef CORVANE_RECORD_VERSION
#error "CORVANE_RECORD_VERSION must give the version"
#endif

namespace
{

// The name that messages start with.
constexpr const char *program = "corvane-history";

// Ends the run with status, after the last of standard output is written: a
// write error there ends it with status 1 and a message instead.
[[noreturn]] void finish(int status)
{
	errno = 0;
	if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
		int error = errno != 0 ? errno : EIO;
		std::fprintf(stderr, "%s: write error on standard output: %s\n", program,
		             std::strerror(error));
		status = 1;
	}
	std::exit(status);
}

// Prints "corvane-history: MESSAGE" on standard error and ends with status 1.
[[noreturn]] void fail(const std::string &message)
{
	std::fprintf(stderr, "%s: %s\n", program, message.c_str());
	finish(1);
}

// The view that the options ask for, with its status.
bool show(const history_options &opts, int *status, std::string *err)
{
	store_names store(opts.store);
	view_run run{&store, "corvane-record --import", opts.range,
	             opts.since_text ? opts.since_text : "",
	             opts.until_text ? opts.until_text : ""};
	if (opts.store)
		run.start += " -f " + store.named;
	*status = 0;
	switch (opts.shown) {
	case view::status:
		return show_status(run, err);
	case view::export_csv:
	case view::export_json:
		return show_export(run, opts.shown == view::export_json, err);
	case view::check:
		return show_check(run, status, err);
	case view::picture:
		return show_picture(run, opts.picture, err);
	}
	return true;
}

} // namespace

int main(int argc, char **argv)
{
	history_options opts;
	std::string err;
	if (!read_history_options(argc, argv, &opts, &err))
		fail(err);
	if (opts.help) {
		print_history_help(stdout, records_path());
		finish(0);
	}
	if (opts.version) {
		std::printf("%s %s\n", program, CORVANE_RECORD_VERSION);
		finish(0);
	}
	int status = 0;
	try {
		if (!show(opts, &status, &err))
			fail(err);
	} catch (const std::bad_alloc &) {
		fail("out of memory");
	}
	finish(status);
}
