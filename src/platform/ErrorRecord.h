// The process-wide error record: the last error message and its code.
//
// Every failure is reported once, where it is detected, with one of the
// reporting functions; they record the message and return 1 so that callers
// can write "return error(...)". Inside a Tcl command the recorded message
// becomes the command's error result (see TclCommand).
#pragma once

// Records text1 followed by text2 with the given code; returns 1.
int error(const char* text1, const char* text2 = "", int code = 0);

// Records a printf-style message with code 0; returns 1.
int fmt_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Records text1, text2, ": " and strerror(errno), with errno as the code;
// returns 1.
int sys_error(const char* text1, const char* text2 = "");

// The last recorded message ("" when none) and its code.
const char* last_error();
int last_error_code();

// Forgets the last error.
void clear_error();
