// HtmlText: the readable text of an HTML page, as HTTP::html_error reports it.
#pragma once

#include <string>

// Returns the text of the HTML page s: tags, comments, scripts and styles
// removed (block tags count as a blank, inline tags as nothing), the
// entities &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric ones decoded
// (as UTF-8), control characters and white space folded to single blanks
// and trimmed, and cut at a character boundary to 512 bytes with "..."
// appended when cut. "" when the page holds no text.
std::string htmlText(const std::string& s);
