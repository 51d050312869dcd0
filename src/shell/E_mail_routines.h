// Packing files into one zip archive and mailing it through the message editor.
#pragma once

#include <QString>
#include <QStringList>

namespace mail {
struct TMailMessage;
}

// The archive of FileList: Filename + ".Zip", or, when Filename is empty, a file named after the
// first file's folder, in that folder. "" for an empty list. Raises rtl::EInOutError when the
// archive cannot be made.
QString ZipFiles(const QStringList &FileList, const QString &Filename);

// Fills AdMessage for the archive FileName of the files FileList from the mail settings: the
// files' paths as the text, the default subject, the recipients, the sender as reply address and
// read-receipt address, and the archive attached.
void InitEmail(const QString &FileName, const QStringList &FileList, mail::TMailMessage &AdMessage);

// Packs FileList into ZipFiles(FileList, AFilename) and lets the user send it from the message
// editor. Unless ConnectionDail, first asks whether the computer is connected to the internet.
// True when the mail was sent. Raises rtl::EInOutError when the archive cannot be made.
bool SendFilesWithE_Mail(
    const QStringList &FileList, bool ConnectionDail, const QString &AFilename);
