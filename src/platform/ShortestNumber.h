// ShortestNumber: doubles and floats written as the shortest decimal text
// that reads back as the same value, the text std::to_chars(first, last,
// value) writes ("1e-04", "0.001", "48.3711279", "-0", "nan"), faster for
// the values that tables hold.
//
// The fast rule: with k decimals chosen so that |v| * 10^k < 2^50 (2^21
// for a float), the interval of the decimals that round to v is less than
// a quarter wide at that scale, so it holds at most one integer m. When
// m / 10^k (one correctly rounded division) is v, m without its trailing
// zeros is the shortest digits of v and the only ones of that length.
// Other values (huge, tiny, or needing more digits) go to std::to_chars.
#pragma once

// The room that writing a number needs: the text is at most 24 bytes, the
// rest is scratch.
constexpr int SHORTEST_NUMBER_ROOM = 48;

// Write v at out, which has room for SHORTEST_NUMBER_ROOM bytes (any of
// which may change; no terminator is written); return the end of the
// text.
char* writeShortest(double v, char* out);
char* writeShortest(float v, char* out);
