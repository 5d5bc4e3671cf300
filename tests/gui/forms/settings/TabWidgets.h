#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// A widget of a page by its form name; a missing one is a broken form.
template <typename T>
T* widget(const QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("the form has no %s", name);
    return found;
}
