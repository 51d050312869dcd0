/*
 * Walks a callback through the program's forms in one language. ForEveryForm first writes that
 * language to the settings file, then puts a dialog handler and in-memory ports in place, builds
 * the long-lived forms and visits them, and runs main window commands whose modal forms reach the
 * callback through the handler. Forms made on demand come last, after the long-lived ones are gone
 * but with handler and ports still in place. IsQtOwnText stands apart and only walks an object's
 * parents.
 */
#include "EveryForm.h"

#include "platform/rtl/IniFiles.h"
#include "platform/serial/FakeComPortDevice.h"
#include "platform/vcl/Dialogs.h"
#include "record/NoodStop.h"
#include "shell/AppStartUp.h"
#include "shell/CopyProgressFrm.h"
#include "shell/InfoAfterTestFrm.h"
#include "shell/MsgEditor.h"
#include "shell/OverwriteFileFrm.h"
#include "shell/ProgressFrm.h"
#include "shell/Settings.h"
#include "shell/SettingsHambForm.h"
#include "shell/SplashFrm.h"
#include "shell/mainform.h"
#include "views/ChartFrm.h"
#include "views/ChartScaleDlg.h"
#include "views/ConeStatisticsDlg.h"
#include "views/ErrorMessageFrm.h"
#include "views/Hardware_CheckForm.h"
#include "views/InstrumentsFrm.h"
#include "views/NoodStopFrm.h"
#include "views/SMPDataFrm.h"
#include "views/SMPValuesFrm.h"
#include "views/SelectMinVlaPPD.h"
#include "views/UsbDriveFrm.h"

#include <QAction>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>

#include <initializer_list>
#include <memory>

namespace {

// In place of the caller's dialog handler: a form shown modally is visited as the crew sees it
// and closed with Cancel; a message box is answered with Cancel or No where it has them.
class VisitingDialogs
{
public:
    // SetDialogHandler returns the handler it replaces, which is kept so that the destructor can
    // put it back. The lambda holds its own copy of Visit.
    explicit VisitingDialogs(
        const std::function<void(QWidget *, const QString &, FormVisit)> &Visit)
        : previous(vcl::SetDialogHandler([Visit](const vcl::DialogRequest &Request) {
            if (Request.kind == vcl::DialogRequest::Kind::Form) {
                Visit(Request.form, Request.formName, FormVisit::WhileShown);
                // Answering at once lets the command that showed the form go on, so the walk never
                // waits for a user.
                return int(vcl::mrCancel);
            }
            return answer(Request);
        }))
    { }
    ~VisitingDialogs() { vcl::SetDialogHandler(previous); }
    VisitingDialogs(const VisitingDialogs &) = delete;
    VisitingDialogs &operator=(const VisitingDialogs &) = delete;

private:
    static int answer(const vcl::DialogRequest &Request)
    {
        using B = vcl::TMsgDlgBtn;
        // Cancel is tested before No: a Yes/No/Cancel box gets mrCancel, a Yes/No box mrNo, and a
        // box with neither gets mrOk.
        if (Request.buttons.contains(B::mbCancel))
            return vcl::mrCancel;
        if (Request.buttons.contains(B::mbNo))
            return vcl::mrNo;
        return vcl::mrOk;
    }

    vcl::DialogHandler previous;
};

// The dialogs that the program builds when it needs them, each on its own.
template<typename Form>
void visitOnDemand(const std::function<void(QWidget *, const QString &, FormVisit)> &Visit)
{
    // The form is freed on return, so Visit must not keep the pointer.
    const auto form = std::make_unique<Form>();
    Visit(form.get(), form->objectName(), FormVisit::AsBuilt);
}

} // namespace

void ForEveryForm(TLanguage Language,
    const std::function<void(QWidget *Form, const QString &Name, FormVisit How)> &Visit,
    std::optional<TLanguage> Chosen)
{
    {
        // The inner scope closes the settings object, with its change written out, before the
        // forms are built.
        rtl::TMemIniFile settings(SettingsFileName());
        settings.WriteInteger(QStringLiteral("General"), QStringLiteral("LanguageStrIndex"),
            static_cast<int>(Language));
        settings.UpdateFile();
    }
    // Declared before the forms, so that handler and ports outlive them and still serve while they
    // are destroyed.
    const VisitingDialogs dialogs(Visit);
    const serial::FakeComPorts ports;
    {
        TLongLivedForms forms;
        TMainAppForm &main = forms.mainForm();
        if (Chosen) {
            // A language other than nl or de takes the English item.
            const char *item = *Chosen == TLanguage::nl ? "NederlandsMenuItem"
                : *Chosen == TLanguage::de              ? "DeutschMenuItem"
                                                        : "EnglishMenuItem";
            main.findChild<QAction *>(QLatin1String(item))->trigger();
        }
        // The list copies the global pointers as they stand here, so it must follow the building
        // of forms. The loop dereferences each entry, so none may be null.
        const std::initializer_list<QWidget *> longLived {OverwriteFileDlg, CPTChartScaleDlg,
            PPDsInCPTFileDlg, ConeStatisticsDialogForm, CalProgessDlg, SMPValuesForm,
            InfoAfterTestForm, UsbDriveForm, SettingsHambForm, SMPDataForm, CableProblemForm,
            dynamic_cast<QWidget *>(NoodStopForm), CopyProgessDlg};
        for (QWidget *form : longLived)
            Visit(form, form->objectName(), FormVisit::AsBuilt);
        Visit(&main, main.objectName(), FormVisit::AsBuilt);
        // The dialogs of the main window's commands, each visited while it is shown.
        main.SettingsDlgMenuItemClick();
        main.InstrumentsButtonClick();
        main.CalConeStatusMenuItemClick();
        main.AboutMenuItemClick();
        main.ViewBoorplanMenuItemClick();
        // "Start CPT" opens the sounding window; each of its pages is walked as the crew sees it.
        main.StartCptButtonClick();
        if (TChartFrm *window = main.ActiveChartForm) {
            QTabWidget *pages = window->PageControl;
            for (int page = 0; page < pages->count(); ++page) {
                // The page is made current before the visit, so Visit finds it in front; the name
                // passed is the window's name, a slash and the page's name.
                pages->setCurrentIndex(page);
                Visit(window,
                    window->objectName() + QLatin1Char('/') + pages->widget(page)->objectName(),
                    FormVisit::AsBuilt);
            }
            main.ChartSettingsMenuItemClick();
        }
    }
    visitOnDemand<TInstrumentsForm>(Visit);
    visitOnDemand<TErrorMessageForm>(Visit);
    visitOnDemand<TProgressForm>(Visit);
    visitOnDemand<TStartupScreen>(Visit);
    visitOnDemand<TfrmMessageEditor>(Visit);
}

bool IsQtOwnText(const QObject *Object)
{
    for (const QObject *o = Object; o; o = o->parent()) {
        if (qobject_cast<const QFileDialog *>(o))
            return true;
        const auto *window = qobject_cast<const QMdiSubWindow *>(o);
        // The action is compared with Object itself, not with the ancestor reached, so other
        // children of the sub-window, such as the form it holds, do not count as Qt's.
        if (window && window->systemMenu())
            for (const QAction *action : window->systemMenu()->actions())
                if (action == Object)
                    return true;
    }
    return false;
}
