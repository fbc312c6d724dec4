// cat.cpp - copying a file to standard output.
#include <cstdio>

#include "corvane_store.h"
#include "files/held.h"

// Goes through stdio, so the bytes land in order with the program's own
// printf output; every byte is copied as it is, NUL bytes included.
extern "C" void cat(const char *path)
{
	if (!path)
		return;
	corvane::held<std::FILE *> f(std::fopen(path, "rb"));
	if (!f)
		return;
	char buf[16384];
	std::size_t got;
	while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
		if (std::fwrite(buf, 1, got, stdout) != got)
			break;
	}
}
