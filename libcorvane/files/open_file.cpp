// open_file.cpp - opening a file to read it whole, and reading it.
#include "files/open_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/held.h"

namespace corvane
{

int open_plain(const char *path)
{
	held<int> fd(open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
	if (!fd) {
		// A socket cannot be opened at all (ENXIO): it is no plain file
		// either.
		int error = errno;
		struct stat st;
		if (error != ENOENT && stat(path, &st) == 0 && !S_ISREG(st.st_mode) &&
		    !S_ISDIR(st.st_mode))
			error = EINVAL;
		errno = error;
		return -1;
	}
	struct stat st;
	if (fstat(fd.get(), &st) != 0)
		return -1;
	if (!S_ISREG(st.st_mode)) {
		errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
		return -1;
	}
	return fd.release();
}

long read_bytes(int fd, char *buf, std::size_t room)
{
	ssize_t got;
	do
		got = read(fd, buf, room);
	while (got < 0 && errno == EINTR);
	return static_cast<long>(got);
}

} // namespace corvane
