// Symbol fields that fuzzing found faults with (tests/data/fuzz/symbol_field/),
// read and evaluated as the fuzz program does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../fuzz/SymbolFieldFuzz.h"
#include "FileText.h"

// The limit that stops the case in file: memory_* fill memory; limit_*
// fill it slowly, so that either limit may come first; the others (loop_*,
// slow_*) run past the time limit.
std::string expectedLimit(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (name.rfind("memory_", 0) == 0) return "memory limit exceeded";
    if (name.rfind("limit_", 0) == 0) return "limit exceeded";
    return "time limit exceeded";
}

// Code without end (in an expression, a label, a condition, or a variable
// trace that the field's code set), one command that runs for minutes, or
// one that fills memory, is stopped by the time or the memory limit with a
// message; the next plot evaluates as before.
TEST(SymbolFieldFuzzCases, CodeWithoutEndIsStopped) {
    Plotting& p = plotting();
    for (const auto& file :
         std::filesystem::directory_iterator(CAT_TEST_DATA "/fuzz/symbol_field")) {
        SCOPED_TRACE(file.path().string());
        const std::string field = readFile(file.path().string());
        EXPECT_EQ(plotWithoutDrawing(p, field), TCL_ERROR);
        EXPECT_NE(std::string(Tcl_GetStringResult(p.interp)).find(expectedLimit(file.path())),
                  std::string::npos)
            << Tcl_GetStringResult(p.interp);
        EXPECT_EQ(plotWithoutDrawing(p, "{mag} {circle red} {{[string length $mag] + 1}}"), TCL_OK)
            << Tcl_GetStringResult(p.interp);
    }
}
