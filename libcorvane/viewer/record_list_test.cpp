// record_list_test.cpp - adding records to the list, and who frees them.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corvane_store.h"
#include "test_support.h"

// The running boot's record: the program defines it; here the tests do.
struct urec *u_current;

namespace
{

using corvane_test::list_records;
using records_test = corvane_test::records_fixture;

TEST_F(records_test, add_urec_links_a_zeroed_record_at_the_head)
{
	EXPECT_EQ(urec_list, nullptr);
	urec *first = add_urec(100, 1000, "Linux 6.1.0");
	urec *second = add_urec(-5, 0, "FreeBSD 14.0");
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(list_records(), (std::vector<urec *>{second, first}));
	EXPECT_EQ(first->uptime, 100);
	EXPECT_EQ(first->boot_time, 1000);
	EXPECT_EQ(first->downtime, 0);
	EXPECT_STREQ(first->sysinfo, "Linux 6.1.0");
	EXPECT_EQ(second->uptime, -5);
	EXPECT_STREQ(second->sysinfo, "FreeBSD 14.0");
	// The bytes past the text are zero, not left over.
	for (std::size_t i = std::strlen(first->sysinfo); i <= SYSMAX; i++)
		EXPECT_EQ(first->sysinfo[i], '\0') << i;
}

TEST_F(records_test, add_urec_copies_the_text_cut_to_sysmax)
{
	struct {
		const char *name;
		std::string text; // empty with null set gives NULL
		bool null;
		std::string stored;
	} const cases[] = {
	    {"null", "", true, ""},
	    {"empty", "", false, ""},
	    {"exactly SYSMAX", std::string(SYSMAX, 'a'), false, std::string(SYSMAX, 'a')},
	    {"longer", std::string(SYSMAX, 'b') + "cut", false, std::string(SYSMAX, 'b')},
	};
	for (const auto &c : cases) {
		std::string text = c.text;
		urec *rec = add_urec(1, 2, c.null ? nullptr : text.c_str());
		ASSERT_NE(rec, nullptr) << c.name;
		text.assign(text.size(), 'z'); // the record keeps its own copy
		EXPECT_EQ(rec->sysinfo, c.stored) << c.name;
	}
}

// A store of 5,000 boots: more than the library takes from calloc before it
// carves its own records from blocks, which free must never get.
struct large_store_test : corvane_test::store_fixture {
	static constexpr int boots = 5000;
	void SetUp() override
	{
		store_fixture::SetUp();
		std::string text;
		for (int i = 0; i < boots; i++)
			text += std::to_string(3600 + i) + ":" +
			        std::to_string(1000000000 + 10000 * i) + ":Linux 6.1." +
			        std::to_string(i % 40) + "\n";
		corvane_test::write_file(store, text);
	}
};

// Takes rec out of urec_list.
void unlink_record(urec *rec)
{
	for (urec **link = &urec_list; *link; link = &(*link)->next) {
		if (*link == rec) {
			*link = rec->next;
			return;
		}
	}
	FAIL() << "the record is not in the list";
}

// Each record that add_urec gives, before or after a large store is read,
// is freed as the header allows, with free; the stored ones are the
// library's (AddressSanitizer tells a free of anything else).
TEST_F(large_store_test, every_record_of_add_urec_is_freed_with_free)
{
	urec *running = add_urec(60, 2000000000, "running");
	ASSERT_NE(running, nullptr);
	read_records(running->boot_time);
	ASSERT_EQ(list_records().size(), static_cast<std::size_t>(boots) + 1);
	std::vector<urec *> added = {running};
	for (int i = 0; i < 3; i++) {
		added.push_back(add_urec(i, 2100000000 + i, "added after the store"));
		ASSERT_NE(added.back(), nullptr);
	}
	for (urec *rec : added) {
		unlink_record(rec);
		std::free(rec);
	}
	std::vector<urec *> stored = list_records();
	ASSERT_EQ(stored.size(), static_cast<std::size_t>(boots));
	EXPECT_EQ(stored.front()->uptime, 3600);
	EXPECT_EQ(stored.back()->boot_time, 1000000000 + 10000 * (boots - 1));
}

} // namespace
