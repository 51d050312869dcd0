// The widget side of the shared routines: the numeric key filter on edit boxes and the check-box
// helpers of the instrument library.
#pragma once

#include <QString>

class QCheckBox;
class QLineEdit;
class QObject;

// Filters the keys typed into a numeric edit box; a refused key beeps and is dropped.
void InstallFloatInputCheck(QLineEdit *Edit);

// Unchecks every instrument or module check box of AOwner except ComponentName and blanks the
// captions of all of them.
void UnselectOthenCheckboxes(const QString &ComponentName, QObject *AOwner);
// The check box of that name among AOwner's children; null when none.
QCheckBox *GetCheckBoxOnName(const QString &ComponentName, QObject *AOwner);
bool CheckBoxExistsOnName(const QString &ComponentName, QObject *AOwner);
