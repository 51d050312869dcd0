/*
 * Packs files into an archive and offers it for mailing in a modal message editor. The archive is
 * written first, then the message is filled from the mail settings, and the editor's result tells
 * the caller whether the mail went out.
 */
#include "shell/E_mail_routines.h"

#include "platform/gettext/gnugettext.h"
#include "platform/mail/SmtpSend.h"
#include "platform/vcl/Dialogs.h"
#include "platform/zip/ZipArchive.h"
#include "record/MainAppFields.h"
#include "shell/MsgEditor.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include <memory>

namespace {

// The content ID the attachment carries.
const QString AttachmentContentId = QStringLiteral("123454");

} // namespace

QString ZipFiles(const QStringList &FileList, const QString &Filename)
{
    if (FileList.isEmpty())
        return QString();
    QString archive;
    if (!Filename.isEmpty()) {
        archive = Filename + QStringLiteral(".Zip");
    } else {
        // The first file alone decides place and name: "/jobs/12/a.GEF" gives "/jobs/12/12.Zip",
        // even when later files lie elsewhere.
        const QDir folder = QFileInfo(FileList.constFirst()).absoluteDir();
        archive = folder.filePath(folder.dirName() + QStringLiteral(".Zip"));
    }
    archive::CreateArchive(archive, FileList);
    return archive;
}

void InitEmail(const QString &FileName, const QStringList &FileList, mail::TMailMessage &AdMessage)
{
    const TMainSettings &s = *MainSettings;
    AdMessage.Body = FileList.join(QLatin1Char('\n'));
    AdMessage.Subject = s.EMail_DefaultSubject;
    AdMessage.To = mail::SplitAddresses(s.EMail_ToAddress);
    AdMessage.ReplyTo = mail::SplitAddresses(s.EMail_FromAddress);
    AdMessage.FromAddress = s.EMail_FromAddress.trimmed();
    AdMessage.FromName = s.EMail_Name;
    AdMessage.CC.clear();
    AdMessage.BCC.clear();
    AdMessage.ReceiptTo = AdMessage.FromAddress;
    AdMessage.AttachmentFile = FileName;
    AdMessage.AttachmentContentId = AttachmentContentId;
}

bool SendFilesWithE_Mail(const QStringList &FileList, bool ConnectionDail, const QString &AFilename)
{
    // An empty list ends here, before any question or editor appears.
    const QString archive = FileList.isEmpty() ? QString() : ZipFiles(FileList, AFilename);
    if (archive.isEmpty())
        return false;
    // The archive already exists at this point, so leaving here, or closing the editor unsent,
    // keeps it on disk.
    if (!ConnectionDail &&
        vcl::MessageDlg(_("Are you connected to the internet?"), vcl::TMsgDlgType::mtInformation,
            {vcl::TMsgDlgBtn::mbOK}) != vcl::mrOk)
        return false;
    auto editor = std::make_unique<TfrmMessageEditor>();
    editor->AttachEdit->setText(QFileInfo(archive).fileName());
    InitEmail(archive, FileList, editor->IdMessage1);
    vcl::ShowModal(editor.get());
    // SendResult is read after the modal editor closes and before the unique_ptr destroys it.
    return editor->SendResult;
}
