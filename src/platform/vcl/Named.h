// Names a form's component as it is made: its Qt object name is the name the form gives it, so
// tests and the translation walk find it.
#pragma once

#include <QObject>
#include <QString>

namespace vcl {

// Object with its object name set to Name; for making and naming a component in one expression.
template<typename T> T *named(T *Object, const char *Name)
{
    Object->setObjectName(QLatin1String(Name));
    return Object;
}

} // namespace vcl
