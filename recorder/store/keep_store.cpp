// keep_store.cpp - the store's part of a run.
#include "recorder/store/keep_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

#include "corvane_store.h"
#include "recorder/store/plain_file.h"

namespace
{

// A message that names the file and the reason.
bool failed(const std::string &what, const std::string &file, const std::string &reason,
            std::string *err)
{
	*err = what + " " + file + ": " + reason;
	// Always false, so a caller can return the result directly once err holds the message.
	return false;
}

} // namespace

// A store that stat cannot find passes. Only an existing file that plain_file_error rejects fails.
bool check_plain_store(const store_names &store, std::string *err)
{
	struct stat st;
	if (stat(store.named.c_str(), &st) == 0 && plain_file_error(st) != 0)
		return failed("cannot read", store.named, store_read_reason(plain_file_error(st)),
		              err);
	return true;
}

bool lock_store(const store_names &store, unsigned int wait,
                corvane::held<corvane::store_lock> *lock, std::string *err)
{
	*lock = corvane::held<corvane::store_lock>(
	    corvane::store_lock{lock_records_in(&store.files, static_cast<long>(wait))});
	if (*lock)
		return true;
	// Only EWOULDBLOCK means the lock is held by someone else. Any other errno is reported as a
	// failure to lock.
	if (errno != EWOULDBLOCK)
		return failed("cannot lock", store.files.lock, store_reason(errno), err);
	long holder = records_lock_holder_in(&store.files);
	// A holder of zero or less, one that cannot be named, is reported as "another process". With a
	// wait of 1 the message reads "waited 1 second".
	std::string by = holder > 0 ? "process " + std::to_string(holder) : "another process";
	return failed("cannot lock", store.files.lock,
	              "held by " + by + " (waited " + std::to_string(wait) + " second" +
	                  (wait == 1 ? "" : "s") + ")",
	              err);
}

bool read_store(const store_names &store, std::string *err)
{
	if (read_records_in(&store.files, static_cast<time_t>(-1)) == 0) // every stored boot
		return true;
	// Running out of memory is thrown as std::bad_alloc rather than turned into a message.
	if (errno == ENOMEM)
		throw std::bad_alloc();
	return failed("cannot read", store.named, store_read_reason(errno), err);
}

bool print_store(const store_names &store, std::string *err)
{
	// Output still buffered in stdout is flushed first, so it comes out before the records written
	// straight to the descriptor.
	std::fflush(stdout);
	if (write_records_in(&store.files, STDOUT_FILENO) == 0)
		return true;
	return failed("cannot write the new", store.named + " to standard output",
	              std::strerror(errno), err);
}

bool store_is_due(const recorded_boot &recorded, bool shutdown, bool importing)
{
	const running_boot &now = recorded.now;
	const boot_mark_figures &told = recorded.old_figures;
	// The mark holds the running boot only when it was read with an uptime, marks_running_boot
	// accepts it, the boot times agree, and its stored uptime is known and not ahead of the
	// present uptime.
	bool holds_it = recorded.marked && told.uptime >= 0 &&
	                marks_running_boot(now, &recorded.old_mark, told.uptime) &&
	                recorded.old_mark.boot_time == now.boot_time && told.stored >= 0 &&
	                now.uptime >= told.stored;
	// A save is due at shutdown, on import, when the mark does not hold the running boot, or once
	// uptime has run store_lag past the last stored uptime.
	return shutdown || importing || !holds_it || now.uptime - told.stored >= store_lag;
}

bool save_mark_only(const store_names &store, const recorded_boot &recorded, std::string *err)
{
	// The old mark and its stored uptime are kept, and only uptime and suspended time move on. The
	// next run therefore still measures store_lag from the last real save.
	boot_mark_figures figures = recorded.old_figures;
	figures.uptime = recorded.now.uptime;
	figures.suspended = recorded.now.suspended;
	if (save_boot_mark_in(&store.files, &recorded.old_mark, &figures) != 0)
		return failed("cannot save", store.named_mark, store_reason(errno), err);
	return true;
}

bool save_ended_boot(const store_names &store, const recorded_boot &recorded, std::string *err)
{
	const boot_mark_figures &told = recorded.old_figures;
	// A mark without a stored uptime is an older recorder's, which wrote the
	// store on every run, or that of a first run stopped before its store.
	if (!marked_boot_ended(recorded) || told.uptime < 0 ||
	    (told.stored >= 0 && told.uptime <= told.stored))
		return true;
	if (save_records_in(&store.files) != 0)
		return failed("cannot save", store.named, store_reason(errno), err);
	return true;
}

namespace
{

// The whole text is rewritten through replace_file, and only when a note changed.
bool save_ends(const store_names &store, const boot_ends &ends, bool ends_changed, std::string *err)
{
	if (!ends_changed)
		return true;
	std::string text = boot_ends_text(ends);
	if (replace_file(store.files.ends, text.data(), text.size()) != 0)
		return failed("cannot save", store.named_ends, store_reason(errno), err);
	return true;
}

} // namespace

bool save_ends_and_store(const store_names &store, const boot_ends &ends, bool ends_changed,
                         std::string *err)
{
	// The ends are written before the records, so a failure there leaves the records unsaved.
	if (!save_ends(store, ends, ends_changed, err))
		return false;
	if (save_records_in(&store.files) != 0)
		return failed("cannot save", store.named, store_reason(errno), err);
	return true;
}

bool save_store(const store_names &store, const recorded_boot &recorded, const boot_ends &ends,
                bool ends_changed, std::string *err)
{
	if (!save_ends(store, ends, ends_changed, err))
		return false;
	const boot_update &update = recorded.update;
	// stored starts at -1, so a mark saved before the records claims no stored uptime the store
	// has not reached yet.
	boot_mark_figures figures = {update.mark_uptime, -1, recorded.now.suspended};
	// The mark names another boot than before only on a new boot (a
	// marked boot id that is not the running boot's is one) or a first mark.
	bool new_mark = update.has_mark && (!recorded.marked || update.new_boot);
	// A mark naming a new boot is saved before the records. If their save then fails, the next run
	// finds a mark with no stored uptime and treats a save as due.
	if (new_mark && save_boot_mark_in(&store.files, &update.mark, &figures) != 0)
		return failed("cannot save", store.named_mark, store_reason(errno), err);
	if (save_records_in(&store.files) != 0)
		return failed("cannot save", store.named, store_reason(errno), err);
	// Only after the records are saved does the mark get their uptime as its stored one. It is
	// written again whenever there is a mark, new or not.
	figures.stored = update.record->uptime;
	if (update.has_mark && save_boot_mark_in(&store.files, &update.mark, &figures) != 0)
		return failed("cannot save", store.named_mark, store_reason(errno), err);
	return true;
}
