#include "CommandModel.h"
#include "DictionaryControl.h"
#include "DlmsCalibration.h"
#include "DlmsAppCore.h"
#include "DlmsCommand.h"
#include "EditorCalibration.h"
#include "GuiFixture.h"
#include "ModalAnswerer.h"
#include "SettingConnection.h"
#include "SimTariffObjects.h"
#include "TestMain.h"
#include "editors/ValueEditorFixture.h"
#include "WidgetQueComands.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTranslator>
#include <QtTest>

using namespace ValueEditorTest;

// Texts as the windows show them in Russian: combo items built in code, the
// case a noun takes after a number, the sentences composed of parts.
class RussianTextsTest : public QObject
{
    Q_OBJECT

    QTranslator m_translator;

private slots:
    void initTestCase()
    {
        QVERIFY(m_translator.load(QStringLiteral(":translator/QtLanguage_ru")));
        QVERIFY(QCoreApplication::installTranslator(&m_translator));
    }

    void cleanupTestCase() { QCoreApplication::removeTranslator(&m_translator); }

    // The parity names are shown in Russian; the file keeps its own words.
    void serialSettings()
    {
        GuiFixture fixture;
        fixture.writeIni("[SerialPortSettings]\nparity=mark\n");
        fixture.load();
        SettingConnection tab;
        auto* parity = tab.findChild<QComboBox*>(QStringLiteral("comboBoxParity"));
        QStringList shown;
        for (int i = 0; i < parity->count(); ++i)
            shown << parity->itemText(i);
        QCOMPARE(shown, (QStringList{"нет", "чёт", "нечёт", "пробел", "маркер"}));
        tab.restoreDefaults();
        QCOMPARE(parity->currentText(), QString("нет"));
        tab.save();
        QCOMPARE(fixture.iniValues().value("SerialPortSettings/parity").toString(), QString("none"));
    }

    // "Чтение объекта", not "Чтение объект".
    void commandQueueRows()
    {
        Dictionary::DictionaryControl dictionaries;
        DlmsApp::Core core(&dictionaries);
        CommandDeligate delegate(&core);
        const QList<QPair<int, QString>> rows = {
            {DlmsCommand::Get, "Чтение объекта: \"0.0.10.0.0.255\" атрибут: 2 класс: ScriptTable"},
            {DlmsCommand::Set, "Запись объекта: \"0.0.10.0.0.255\" атрибут: 2 класс: ScriptTable"},
            {DlmsCommand::Action, "Выполнение метода объекта: \"0.0.10.0.0.255\" метод: 2 класс: ScriptTable"},
        };
        for (const auto& row : rows) {
            QStandardItemModel model(1, 1);
            auto* item = new QStandardItem;
            item->setData(9, DLMS::CommandModel::ClassRole);
            item->setData(QStringLiteral("0.0.10.0.0.255"), DLMS::CommandModel::ObisRole);
            item->setData(2, DLMS::CommandModel::AttributeRole);
            item->setData(row.first, DLMS::CommandModel::ServiceRole);
            model.setItem(0, 0, item);
            QCOMPARE(delegate.rowText(model.index(0, 0)), row.second);
        }
    }

    // The noun agrees with the count the meter sent.
    void startCurrentCount()
    {
        const DLMS::Obis name(QStringLiteral("0.0.128.0.0.255"));
        ValueEditorFixture fixture;
        QVERIFY(fixture.isValid());
        SimObjects::addCalibration(fixture.server(), name);
        QVERIFY(fixture.connect({object(8192, name,
                                        {{2, attribute(2, 3, DLMS::Array)},
                                         {3, attribute(3, 3, DLMS::Array)},
                                         {4, attribute(4, 3, DLMS::Unsigned)},
                                         {5, attribute(5, 1, DLMS::Array)}},
                                        0, {{1, method(1)}})}));
        EditorCalibration editor(fixture.core(), name);
        const QList<QPair<int, QString>> counts = {
            {3, "3 значения"}, {5, "5 значений"}, {21, "21 значение"}, {0, "0 значений"}};
        for (const auto& count : counts) {
            fixture.server().setValue(name, 3, DLMS::Variant(QVector<DLMS::Variant>(count.first, DLMS::Variant(quint32(7)))));
            editor.findChild<QPushButton*>(QStringLiteral("pushButtonReadStartCurrent"))->click();
            QVERIFY(waitUntil([&] {
                return editor.object()->startCurrent().size() == count.first && editor.isEnabled()
                    && editor.object()->isReady();
            }));
            TestSupport::ModalAnswerer answerer;
            answerer.expect(TestSupport::ModalAnswerer::clickOk());
            editor.writeStartCurrent();
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen().first().text,
                     QString("Счётчик сообщил %1 стартового тока; записать можно только одно или два.")
                         .arg(count.second));
        }
    }
};

KALVIO_TEST(RussianTextsTest)
#include "tst_RussianTextsTest.moc"
