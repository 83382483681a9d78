// ObjectName: the one rule by which two names of an astronomical object are
// the same name.
//
// Names are compared in a normal form:
//   - letters folded to lower case (ASCII), blanks and underscores dropped:
//     "M 31" = "m31", "Kaus_Australis" = "kaus australis";
//   - a Greek letter that begins a Bayer designation (the letter, an optional
//     component number and one of the 88 constellation abbreviations) in its
//     three-letter abbreviation: "Alpha Ori" = "alp Ori" = "alf Ori",
//     "theta1 Ori" = "tet1 Ori", "xi Pup" = "ksi Pup";
//   - a number at the start of the name or right behind a letter (a
//     catalogue number behind its prefix) without leading zeros:
//     "NGC0224" = "NGC 224", "HD 039801" = "HD39801", "058 Ori" = "58 Ori".
// Digits behind other characters ("C0344+239": the 239) are kept as written.
#pragma once

#include <string>

// The normal form of name (null reads as "").
std::string normalizedObjectName(const char* name);
// The same into out (its old content dropped), for callers that normalise
// many names into one buffer.
void normalizeObjectName(const char* name, std::string& out);
