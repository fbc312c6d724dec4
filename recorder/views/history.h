// history.h - the history of the machine's boots, built once per run from
// the store and the files beside it, and read by every view: the status
// with its range, windows and table, the export, the check, the picture and
// the metrics.
#ifndef CORVANE_RECORD_HISTORY_H
#define CORVANE_RECORD_HISTORY_H

#include <cstdint>
#include <string>
#include <vector>

#include "corvane.h"
#include "recorder/store/boot_ends.h"

// One boot of the history.
struct boot {
	int64_t start;      // the boot time its record is stored under
	int64_t end;        // start + uptime (for the running boot: now)
	int64_t downtime;   // from the latest end of the boots before it to its
	                    // start; 0 when one of them was still up, and for
	                    // the first boot (the time before it is not known)
	int64_t reach;      // the latest end of it and the boots before it
	boot_end ended;     // how it ended; boot_end::running for the running boot
	int64_t suspended;  // seconds of its uptime spent suspended, -1: unknown
	boot_source source; // where its record came from
	const char *id;     // its boot id, "" when unknown (in the history's facts)
	const char *system; // its system text (the records library's storage)
	const urec *rec;    // its record in the library's list

	int64_t uptime() const
	{
		return end - start;
	}
};

// The history: every boot on record, oldest first, the running boot last
// (also while a clock step the recorder has not seen dates it before
// others), and what is known of each.
struct history {
	std::vector<boot> boots;
	bool running = false; // the last boot is the running one
	bool in_order = true; // every boot starts no earlier than the one before (the
	                      // running boot may not while its clock is behind)
	int64_t now = 0;      // the end of the running boot (else of the latest boot)
	boot_ends facts;      // the ends file, which the boots' ids point into
	std::string running_id;

	// The running boot, or null.
	const boot *running_boot() const
	{
		return running ? &boots.back() : nullptr;
	}
};

// The history of the records of list (any order; each boot's uptime below 0
// taken as 0, each sum saturated), current the running boot's record (null
// for none) whose boot id is running_id ("" when unknown) and time
// suspended running_suspended (-1: unknown), and facts what the ends file
// notes of the others.  The records stay the library's: the history points
// at their texts.  Throws std::bad_alloc when memory is short.
history history_of(const urec *list, const urec *current, boot_ends facts,
                   const std::string &running_id = "", int64_t running_suspended = -1);

#endif // CORVANE_RECORD_HISTORY_H
