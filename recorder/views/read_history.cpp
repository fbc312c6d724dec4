// read_history.cpp - the history of a store, read once for the views.
#include "recorder/views/read_history.h"

#include <cerrno>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "recorder/store/boot_ends.h"
#include "recorder/store/keep_store.h"
#include "recorder/store/running_boot.h"

// The store's records come from read_store and the running boot from look_at_running_boot, both
// held in the records library's globals (urec_list, u_current), which history_of then reads.
bool read_history(const store_names &store, const std::string &start, history *h, std::string *err)
{
	const char *path = store.named.c_str();
	if (!check_plain_store(store, err))
		return false;
	if (access(path, R_OK) != 0 && errno != ENOENT) {
		*err = "cannot read " + store.named + ": " + store_reason(errno);
		return false;
	}
	struct stat st;
	bool exists = stat(path, &st) == 0;
	recorded_boot recorded;
	if (!look_at_running_boot(store.files, &recorded, err) || !read_store(store, err))
		return false;
	record_this_boot(&recorded);
	u_current = recorded.update.record;
	boot_ends ends;
	if (!read_boot_ends(store.files.ends, &ends, err))
		return false;
	if (!exists || st.st_size == 0) {
		*err = store.named + " " + (exists ? "holds no record yet" : "does not exist yet") +
		       ": " + start + " (as root) starts it with the boots this machine remembers";
		return false;
	}
	int64_t stored = 0;
	for (const urec *rec = urec_list; rec; rec = rec->next)
		stored++;
	// The running boot's record is left out of the count when recorded.update.added is set: with
	// it alone in urec_list, 1 - 1 = 0 and the store is refused as holding no readable line.
	if (stored - (recorded.update.added ? 1 : 0) == 0) {
		*err = "no line of " + store.named +
		       " could be read as a record: is it a records store?";
		return false;
	}
	std::string id = recorded.update.has_mark ? recorded.update.mark.id : "";
	*h = history_of(urec_list, u_current, std::move(ends), id, recorded.now.suspended);
	return true;
}
