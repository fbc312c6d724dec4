// picture.h - a picture of the boot history, as a static SVG for the web
// page: a header line (host, release, availability over the last 90 days),
// a timeline of the last 90 days with one bar per boot, 90 daily cells
// shaded by the share of the day the machine was down, and a legend.
#ifndef CORVANE_RECORD_PICTURE_H
#define CORVANE_RECORD_PICTURE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "recorder/views/history.h"

// The picture of the history, whose running boot's bar reaches now; host
// and release name the machine.  The 90 days are the UTC days up to the one
// that holds now.  Every bar and cell has a <title> with its dates, its
// uptime or downtime and how its boots ended; where several boots fall into
// one pixel column they make one bar, which counts them, so the picture
// stays small however many boots the history holds.  Boots that overlap
// before the window are drawn as the one that ends last, with its own times.
// Texts are escaped for XML, and bytes that are not UTF-8 and control
// characters replaced (xml_text), so any system text or host name gives a
// well-formed file.  No script, a fixed viewBox, one <style>.
std::string history_svg(const history &h, int64_t now, const std::string &host,
                        const std::string &release);

// text, escaped as XML character data or an attribute value: &, <, >, " and '
// as entities; each maximal part of a broken UTF-8 sequence (text.h), each
// control character (C0 with tab and line ends, DEL, C1) and the
// non-characters U+FFFE and U+FFFF as U+FFFD.
std::string xml_text(std::string_view text);

// This machine's host name, "" when it has none.
std::string host_name();

// Writes the picture of the history, drawn now for this machine (its host
// name and the running system's text), to the file at path, whole (a new
// file in its folder renamed over it).  false, with the message in err,
// when it cannot.
bool write_history_svg(const char *path, const history &h, std::string *err);

#endif // CORVANE_RECORD_PICTURE_H
