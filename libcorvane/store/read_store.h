// read_store.h - the boots that the lines of the records store hold, for
// the reader of the records (viewer/read_records.cpp).
//
// The store is a text file with one boot per line, UPTIME:BOOTTIME:SYSINFO
// (see FORMAT.md).  It is read in chunks of a fixed buffer: no line is kept
// longer than max_line bytes, so neither a huge line nor a huge file costs
// more memory than the boots themselves.  A line that cannot be read is
// skipped and the rest of the store is still read.  The store is opened
// without blocking and must be a plain file, so that no store (a fifo, a
// device) can hold the reader up for ever.
#ifndef CORVANE_READ_STORE_H
#define CORVANE_READ_STORE_H

#include <cerrno>
#include <cstddef>

#include "files/held.h"
#include "files/open_file.h"
#include "store/store_line.h"

namespace corvane
{

// Reads the store at path to the end of the file, handing each boot that a
// line holds to take(boot), in file order.  0 when it was read, or is
// missing (an empty store); else -1 with errno set for the error that
// stopped it: EISDIR or EINVAL when it is not a plain file (it is not read
// then), else the error of the open or of a read, which ends the store
// where it happens.
template <typename Take> int read_store(const char *path, Take take)
{
	held<int> fd(open_plain(path));
	if (!fd)
		return errno == ENOENT ? 0 : -1;
	return split_store_lines(
	    [&fd](char *buf, std::size_t room) { return read_bytes(fd.get(), buf, room); },
	    [&](const char *line, std::size_t len, bool) {
		    stored_boot boot;
		    if (read_store_line(line, len, boot))
			    take(boot);
		    return 0;
	    },
	    [](const char *, std::size_t) { return 0; });
}

} // namespace corvane

#endif // CORVANE_READ_STORE_H
