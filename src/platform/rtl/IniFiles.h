// Ini files as the program's settings use them: the write-through kind and the in-memory kind.
#pragma once

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/SysUtils.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace rtl {

class IniDocument;

// What both kinds share. Section and key names are matched without regard to case, the first
// match wins, and names and values are read without the blanks and tabs around them. Comments,
// lines without "=" and lines before the first section are kept as they are. A rewritten key
// keeps its line; a new key goes after the last key of its section, a new section to the end.
// Files are code page 1252 and are saved through a temporary file and a rename, so a failed save
// leaves the old file whole and raises EInOutError. Each line keeps the end it was read with
// (files made elsewhere may use LF); new lines take the end of the file's first line, CR LF in a
// new file.
//
// An empty section or key name is never found, and a write with a name that could not be read
// back (empty, a line break, a key with "=" or starting with "[" or ";") is ignored. Line
// breaks in a value are written as blanks.
class TCustomIniFile
{
public:
    explicit TCustomIniFile(const QString &FileName);
    virtual ~TCustomIniFile();
    TCustomIniFile(const TCustomIniFile &) = delete;
    TCustomIniFile &operator=(const TCustomIniFile &) = delete;

    QString FileName() const { return fileName; }

    QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const;
    void WriteString(const QString &Section, const QString &Ident, const QString &Value);
    // Decimal, or hexadecimal after "$" or "0x"; Default when the text is no 32-bit integer.
    int ReadInteger(const QString &Section, const QString &Ident, int Default) const;
    void WriteInteger(const QString &Section, const QString &Ident, int Value);
    // Any integer but 0 is true; written as "1" or "0".
    bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;
    void WriteBool(const QString &Section, const QString &Ident, bool Value);
    // Numbers in the given format (the files of the program use "."); Default when the text is
    // empty or no number.
    double ReadFloat(const QString &Section, const QString &Ident, double Default,
        const TFormatSettings &Format) const;
    void WriteFloat(
        const QString &Section, const QString &Ident, double Value, const TFormatSettings &Format);

    bool SectionExists(const QString &Section) const;
    bool ValueExists(const QString &Section, const QString &Ident) const;
    // The key names of the section, in file order, each once.
    QStringList ReadSection(const QString &Section) const;
    // The section names, in file order, each once.
    QStringList ReadSections() const;
    // Replaces Strings with the section's "key=value" lines, values as ReadString gives them.
    void ReadSectionValues(const QString &Section, QStringList &Strings) const;
    // Removes every section of that name with all its lines.
    void EraseSection(const QString &Section);
    // Removes the key (every line of it) from the section.
    void DeleteKey(const QString &Section, const QString &Ident);

protected:
    // Brings the document up to date before a read; throwing is for writes only.
    virtual void prepareRead() const = 0;
    virtual void prepareWrite() = 0;
    // Called after a write that changed the document.
    virtual void written() = 0;
    // The write-through kind takes one pair of quotes off a value, as the profile functions do.
    virtual bool unquotesValues() const = 0;

    QString fileName;
    // Reads are const, yet the write-through kind refreshes this from disk before each read.
    std::unique_ptr<IniDocument> document;
};

// Every write goes to the file at once; every read sees the file as it is on disk (it is
// re-parsed only when its bytes changed). A missing or unreadable file reads as empty; the first
// write creates it, though never its folder.
class TIniFile : public TCustomIniFile
{
public:
    explicit TIniFile(const QString &FileName);
    ~TIniFile() override;

protected:
    void prepareRead() const override;
    void prepareWrite() override;
    void written() override;
    bool unquotesValues() const override { return true; }

private:
    // Reads the file; with mustRead, raises when it exists but cannot be read.
    void refresh(bool mustRead) const;

    mutable QByteArray diskBytes;
    mutable bool loaded = false;
};

// Loads the file once; reads and writes work on memory until UpdateFile writes it. The
// destructor does not write.
class TMemIniFile : public TCustomIniFile
{
public:
    // A missing file gives an empty document; a file that exists but cannot be read raises
    // EInOutError. Codec is the file's encoding for the load and for UpdateFile.
    explicit TMemIniFile(const QString &FileName, TTextCodec Codec = TTextCodec::Ansi);
    ~TMemIniFile() override;

    // OwnerOnly: the file is readable by its owner only (it holds a password).
    void UpdateFile(TFileAccess Access = TFileAccess::AsBefore);
    void Clear();
    // The lines of the document as UpdateFile would write them.
    void GetStrings(QStringList &List) const;
    // Replaces the document with these lines, as if a file of them had been loaded.
    void SetStrings(const QStringList &List);
    // Points the document at another file; with Reload, loads that file in place of memory.
    void Rename(const QString &FileName, bool Reload);

protected:
    void prepareRead() const override { }
    void prepareWrite() override { }
    void written() override { }
    bool unquotesValues() const override { return false; }

private:
    void load();

    TTextCodec codec;
};

// The numbers n of 1 .. Last for which Names (a section's keys, or the sections) hold Prefix
// followed by n in decimal ("Signal3", matched as the ini file matches names), ascending and
// each once. A count read from a file promises entries 1 .. Count; this bounds the entries read
// by the names the file holds.
std::vector<int> NumberedNames(const QStringList &Names, QStringView Prefix, int Last);

} // namespace rtl
