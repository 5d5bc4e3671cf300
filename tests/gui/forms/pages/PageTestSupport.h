#pragma once

#include "editors/EditorMeter.h"

#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <functional>

// What the meter pages' tests share.
namespace PageTest {

// The GETs the meter received, "logical name/attribute", in order.
QStringList gets(const SimDlmsServer& server);

template <typename T = QPushButton>
T* child(const QWidget* page, const char* name)
{
    return page->findChild<T*>(QString::fromLatin1(name));
}

// Clicks and waits until the meter has received `requests` more requests of
// any kind and every proxy of the page is idle again.
bool clickAndWait(EditorMeter& meter, QWidget* page, QAbstractButton* button, int requests);

// The page read, then read again with the meter refusing the attribute: the
// error report answered, the attribute shows not read.
bool reReadRefused(EditorMeter& meter, const DLMS::Obis& name, quint8 attr, const std::function<bool()>& readAll);

} // namespace PageTest
