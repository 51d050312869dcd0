// GEF text from arbitrary bytes: read, query every record and cell, never crash; a document
// written from what was read reads back to the same text.
#include "FuzzSupport.h"
#include "platform/gef/GefDocument.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    gef::GefDocument doc;
    doc.read_gef(bytes);

    const int columns = doc.get_column();
    check(columns <= gef::GefDocument::MaxColumns);
    for (int c = 0; c <= columns + 1; ++c) {
        doc.get_columninfo_nummer(c);
        doc.get_columnvoid(c);
        for (int r = 0; r <= doc.get_scancount() + 1 && r < 200; ++r) {
            const double value = doc.get_data(c, r);
            if (doc.get_data_flag(c, r))
                check(value == value); // a cell with a value is a number
        }
    }
    for (int n = 0; n < 30; ++n) {
        doc.get_measurementtext_tekst(n);
        doc.get_measurementvar_waarde(n);
        doc.get_measurementvar_grootheid(n);
        doc.get_child_value(n);
    }
    doc.get_starttime_seconde();
    doc.get_xyid_x();
    doc.get_lastscan();
    doc.get_parent_value();

    // Our own text is stable: reading it and writing again changes nothing.
    const QByteArray written = doc.gefText();
    gef::GefDocument again;
    again.read_gef(written);
    check(again.get_gefid_flag() == 1);
    // Code page 1252 bytes can look like UTF-8 to the reader's guess; ASCII text cannot.
    if (std::all_of(written.cbegin(), written.cend(), [](char c) { return c >= 0; }))
        check(again.gefText() == written);
    return 0;
}
