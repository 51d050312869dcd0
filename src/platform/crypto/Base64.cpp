/*
 * Turns bytes into Base64 text and back. Qt converts in both directions, but its decoder by
 * default skips characters it does not know, so decoding first checks each complete group and
 * throws before Qt sees bad text.
 */
#include "platform/crypto/Base64.h"

#include "platform/crypto/Exceptions.h"

namespace dcp {

namespace {

bool isAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
        c == '/';
}

// A group is four alphabet characters, or ends in "=" or "==" when it is the last one.
bool isValidGroup(const char *group, bool last)
{
    int padding = 0;
    // Stops at two, so in "A===" the third "=" is left to the alphabet check, which refuses it.
    while (padding < 2 && group[3 - padding] == '=')
        ++padding;
    if (padding > 0 && !last)
        return false;
    for (int i = 0; i < 4 - padding; ++i) {
        if (!isAlphabet(group[i]))
            return false;
    }
    return true;
}

} // namespace

QByteArray Base64Encode(const QByteArray &data)
{
    return data.toBase64();
}

QByteArray Base64Decode(const QByteArray &text)
{
    // "QUJDRA" has 6 characters, so 4 are kept and the result is "ABC"; text under four characters
    // gives an empty result.
    const qsizetype complete = text.size() - text.size() % 4;
    for (qsizetype i = 0; i < complete; i += 4) {
        if (!isValidGroup(text.constData() + i, i + 4 == complete))
            throw EDCP_cipher(QStringLiteral("Invalid Base64 text"));
    }
    return QByteArray::fromBase64(text.left(complete));
}

} // namespace dcp
