// read_history.h - the history of a store, read once for the views: its
// records (through the records library, with the boot mark's newer
// uptime), the running boot as the recorder's next run would record it,
// and the ends file.  Nothing is written and no lock is taken.
#ifndef CORVANE_RECORD_READ_HISTORY_H
#define CORVANE_RECORD_READ_HISTORY_H

#include <string>

#include "recorder/store/store_names.h"
#include "recorder/views/history.h"

// Reads the history of the store into h.  false, with the message in err,
// when the store or the ends file cannot be read, when the store does not
// exist yet or holds nothing (the message names start, the command that
// starts it), and when no line of it could be read as a record (it is no
// records store).  Throws std::bad_alloc when memory is short.
bool read_history(const store_names &store, const std::string &start, history *h, std::string *err);

#endif // CORVANE_RECORD_READ_HISTORY_H
