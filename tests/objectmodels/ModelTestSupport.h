#pragma once

#include "DictionaryCollection.h"
#include "DictionaryControl.h"
#include "IDlmsBaseObject.h"

#include <QTemporaryDir>
#include <QTranslator>

#include <memory>

namespace DlmsApp {
class Core;
}

namespace ModelTest {

// The program's Russian translation, installed while the object lives.
class RussianTranslation
{
public:
    RussianTranslation();
    ~RussianTranslation();
    bool isLoaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

// An application core without a meter, in a working directory of its own,
// with a collection installed (added to the control, so saves reach a file).
class DictionaryCore
{
public:
    explicit DictionaryCore(const QVector<Dictionary::Object>& objects);
    ~DictionaryCore();
    bool isValid() const { return m_valid; }

    Dictionary::DictionaryControl control;
    DlmsApp::Core* core = nullptr;
    Dictionary::DictionaryCollection* collection = nullptr;

private:
    QTemporaryDir m_dir;
    QString m_previous;
    bool m_valid = false;
};

// An object description; attribute 2 with the given type, access read-write.
Dictionary::Object object(quint16 classId, const QString& logicalName, quint8 valueType = 255, int scaler = 0,
                          int unit = 0);

// Feeds a reply to the proxy as if the meter had sent it.
void reply(IDlmsBaseObject* proxy, ushort attr, const DLMS::Variant& value);

} // namespace ModelTest
