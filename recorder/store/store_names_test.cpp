// store_names_test.cpp - the store that a run keeps, named once for the
// library and for messages.
#include <filesystem>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "recorder/store/store_names.h"
#include "test_support.h"

namespace
{

// Its names are the library's, freed once: no copy may free them again.
static_assert(!std::is_copy_constructible_v<store_names>);
static_assert(!std::is_copy_assignable_v<store_names>);

TEST(store_names, name_the_store_as_given_for_messages_and_its_real_files_for_the_library)
{
	corvane_test::temp_dir dir;
	std::filesystem::create_directory(dir.path + "/data");
	std::filesystem::create_symlink("data", dir.path + "/linked");
	std::string given = dir.path + "/linked/records";
	std::string real = std::filesystem::canonical(dir.path).string() + "/data/records";
	store_names store(given.c_str());
	EXPECT_EQ(store.named, given);
	EXPECT_EQ(store.named_ends, given + ".ends");
	EXPECT_EQ(store.named_mark, given + ".boot");
	EXPECT_EQ(store.files.store, real);
	EXPECT_EQ(store.files.lock, real + ".lock");
	EXPECT_EQ(store.files.ends, real + ".ends");

	// No name: the library's store.
	setenv("CORVANE_RECORDS", given.c_str(), 1);
	store_names library_store(nullptr);
	unsetenv("CORVANE_RECORDS");
	EXPECT_EQ(library_store.named, given);
	EXPECT_EQ(library_store.files.store, real);
}

} // namespace
