// The settings dialog: every setting of the main window in five panels. It shows the settings
// when it opens, closing the ports, and stores them when it closes, opening the ports on their
// new numbers; the main window then saves the settings file.
#pragma once

#include "platform/vcl/Timer.h"
#include "shell/SettingsHambModel.h"

#include <QComboBox>
#include <QDialog>
#include <QSet>

#include <array>
#include <initializer_list>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBox;
class QWidget;

namespace vcl {
class TRadioGroup;
}

// A list of the standard colours and a custom one; its value is a 0x00BBGGRR colour.
class TColorBox : public QComboBox
{
public:
    explicit TColorBox(QWidget *parent = nullptr);

    int Selected() const { return selected; }
    // Selects the colour, as a custom entry when it is none of the standard ones.
    void SetSelected(int Color);

private:
    // The last entry asks for a custom colour.
    void chosen(int index);

    int selected = 0;
};

class TSettingsHambForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSettingsHambForm(QWidget *parent = nullptr);

    // Shows the main window's settings modally and stores them when the dialog closes, whichever
    // way it is closed: FormShow, the dialog, FormClose. The dialog's result.
    int Execute();

    // Event handlers.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FullScaleCountsRadioGroupClick();
    void ComPortLoggerComboBoxChange();
    void ComPortSMPComboBoxChange();
    void ComPortGPSComboBoxChange();
    void DepthSensorComboBoxChange();
    void ComportLoggerTimerTimer();
    void ComportSMPTimerTimer();
    void ComportGPSTimerTimer();
    void DepthSensorComportTimerTimer();
    void CoorSysComboBoxChange();
    void Type_CPT_rigComboBoxChange();
    void ReactionForceComboBoxChange();
    // The key filter of the number edits: whether the key goes into the edit.
    bool P_per_CmEditKeyPress(QChar Key);
    void ProjectDirButtonClick();
    void SetDirInstrumentsButtonClick();
    void LogDirButtonClick();
    void BackupDirButtonClick();
    void OpenSMPCalFileButtonClick();
    void UseTotalFSensorButtonClick();

    // Fills a port list with an empty entry and the present COM ports (without opening any),
    // each with its device as the tool tip.
    void AddAvailableComPortsToComboboxItems(QComboBox *Combo);

    // The controls' values, and showing values in them.
    TSettingsFormModel Values() const;
    void ShowValues(const TSettingsFormModel &m);

    // The panels: "Basic settings", "Graph settings", "Output formats and storage", "Email
    // settings", "Hardware settings".
    QToolBox *SettingsCategoryPanelGroup = nullptr;
    QWidget *BasicSettingsCategoryPanel = nullptr;
    QWidget *GraphSettingsCategoryPanel = nullptr;
    QWidget *OutputCategoryPanel = nullptr;
    QWidget *EmailCategoryPanel = nullptr;
    QWidget *HardwareCategoryPanel = nullptr;
    QPushButton *CloseButton = nullptr;

    QComboBox *LanguageComboBox = nullptr;
    QLineEdit *CPTUnitNameEdit = nullptr;
    QComboBox *Type_CPT_rigComboBox = nullptr;
    QLineEdit *OtherTypeOfRigEdit = nullptr;
    QLineEdit *CapacityOffTheRigEdit = nullptr;
    QComboBox *ReactionForceComboBox = nullptr;
    QLineEdit *ReactionForceOtherEdit = nullptr;
    QLineEdit *CompanyExcEdit = nullptr;
    QLineEdit *CptCompanyAddressEdit = nullptr;
    QLineEdit *IntTelCodeEdit = nullptr;

    TColorBox *BackgroundColorBox = nullptr;
    TColorBox *GridColorBox = nullptr;
    QComboBox *DepthIntervalComboBox = nullptr;

    QComboBox *Depth_interval_cmComboBox = nullptr;
    QCheckBox *GEF_ff_CheckBox = nullptr;
    QCheckBox *ZeroOne_ff_CheckBox = nullptr;
    QCheckBox *QLX_ff_CheckBox = nullptr;
    QCheckBox *ASCII_ff_CheckBox = nullptr;
    QCheckBox *Excel_ff_CheckBox = nullptr;
    QCheckBox *CSV_ff_CheckBox = nullptr;
    QCheckBox *Mervo_ff_CheckBox = nullptr;
    QCheckBox *ResIncNulOneFileCheckBox = nullptr;
    QComboBox *CoorSysComboBox = nullptr;
    QLineEdit *OtherCoorSysEdit = nullptr;
    QLineEdit *InstrumentsDirEdit = nullptr;
    QLineEdit *ProjectDirEdit = nullptr;
    QLineEdit *LogDirEdit = nullptr;
    QPushButton *SetDirInstrumentsButton = nullptr;
    QPushButton *ProjectDirButton = nullptr;
    QPushButton *LogDirButton = nullptr;
    QLineEdit *LogFileStoredDaysEdit = nullptr;
    QLineEdit *BackupDirEdit = nullptr;
    QPushButton *BackupDirButton = nullptr;
    QCheckBox *SaveToUSBCheckBox = nullptr;
    QCheckBox *CompressToUsbCheckBox = nullptr;
    QCheckBox *EmailCPTCheckBox = nullptr;
    QCheckBox *FilterQuillonCheckBox = nullptr;
    QCheckBox *ShiftFsForQuillonCheckbox = nullptr;
    QCheckBox *OffshoreCheckBox = nullptr;
    QCheckBox *FastMagCycleCheckbox = nullptr;

    QLineEdit *FromEMailAddressEdit = nullptr;
    QLineEdit *TO_EMailAddressEdit = nullptr;
    QLineEdit *SMTPEdit = nullptr;
    QLineEdit *AccountNameEdit = nullptr;
    QLineEdit *PasswordEdit = nullptr;
    QLineEdit *EMailSubjectEdit = nullptr;
    QLineEdit *NameEdit = nullptr;

    QLineEdit *P_per_CmEdit = nullptr;
    QComboBox *EncoderMountingPosComboBox = nullptr;
    QComboBox *ComPortSMPComboBox = nullptr;
    QCheckBox *AlarmConnectedCheckBox = nullptr;
    QLineEdit *SMPCalfileEdit = nullptr;
    QPushButton *OpenSMPCalFileButton = nullptr;
    QCheckBox *UseTotalFSensorCheckBox = nullptr;
    QLineEdit *UseTotalFSensorEdit = nullptr;
    QPushButton *UseTotalFSensorButton = nullptr;
    QComboBox *ComPortGPSComboBox = nullptr;
    QCheckBox *UseGPSCheckBox = nullptr;
    QComboBox *CoordinateSysComboBox = nullptr;
    QComboBox *BaudRateComboBox = nullptr;
    QComboBox *DepthSensorComboBox = nullptr;
    QLineEdit *GPSAntenneHeightEdit = nullptr;
    QLineEdit *AngleBetweenGPSEdit = nullptr;
    QLineEdit *DistanceTowerGPSAntennaEdit = nullptr;
    QCheckBox *UsePOSStringCheckBox = nullptr;
    QComboBox *ComPortLoggerComboBox = nullptr;
    vcl::TRadioGroup *DigitizerBaudrateRadioGroup = nullptr;
    vcl::TRadioGroup *FullScaleCountsRadioGroup = nullptr;
    QCheckBox *HighSpeedSamplingCheckBox = nullptr;
    QLabel *LoggerRemark1Label = nullptr;

    // Clear a port list again shortly after a port conflict emptied it.
    vcl::TTimer ComportLoggerTimer;
    vcl::TTimer ComportSMPTimer;
    vcl::TTimer ComportGPSTimer;
    vcl::TTimer DepthSensorComportTimer;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    QWidget *createBasicPanel();
    QWidget *createGraphPanel();
    QWidget *createOutputPanel();
    QWidget *createEmailPanel();
    QWidget *createHardwarePanel();
    // The ports of the main window.
    TSettingsDialogPorts ports() const;
    // The four port lists, each with its change handler.
    using PortList = std::pair<QComboBox *, void (TSettingsHambForm::*)()>;
    std::array<PortList, 4> portLists() const;
    // Runs the list's change handler once for text typed into it since the last check.
    void checkTypedPort(QComboBox *Combo, void (TSettingsHambForm::*Change)());
    // A port list whose text equals one of others is emptied, the message shown and its timer
    // started.
    void checkPortConflict(QComboBox *changed, std::initializer_list<QComboBox *> others,
        const QString &message, vcl::TTimer &timer);
    // A folder picker starting at start (else at fallback): the chosen folder, empty when none.
    QString pickFolder(const char *name, const QString &start, const QString &fallback);
    // A file picker in the instruments folder: the chosen file, empty when none.
    QString pickInstrumentFile(const char *name, const QString &current);

    bool showing = false;
    // The port lists with text typed by hand that the conflict check has not seen yet.
    QSet<QComboBox *> typedPorts;
};

extern TSettingsHambForm *SettingsHambForm;
