/*
 * Screens the characters typed into numeric edit boxes, and finds or clears check boxes by object
 * name. An event filter stands between the key press and the box: it passes the current text,
 * cursor position and user's separators to FloatInputCheckWith_EditKeyPress, whose answer lets the
 * key through or stops it. The check-box helpers keep no state and search the owner's whole tree,
 * so nested boxes count too.
 */
#include "views/MySysUtilsWidgets.h"

#include "platform/rtl/SysUtils.h"
#include "platform/system/Beep.h"
#include "record/MySysUtils.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class FloatInputFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (!edit || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        // Navigation, deletion and shortcuts carry no text (or a control character other than
        // backspace and Enter); they stay with the edit box.
        if (typed.size() != 1 ||
            (typed[0].unicode() < 32 && typed[0] != QLatin1Char('\b') &&
                typed[0] != QLatin1Char('\r')))
            return false;
        const rtl::TFormatSettings &format = rtl::UserFormatSettings();
        const QChar accepted = FloatInputCheckWith_EditKeyPress(edit->text(),
            edit->cursorPosition(), typed[0], format.DecimalSeparator, format.ThousandSeparator);
        // Only null or not null matters: an accepted key's original event goes on to the box
        // unchanged.
        if (!accepted.isNull())
            return false;
        sys::MessageBeep();
        return true;
    }
};

// A case-sensitive match anywhere in the name, so numbered names such as InstrCheckBox3 count.
bool isInstrumentCheckBox(const QString &name)
{
    return name.contains(QLatin1String("InstrCheckBox")) ||
        name.contains(QLatin1String("ModuleCheckBox"));
}

} // namespace

void InstallFloatInputCheck(QLineEdit *Edit)
{
    // The edit box is the filter's parent, so the filter is deleted with it.
    Edit->installEventFilter(new FloatInputFilter(Edit));
}

void UnselectOthenCheckboxes(const QString &ComponentName, QObject *AOwner)
{
    const auto boxes = AOwner->findChildren<QCheckBox *>();
    for (QCheckBox *box : boxes) {
        if (!isInstrumentCheckBox(box->objectName()))
            continue;
        if (box->objectName() != ComponentName)
            box->setChecked(false);
        box->setText(QStringLiteral("       "));
    }
}

QCheckBox *GetCheckBoxOnName(const QString &ComponentName, QObject *AOwner)
{
    return AOwner->findChild<QCheckBox *>(ComponentName);
}

bool CheckBoxExistsOnName(const QString &ComponentName, QObject *AOwner)
{
    return GetCheckBoxOnName(ComponentName, AOwner) != nullptr;
}
