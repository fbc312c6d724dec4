// boot_facts.h - how a boot ended and where its record came from: the words
// of the ends file, and of every view of the history.
#ifndef CORVANE_RECORD_BOOT_FACTS_H
#define CORVANE_RECORD_BOOT_FACTS_H

#include <string>

// How a boot ended, as far as anyone saw.
enum class boot_end {
	unknown, // nobody saw: a boot from before the ends file, or a source that does not tell
	clean,   // the system was shut down
	unclean, // a crash, a power cut or a hard reset: no shutdown was seen
	running, // it has not ended: the running boot
};

// "clean", "unclean", "unknown" or "running".
const char *end_name(boot_end end);

// Where a boot's record came from: the recorder saw it run, or an import
// found it in one of the history sources.
enum class boot_source {
	unknown,  // not noted (a record older than the notes, or added by hand)
	recorder, // the recorder's runs during the boot
	journal,  // the systemd journal
	wtmpdb,   // the login database
	wtmp,     // the login accounting file
};

// "recorder", "journal", "wtmpdb" or "wtmp"; "" for unknown.
const char *source_name(boot_source source);

// The source of its name, unknown for any other text.
boot_source source_named(const std::string &name);

#endif // CORVANE_RECORD_BOOT_FACTS_H
