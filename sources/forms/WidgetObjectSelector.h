#pragma once

#include "Obis.h"

#include <QMap>
#include <QWidget>

class QModelIndex;

namespace Ui {
class WidgetObjectSelector;
}

namespace DlmsApp {
class Core;
}

namespace Dictionary {
class ModelDictionaryObject;
}

// Every object of the installed collection by interface class; a double click
// opens the editor of the object's class in a window of its own, one window
// per logical name. The windows outlive the tab and follow the core's
// readiness by themselves.
class WidgetObjectSelector : public QWidget
{
    Q_OBJECT
public:
    WidgetObjectSelector(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetObjectSelector() override;

    void openEditor(const QModelIndex& index);
    // The classes with an editor, and the editor of an object of one (null
    // for a class without): every editor an engineer can open.
    static QList<quint16> editorClassIds();
    static QWidget* buildEditor(quint16 classId, DlmsApp::Core* core, const DLMS::Obis& logicalName);
    // A new snapshot of the collection now installed.
    void activate();
    void diactivate();

private:
    Ui::WidgetObjectSelector* ui;
    DlmsApp::Core* m_core;
    QMap<DLMS::Obis, QWidget*> m_editors;
    Dictionary::ModelDictionaryObject* m_model = nullptr;
};
