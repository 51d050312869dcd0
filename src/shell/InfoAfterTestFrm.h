// The after-test form: the crew's comments, stop criterion, water level and casing at the end of
// every sounding, read back into the sounding record and by the result-file writers.
#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TCpt;

namespace vcl {
class TRadioGroup;
}

class TInfoAfterTestForm : public QDialog
{
    Q_OBJECT

public:
    // Index of "Other, namely:" in StopCriteriaComboBox; it shows OtherStopCriterionEdit.
    static constexpr int OtherStopCriterionIndex = 9;

    explicit TInfoAfterTestForm(QWidget *parent = nullptr);

    // The stop criteria in list order; the index is what the result files store.
    static QStringList stopCriteriaItems();

    QLineEdit *RemarksEndEdit = nullptr;
    vcl::TRadioGroup *CasingLRadioGroup = nullptr;
    QLineEdit *CasingLengtEdit = nullptr;
    QLineEdit *WaterLevelEdit = nullptr;
    QCheckBox *NoWaterCheckBox = nullptr;
    QCheckBox *CPT_hole_collapsedCheckBox = nullptr;
    QComboBox *StopCriteriaComboBox = nullptr;
    QLineEdit *OtherStopCriterionEdit = nullptr;
    QPushButton *OkButton = nullptr;

    // Event handlers.
    void FormShow();
    void StopCriteriaComboBoxChange();

    // The end of a sounding: fills the form from Record and the settings' other stop criterion,
    // shows it modally, and stores the answers in Record, in the settings and in the stop
    // criterion the GEF writer reads. False, with nothing done, while the form is already up:
    // the main tick runs again inside the modal loop.
    bool askAfterTest(TCpt &Record);
    bool isShowingModally() const { return showingModally; }
    // A push broken off without the form (the program was closed): the stop criterion becomes
    // "Other, namely:" with "Sounding broken off", in Record and for the result-file writers.
    void brokenOff(TCpt &Record);

    // Hands the stop criterion to the result-file writers (AfterTestStopCriterion).
    void publishStopCriterion() const;

protected:
    void showEvent(QShowEvent *event) override;
    // No border icons and no Cancel button: Escape ends the form as its only button, "Close",
    // does, so that what the crew entered is kept.
    void reject() override { accept(); }

private:
    void fillFrom(const TCpt &Record);
    void storeIn(TCpt &Record) const;

    bool showingModally = false;
};

// Created at start-up; null until then.
extern TInfoAfterTestForm *InfoAfterTestForm;
