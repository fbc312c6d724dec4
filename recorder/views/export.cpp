// export.cpp - every boot of a range as CSV or JSON Lines.
#include "recorder/views/export.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "recorder/views/dates.h"
#include "recorder/views/text.h"

namespace
{

// Turns a history_range into text: export_csv writes a header and then one CRLF-ended row per cut
// boot, and export_json_lines writes one object per boot, both in the header's field order.
// Numbers go through append_number and dates through append_date in ISO form. Strings are either
// CSV-quoted or passed to append_json_string, which decodes each code point with next_code_point
// and escapes it.
void append_number(std::string &out, int64_t value)
{
	// Twenty-four bytes hold any int64_t, since the longest, INT64_MIN, is twenty characters, so
	// to_chars always has room.
	char buf[24];
	auto result = std::to_chars(buf, buf + sizeof buf, value);
	out.append(buf, result.ptr);
}

void append_csv_field(std::string &out, const char *text)
{
	// Only a field holding a comma, quote, CR or LF is quoted, with each inner quote doubled:
	// Linux "6.1", x becomes "Linux ""6.1"", x".
	if (!std::strpbrk(text, ",\"\r\n")) {
		out += text;
		return;
	}
	out += '"';
	for (const char *p = text; *p; p++) {
		if (*p == '"')
			out += '"';
		out += *p;
	}
	out += '"';
}

void append_json_field(std::string &out, const char *name, const char *text)
{
	// Each field writes its own leading comma, so the caller writes the first field, boot_id,
	// without this helper.
	out += ",\"";
	out += name;
	out += "\":";
	// A null text is written as JSON null.
	if (text)
		append_json_string(out, text);
	else
		out += "null";
}

void append_json_number(std::string &out, const char *name, int64_t value)
{
	out += ",\"";
	out += name;
	out += "\":";
	append_number(out, value);
}

} // namespace

void append_json_string(std::string &out, std::string_view text)
{
	static const char hex[] = "0123456789abcdef";
	out += '"';
	for (std::size_t at = 0; at < text.size();) {
		uint32_t code = next_code_point(text, &at);
		switch (code) {
		case '"':
			out += "\\\"";
			break;
		case '\\':
			out += "\\\\";
			break;
		case '\b':
			out += "\\b";
			break;
		case '\f':
			out += "\\f";
			break;
		case '\n':
			out += "\\n";
			break;
		case '\r':
			out += "\\r";
			break;
		case '\t':
			out += "\\t";
			break;
		default:
			if (code < 0x20) {
				out += "\\u00";
				out += hex[code >> 4];
				out += hex[code & 15];
			} else {
				append_utf8(out, code);
			}
		}
	}
	out += '"';
}

std::string export_csv(const history_range &range)
{
	std::string out = "boot_id,start,start_utc,end,end_utc,uptime,downtime,ended,system,"
	                  "source,suspended\r\n";
	out.reserve(out.size() + range.boots.size() * 160);
	for (const cut_boot &c : range.boots) {
		const boot &b = *c.whole;
		append_csv_field(out, b.id);
		out += ',';
		append_number(out, c.start);
		out += ',';
		append_date(out, c.start, date_form::iso);
		out += ',';
		append_number(out, c.end);
		out += ',';
		append_date(out, c.end, date_form::iso);
		out += ',';
		append_number(out, c.uptime());
		out += ',';
		append_number(out, c.downtime);
		out += ',';
		out += end_name(b.ended);
		out += ',';
		append_csv_field(out, b.system);
		out += ',';
		append_csv_field(out, source_name(b.source));
		out += ',';
		// An unknown time suspended (negative) leaves the last field empty.
		if (c.suspended >= 0)
			append_number(out, c.suspended);
		out += "\r\n";
	}
	return out;
}

std::string export_json_lines(const history_range &range)
{
	std::string out;
	out.reserve(range.boots.size() * 260);
	for (const cut_boot &c : range.boots) {
		const boot &b = *c.whole;
		out += "{\"boot_id\":";
		// An empty boot id is written as null rather than as an empty string.
		if (*b.id)
			append_json_string(out, b.id);
		else
			out += "null";
		append_json_number(out, "start", c.start);
		out += ",\"start_utc\":\"";
		append_date(out, c.start, date_form::iso);
		out += '"';
		append_json_number(out, "end", c.end);
		out += ",\"end_utc\":\"";
		append_date(out, c.end, date_form::iso);
		out += '"';
		append_json_number(out, "uptime", c.uptime());
		append_json_number(out, "downtime", c.downtime);
		append_json_field(out, "ended", end_name(b.ended));
		append_json_field(out, "system", b.system);
		// An empty source name is passed as null, which append_json_field writes as null.
		append_json_field(out, "source",
		                  *source_name(b.source) ? source_name(b.source) : nullptr);
		out += ",\"suspended\":";
		if (c.suspended >= 0)
			append_number(out, c.suspended);
		else
			out += "null";
		out += "}\n";
	}
	return out;
}
