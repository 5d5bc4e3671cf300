/*
 * Checks the list of waiting commands in two ways: the text its delegate composes for one row, and
 * the button that cancels the whole queue. The text rows need no connection, since a one-item
 * model with the command model's roles stands in for the queue. The cancel test opens an
 * association through the connection page, delays the answer to one request so that three more
 * pile up behind it, and then follows their signals. Harness, core and application settings are
 * shared by both tests, so what one changes the other sees.
 */
#include "AppSettings.h"
#include "CommandModel.h"
#include "DictionaryCollection.h"
#include "DictionaryHelper.h"
#include "DlmsCore.h"
#include "MeterHarness.h"
#include "TestMain.h"
#include "WidgetConnection.h"
#include "WidgetQueComands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// Upper limit for waits that depend on the link. The QTRY macros and qWaitFor return as soon as
// their condition holds, so a large value costs time only when a test fails.
constexpr int ConnectTimeoutMs = 30000;

} // namespace

class WidgetQueComandsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeterHarness> m_harness;
    MeterHarness& h() { return *m_harness; }

private slots:
    void initTestCase();
    void rowTexts_data();
    void rowTexts();
    void cancelAllCancelsTheWaitingInOrder();
};

void WidgetQueComandsTest::initTestCase()
{
    m_harness = std::make_unique<MeterHarness>();
    QVERIFY(h().isValid());
    h().pointSettingsAtMeter();
}

// One row is one delegate text. The numbers stand for the service, class and attribute roles, and
// the two flags choose whether a dictionary entry exists and whether the logical name is shown
// next to its description.
void WidgetQueComandsTest::rowTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("classId");
    QTest::addColumn<QString>("obis");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("described");
    QTest::addColumn<bool>("displayObis");
    QTest::addColumn<QString>("text");

    QTest::newRow("read, no collection") << 1 << 1 << "0.0.96.1.1.255" << 2 << false << false
                                         << "Read object: \"0.0.96.1.1.255\" attribute: 2 class: Data";
    QTest::newRow("write") << 2 << 3 << "1.0.1.8.0.255" << 3 << false << true
                           << "Write object: \"1.0.1.8.0.255\" attribute: 3 class: Register";
    QTest::newRow("execute") << 3 << 9 << "0.0.10.0.0.255" << 1 << false << false
                             << "Execute object: \"0.0.10.0.0.255\" method: 1 class: ScriptTable";
    // A service number without a verb leaves the verb empty but keeps the blank after it, so the
    // expected text starts with a space.
    QTest::newRow("unknown kind") << 7 << 1 << "0.0.96.1.1.255" << 4 << false << false
                                  << " object: \"0.0.96.1.1.255\" attribute: 4 class: Data";
    QTest::newRow("described") << 1 << 1 << "0.0.96.1.1.255" << 2 << true << false
                               << "Read object: \"Meter model\" attribute: 2 class: Data";
    QTest::newRow("described, with logical name") << 1 << 1 << "0.0.96.1.1.255" << 2 << true << true
                                                  << "Read object: \"Meter model (0.0.96.1.1.255)\" attribute: 2 class: Data";
}

void WidgetQueComandsTest::rowTexts()
{
    QFETCH(int, kind);
    QFETCH(int, classId);
    QFETCH(QString, obis);
    QFETCH(int, index);
    QFETCH(bool, described);
    QFETCH(bool, displayObis);
    QFETCH(QString, text);

    // The helper receives the address of this local, so the collection has to live until the
    // helper is pointed elsewhere.
    Dictionary::DictionaryCollection collection;
    if (described)
        collection.insertObject(Dictionary::Object(DLMS::Obis(obis), quint16(classId), 0, {}, {}, QString(),
                                                   QStringLiteral("Meter model")));
    h().core->dictionaryHelper()->setCollection(described ? &collection : nullptr);
    AppSettings::instance()->interfaceSettings()->displayObis = displayObis;

    QStandardItemModel model(1, 1);
    // A QStandardItemModel built from row and column counts has no items yet and item() returns
    // null. The model takes ownership of the item handed to setItem().
    QStandardItem* item = model.item(0, 0);
    if (!item) {
        item = new QStandardItem;
        model.setItem(0, 0, item);
    }
    item->setData(classId, DLMS::CommandModel::ClassRole);
    item->setData(obis, DLMS::CommandModel::ObisRole);
    item->setData(index, DLMS::CommandModel::AttributeRole);
    item->setData(kind, DLMS::CommandModel::ServiceRole);
    CommandDeligate delegate(h().core);
    QCOMPARE(delegate.rowText(model.index(0, 0)), text);

    // Without this, the next row would inherit the description and the display setting of the
    // current one.
    h().core->dictionaryHelper()->setCollection(nullptr);
    AppSettings::instance()->interfaceSettings()->displayObis = false;
}

void WidgetQueComandsTest::cancelAllCancelsTheWaitingInOrder()
{
    // Long enough for the late answer below on a busy machine.
    AppSettings::instance()->tcpSettings()->readTimeOut = 20000;
    WidgetConnection page(h().core);
    WidgetQueComands view(h().core);
    view.show();
    auto* list = view.findChild<QListView*>(QStringLiteral("listView"));
    QCOMPARE(list->model(), static_cast<QAbstractItemModel*>(h().core->dlms()->commandModel()));
    QVERIFY(qobject_cast<CommandDeligate*>(list->itemDelegate()));
    auto* cancelAll = view.findChild<QPushButton*>(QStringLiteral("pushButtonCancelAll"));
    QCOMPARE(cancelAll->text(), QStringLiteral("Cancel all"));

    // An empty queue: nothing happens.
    cancelAll->click();
    QCOMPARE(list->model()->rowCount(), 0);

    page.findChild<QComboBox*>(QStringLiteral("comboBoxSecurityLevel"))->setCurrentIndex(0);
    page.findChild<QLineEdit*>(QStringLiteral("lineEditAddress"))->setText(QStringLiteral("0011"));
    page.findChild<QPushButton*>(QStringLiteral("pushButtonOpen"))->click();
    // Identified, but not ready: no collection matches.
    QTRY_VERIFY_WITH_TIMEOUT(h().server.count(SimDlmsServer::Service::Get) == 4, ConnectTimeoutMs);
    // Four reads are enough to identify the meter, but the last answer may still be under way, so
    // the status is awaited separately.
    QTRY_COMPARE(h().core->dlms()->status(), quint8(DLMS::Core::Associated));

    // The first request is answered late, so the others wait behind it.
    h().meter.setDelay(1500);
    h().meter.addFault(SimMeter::Fault::Delay);
    QStringList trace;
    QList<QSharedPointer<DlmsCommand>> commands;
    for (int i = 0; i < 4; ++i) {
        auto command = QSharedPointer<DlmsCommand>::create(quint8(DlmsCommand::Get),
                                                           DLMS::Obis(QStringLiteral("0.0.96.1.1.255")), quint8(2),
                                                           quint16(1));
        // The direct connection runs the lambda inside the emit, so the trace has the true order
        // and is complete when click() returns. The index is captured by value because the loop
        // variable changes.
        connect(command.data(), &DlmsCommand::executeComplete, this, [&trace, i] { trace << QStringLiteral("complete %1").arg(i); },
                Qt::DirectConnection);
        connect(command.data(), &DlmsCommand::executeCancel, this, [&trace, i] { trace << QStringLiteral("cancel %1").arg(i); },
                Qt::DirectConnection);
        QVERIFY(h().core->dlms()->execute(command));
        commands << command;
    }
    // Four commands were handed over and the first one is being executed, which leaves 4 - 1 = 3
    // rows.
    QTRY_COMPARE(list->model()->rowCount(), 3);
    QCOMPARE(list->model()->index(0, 0).data(DLMS::CommandModel::ObisRole).toString(),
             QStringLiteral("0.0.96.1.1.255"));

    // Each cancelled command reports completion before cancellation, and one command is finished
    // with before the next begins. Index 0 must be missing from the trace, because the button
    // touches only what still waits.
    cancelAll->click();
    QCOMPARE(trace, (QStringList{"complete 1", "cancel 1", "complete 2", "cancel 2", "complete 3", "cancel 3"}));
    QCOMPARE(list->model()->rowCount(), 0);
    // The running one is not in the queue and ends normally.
    QTRY_COMPARE_WITH_TIMEOUT(commands.first()->status(), quint8(DlmsCommand::Success), ConnectTimeoutMs);
    QCOMPARE(commands.first()->result().toString(), QStringLiteral("Z43M.10-GK"));
    for (int i = 1; i < 4; ++i)
        QCOMPARE(commands[i]->status(), quint8(DlmsCommand::Cancelled));

    // Close is enabled again once the core reports the association idle.
    auto* close = page.findChild<QPushButton*>(QStringLiteral("pushButtonClose"));
    QTRY_VERIFY(close->isEnabled());
    close->click();
    QTRY_VERIFY_WITH_TIMEOUT(!h().meter.isConnected(), ConnectTimeoutMs);
}

KALVIO_TEST(WidgetQueComandsTest)
#include "tst_WidgetQueComandsTest.moc"
