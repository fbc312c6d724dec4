// boot_ends.h - how each boot ended: the ends file beside the store.
#ifndef CORVANE_RECORD_BOOT_ENDS_H
#define CORVANE_RECORD_BOOT_ENDS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "recorder/store/boot_facts.h"
#include "recorder/store/time_map.h"
#include "recorder/store/running_boot.h"

// The ends file read: what it notes of each boot, by the boot time its
// record is stored under, and the lines it could not read, kept as they
// were.  A boot whose end it does not name ended in a way nobody saw (or
// runs still).
struct boot_ends {
	time_map<boot_end> ends;
	time_map<int64_t> suspended;   // seconds of each boot spent suspended
	time_map<std::string> ids;     // the kernel's boot id of each boot
	time_map<boot_source> sources; // where each boot's record came from
	std::vector<std::string> kept;
};

// A boot id as the ends file and the boot mark hold it: 1 to 63 letters,
// digits and '-'.  The journal's form of the kernel's id, 32 hexadecimal
// digits, is given the kernel's dashes (8-4-4-4-12) and both are put in
// lower case, so that one boot has one id whichever source told it.  ""
// for a text that is no boot id.
std::string boot_id_of(const std::string &text);

// Reads the ends file at path into ends: true, also for a missing file (no
// ends known); false, with the message that names path in err, when it
// exists but cannot be read.
bool read_boot_ends(const std::string &path, boot_ends *ends, std::string *err);

// Reads the text of an ends file into ends: every line "BOOT_TIME clean" or
// "BOOT_TIME unclean" (a boot time of 0 to INT64_MAX, no sign, no leading
// zero) as the end of that boot, "BOOT_TIME suspended SECONDS" as the time
// it spent suspended, "BOOT_TIME id ID" as its boot id (as boot_id_of reads
// it) and "BOOT_TIME source NAME" as where its record came from
// (source_named), the last such line of a boot time winning; every other
// line kept as it is (an older recorder keeps the lines it does not know
// so, and this one those of a newer recorder).
void parse_boot_ends(const std::string &text, boot_ends &ends);

// The text of the ends file: the kept lines, then the lines of each boot,
// oldest first: "BOOT_TIME id ID", "BOOT_TIME source NAME", "BOOT_TIME
// suspended SECONDS" and "BOOT_TIME clean" or "BOOT_TIME unclean", each
// where it is known, its end last.
std::string boot_ends_text(const boot_ends &ends);

// Notes in ends what a run of the recorder learnt (update), the running
// boot's clean end when the run is the one at shutdown: a record that moved
// takes what ends notes of it along, the boot that a new boot id ended
// without a shutdown run ended uncleanly, and the running boot, where its
// id is known, has it noted with the recorder as its source, unless ends
// notes them already.  true when ends changed.
bool note_ends(boot_ends &ends, const boot_update &update, bool shutdown);

// Notes in ends the time the boots of a run spent suspended, where the
// system tells it: the boot that a new boot ended keeps the last run's
// figure (the boot mark's), the running boot at shutdown its own, and a
// record that moved takes its figure along.  true when ends changed.
bool note_suspended(boot_ends &ends, const recorded_boot &recorded, bool shutdown);

// The seconds that the boot stored under boot_time spent suspended, -1 when
// unknown.
int64_t suspended_of(const boot_ends &ends, int64_t boot_time);

// How the boot stored under boot_time ended.
boot_end how_ended(const boot_ends &ends, int64_t boot_time);

// The boot id of the boot stored under boot_time, "" when unknown.
std::string boot_id_at(const boot_ends &ends, int64_t boot_time);

// The same, in the ends' own storage, which lasts as long as they do and no
// note is added.
const char *id_at(const boot_ends &ends, int64_t boot_time);

// Where the record of the boot stored under boot_time came from.
boot_source source_at(const boot_ends &ends, int64_t boot_time);

// Notes in ends, under boot_time, what a source tells of a boot: its end,
// boot id, source and time suspended (each one unknown, "" or -1 where not
// told), each where ends does not note it yet: a clean end of a shutdown
// run is never replaced.  true when ends changed.
bool note_boot(boot_ends &ends, int64_t boot_time, boot_end end, const std::string &id,
               boot_source source, int64_t suspended);

#endif // CORVANE_RECORD_BOOT_ENDS_H
