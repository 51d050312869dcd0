// Program entry: one copy at a time, the visual style, the long-lived forms and the message loop.
#include "platform/system/MemoryPolicy.h"
#include "platform/system/SingleInstance.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Styles.h"
#include "shell/AppStartUp.h"
#include "shell/mainform.h"

int main(int argc, char **argv)
{
    sys::KeepLargeBlocksForReuse();
    // Its last-resort handler reports any error that leaves an event handler and goes on.
    vcl::TApplication app(argc, argv);
    sys::TSingleInstanceLock lock(SingleInstanceLockName);
    if (!CheckSecondInstance(lock))
        return 0;

    vcl::TStyleManager::TrySetStyle(QStringLiteral("Sky"));
    // Only the name: a display name would be appended to every window's caption.
    QApplication::setApplicationName(QStringLiteral("Sondara"));

    int result = 0;
    {
        TLongLivedForms forms;
        forms.mainForm().showMaximized();
        result = QApplication::exec();
    }
    lock.Unlock();
    return result;
}
