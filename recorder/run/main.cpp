// corvane-record - keeps the records store: adds the running boot's record or
// raises its uptime, with --import also the past boots that the journal and
// the login records remember, and writes the store back whole; with
// --metrics and --svg it also writes the history as metrics for Prometheus
// and as a picture.  --status, --export and --check show the history as
// corvane-history does, writing nothing.
//
// The store is read, changed and saved under the writers' lock, so that two
// recorders at once take turns; the library writes the new store beside the
// old one and renames it over it, and keeps every line it cannot read.
//
// Every step below main gives false with its message, which names the file
// and the reason, when it cannot do its part; main alone ends the run,
// printing the message once, after the program's name, with status 1.  The
// store's names and its lock are let go of on the way back to main.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "corvane_store.h"
#include "libcorvane/files/held.h"
#include "recorder/import/history_sources.h"
#include "recorder/run/options.h"
#include "recorder/store/boot_ends.h"
#include "recorder/store/keep_store.h"
#include "recorder/store/running_boot.h"
#include "recorder/store/running_root.h"
#include "recorder/store/store_names.h"
#include "recorder/views/history.h"
#include "recorder/views/metrics.h"
#include "recorder/views/picture.h"
#include "recorder/views/show.h"

#ifndef CORVANE_RECORD_VERSION
#error "CORVANE_RECORD_VERSION must give the version"
#endif

namespace
{

// The name that messages start with.
constexpr const char *program = "corvane-record";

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

// Prints "corvane-record: MESSAGE" on standard error and ends with status 1.
[[noreturn]] void fail(const std::string &message)
{
	std::fprintf(stderr, "%s: %s\n", program, message.c_str());
	finish(1);
}

// Ends the run with the message of a step that did not work out.
void check(bool done, const std::string &err)
{
	if (!done)
		fail(err);
}

// The name of the running system: its system text up to the first blank.
std::string system_name()
{
	std::string text = read_sysinfo();
	return text.substr(0, text.find(' '));
}

// Says once, on standard error, that the uptime fell under one boot id.
void tell_uptime_fell(const boot_update &update, const boot_ends &ends)
{
	if (!update.uptime_fell)
		return;
	std::fprintf(stderr,
	             "%s: the uptime fell from %" PRId64 " to %" PRId64
	             " seconds under one boot id (%s): recorded as a new boot, the "
	             "boot before it as ended %s\n",
	             program, update.fell_from, update.record->uptime, update.mark.id,
	             how_ended(ends, update.ended_boot) == boot_end::clean
	                 ? "cleanly (its shutdown run was seen)"
	                 : "uncleanly");
}

// The run in a root that is not the running system's (a chroot of an image
// being built, whose running boot is the build machine's): no running boot
// is recorded and no boot mark written, so that no machine made from the
// root starts with a boot that never ran on it.  An import still adds the
// boots of the root's own history sources.  The note goes to standard
// error; the status is 0.
bool record_without_running_boot(const options &opts, const store_names &store,
                                 std::vector<history_read> &history, root_state root,
                                 std::string *err)
{
	std::fprintf(stderr, "%s: %s: no running boot recorded%s\n", program,
	             not_running_root_reason(root),
	             opts.metrics || opts.svg ? ", no metrics and no picture written" : "");
	if (history.empty())
		return true;
	// No boot to import: the root's files stay as they are, not even a
	// lock file made.
	bool any = false;
	for (const history_read &read : history)
		any = any || !read.boots.empty();
	if (!any) {
		std::fprintf(opts.dry_run ? stderr : stdout, "%s\n",
		             history_summary(history).c_str());
		return true;
	}
	if (!check_plain_store(store, err))
		return false;
	corvane::held<corvane::store_lock> lock;
	if (!opts.dry_run && !lock_store(store, opts.wait, &lock, err))
		return false;
	boot_ends ends;
	if (!read_store(store, err) || !read_boot_ends(store.files.ends, &ends, err))
		return false;
	bool ends_changed = false;
	import_histories(history, system_name().c_str(), &ends, &ends_changed, "");
	bool imported = false;
	for (const history_read &read : history)
		imported = imported || read.counts.imported > 0;
	if (opts.dry_run) {
		if (!print_store(store, err))
			return false;
	} else if ((imported || ends_changed) &&
	           !save_ends_and_store(store, ends, ends_changed, err)) {
		return false;
	}
	lock.let_go();
	std::fprintf(opts.dry_run ? stderr : stdout, "%s\n", history_summary(history).c_str());
	return true;
}

// The run that keeps the store: the running boot recorded, with --import
// the boots the system remembers, and the store saved with the files beside
// it.
bool record(const options &opts, const store_names &store, std::string *err)
{
	if (opts.metrics && !check_output_folder(opts.metrics, err))
		return false;
	if (opts.svg && !check_output_folder(opts.svg, err))
		return false;
	// The history is read first: a source that cannot be read ends the run
	// before the store is touched.
	std::vector<history_read> history;
	if (!read_histories(opts.history, &history, err))
		return false;
	if (root_state root = running_root(); root != root_state::running)
		return record_without_running_boot(opts, store, history, root, err);
	if (!check_plain_store(store, err))
		return false;
	corvane::held<corvane::store_lock> lock;
	if (!opts.dry_run && !lock_store(store, opts.wait, &lock, err))
		return false;

	// A run of a boot that the store holds, up to date but for the uptime,
	// saves the boot mark alone, and reads the store only for the metrics.
	recorded_boot recorded;
	if (!look_at_running_boot(store.files, &recorded, err))
		return false;
	struct stat st;
	bool due = opts.dry_run || store_is_due(recorded, opts.shutdown, !history.empty()) ||
	           stat(store.files.store, &st) != 0 || st.st_size == 0;
	if (!due && !opts.metrics)
		return save_mark_only(store, recorded, err);
	if (!read_store(store, err) ||
	    (due && !opts.dry_run && !save_ended_boot(store, recorded, err)))
		return false;
	record_this_boot(&recorded);
	u_current = recorded.update.record;
	const boot_update &update = recorded.update;
	boot_ends ends;
	if (!read_boot_ends(store.files.ends, &ends, err))
		return false;
	bool ends_changed = note_ends(ends, update, opts.shutdown);
	ends_changed = note_suspended(ends, recorded, opts.shutdown) || ends_changed;
	tell_uptime_fell(update, ends);
	import_histories(history, system_name().c_str(), &ends, &ends_changed,
	                 update.has_mark ? update.mark.id : "");

	if (opts.dry_run) {
		if (!print_store(store, err))
			return false;
	} else {
		if (due ? !save_store(store, recorded, ends, ends_changed, err)
		        : !save_mark_only(store, recorded, err))
			return false;
		lock.let_go();
		if (opts.metrics || opts.svg) {
			::history h = history_of(urec_list, u_current, ends,
			                         update.has_mark ? update.mark.id : "",
			                         recorded.now.suspended);
			if (opts.metrics && !write_metrics(opts.metrics, h, err))
				return false;
			if (opts.svg && !write_history_svg(opts.svg, h, err))
				return false;
		}
	}
	if (!history.empty())
		std::fprintf(opts.dry_run ? stderr : stdout, "%s\n",
		             history_summary(history).c_str());
	return true;
}

// The run that the options ask for, with its status.
bool run(const options &opts, int *status, std::string *err)
{
	// Messages name the store as given; the run reads, locks and writes
	// its real file, so that every path to one store takes one lock.
	store_names store(opts.store);
	*status = 0;
	view_run view{&store, std::string(program) + " --import", opts.range,
	              opts.since_text ? opts.since_text : "",
	              opts.until_text ? opts.until_text : ""};
	if (opts.store)
		view.start += " -f " + store.named;
	if (opts.status)
		return show_status(view, err);
	if (opts.export_as != export_format::none)
		return show_export(view, opts.export_as == export_format::json, err);
	if (opts.check)
		return show_check(view, status, err);
	return record(opts, store, err);
}

} // namespace

int main(int argc, char **argv)
{
	options opts;
	std::string err;
	check(read_options(argc, argv, &opts, &err), err);
	if (opts.help) {
		print_help(stdout, records_path());
		finish(0);
	}
	if (opts.version) {
		std::printf("%s %s\n", program, CORVANE_RECORD_VERSION);
		finish(0);
	}
	int status = 0;
	try {
		check(run(opts, &status, &err), err);
	} catch (const std::bad_alloc &) {
		fail("out of memory");
	}
	finish(status);
}
