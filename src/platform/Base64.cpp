// Base64: streaming decoding of base64 text.
#include "platform/Base64.h"

#include "platform/Text.h"

namespace {

// Value of each character of the alphabet; -1 for the others.
struct Base64Alphabet {
    signed char value[256];
    constexpr Base64Alphabet() : value() {
        for (int i = 0; i < 256; i++) value[i] = -1;
        const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; i++)
            value[static_cast<unsigned char>(letters[i])] = static_cast<signed char>(i);
    }
};
constexpr Base64Alphabet ALPHABET;

}  // namespace

/*
 * Base64Decoder::decode --
 *   Adds six bits per character of the alphabet; every fourth character
 *   completes three bytes. Padding writes the one or two bytes of the group
 *   under way; after it only white space and more padding may follow.
 */
bool Base64Decoder::decode(const char* text, size_t n, std::string& out) {
    if (failed_) return false;
    char bytes[3 * 1024];  // decoded bytes, appended to out a block at a time
    size_t held = 0;
    for (size_t i = 0; i < n; i++) {
        if (held > sizeof bytes - 3) {
            out.append(bytes, held);
            held = 0;
        }
        if (bits_ == 0 && !padded_ && n - i >= 4) {
            // A whole group at once, the common case.
            const unsigned char* q = reinterpret_cast<const unsigned char*>(text + i);
            int a = ALPHABET.value[q[0]], b = ALPHABET.value[q[1]], c = ALPHABET.value[q[2]],
                d = ALPHABET.value[q[3]];
            if ((a | b | c | d) >= 0) {
                unsigned v =
                    (unsigned(a) << 18) | (unsigned(b) << 12) | (unsigned(c) << 6) | unsigned(d);
                bytes[held++] = static_cast<char>(v >> 16);
                bytes[held++] = static_cast<char>(v >> 8);
                bytes[held++] = static_cast<char>(v);
                i += 3;
                continue;
            }
        }
        char c = text[i];
        int v = ALPHABET.value[static_cast<unsigned char>(c)];
        if (v >= 0 && !padded_) {
            value_ = (value_ << 6) | static_cast<unsigned>(v);
            if (++bits_ == 4) {
                bytes[held++] = static_cast<char>(value_ >> 16);
                bytes[held++] = static_cast<char>(value_ >> 8);
                bytes[held++] = static_cast<char>(value_);
                value_ = 0;
                bits_ = 0;
            }
        } else if (c == '=' && (padded_ || bits_ >= 2)) {
            if (!padded_) {
                if (bits_ == 2) bytes[held++] = static_cast<char>(value_ >> 4);
                if (bits_ == 3) {
                    bytes[held++] = static_cast<char>(value_ >> 10);
                    bytes[held++] = static_cast<char>(value_ >> 2);
                }
                padded_ = true;
            }
        } else if (!isSpace(c)) {
            failed_ = true;
            badChar_ = c;
            break;
        }
    }
    out.append(bytes, held);
    return !failed_;
}
