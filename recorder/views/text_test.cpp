// text_test.cpp - a system text's bytes read as UTF-8: each valid character
// kept, each maximal part of a broken sequence one U+FFFD.
#include <string>

#include <gtest/gtest.h>

#include "recorder/views/text.h"

namespace
{

// The text as the reader reads it, each character written back as UTF-8.
std::string read_back(const std::string &text)
{
	std::string out;
	for (std::size_t at = 0; at < text.size();)
		append_utf8(out, next_code_point(text, &at));
	return out;
}

TEST(text, reads_utf8_and_replaces_each_broken_part_once)
{
	const std::string fffd = "\xef\xbf\xbd";
	struct {
		std::string text, want;
	} const cases[] = {
	    {"Linux 6.1", "Linux 6.1"},
	    {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
	     "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
	    {std::string("a\0b", 3), std::string("a\0b", 3)},
	    {"caf\xe9!", "caf" + fffd + "!"}, // Latin-1
	    {"\x80\xbf", fffd + fffd},        // continuation bytes alone
	    {"\xe2\x82x", fffd + "x"},        // cut short: one part
	    {"\xe2\x82", fffd},               // cut by the end
	    {"\xf0\x9f\x98", fffd},
	    {"\xc0\xaf", fffd + fffd},                       // an overlong form
	    {"\xe0\x80\x80", fffd + fffd + fffd},            // overlong, three bytes
	    {"\xed\xa0\x80", fffd + fffd + fffd},            // a surrogate
	    {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd}, // beyond U+10FFFF
	    {"\xf5\xff", fffd + fffd},                       // bytes that begin nothing
	    {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},        // U+10FFFF itself
	};
	for (const auto &c : cases)
		EXPECT_EQ(read_back(c.text), c.want) << c.text;
}

TEST(text, tells_control_characters)
{
	for (uint32_t code : {0x00u, 0x09u, 0x0au, 0x1fu, 0x7fu, 0x80u, 0x85u, 0x9fu})
		EXPECT_TRUE(is_control(code)) << code;
	for (uint32_t code : {0x20u, 0x7eu, 0xa0u, 0xe9u, 0xfffdu})
		EXPECT_FALSE(is_control(code)) << code;
}

} // namespace
