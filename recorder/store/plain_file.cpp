// plain_file.cpp - the files that the recorder reads whole.
#include "recorder/store/plain_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>

#include "libcorvane/files/held.h"

int plain_file_error(const struct stat &st)
{
	if (S_ISREG(st.st_mode))
		return 0;
	// A folder gets its own EISDIR; FIFOs, sockets and devices all share EINVAL.
	return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

int open_plain_file(const char *path, struct stat &st)
{
	// The held descriptor is closed on each early return below; only release hands it to the
	// caller, so a refused file is not left open.
	corvane::held<int> fd(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
	if (!fd || fstat(fd.get(), &st) != 0)
		return -1;
	if (int error = plain_file_error(st)) {
		errno = error;
		return -1;
	}
	return fd.release();
}

std::string plain_file_reason(int error)
{
	return error == EINVAL ? "Not a plain file" : std::strerror(error);
}
