// CanvasItems: the text of the Tk canvas commands that create the items of
// one plot symbol, one command a line:
//   <canvas> create <type> <points> <options>{<tags>}
// Numbers are written as a default-formatted stream writes a double
// (general notation, 6 significant digits: 123.457, 1.23457e+06), with a
// decimal point whatever the program's locale.
//
// Texts that come from callers (colours, tags, label texts, the canvas
// name) are each written as one Tcl word, so that no text can end its word
// early or start a command of its own: tags and label texts in braces when
// braces can hold them (as "{t1}"), any other text as Tcl writes a list
// element (unchanged when it needs no quoting, else with backslashes).
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

class CanvasItems {
public:
    // Items written to os on the canvas called canvas, each with the Tcl
    // list tags as its tags.
    CanvasItems(std::ostream& os, const char* canvas, const char* tags);

    // Writes one item: the canvas name, the type text (" create oval "),
    // the points separated by blanks, the option pieces as they are (pass
    // caller texts through word()), the tags and a newline.
    void item(const char* type, std::initializer_list<double> points,
              std::initializer_list<std::string_view> options);

    // Writes the text item of a label whose lower left corner is (x, y).
    static void label(std::ostream& os, const char* canvas, const char* text, double x, double y,
                      const char* tags, const char* colour, const char* font);

    // text (null: empty) as one Tcl word, unchanged when it needs no
    // quoting.
    static std::string word(const char* text);
    // text (null: empty) as one Tcl word in braces ("{text}"), or as word()
    // writes it when braces cannot hold it.
    static std::string bracedWord(const char* text);
    // value as the items write numbers.
    static std::string number(double value);

private:
    std::ostream& os_;
    std::string canvas_;
    std::string tags_;
};
