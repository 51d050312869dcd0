// Every dialog of the program closes with Escape, and Escape means what its Cancel button means,
// or without one its close box: the crew can always back out of a window with the same key.
#include "platform/vcl/Dialogs.h"
#include "support/EveryForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Ending
{
    bool closed;
    int result;
};

// Shows Dialog, ends it one way and says how it ended.
template<typename End> Ending endShown(QDialog *Dialog, End end)
{
    Dialog->setResult(-1);
    Dialog->show();
    QApplication::processEvents();
    end();
    QApplication::processEvents();
    // As the program's modal run reads it: a form closed without a result is cancelled.
    const int result =
        Dialog->result() == QDialog::Rejected ? int(vcl::mrCancel) : Dialog->result();
    const Ending ending {!Dialog->isVisible(), result};
    Dialog->hide();
    return ending;
}

// The dialog's Cancel button, if it has one.
QAbstractButton *cancelButtonOf(QDialog *Dialog)
{
    for (QAbstractButton *button : Dialog->findChildren<QAbstractButton *>()) {
        const QString text = button->text().remove(QLatin1Char('&'));
        if (button->isVisibleTo(Dialog) &&
            (text == QLatin1String("Cancel") ||
                button->objectName().contains(QLatin1String("Cancel"))))
            return button;
    }
    return nullptr;
}

TEST(DialogEscape, EveryDialogClosesWithEscapeMeaningItsCancelOrItsCloseBox)
{
    QSet<QString> tried;
    ForEveryForm(TLanguage::en, [&](QWidget *Form, const QString &Name, FormVisit) {
        auto *dialog = qobject_cast<QDialog *>(Form);
        if (!dialog || IsQtOwnText(dialog) || tried.contains(Name))
            return;
        tried.insert(Name);
        SCOPED_TRACE(Name.toStdString());
        QAbstractButton *cancel = cancelButtonOf(dialog);
        const Ending way = endShown(dialog, [dialog, cancel] {
            if (cancel)
                cancel->click();
            else
                dialog->close();
        });
        const Ending escape = endShown(dialog, [dialog] {
            // The key goes where the crew's would: to the control that has the focus.
            QWidget *focus = dialog->focusWidget();
            QTest::keyClick(focus ? focus : dialog, Qt::Key_Escape);
        });
        EXPECT_TRUE(escape.closed) << "Escape leaves it open";
        // A close box that the window refuses has no meaning to compare with.
        if (way.closed) {
            EXPECT_EQ(escape.result, way.result)
                << "Escape means something else than " << (cancel ? "Cancel" : "the close box");
        }
    });
    EXPECT_GT(tried.size(), 10) << "the dialogs were not built";
}

} // namespace
