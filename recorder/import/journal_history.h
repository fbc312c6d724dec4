// journal_history.h - the boots that the systemd journal remembers.
#ifndef CORVANE_RECORD_JOURNAL_HISTORY_H
#define CORVANE_RECORD_JOURNAL_HISTORY_H

#include <cstdint>
#include <string>
#include <vector>

#include "recorder/import/history_status.h"
#include "recorder/import/past_boot.h"

// What the journal holds of one boot: the wall clock and the time since the
// boot (CLOCK_MONOTONIC, which stops while the machine is suspended) of its
// first and last entries, in microseconds, whether its shutdown messages
// are among its entries, the kernel's version message, whether it was a
// container's boot, and the time it spent suspended.
struct journal_boot {
	std::string id;
	int64_t first_realtime;
	int64_t first_monotonic;
	int64_t last_realtime;
	int64_t last_monotonic;
	bool reached_shutdown = false;    // PID 1's "Reached target shutdown.target"
	bool logind_shutdown = false;     // logind's "System is rebooting." (or powering down)
	std::string version_message = {}; // the first "Linux version ..." of the kernel, or ""
	bool container = false;           // a container's boot (see read_journal_history)
	int64_t suspended = -1;           // microseconds suspended, -1: no sleep seen
};

// The boots of the journal's boots, in order of their start, as
// read_journal_history tells below; running is the running boot's id ("" for
// none).
std::vector<past_boot> boots_of_journal(const std::vector<journal_boot> &boots,
                                        const std::string &running);

// Reads the boots of the journal at path, a folder of journal files (and of
// its subfolders, one for each machine) or a single journal file, or of the
// local machine's journal when path is null, into boots in order of their
// start.  Each boot is known by its boot id and was up until its last
// entry.  It started at the wall clock of its last entry less that entry's
// time since the boot and less the time it spent suspended: the clock of
// its last entries is the one that any time sync set, while its first
// entries may have been written before a battery clock years off was
// stepped.  The time
// suspended is what each sleep of the boot moved the wall clock away from
// the time since the boot, between systemd-sleep's "Entering sleep state"
// and "System returned from sleep state." (message ids
// 6bbd95ee977941e497c48be27c254128 and 8811e6df2a8e40f58a94cea26f8ebf14).
// A container's boot has the host's time since the host's boot: it started
// at its first entry's wall clock.  A boot is a container's when the kernel
// wrote none of its entries (a container cannot read the kernel's log) and
// either the import runs inside a container (in_container: its own journal)
// or PID 1 logged "Detected virtualization NAME." with the name of a
// container, such as systemd-nspawn, lxc or docker (a message that a
// container's journal keeps only where it was up before PID 1 spoke).
// Its release is the word after "Linux version " in the kernel's first
// such message, cut as cut_release tells (history_values.h), else "".  Its
// end is clean when PID 1's "Reached target shutdown.target" (message id
// 39f53479d3a045ac8e11786248231fbf with UNIT=shutdown.target and _PID=1) or
// logind's "System is rebooting." (message id
// 98268866d1d54a499c4e98921d93bc40) is among its entries; else unclean when
// a later boot follows it in the journal, else (the running boot, or the
// newest boot of another machine's journal, which may still be up) unknown.
// A journal that cannot be read gives unreadable, with the message that
// names path (or "the journal") in err.
history_status read_journal_history(const char *path, std::vector<past_boot> &boots,
                                    std::string *err, bool in_container = false);

#endif // CORVANE_RECORD_JOURNAL_HISTORY_H
