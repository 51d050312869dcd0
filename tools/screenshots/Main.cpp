// Draws the README's pictures of the windows:
//   sondara-screenshots [folder]   (default docs; runs offscreen unless a platform is set)
// writes cone-page.png, cpt-info-page.png and zero-values-page.png there, and from a sounding
// against the simulated logger main-window.png, cone-page-push.png with its Dutch and German
// -nl and -de, dissipation-page.png and stored-sounding.png (the sounding opened again from its
// GEF file), all in the program's "Sky" style.
#include "Shots.h"
#include "platform/vcl/Styles.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The style the crew sees.
    vcl::TStyleManager::TrySetStyle(QStringLiteral("Sky"));
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));
    const struct
    {
        const char *name;
        bool (*render)(const QString &);
    } shots[] = {{"cone-page.png", &RenderConePage}, {"cpt-info-page.png", &RenderCptInfoPage},
        {"zero-values-page.png", &RenderZeroValuesPage}};
    folder.mkpath(QStringLiteral("."));
    int failures = 0;
    for (const auto &shot : shots) {
        const QString path = folder.filePath(QString::fromLatin1(shot.name));
        if (!shot.render(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    if (!RenderSoundingShots(folder.path())) {
        std::fprintf(stderr, "cannot draw the sounding's pictures\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
