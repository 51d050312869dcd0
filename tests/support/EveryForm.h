// Every form of the program built offscreen, as start-up and the crew's commands build them, on
// in-memory serial ports and without a logger: the long-lived forms, a sounding window on each of
// its pages and the dialogs made on demand. The translation walk and its test go through them all.
#pragma once

#include "record/MainAppFields.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QObject;
class QWidget;

// How a form is visited: as built, or while a command of the main window shows it (with what
// the command filled in).
enum class FormVisit : std::uint8_t { AsBuilt, WhileShown };

// Starts the program's forms in Language, as the settings choose it at start-up, calls Visit with
// each form and a name for it (the sounding window once per page, a dialog of a main window's
// command while it is shown), and frees them again. Message boxes on the way are answered with
// their safest button. With Chosen, the crew chooses that language in the main window's language
// menu once the program has started, before any form is visited.
void ForEveryForm(TLanguage Language,
    const std::function<void(QWidget *Form, const QString &Name, FormVisit How)> &Visit,
    std::optional<TLanguage> Chosen = std::nullopt);

// Whether Object's texts are Qt's own: a file dialog on a form, or the system menu of a window
// in the main window's area. Qt translates them; what a file dialog shows (folders, file names)
// is no text of the program.
bool IsQtOwnText(const QObject *Object);
