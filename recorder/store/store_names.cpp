// store_names.cpp - the files of the store that a run keeps, and the reasons
// of their failures.
#include "recorder/store/store_names.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "recorder/store/plain_file.h"

store_names::store_names(const char *store)
    : named(store ? store : records_path()), named_ends(named + ".ends"),
      named_mark(named + ".boot")
{
	if (make_store_files(named.c_str(), &files) != 0)
		throw std::bad_alloc(); // ENOMEM: the options refuse an empty name
}

store_names::~store_names()
{
	free_store_files(&files);
}

std::string store_reason(int error)
{
	std::string text = std::strerror(error);
	if (error == EACCES)
		text += " (run as root, or use -f FILE)";
	return text;
}

std::string store_read_reason(int error)
{
	return error == EINVAL ? plain_file_reason(error) : store_reason(error);
}
