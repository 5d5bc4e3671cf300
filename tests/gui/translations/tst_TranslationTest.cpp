#include "AppSettings.h"
#include "DialogSettings.h"
#include "GuiFixture.h"
#include "ModalAnswerer.h"
#include "ProfileEntries.h"
#include "ReportExport.h"
#include "SettingInterface.h"
#include "TestMain.h"
#include "TestPaths.h"
#include "XlsxDump.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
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

// A C++ string literal (adjacent pieces joined) as the text it stands for.
QString unquote(const QString& literal)
{
    static const QRegularExpression piece(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    QString text;
    for (auto match = piece.globalMatch(literal); match.hasNext();) {
        const QString raw = match.next().captured(1);
        for (int i = 0; i < raw.size(); ++i) {
            if (raw.at(i) != QLatin1Char('\\') || i + 1 == raw.size()) {
                text += raw.at(i);
                continue;
            }
            const QChar c = raw.at(++i);
            text += c == QLatin1Char('n') ? QChar('\n') : c == QLatin1Char('r') ? QChar('\r')
                  : c == QLatin1Char('t') ? QChar('\t') : c;
        }
    }
    return text;
}

// An empty profile table whose profile reports 7 entries in use.
class EmptyProfile : public QAbstractTableModel, public Utils::ProfileEntries
{
public:
    int rowCount(const QModelIndex& = {}) const override { return 0; }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    quint32 entriesInUse() const override { return 7; }
};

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

    // Every lookup finds its text where the catalogue files it: a helper that
    // translates in a fixed context must be handed texts of that context. A
    // helper's literal is filed by the translation tools under the scope of
    // the call, so a lookup elsewhere stays English.
    void lookupsMatchTheCatalogue()
    {
        QString error;
        const QList<Message> committed = readTs(committedTs, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QSet<QPair<QString, QString>> filed;
        QSet<QString> contexts;
        for (const Message& message : committed) {
            filed.insert({message.context, message.source});
            contexts.insert(message.context);
        }

        static const QRegularExpression wrapper(QStringLiteral(
            "QString\\s+(\\w+)\\s*\\(\\s*const\\s+char\\s*\\*\\s*(\\w+)\\s*\\)\\s*\\{\\s*"
            "return\\s+QCoreApplication::translate\\(\\s*\"([^\"]+)\"\\s*,\\s*\\2\\s*\\)"));
        static const QRegularExpression fixedContext(QStringLiteral("\\btranslate\\(\\s*\"([^\"]+)\"\\s*,"));
        const QString literal = QStringLiteral("((?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+)");
        QStringList wrong;
        int wrappers = 0;
        for (const QString& root : {QStringLiteral("sources"), QStringLiteral("dlmslib")}) {
            QDirIterator files(TestSupport::sourceDir() + QLatin1Char('/') + root, {"*.cpp", "*.h"}, QDir::Files,
                               QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString code = QString::fromUtf8(file.readAll());
                const QString where = QDir(TestSupport::sourceDir()).relativeFilePath(path) + QStringLiteral(": ");
                for (auto match = fixedContext.globalMatch(code); match.hasNext();) {
                    const QString context = match.next().captured(1);
                    if (!contexts.contains(context))
                        wrong << where + QStringLiteral("no text of the context ") + context;
                }
                for (auto match = wrapper.globalMatch(code); match.hasNext();) {
                    const QRegularExpressionMatch found = match.next();
                    const QString name = found.captured(1);
                    const QString context = found.captured(3);
                    ++wrappers;
                    // Literals handed to the helper.
                    const QRegularExpression literalCall(QStringLiteral("\\b%1\\(\\s*%2").arg(name, literal));
                    for (auto call = literalCall.globalMatch(code); call.hasNext();) {
                        const QString text = unquote(call.next().captured(1));
                        if (!filed.contains({context, text}))
                            wrong << where + name + QStringLiteral(" looks up \"") + text + QStringLiteral("\" in ")
                                         + context;
                    }
                    // Texts marked for another context, at the call or in a named constant.
                    const QRegularExpression markedCall(
                        QStringLiteral("\\b%1\\(\\s*QT_TRANSLATE_NOOP\\(\\s*\"([^\"]+)\"").arg(name));
                    for (auto call = markedCall.globalMatch(code); call.hasNext();) {
                        const QString marked = call.next().captured(1);
                        if (marked != context)
                            wrong << where + name + QStringLiteral(" looks up a text of ") + marked;
                    }
                    const QRegularExpression namedCall(QStringLiteral("\\b%1\\(\\s*(\\w+)\\s*\\)").arg(name));
                    for (auto call = namedCall.globalMatch(code); call.hasNext();) {
                        const QString constant = call.next().captured(1);
                        const QRegularExpression definition(
                            QStringLiteral("\\b%1\\s*=\\s*QT_TRANSLATE_NOOP\\(\\s*\"([^\"]+)\"").arg(constant));
                        const QRegularExpressionMatch defined = definition.match(code);
                        if (defined.hasMatch() && defined.captured(1) != context)
                            wrong << where + name + QStringLiteral("(") + constant
                                         + QStringLiteral(") looks up a text of ") + defined.captured(1);
                    }
                }
            }
        }
        QVERIFY(wrappers >= 5);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // The exports' own texts, in the Russian program: the identity rows, the
    // profile rows, what was not read and the outcome.
    void exportTextsInRussian()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::saveAs(dir.filePath("device.xlsx")));
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        answerer.expect(TestSupport::ModalAnswerer::saveAs(dir.filePath("workbook.xlsx")));
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        QStandardItemModel values(1, 2);
        Utils::saveDeviceReport({qMakePair(QString(), &values)}, "r", "s", nullptr, nullptr);
        Utils::ReportTable notRead{"b", QSharedPointer<QAbstractTableModel>(new EmptyProfile)};
        notRead.entriesInUseRead = false;
        notRead.missing << "-";
        Utils::saveReportWorkbook({{"a", QSharedPointer<QAbstractTableModel>(new EmptyProfile)}, notRead}, "w",
                                  nullptr);
        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE(answerer.seen().size(), 4);
        QCOMPARE(answerer.seen().at(1).text, QString("Файл успешно сохранён!"));

        const TestSupport::XlsxDump device(dir.filePath("device.xlsx"));
        QVERIFY2(device.isValid(), qPrintable(device.error()));
        const TestSupport::XlsxDump workbook(dir.filePath("workbook.xlsx"));
        QVERIFY2(workbook.isValid(), qPrintable(workbook.error()));
        const struct {
            const TestSupport::XlsxDump& dump;
            int sheet;
            const char* cell;
            const char* russian;
        } cells[] = {
            {device, 0, "A2", "Дата выгрузки отчёта:"},
            {device, 0, "A3", "Производитель устройства:"},
            {device, 0, "A4", "Модель устройства:"},
            {device, 0, "A5", "Серийный номер:"},
            {device, 0, "A6", "Версия прошивки:"},
            {workbook, 0, "A2", "Дата выгрузки отчёта:"},
            {workbook, 0, "A3", "Используется записей:"},
            {workbook, 0, "A6", "Записи отсутствуют"},
            {workbook, 1, "B3", "не прочитано"},
        };
        for (const auto& cell : cells) {
            QCOMPARE(cell.dump.cell(cell.sheet, QString::fromLatin1(cell.cell)).toString(),
                     QString::fromUtf8(cell.russian));
        }
    }

private:
    QTranslator m_translator;
};

KALVIO_TEST(TranslationTest)
#include "tst_TranslationTest.moc"
