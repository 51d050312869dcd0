// Whole soundings whose files leave the rig at the end: copied to a stick, zipped onto it, or
// mailed to a local server.
#include "SoundingEndToEnd.h"
#include "platform/mail/SmtpSend.h"
#include "shell/MsgEditor.h"
#include "shell/worklog.h"
#include "support/SmtpTestServer.h"
#include "support/ZipContents.h"

#include <QPushButton>

namespace e2etest {

// Each test assigns expectCopyAndMail before it calls sounding(), because the dialogs it scripts
// come up while the sounding is being finished.
class CopyAndMailEndToEnd : public SoundingEndToEnd
{
protected:
    // The volume source and the CA file are set outside the fixture object, so they would carry
    // over into the next test. The volume source also captures this and would dangle once the
    // fixture is gone.
    void TearDown() override
    {
        USBDrive.SetVolumeSource({});
        mail::SetTestCaFile({});
        SoundingEndToEnd::TearDown();
    }

    // The demonstration set-up with a stick mounted in a temporary media folder.
    void startWithStick()
    {
        ASSERT_NO_FATAL_FAILURE(startLogger({}));
        ASSERT_NO_FATAL_FAILURE(startProgram());
        // The temporary folder starts empty, so the mount point has to exist before the volume
        // source reports it.
        QDir().mkpath(stick);
        USBDrive.SetVolumeSource([this] {
            return QList<TMountedVolume> {{stick, "/dev/sdz1", "STICK", 1'000'000'000, 0}};
        });
        main().Settings.MediaDir = media.path() + "/";
    }

    // A fatal assertion leaves only the function it stands in, so each call here is wrapped, and
    // the tests wrap sounding() in the same way.
    void sounding(const QString &testNumber)
    {
        ASSERT_NO_FATAL_FAILURE(startCpt(testNumber));
        ASSERT_NO_FATAL_FAILURE(reachRecording());
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 15; }, ConditionWaitMs)) << steps();
        ASSERT_NO_FATAL_FAILURE(stopAndFinish());
    }

    // A log that can't be opened gives "<missing>", so comparing with an empty array passes only
    // when the file exists and holds nothing.
    QByteArray todayLog() const
    {
        QFile file(worklog::TodayLogFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString coneFileName()
    {
        return QFileInfo(main().CurrentCPT()->F_ConeInformation.FConeFile).fileName();
    }

    QTemporaryDir media;
    // Initialised from media, so it must stay declared after it.
    QString stick = media.filePath("STICK");
};

TEST_F(CopyAndMailEndToEnd, TheFilesOfTheSoundingAreCopiedIntoTheJobFolderOnTheStick)
{
    ASSERT_NO_FATAL_FAILURE(startWithStick());
    expectCopyAndMail = [this] {
        dialogs.expect(TMsgDlgType::mtConfirmation, "Insert USB Stick", vcl::mrOk);
    };
    ASSERT_NO_FATAL_FAILURE(sounding("31"));
    // Test number 31 of project E2E becomes E2E_31.GEF in the folder E2E.
    const QDir job(stick + "/E2E");
    EXPECT_TRUE(job.exists("E2E_31.GEF")) << job.entryList().join(' ').toStdString();
    EXPECT_TRUE(job.exists(coneFileName()));
    QFile copy(job.filePath("E2E_31.GEF"));
    QFile original(gefFile("E2E_31.GEF"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());
    EXPECT_EQ(todayLog(), QByteArray());
}

TEST_F(CopyAndMailEndToEnd, TheCompressedCopyPutsOneArchiveOnTheStick)
{
    ASSERT_NO_FATAL_FAILURE(startWithStick());
    main().Settings.CompressBackupFiles = true;
    expectCopyAndMail = [this] {
        dialogs.expect(TMsgDlgType::mtConfirmation, "Insert USB Stick", vcl::mrOk);
    };
    ASSERT_NO_FATAL_FAILURE(sounding("32"));
    // The archive keeps the full name of the GEF file and adds .Zip; its entries are looked up by
    // bare file name, without a folder.
    const auto entries = ZipContents(stick + "/E2E/E2E_32.GEF.Zip");
    EXPECT_EQ(entries.count("E2E_32.GEF"), 1u);
    EXPECT_EQ(entries.count(coneFileName()), 1u);
    EXPECT_EQ(todayLog(), QByteArray());
}

TEST_F(CopyAndMailEndToEnd, AfterTheSoundingItsFilesAreMailedAndTheListEmptied)
{
    SmtpTestServer server;
    QString error;
    ASSERT_TRUE(server.start(SmtpTestServer::Mode::StartTls, "rig", "Secret-pw-5", error))
        << error.toStdString();
    // The server's own certificate serves as the CA file for the StartTls connection, so this must
    // come before the mail is sent.
    mail::SetTestCaFile(server.certificateFile());
    ASSERT_NO_FATAL_FAILURE(startLogger({}));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    TMainSettings &s = main().Settings;
    // With copying off, no stick is mounted and no "Insert USB Stick" dialog is scripted.
    s.CopyToMediaEnable = false;
    s.EMailAfterCptEnable = true;
    s.EMail_SMPT = server.server();
    s.EMail_AccountName = "rig";
    s.EMail_PassWord = "Secret-pw-5";
    s.EMail_FromAddress = "rig@sondara.test";
    s.EMail_ToAddress = "office@sondara.test";
    s.EMail_DefaultSubject = "Soundings E2E";
    expectCopyAndMail = [this] {
        dialogs.expect(TMsgDlgType::mtInformation, "Are you connected", vcl::mrOk);
        dialogs.expectForm("frmMessageEditor", [](QDialog *dialog) {
            auto *editor = static_cast<TfrmMessageEditor *>(dialog);
            editor->show();
            editor->SendButton->click();
            // Sending continues after the click, so the form stays up until Running() turns false.
            // EXPECT_TRUE is needed because a fatal assertion can't be used in a lambda that
            // returns a value.
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return !editor->IdSMTP1->Running(); }, ConditionWaitMs));
            editor->hide();
            return editor->result();
        });
        dialogs.expect(TMsgDlgType::mtInformation, "The mail has been sent.", vcl::mrOk);
    };
    ASSERT_NO_FATAL_FAILURE(sounding("33"));

    // Fatal on failure, since constFirst() below needs at least one message.
    ASSERT_TRUE(server.waitForMessages(1));
    const ReceivedMail mail = ParseReceivedMail(server.messages().constFirst());
    EXPECT_EQ(mail.header("Subject"), "Soundings E2E");
    const auto entries = ZipContentsOf(mail.attachment);
    EXPECT_EQ(entries.count("E2E_33.GEF"), 1u);
    EXPECT_EQ(entries.count(coneFileName()), 1u);
    // The mailed archive stays in the project folder, named after the job and not the test number.
    EXPECT_TRUE(QFile::exists(QDir(s.ProjectDirStr).filePath("E2E/E2E.Zip")));
    EXPECT_EQ(todayLog(), QByteArray());
    EXPECT_TRUE(main().EmailFileList.isEmpty());
}

} // namespace e2etest
