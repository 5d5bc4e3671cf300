/*
 * Sets up what object model tests run on: a translator, an application core over a temporary
 * dictionary, object descriptions and simulated replies. The two classes do their work in the
 * constructor and undo it in the destructor, so a test holds them for as long as it needs the
 * effect and checks isLoaded() or isValid() first.
 */
#include "ModelTestSupport.h"

#include "DictionaryHelper.h"
#include "DlmsAppCore.h"

#include <QCoreApplication>
#include <QDir>

namespace ModelTest {

RussianTranslation::RussianTranslation()
{
    // True only when the file was loaded and also installed, so the destructor removes only what
    // was installed.
    m_loaded = m_translator.load(QStringLiteral(":/translator/QtLanguage_ru.qm"))
            && QCoreApplication::installTranslator(&m_translator);
}

RussianTranslation::~RussianTranslation()
{
    if (m_loaded)
        QCoreApplication::removeTranslator(&m_translator);
}

DictionaryCore::DictionaryCore(const QVector<Dictionary::Object>& objects)
    : m_previous(QDir::currentPath())
{
    // The directory must change before mkpath(), as the dictionary paths are relative. An early
    // return leaves m_valid false and core null.
    if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()) || !QDir().mkpath(QStringLiteral("dictionaries")))
        return;
    QMap<DLMS::Obis, Dictionary::Object> map;
    // Keyed by logical name, so the later of two objects with the same name wins.
    for (const Dictionary::Object& o : objects)
        map.insert(o.logicalName, o);
    Dictionary::DictionaryCollection built(map, QStringLiteral("Model test"), QStringLiteral("^LLC Velmar$"),
                                           QStringLiteral("^SIM$"), QStringLiteral("^1"),
                                           QStringLiteral("dictionaries/model-test.xml"), 16);
    if (!control.addCollection(built))
        return;
    // Taken from the control, since the local collection ends with this constructor.
    collection = &control.collections().last();
    core = new DlmsApp::Core(&control);
    core->dictionaryHelper()->setCollection(collection);
    m_valid = true;
}

DictionaryCore::~DictionaryCore()
{
    // The core was given a pointer to control, so it goes while that member still exists. The old
    // directory is restored before m_dir is destroyed and deletes the temporary one.
    delete core;
    QDir::setCurrent(m_previous);
}

Dictionary::Object object(quint16 classId, const QString& logicalName, quint8 valueType, int scaler, int unit)
{
    Dictionary::Attribute value;
    value.number = 2;
    value.access = 3;
    value.type = valueType;
    QMap<quint16, Dictionary::Attribute> attributes{{2, value}};
    // Class 3 also gets attribute 3, read-only, for its scaler and unit.
    if (classId == 3) {
        Dictionary::Attribute scalerUnit;
        scalerUnit.number = 3;
        scalerUnit.access = 1;
        attributes.insert(3, scalerUnit);
    }
    return Dictionary::Object(DLMS::Obis(logicalName), classId, 0, attributes, {}, QString(), QString(), unit,
                              scaler);
}

void reply(IDlmsBaseObject* proxy, ushort attr, const DLMS::Variant& value)
{
    // Emits the success signal directly, so no request is made.
    emit proxy->object()->attributeReadSuccess(attr, value);
}

} // namespace ModelTest
