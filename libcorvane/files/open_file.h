// open_file.h - opening a file to read it whole, and reading it: the store,
// the boot mark, for their readers and the store's writer.
#ifndef CORVANE_OPEN_FILE_H
#define CORVANE_OPEN_FILE_H

#include <cstddef>

namespace corvane
{

// Opens the file at path for reading without blocking (a fifo with no
// writer would block the open): the descriptor, or -1 with errno set,
// ENOENT when there is no such file.  A file that is not a plain file is
// refused, closed again: EISDIR for a folder, EINVAL for anything else (a
// device would never end, a fifo would block the reads).
int open_plain(const char *path);

// Reads up to room bytes of the file open as fd into buf, again after an
// interrupted call: their count, 0 at the end of the file, -1 with errno
// set on an error.
long read_bytes(int fd, char *buf, std::size_t room);

} // namespace corvane

#endif // CORVANE_OPEN_FILE_H
