/*
 * Builds small spreadsheet files in memory, so that tests need no binary samples. workbookParts()
 * writes the XML parts of a workbook, and zipParts() packs any list of named parts into an archive
 * and returns its bytes. The two are separate, so a test can change, drop or add parts before
 * packing them.
 */
#include "support/Workbooks.h"

#include <memory>
#include <zip.h>

namespace workbooktest {

QByteArray zipParts(const Parts &Content)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty memory buffer that libzip grows as it writes.
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive gives up its reference to the buffer. This second one keeps the written
    // bytes readable until zip_source_free() below.
    zip_source_keep(target);
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    for (const auto &[name, bytes] : Content) {
        // The archive copies the bytes when it closes; they live until then.
        zip_source_t *source =
            zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // The archive takes over the source when the add succeeds. With ZIP_FL_OVERWRITE a
        // repeated name replaces the earlier entry, so the last one wins.
        const zip_int64_t index =
            zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
        // Large parts are stored as they are: compressing them would only slow the tests.
        if (bytes.size() > 1024 * 1024)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // The entries are written to the buffer here, so its size is known only after this call.
    zip_close(archive);
    QByteArray result;
    zip_stat_t stat;
    // If the buffer cannot be examined or opened, the result stays empty.
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
        result.resize(qsizetype(stat.size));
        zip_source_read(target, result.data(), stat.size);
        zip_source_close(target);
    }
    zip_source_free(target);
    zip_error_fini(&error);
    return result;
}

// The sheet's place in the workbook is found through relationship ids: "Plan" has rId7, which
// leads to sheet1.xml, and "Other" has rId1, which leads to sheet2.xml. The relationships are
// listed in the opposite order, so a reader that pairs them by position gets the wrong sheet.
Parts workbookParts(const QByteArray &SheetRows, const QList<QString> &SharedStrings)
{
    Parts parts;
    parts.append({QStringLiteral("xl/workbook.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Plan\" sheetId=\"1\" r:id=\"rId7\"/>"
        "<sheet name=\"Other\" sheetId=\"2\" r:id=\"rId1\"/></sheets></workbook>"});
    parts.append({QStringLiteral("xl/_rels/workbook.xml.rels"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId7\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "</Relationships>"});
    QByteArray strings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // Cells refer to these strings by position, counted from 0. The text goes in unescaped, so it
    // must already be valid XML content.
    for (const QString &s : SharedStrings)
        strings += "<si><t>" + s.toUtf8() + "</t></si>";
    parts.append({QStringLiteral("xl/sharedStrings.xml"), strings + "</sst>"});
    parts.append({QStringLiteral("xl/worksheets/sheet1.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
            SheetRows + "</sheetData></worksheet>"});
    // The second sheet holds the single cell C1 with 99, which tells it apart from the rows the
    // test passed.
    parts.append({QStringLiteral("xl/worksheets/sheet2.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"C1\"><v>99</v></c></row></sheetData></worksheet>"});
    return parts;
}

} // namespace workbooktest
