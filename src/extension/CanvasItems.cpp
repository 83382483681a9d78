// CanvasItems: the text of the canvas commands of one plot symbol.
#include "extension/CanvasItems.h"

#include <charconv>
#include <sstream>
#include <tcl.h>

namespace {

// Writes value as printf's "%g" does (6 significant digits), whatever the
// program's locale.
void writeNumber(std::ostream& os, double value) {
    char text[32];
    std::to_chars_result end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    os.write(text, end.ptr - text);
}

}  // namespace

CanvasItems::CanvasItems(std::ostream& os, const char* canvas, const char* tags)
    : os_(os), canvas_(word(canvas)), tags_(bracedWord(tags)) {}

void CanvasItems::item(const char* type, std::initializer_list<double> points,
                       std::initializer_list<std::string_view> options) {
    os_ << canvas_ << type;
    const char* separator = "";
    for (double p : points) {
        os_ << separator;
        writeNumber(os_, p);
        separator = " ";
    }
    for (std::string_view piece : options) os_ << piece;
    os_ << tags_ << '\n';
}

void CanvasItems::label(std::ostream& os, const char* canvas, const char* text, double x,
                        double y, const char* tags, const char* colour, const char* font) {
    os << word(canvas) << " create text ";
    writeNumber(os, x);
    os << ' ';
    writeNumber(os, y);
    os << " -text " << bracedWord(text)
       << " -anchor sw -fill " << word(colour) << " -font " << word(font) << " -tags "
       << bracedWord(tags) << '\n';
}

std::string CanvasItems::word(const char* text) {
    if (!text) text = "";
    int flags = 0;
    std::string quoted(Tcl_ScanElement(text, &flags), '\0');
    // Tcl_ConvertElement also writes a terminator, which the string has room for.
    quoted.resize(Tcl_ConvertElement(text, &quoted[0], flags));
    return quoted;
}

std::string CanvasItems::bracedWord(const char* text) {
    if (!text) text = "";
    std::string quoted = word(text);
    std::string braced = std::string("{") + text + "}";
    // Tcl leaves a text plain only when it holds nothing special, and
    // braces it only when braces keep it as it is.
    if (quoted == text || quoted == braced) return braced;
    return quoted;
}

std::string CanvasItems::number(double value) {
    std::ostringstream os;
    writeNumber(os, value);
    return os.str();
}
