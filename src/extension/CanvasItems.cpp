// CanvasItems: the text of the canvas commands of one plot symbol.
#include "extension/CanvasItems.h"

#include <locale>
#include <sstream>
#include <tcl.h>
#include <vector>

CanvasItems::CanvasItems(std::ostream& os, const char* canvas, const char* tags)
    : os_(os), canvas_(word(canvas)), tags_(bracedWord(tags)) {
    // Numbers with a decimal point, whatever the program's locale.
    os_.imbue(std::locale::classic());
}

void CanvasItems::item(const char* type, std::initializer_list<double> points,
                       std::initializer_list<std::string_view> options) {
    os_ << canvas_ << type;
    const char* separator = "";
    for (double p : points) {
        os_ << separator << p;
        separator = " ";
    }
    for (std::string_view piece : options) os_ << piece;
    os_ << tags_ << '\n';
}

void CanvasItems::label(std::ostream& os, const char* canvas, const char* text, double x,
                        double y, const char* tags, const char* colour, const char* font) {
    os << word(canvas) << " create text " << x << ' ' << y << " -text " << bracedWord(text)
       << " -anchor sw -fill " << word(colour) << " -font " << word(font) << " -tags "
       << bracedWord(tags) << '\n';
}

std::string CanvasItems::word(const char* text) {
    if (!text) text = "";
    int flags = 0;
    std::vector<char> quoted(Tcl_ScanElement(text, &flags) + 1);
    int length = Tcl_ConvertElement(text, quoted.data(), flags);
    return std::string(quoted.data(), length);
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
    os.imbue(std::locale::classic());
    os << value;
    return os.str();
}
