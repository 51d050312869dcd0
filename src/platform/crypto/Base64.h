// Base64 text of the cipher's string routines: standard alphabet with "=" padding.
#pragma once

#include <QByteArray>

namespace dcp {

// Standard Base64 with "=" padding, no line breaks.
QByteArray Base64Encode(const QByteArray &data);

// Decodes complete groups of four characters; a trailing group of fewer than four characters is
// ignored, as certificates already issued rely on it. A character outside the alphabet, or "="
// anywhere but at the end of the last complete group, raises EDCP_cipher.
QByteArray Base64Decode(const QByteArray &text);

} // namespace dcp
