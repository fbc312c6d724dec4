// boot_facts.cpp - the names of how a boot ended and of where its record
// came from.
#include "recorder/store/boot_facts.h"

// unknown breaks out of the switch to the final return, which also gives "unknown" for any value
// outside the four listed ones.
const char *end_name(boot_end end)
{
	switch (end) {
	case boot_end::clean:
		return "clean";
	case boot_end::unclean:
		return "unclean";
	case boot_end::unknown:
		break;
	case boot_end::running:
		return "running";
	}
	return "unknown";
}

namespace
{

struct named_source {
	boot_source source;
	const char *name;
};

// Both source_name and source_named search this one table, so each name written reads back as its
// source. unknown has no entry: it is written as "", and any unlisted or differently cased name,
// such as "Journal", reads as unknown.
constexpr named_source source_names[] = {
    {boot_source::recorder, "recorder"},
    {boot_source::journal, "journal"},
    {boot_source::wtmpdb, "wtmpdb"},
    {boot_source::wtmp, "wtmp"},
};

} // namespace

const char *source_name(boot_source source)
{
	for (const named_source &s : source_names)
		if (s.source == source)
			return s.name;
	return "";
}

boot_source source_named(const std::string &name)
{
	for (const named_source &s : source_names)
		if (name == s.name)
			return s.source;
	return boot_source::unknown;
}
