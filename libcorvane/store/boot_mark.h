// boot_mark.h - the boot mark of the store that records_path() names, for
// readbootid (viewer/readbootid.cpp), which the build hands this header.
#ifndef CORVANE_BOOT_MARK_H
#define CORVANE_BOOT_MARK_H

#include <cstdint>

#include "corvane_store.h"

// Reads the boot mark of the store that records_path() names into mark, and
// its uptime into uptime (-1 when it holds none): whether there is a mark
// that reads; mark is cleared when there is none.
bool read_boot_mark_uptime(struct boot_mark *mark, int64_t *uptime);

#endif // CORVANE_BOOT_MARK_H
