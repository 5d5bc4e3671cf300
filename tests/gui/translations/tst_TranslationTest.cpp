#include "AppSettings.h"
#include "DialogSettings.h"
#include "GuiFixture.h"
#include "SettingInterface.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct Message
{
    QString context;
    QString source;
    QString translation;
    bool finished;
};

// Element text with lupdate's <byte value="xd"/> markers for control characters.
QString readTsText(QXmlStreamReader& xml)
{
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("byte")) {
            QString value = xml.attributes().value(QLatin1String("value")).toString();
            if (value.startsWith(QLatin1Char('x')))
                text += QChar(value.mid(1).toUShort(nullptr, 16));
            else
                text += QChar(value.toUShort());
        } else if (xml.isEndElement() && xml.name() != QLatin1String("byte")) {
            break;
        }
    }
    return text;
}

QList<Message> readTs(const QString& path, QString* error)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "cannot open " + path;
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            Message message{context, QString(), QString(), true};
            while (!(xml.isEndElement() && xml.name() == QLatin1String("message")) && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("source")) {
                    message.source = readTsText(xml);
                } else if (xml.isStartElement() && xml.name() == QLatin1String("translation")) {
                    const QString type = xml.attributes().value(QLatin1String("type")).toString();
                    message.finished = type.isEmpty();
                    message.translation = readTsText(xml);
                }
            }
            messages.append(message);
        }
    }
    if (xml.hasError())
        *error = path + ": " + xml.errorString();
    return messages;
}

QStringList placeholders(const QString& text)
{
    static const QRegularExpression marker("%\\d");
    QStringList found;
    for (auto match = marker.globalMatch(text); match.hasNext();)
        found.append(match.next().captured());
    found.sort();
    return found;
}

const QString committedTs = TestSupport::sourceDir() + QStringLiteral("/resources/translations/QtLanguage_ru.ts");

} // namespace

class TranslationTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The name start-up gives the translator; it adds ".qm" itself.
        QVERIFY(m_translator.load(QStringLiteral(":translator/QtLanguage_ru")));
        QVERIFY(QCoreApplication::installTranslator(&m_translator));
    }

    void cleanupTestCase()
    {
        QCoreApplication::removeTranslator(&m_translator);
    }

    void fixedTexts_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("russian");
        const QList<QStringList> table = {
            {"DialogSettings", "Settings - ", "Настройки - "},
            {"DialogSettings", "Tab name", "Название вкладки"},
            {"DialogSettings", "Restore defaults", "Восстановить по умолчанию"},
            {"DialogSettings", "Apply", "Применить"},
            {"DialogSettings", "Cancel", "Отмена"},
            {"DialogSettings", "Some elements will only be changed after restarting the application.",
             "Некоторые элементы будут изменены только после перезапуска приложения."},
            {"DialogSettings", "Settings have been saved", "Настройки сохранены"},
            {"SettingDlms", "DLMS parameters", "Параметры DLMS"},
            {"SettingDlms", "Maximum APDU size(bit):", "Максимальный размер APDU (байт):"},
            {"SettingDlms", "Keep alive message enabled", "Поддерживать соединение открытым"},
            {"SettingDlms", "Keep alive interval(sec):", "Интервал отправки сообщения (сек):"},
            {"ChangeTheme", "Switching themes...", "Переключение темы..."},
            {"ChangeTheme", "Please wait", "Пожалуйста, подождите"},
            {"ChangeTheme", "Some elements will only be changed after restarting the application.",
             "Некоторые элементы будут изменены только после перезапуска приложения."},
            {"QObject", "failed to open style file \"%1\"", "не удалось открыть файл стиля \"%1\""},
            {"QObject", "incorrect file format", "некорректный формат файла"},
            {"QObject", "incorrect tag %1", "некорректный тег %1"},
            {"QObject", "incorrect or missing attribute %1", "некорректный или отсутствующий атрибут %1"},
            {"QObject", "incorrect tag name, expected \"color\"", "некорректное имя тега, ожидается \"color\""},
            {"QObject", "missing tag", "отсутствует тег"},
            {"SettingInterface", "Interface settings", "Настройка интерфейса"},
            {"SettingInterface", "Theme", "Тема"},
            {"SettingInterface", "Language", "Язык"},
            {"SettingInterface", "Dark", "Темная"},
            {"SettingInterface", "Light", "Светлая"},
            {"SettingInterface", "Pink", "Розовая"},
            {"SettingInterface", "System", "Системный"},
            {"SettingInterface", "Always display obis codes", "Отображать OBIS  код в описании"},
            {"SettingInterface", "Limit the maximum number of monitoring blocks",
             "Ограничение максимального количества блоков мониторинга"},
            {"SettingInterface", "Setting the maximum number of blocks", "Установка максимального количества блоков"},
            {"SettingInterface", "Number of blocks", "Количество блоков"},
        };
        for (const QStringList& row : table)
            QTest::newRow(qPrintable(row[0] + ": " + row[1])) << row[0] << row[1] << row[2];
    }
    void fixedTexts()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, russian);
        QCOMPARE(QCoreApplication::translate(qPrintable(context), source.toUtf8().constData()), russian);
    }

    // Built under the translation: Russian skin names in their own order,
    // language names as they stand.
    void pagesBuiltInRussian()
    {
        GuiFixture fixture;
        fixture.writeIni("[InterfaceSettings]\ntheme=:skins/light\nlanguage=ru_RU\n");
        fixture.load();
        DialogSettings dialog;
        QVERIFY(dialog.windowTitle().startsWith("Настройки - "));
        QCOMPARE(dialog.findChild<QLabel*>("label")->text(), QString("Настройки COM-порта"));

        SettingInterface tab;
        QCOMPARE(tab.title(), QString("Настройка интерфейса"));
        auto* theme = tab.findChild<QComboBox*>("comboBoxTheme");
        QCOMPARE(theme->itemText(0), QString("Светлая"));
        QCOMPARE(theme->itemText(1), QString("Темная"));
        QCOMPARE(theme->currentText(), QString("Светлая"));
        auto* language = tab.findChild<QComboBox*>("comboBoxLanguage");
        QCOMPARE(language->itemText(0), QString("Системный"));
        QCOMPARE(language->itemText(2), QString("Русский"));
        QCOMPARE(language->currentText(), QString("Русский"));

        tab.save();
        QCOMPARE(fixture.iniValues().value("InterfaceSettings/theme").toString(), QString(":skins/light"));
        QCOMPARE(fixture.iniValues().value("InterfaceSettings/language").toString(), QString("ru_RU"));
    }

    // Every text the sources mark for translation has a Russian text, with
    // the same %-markers. scripts/update-translation.sh adds new texts.
    void everyTextIsTranslated()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString scanned = dir.filePath("scanned_ru.ts");
        QProcess lupdate;
        lupdate.setWorkingDirectory(TestSupport::sourceDir());
        lupdate.start(TestSupport::lupdateExe(),
                      {"-silent", "-locations", "none", "dlmslib", "sources", "-ts", scanned});
        QVERIFY(lupdate.waitForFinished(120000));
        QCOMPARE(lupdate.exitCode(), 0);

        QString error;
        const QList<Message> wanted = readTs(scanned, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QList<Message> committed = readTs(committedTs, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(wanted.size() > 100);

        QHash<QPair<QString, QString>, Message> byKey;
        for (const Message& message : committed)
            byKey.insert({message.context, message.source}, message);
        QStringList missing;
        for (const Message& message : wanted) {
            const auto found = byKey.constFind({message.context, message.source});
            if (found == byKey.constEnd() || !found->finished || found->translation.isEmpty())
                missing.append(message.context + ": " + message.source);
        }
        QVERIFY2(missing.isEmpty(), qPrintable("not translated:\n" + missing.join('\n')));

        for (const Message& message : committed) {
            QVERIFY2(placeholders(message.source) == placeholders(message.translation),
                     qPrintable(message.context + ": " + message.source));
        }
    }

private:
    QTranslator m_translator;
};

KALVIO_TEST(TranslationTest)
#include "tst_TranslationTest.moc"
