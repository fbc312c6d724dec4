// save_records.cpp - replacing the records store whole, with the text that
// write_records_in makes (see files/replace_file.cpp for how a file is
// replaced).
#include <cerrno>
#include <new>

#include "corvane_store.h"
#include "files/replace_file.h"

extern "C" int save_records_in(const struct store_files *files)
{
	try {
		return corvane::replace_whole(
		    files->store, [files](int fd) { return write_records_in(files, fd); });
	} catch (const std::bad_alloc &) {
		errno = ENOMEM;
		return -1;
	}
}
