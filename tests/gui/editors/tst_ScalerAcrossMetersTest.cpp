#include "AppSettings.h"
#include "DefaultLocale.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "EditorAttribute.h"
#include "EditorData.h"
#include "EditorRegister.h"
#include "RoundTripMeter.h"
#include "SimDefaultMeter.h"
#include "TestMain.h"
#include "WidgetCalibration.h"
#include "WidgetDeviceState.h"
#include "WidgetSystemSettings.h"
#include "XlsxDump.h"

#include <QAbstractSpinBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// How a meter describes one logical name: a register with scaler -2, or a
// data object. The value is 1234 as long-unsigned either way.
enum class AcrossKind { Register, Data };

// The name is this kind of object on the meter and in its collection, as
// after the next meter was identified with the page left open.
void acrossServe(RoundTripMeter& rt, const DLMS::Obis& name, AcrossKind kind)
{
    const bool isRegister = kind == AcrossKind::Register;
    rt.server().addObject(isRegister ? 3 : 1, name);
    rt.server().setAttribute(name, 2, DLMS::Variant(quint16(1234)), SimDlmsServer::ReadWrite);
    if (isRegister)
        rt.server().setAttribute(name, 3,
                                 DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint8(-2)),
                                                                      DLMS::Variant(quint8(35), true)},
                                               true));
}

void acrossDescribeAs(RoundTripMeter& rt, const DLMS::Obis& name, AcrossKind kind)
{
    rt.m().setReady(false);
    acrossServe(rt, name, kind);
    const bool isRegister = kind == AcrossKind::Register;
    QMap<quint16, Dictionary::Attribute> attributes;
    for (quint16 number : isRegister ? QList<quint16>{1, 2, 3} : QList<quint16>{1, 2}) {
        Dictionary::Attribute a;
        a.number = number;
        a.access = number == 2 ? 3 : 1;
        attributes.insert(number, a);
    }
    // A data object whose description still carries the scaler it had as
    // a register: the scaler is a register's only.
    rt.m().collection().objects()[name] = Dictionary::Object(name, isRegister ? 3 : 1, 0, attributes, {}, QString(),
                                                             QString(), 35, -2);
    rt.m().setReady(true);
    rt.server().clearLog();
}

// The page's own visible button of that name; a page without one uses the row's.
QPushButton* acrossButton(QWidget& page, const QString& name)
{
    QPushButton* rowButton = nullptr;
    for (QPushButton* button : page.findChildren<QPushButton*>(name)) {
        if (!button->isVisibleTo(&page))
            continue;
        bool inRow = false;
        for (QObject* up = button->parent(); up && up != &page; up = up->parent())
            inRow = inRow || qobject_cast<EditorAttribute*>(up);
        if (!inRow)
            return button;
        rowButton = rowButton ? rowButton : button;
    }
    return rowButton;
}

EditorAttribute* acrossRow(QWidget& page, const DLMS::Obis& name)
{
    for (EditorAttribute* row : page.findChildren<EditorAttribute*>()) {
        if (row->logicalName() == name)
            return row;
    }
    return nullptr;
}

QAbstractSpinBox* acrossBox(EditorAttribute& row)
{
    for (QAbstractSpinBox* box : row.findChildren<QAbstractSpinBox*>()) {
        if (box->isVisibleTo(&row))
            return box;
    }
    return nullptr;
}

struct AcrossHost {
    std::function<AwesomeTab*(DlmsApp::Core*)> make;
    DLMS::Obis name;
    bool writes;
};

const DLMS::Obis acrossDataName(QStringLiteral("0.0.96.128.41.255"));
const DLMS::Obis acrossSettingsName(QStringLiteral("1.0.12.35.0.255"));
const DLMS::Obis acrossStateName(QStringLiteral("0.0.96.9.0.255"));
const DLMS::Obis acrossTemperatureName(QStringLiteral("0.0.96.166.0.255"));

const QMap<QString, AcrossHost>& acrossHosts()
{
    static const QMap<QString, AcrossHost> all{
        {QStringLiteral("data editor"),
         {[](DlmsApp::Core* core) { return new EditorData(core, acrossDataName); }, acrossDataName, true}},
        {QStringLiteral("register editor"),
         {[](DlmsApp::Core* core) { return new EditorRegister(core, acrossDataName); }, acrossDataName, true}},
        {QStringLiteral("system settings"),
         {[](DlmsApp::Core* core) { return new WidgetSystemSettings(core); }, acrossSettingsName, true}},
        {QStringLiteral("device state"),
         {[](DlmsApp::Core* core) { return new WidgetDeviceState(core); }, acrossStateName, false}},
        {QStringLiteral("calibration"),
         {[](DlmsApp::Core* core) { return new WidgetCalibration(core); }, acrossTemperatureName, true}},
    };
    return all;
}

} // namespace

// Every row built on the attribute editor shows and writes a value by the
// object as the meter now connected describes it: a register of the meter
// before lends no scaler to a data object of the same name, nor the other way.
class ScalerAcrossMetersTest : public QObject
{
    Q_OBJECT

    // The report's value beside the row's name; null when there is none.
    static QVariant reported(RoundTripMeter& rt, WidgetDeviceState& page, const DLMS::Obis& name)
    {
        const QString path = QDir::current().filePath(QStringLiteral("state.xlsx"));
        QFile::remove(path);
        rt.m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        rt.m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        acrossButton(page, QStringLiteral("pushButtonExcelExport"))->click();
        if (!editorWait([&] { return rt.m().boxes.pending() == 0; }))
            return QVariant();
        const TestSupport::XlsxDump book(path);
        const QString ref = book.refBeside(0, rt.core()->dictionaryHelper()->objectName(name));
        return ref.isEmpty() ? QVariant() : book.cell(0, ref);
    }

private slots:
    void cleanup() { AppSettings::instance()->setStartModeForTests(0); }

    void factorOfTheMeterNowConnected_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("registerFirst");
        // The next meter over a new link: its collection built from its object list.
        QTest::addColumn<bool>("relink");
        for (const QString& host : acrossHosts().keys()) {
            QTest::newRow(qPrintable(host + QStringLiteral(", register then data"))) << host << true << false;
            QTest::newRow(qPrintable(host + QStringLiteral(", data then register"))) << host << false << false;
            QTest::newRow(qPrintable(host + QStringLiteral(", register then data over a new link")))
                << host << true << true;
        }
    }
    void factorOfTheMeterNowConnected()
    {
        QFETCH(QString, host);
        QFETCH(bool, registerFirst);
        QFETCH(bool, relink);
        const TestSupport::CNotation notation;
        const AcrossHost& h = acrossHosts().value(host);
        RoundTripMeter rt;
        SimDefaultMeter::addObjects(rt.server());
        QVERIFY(rt.connect());
        const AcrossKind first = registerFirst ? AcrossKind::Register : AcrossKind::Data;
        const AcrossKind next = registerFirst ? AcrossKind::Data : AcrossKind::Register;
        const auto shown = [](AcrossKind kind) { return kind == AcrossKind::Register ? QStringLiteral("12.34") : QStringLiteral("1234"); };
        acrossDescribeAs(rt, h.name, first);

        std::unique_ptr<AwesomeTab> page(h.make(rt.core()));
        page->show();
        EditorAttribute* row = acrossRow(*page, h.name);
        QVERIFY(row);
        QVERIFY(editorWait([&] { return page->isEnabled(); }));
        acrossButton(*page, QStringLiteral("pushButtonRead"))->click();
        QVERIFY(rt.settle(*page));
        QVERIFY(row->hasValue());
        QCOMPARE(row->text(), shown(first));

        // The next meter, the page left open.
        if (relink) {
            QVERIFY(rt.m().disconnect());
            acrossServe(rt, h.name, next);
            QVERIFY(rt.connect());
        } else {
            acrossDescribeAs(rt, h.name, next);
        }
        QVERIFY(editorWait([&] { return page->isEnabled(); }));
        QVERIFY(!row->hasValue());
        acrossButton(*page, QStringLiteral("pushButtonRead"))->click();
        QVERIFY(rt.settle(*page));
        QVERIFY(row->hasValue());
        QCOMPARE(row->text(), shown(next));

        if (!h.writes) {
            // The report says what the row shows.
            auto* state = static_cast<WidgetDeviceState*>(page.get());
            QCOMPARE(reported(rt, *state, h.name).toDouble(), next == AcrossKind::Register ? 12.34 : 1234.0);
            QCOMPARE(rt.m().boxes.unexpected(), 0);
            return;
        }
        // Unedited, nothing goes back.
        QPushButton* write = acrossButton(*page, QStringLiteral("pushButtonWrite"));
        QVERIFY(write && write->isEnabled());
        write->click();
        QVERIFY(rt.settle(*page));
        QCOMPARE(rt.sets(), QStringList());

        QAbstractSpinBox* box = acrossBox(*row);
        QVERIFY(box);
        QVERIFY(!box->isReadOnly());
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("15"));
        QVERIFY(row->isEdited());
        write->click();
        QVERIFY(rt.settle(*page));
        // As entered, in the type read: 15 for the data object, 1500 raw for the register.
        QCOMPARE(rt.m().log(h.name), QStringList{next == AcrossKind::Register ? QStringLiteral("SET 2 12 05 DC")
                                                                         : QStringLiteral("SET 2 12 00 0F")});
        QCOMPARE(rt.m().boxes.unexpected(), 0);
    }
};

KALVIO_TEST(ScalerAcrossMetersTest)
#include "tst_ScalerAcrossMetersTest.moc"
