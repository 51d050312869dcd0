// Draws the main window with a sounding window inside, the Cone page during a push (in English,
// and in Dutch and German with the program started in that language), the dissipation page during
// a test and the sounding opened again from its GEF file, from real soundings: the program's own
// forms against the simulated logger on a pseudo-terminal, in a temporary user folder, every
// question answered yes.
#include "Shots.h"
#include "platform/rtl/IniFiles.h"
#include "platform/serial/ComPortDevice.h"
#include "platform/vcl/Dialogs.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/MySysUtils.h"
#include "record/PPDTest.h"
#include "shell/AppStartUp.h"
#include "shell/mainform.h"
#include "views/ChartFrm.h"
#include "views/DepthChartPages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

using S = TSoundingStates;

constexpr int WaitMs = 20000;

// Runs the event loop until Done holds or the time is up.
bool waitFor(const std::function<bool()> &Done, int Ms = WaitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > Ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The answer a crew gives to every question of a plain sounding; the projects' file dialog
// chooses Stored.
int answerYes(const vcl::DialogRequest &Request, const QString &Stored)
{
    if (Request.kind == vcl::DialogRequest::Kind::Form) {
        if (auto *dialog = qobject_cast<QFileDialog *>(Request.form)) {
            dialog->setDirectory(QFileInfo(Stored).absolutePath());
            dialog->selectFile(Stored);
        }
        return vcl::mrOk;
    }
    return Request.buttons.contains(vcl::TMsgDlgBtn::mbYes) ? vcl::mrYes : vcl::mrOk;
}

class SoundingScene
{
public:
    ~SoundingScene()
    {
        forms.reset();
        if (logger.state() != QProcess::NotRunning) {
            logger.kill();
            logger.waitForFinished(5000);
        }
        vcl::SetDialogHandler(previous);
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"})
            qputenv(name, saved[name]);
    }

    // The demonstration cone, the simulated logger on COM1 and the program's forms, started in
    // Language as the settings file names it.
    bool start(TLanguage Language)
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"})
            saved[name] = qgetenv(name);
        const QByteArray path = home.path().toLocal8Bit();
        qputenv("HOME", path);
        qputenv("XDG_CONFIG_HOME", path + "/.config");
        qputenv("XDG_DOCUMENTS_DIR", path + "/Documents");
        previous = vcl::SetDialogHandler(
            [this](const vcl::DialogRequest &Request) { return answerYes(Request, stored); });

        const QString bin = QCoreApplication::applicationDirPath();
        QProcess setup;
        setup.start(bin + "/sondara-demo-setup");
        if (!setup.waitForFinished(WaitMs) || setup.exitCode() != 0)
            return fail("sondara-demo-setup");
        rtl::TMemIniFile settings(GetAPPDataDocsAndSettingsLocationAndMake() + "Sondara.ini");
        settings.WriteInteger(QStringLiteral("General"), QStringLiteral("LanguageStrIndex"),
            static_cast<int>(Language));
        settings.UpdateFile(rtl::TFileAccess::OwnerOnly);
        logger.start(bin + "/sondara-simlogger", {"--speed", "0", "--noise", "0.3"});
        if (!logger.waitForStarted(WaitMs) || !waitFor([this] { return logger.canReadLine(); }))
            return fail("sondara-simlogger");
        const QString terminal = QString::fromLocal8Bit(logger.readLine()).trimmed();
        QDir().mkpath(serial::ComPortLinkFolder());
        if (!QFile::link(terminal, serial::ComPortLinkFolder() + "/com1"))
            return fail("the COM1 link");

        forms = std::make_unique<TLongLivedForms>();
        main().Settings.CPTFileTypeSet = {TCPTFileType::GEF};
        main().Settings.AlarmEnabled = false;
        main().Settings.HighSpeedSampling = true;
        // The files stay on the rig: no stick to copy to, no mail.
        main().Settings.CopyToMediaEnable = false;
        main().Settings.EMailAfterCptEnable = false;
        main().resize(1600, 1000);
        main().show();
        return true;
    }

    // Start CPT, the info page, the logger found and the zero reading taken: recording.
    bool startRecording()
    {
        main().StartcptToolButton->click();
        if (!main().ActiveChartForm)
            return fail("the sounding window");
        window().ProjectNumberEdit->setText(QStringLiteral("P-2026-114"));
        window().TestNumberEdit->setText(QStringLiteral("CPT07"));
        window().LocationJobEdit->setText(QStringLiteral("Quay 4, north end"));
        window().OperatorNameEdit->setText(QStringLiteral("J. Smit"));
        window().NextAfterInfoButton->click();
        if (!waitFor([this] { return state() == S::sdZeroValues; }))
            return fail("the zero page");
        window().CalibrateButton->click();
        if (!waitFor([this] { return state() == S::sdStarted && steps() >= 1; }))
            return fail("recording");
        return true;
    }

    void control(const QByteArray &Command) { logger.write(Command + '\n'); }

    // Hurries down, then covers the last centimetres at the standard 2 cm/s, so that the speed
    // shown is the one of a real push.
    bool pushTo(std::size_t Centimetres)
    {
        const std::size_t slowFrom =
            Centimetres > SlowCentimetres ? Centimetres - SlowCentimetres : 0;
        control("speed 60");
        bool reached = waitFor([&] { return steps() >= slowFrom; });
        control("speed 2");
        reached = reached && waitFor([&] { return steps() >= Centimetres; });
        control("speed 0");
        return reached || fail("the push");
    }
    static constexpr std::size_t SlowCentimetres = 4;

    // A dissipation test that runs Samples samples.
    bool dissipate(std::size_t Samples)
    {
        main().startdissToolButton->click();
        if (!waitFor([this] { return state() == S::sdPP; }))
            return fail("the dissipation test");
        const TPPDTest &test = *window().ASounding->FPPDList.back();
        return waitFor([&] { return test.FPPDVarsList.size() >= Samples; }, 60000) ||
            fail("the dissipation samples");
    }

    // Stops the test and the push, takes the end zero with the rods up and lets the end of the
    // sounding write its files.
    bool finish()
    {
        const QString file = window().ASounding->FFileName;
        main().stopdissToolButton->click();
        // The next tick offers "Stop CPT" again.
        if (!waitFor([this] {
                return state() == S::sdStarted && main().stopcptToolButton->isEnabled();
            }))
            return fail("end of the dissipation test");
        control("unloaded on");
        // The end zero is taken once the Cone page shows the unloaded cone.
        if (!waitFor([this] { return shownQc() < 0.05; }))
            return fail("unloaded cone");
        main().stopcptToolButton->click();
        if (state() != S::sdWaitForPullingRots)
            return fail("end of the push");
        window().CalibrateButton->click();
        if (!waitFor([this] { return state() == S::sdIdle; }, 60000))
            return fail("end of the sounding");
        stored = file;
        return QFileInfo::exists(stored) || fail("GEF file");
    }

    // "Projects" > "Open cpt" with the sounding's GEF file.
    TChartFrm *openStored()
    {
        main().projectsToolButton->click();
        main().ProjectsPopupMenu->hide();
        main().OpencptPopupmenuitem->trigger();
        for (TChartFrm *window : main().ChartFormList)
            if (window && window->windowTitle() == stored)
                return window;
        fail("stored sounding's window");
        return nullptr;
    }

    bool grab(QWidget &Widget, const QString &Output)
    {
        // Let the coalesced repaints of the charts run.
        waitFor([] { return false; }, 300);
        return Widget.grab().toImage().save(Output);
    }

    // The offscreen platform leaves the MDI area's child out of the main window's grab: it is
    // drawn in where the area shows it.
    bool grabMain(TChartFrm &Window, const QString &Output)
    {
        waitFor([] { return false; }, 300);
        QImage image = main().grab().toImage();
        if (auto *sub = qobject_cast<QMdiSubWindow *>(Window.parentWidget())) {
            QPainter painter(&image);
            painter.drawPixmap(sub->mapTo(&main(), QPoint(0, 0)), sub->grab());
        }
        return image.save(Output);
    }

    TMainAppForm &main() { return forms->mainForm(); }
    TChartFrm &window() { return *main().ActiveChartForm; }

private:
    S state() { return main().SoundingStates(); }
    // The cone resistance the Cone page shows under its chart, in MPa.
    double shownQc()
    {
        static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
        const QRegularExpressionMatch match = number.match(window().ConePage->QcValuePanel->text());
        return match.hasMatch() ? match.captured().toDouble() : 1e9;
    }
    std::size_t steps()
    {
        const TSignal *qc = GetASignal(window().ASounding.get(), TSignalIdent::qc);
        return qc ? qc->FValueList.size() : 0;
    }
    static bool fail(const char *What)
    {
        std::fprintf(stderr, "sounding scene: no %s\n", What);
        return false;
    }

    QTemporaryDir home;
    std::map<const char *, QByteArray> saved;
    vcl::DialogHandler previous;
    QProcess logger;
    std::unique_ptr<TLongLivedForms> forms;
    // The GEF file of the sounding once it is written.
    QString stored;
};

} // namespace

bool RenderSoundingShots(const QString &folder)
{
    const QDir dir(folder);
    // The Cone page as a Dutch and a German crew see it.
    const std::pair<TLanguage, const char *> languages[] = {
        {TLanguage::nl, "cone-page-push-nl.png"}, {TLanguage::de, "cone-page-push-de.png"}};
    for (const auto &[language, name] : languages) {
        SoundingScene scene;
        if (!scene.start(language) || !scene.startRecording() || !scene.pushTo(160))
            return false;
        scene.window().PageControl->setCurrentIndex(TChartFrm::ConePageIndex);
        if (!scene.grab(scene.window(), dir.filePath(QLatin1String(name))))
            return false;
    }

    SoundingScene scene;
    if (!scene.start(TLanguage::en) || !scene.startRecording() || !scene.pushTo(160))
        return false;
    scene.window().PageControl->setCurrentIndex(TChartFrm::ConePageIndex);
    if (!scene.grab(scene.window(), dir.filePath(QStringLiteral("cone-page-push.png"))) ||
        !scene.grabMain(scene.window(), dir.filePath(QStringLiteral("main-window.png"))))
        return false;
    if (!scene.dissipate(12) ||
        !scene.grab(scene.window(), dir.filePath(QStringLiteral("dissipation-page.png"))))
        return false;
    if (!scene.finish())
        return false;
    TChartFrm *stored = scene.openStored();
    return stored && scene.grabMain(*stored, dir.filePath(QStringLiteral("stored-sounding.png")));
}
