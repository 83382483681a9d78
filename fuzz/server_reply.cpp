// libFuzzer program: what is done with a server's reply once it has come.
// The input's first line is the content type, the second the content
// encoding ("" for none), the rest the body. The body is read as an image
// server's and a preview's type, as the text of an HTML error page
// (HTTP::html_error, from a text and from a stream) and as a catalog's
// reply (AstroCatalog::readReply: the table, its header lines, the
// no-table check).
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "catalogs/AstroCatalog.h"
#include "catalogs/AstroQuery.h"
#include "catalogs/ImageReply.h"
#include "catalogs/QueryResult.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "platform/HTTP.h"
#include "platform/HtmlText.h"

namespace {

// Cuts the next line (without its newline) off text at pos.
std::string nextLine(const std::string& text, size_t& pos) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    return line;
}

void readTypes(const std::string& type, const std::string& encoding) {
    const char* enc = encoding.empty() ? nullptr : encoding.c_str();
    for (ReplyUse use : {ReplyUse::Preview, ReplyUse::Image}) {
        ReplyData reply;
        clear_error();
        if (readReplyType(use, type.c_str(), enc, reply) != 0 && *last_error() == '\0') abort();
    }
}

void readHtml(const std::string& body) {
    std::string text = htmlText(body);
    if (text.size() > 515) abort();  // 512 bytes and "..."
    HTTP http;
    clear_error();
    if (http.html_error(body.c_str()) != 1 || *last_error() == '\0') abort();
    std::istringstream page(body);
    if (http.html_error(page) != 1) abort();
}

void readCatalogReply(const std::string& body) {
    CatalogInfoEntry entry;
    entry.servType("catalog");
    entry.shortName("fuzz");
    entry.url("http://127.0.0.1/fuzz");
    AstroCatalog catalog(&entry);
    AstroQuery query;
    query.maxRows(body.size() % 5);
    QueryResult result;
    clear_error();
    if (catalog.readReply(query, body.c_str(), nullptr, result) < 0 && *last_error() == '\0')
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t pos = 0;
    std::string type = nextLine(text, pos);
    std::string encoding = nextLine(text, pos);
    std::string body = text.substr(pos);
    readTypes(type, encoding);
    readHtml(body);
    readCatalogReply(body);
    return 0;
}
