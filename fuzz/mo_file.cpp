// Reads arbitrary bytes as a translation catalogue: it must give a catalogue or none, never crash.
#include "platform/gettext/MoCatalogue.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto catalogue = gnugettext::MoCatalogue::parse(bytes)) {
        // Look up a few msgids so lookups run over whatever was read.
        (void)catalogue->translate(QStringLiteral("Cancel"));
        (void)catalogue->translate(QString::fromLatin1(bytes.left(16)));
    }
    return 0;
}
