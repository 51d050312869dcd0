// Writes the texts that the translation walk finds on every form as a catalogue template:
//   sondara-translation-walk OUTPUT.pot
// The forms are built offscreen, in English and in a temporary user folder, so every text the
// walk sees is its own msgid. Texts without a letter (numbers, signs) are not for translation,
// nor are Qt's own texts.
#include "platform/gettext/gnugettext.h"
#include "platform/serial/ComPortList.h"
#include "platform/system/UserFolders.h"
#include "platform/vcl/Application.h"
#include "support/EveryForm.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

QString poString(QString Text)
{
    Text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return QLatin1Char('"') + Text + QLatin1Char('"');
}

bool hasLetter(const QString &Text)
{
    return std::any_of(Text.begin(), Text.end(), [](QChar c) { return c.isLetter(); });
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sondara-translation-walk OUTPUT.pot\n");
        return 2;
    }
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const QByteArray folder = home.path().toLocal8Bit();
    qputenv("HOME", folder);
    qputenv("XDG_CONFIG_HOME", folder + "/.config");
    qputenv("XDG_DOCUMENTS_DIR", folder + "/Documents");
    qputenv("XDG_RUNTIME_DIR", folder + "/run");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication app(argc, argv);
    sys::SetUserFolders({}, {});
    serial::SetSystemSerialPortSource([] { return QStringList(); });
    gnugettext::UseLanguage(QStringLiteral("en"));

    QString pot = QStringLiteral("msgid \"\"\nmsgstr \"\"\n"
                                 "\"Content-Type: text/plain; charset=UTF-8\\n\"\n");
    QSet<QString> written;
    ForEveryForm(TLanguage::en, [&](QWidget *Form, const QString &Name, FormVisit How) {
        // What a command fills in comes from _() in the sources, often beside data.
        if (How == FormVisit::WhileShown)
            return;
        for (const gnugettext::VisibleText &walked : gnugettext::WalkMsgids(Form)) {
            const QString &msgid = walked.text;
            if (!hasLetter(msgid) || written.contains(msgid) || IsQtOwnText(walked.object))
                continue;
            written.insert(msgid);
            pot += QStringLiteral("\n#. on %1\nmsgid %2\nmsgstr \"\"\n").arg(Name, poString(msgid));
        }
    });
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(pot.toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
