// fuzz_support.cpp - the scratch folder and the check of the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "corvane_store.h"

namespace fuzz
{

namespace
{

// Called by atexit from scratch_dir; remove_all with an error_code never throws, so a folder that
// cannot be removed is left without ending the process.
void remove_scratch_dir()
{
	std::error_code ignored;
	std::filesystem::remove_all(scratch_dir(), ignored);
}

} // namespace

const std::string &scratch_dir()
{
	// The folder, made once.
	static const std::string path = [] {
		// An unset or empty TMPDIR falls back to /tmp.
		const char *base = std::getenv("TMPDIR");
		std::string pattern =
		    std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
		    "/vellipo-fuzz-XXXXXX";
		// mkdtemp rewrites the XXXXXX in place, so the pattern is copied into a writable buffer
		// ended by a NUL.
		std::vector<char> name(pattern.begin(), pattern.end());
		name.push_back('\0');
		if (mkdtemp(name.data()) == nullptr) {
			std::perror("vellipo fuzz: mkdtemp");
			std::abort();
		}
		return std::string(name.data());
	}();
	// Registered after path is made, so that it runs before path goes.
	static const bool removed_at_exit = std::atexit(remove_scratch_dir) == 0;
	(void)removed_at_exit;
	return path;
}

void enter_scratch_dir()
{
	// Entered once.
	static const bool entered = chdir(scratch_dir().c_str()) == 0;
	// The check runs on every call, so a chdir that failed once stops each later call too.
	check(entered, "cannot enter the scratch folder");
}

void put_file(const std::string &path, const uint8_t *data, std::size_t size)
{
	// The search starts at index 1 so that the leading slash of an absolute path is not taken as a
	// folder; each parent is made in turn, and a failed mkdir (a folder that exists) is ignored.
	for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
	     slash = path.find('/', slash + 1))
		mkdir(path.substr(0, slash).c_str(), 0755);
	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
	check(fd >= 0, "cannot make a scratch file");
	std::size_t done = 0;
	// write may put fewer bytes than asked, so it loops until all are written; a result of zero or
	// less ends the run.
	while (done < size) {
		ssize_t put = write(fd, data + done, size - done);
		check(put > 0, "cannot write a scratch file");
		done += static_cast<std::size_t>(put);
	}
	check(close(fd) == 0, "cannot close a scratch file");
}

int write_store(const std::string &path)
{
	store_files files;
	check(make_store_files(records_path(), &files) == 0, "cannot name the store's files");
	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
	check(fd >= 0, "cannot make the written store");
	// The result is returned unchecked, for the caller to judge; the store's names are freed after
	// the file is closed.
	int result = write_records_in(&files, fd);
	close(fd);
	free_store_files(&files);
	return result;
}

std::vector<input_line> lines_of(const uint8_t *data, std::size_t size)
{
	std::vector<input_line> lines;
	std::string text(reinterpret_cast<const char *>(data), size);
	std::size_t start = 0;
	// A last line without a line end is still taken; "a\n" gives one line, "\n\n" gives two empty
	// lines with no words.
	while (start < text.size()) {
		std::size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		input_line line = {{}, text.substr(start, end - start)};
		start = end + 1;
		std::size_t at = 0;
		// A run of blanks gives no empty words: "a  b" gives "a" and "b".
		while (at < line.text.size()) {
			std::size_t blank = line.text.find(' ', at);
			if (blank == std::string::npos)
				blank = line.text.size();
			if (blank > at)
				line.words.push_back(line.text.substr(at, blank - at));
			at = blank + 1;
		}
		lines.push_back(std::move(line));
	}
	return lines;
}

std::string rest_of(const input_line &line, std::size_t n)
{
	std::size_t at = 0;
	// Blanks before each skipped word are passed over; with n 6, "x 1 2 3 4 5 hello world" gives
	// "hello world", and a line of n words or fewer gives "".
	for (std::size_t i = 0; i < n; i++) {
		while (at < line.text.size() && line.text[at] == ' ')
			at++;
		std::size_t blank = line.text.find(' ', at);
		if (blank == std::string::npos)
			return "";
		at = blank + 1;
	}
	return line.text.substr(at);
}

int64_t number_of(const std::vector<std::string> &words, std::size_t i)
{
	if (i >= words.size())
		return 0;
	const std::string &word = words[i];
	// A lone "-" or "+" is not taken as a sign, so it fails the digit test and gives 0.
	std::size_t at = word.size() > 1 && (word[0] == '-' || word[0] == '+') ? 1 : 0;
	bool negative = word[0] == '-';
	if (at == word.size())
		return 0;
	int64_t value = 0;
	for (; at < word.size(); at++) {
		char c = word[at];
		if (c < '0' || c > '9')
			return 0;
		int digit = c - '0';
		// Negatives are built downward so INT64_MIN is reachable: "-9223372036854775808" reads
		// exactly, and one digit more gives INT64_MIN.
		if (negative ? value < (INT64_MIN + digit) / 10 : value > (INT64_MAX - digit) / 10)
			return negative ? INT64_MIN : INT64_MAX;
		value = value * 10 + (negative ? -digit : digit);
	}
	return value;
}

void check(bool holds, const char *what)
{
	if (holds)
		return;
	std::fprintf(stderr, "vellipo fuzz: %s\n", what);
	std::abort();
}

} // namespace fuzz
