/*
 * Checks the two table models of a register activation object: one lists the assigned registers
 * from attribute 2, the other the masks from attribute 3. A test builds a proxy on the dictionary
 * core, hands it a prepared reply and reads the model's cells. The models fill when the proxy
 * reports an update, so a model made after the reply shows nothing until the next one. The mask
 * model also offers removal of rows, which is checked here for cases in which the rows have to
 * stay.
 */
#include "DlmsAppCore.h"
#include "ModelTestSupport.h"
#include "RegisterActivationModels.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

namespace {

// Gives attributes 2 to 4 and methods 1 to 3 access 1, except method 3, whose access the caller
// chooses. A 0 there makes a description under which masks cannot be deleted.
Dictionary::Object activationDescription(quint8 deleteAccess)
{
    Dictionary::Object o = ModelTest::object(6, "0.0.14.0.0.255");
    for (quint16 a : {2, 3, 4}) {
        Dictionary::Attribute attribute;
        attribute.number = a;
        attribute.access = 1;
        o.attributes.insert(a, attribute);
    }
    for (quint8 m : {1, 2, 3}) {
        Dictionary::Method method;
        method.number = m;
        method.access = m == 3 ? deleteAccess : 1;
        o.methods.insert(m, method);
    }
    return o;
}

// Builds the reply for attribute 3. Each pair becomes one inner vector of the mask's name and its
// list of positions, and an empty list is a valid mask.
DLMS::Variant masks(const QList<QPair<QByteArray, QVector<quint8>>>& list)
{
    QVector<DLMS::Variant> elements;
    for (const auto& m : list) {
        QVector<DLMS::Variant> positions;
        for (quint8 p : m.second)
            positions << DLMS::Variant(p);
        elements << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(m.first), DLMS::Variant(positions)}, true);
    }
    return DLMS::Variant(elements);
}

} // namespace

class RegisterActivationModelsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModelTest::DictionaryCore> m_dictionary;

private slots:
    void init()
    {
        m_dictionary.reset(new ModelTest::DictionaryCore({activationDescription(1)}));
        QVERIFY(m_dictionary->isValid());
    }
    void cleanup() { m_dictionary.reset(); }

    void assignmentRows()
    {
        DlmsRegisterActivation proxy(DlmsObject(activationDescription(1), m_dictionary->core));
        ModelTest::reply(&proxy, 2,
                         DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(QVector<DLMS::Variant>{
                             DLMS::Variant(quint16(3)), DLMS::Variant(DLMS::Obis(QStringLiteral("1.0.1.8.0.255")))},
                                                                                        true)}));
        // Made after the proxy holds data: empty until the next update.
        RegisterActivationAssignmentModel model(&proxy, m_dictionary->core);
        QCOMPARE(model.rowCount(), 0);
        // The signal is sent by hand: the proxy already holds the assignment from the reply above,
        // and the model picks it up from there.
        emit proxy.updateRegisterAssignment();
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0, 0)).toInt(), 1);
        // The class is shown as a text, not as the 3 that was sent.
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Register"));
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("1.0.1.8.0.255"));
        QVERIFY(!model.data(model.index(0, 2), Qt::EditRole).isValid());
        QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        // An invalid index must give no flags at all, not those of an ordinary cell.
        QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
    }

    void maskRows()
    {
        DlmsRegisterActivation proxy(DlmsObject(activationDescription(1), m_dictionary->core));
        RegisterActivationMaskModel model(&proxy);
        ModelTest::reply(&proxy, 3, masks({{"T1", {1, 2, 4}}, {"T2", {}}}));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(0, 1)).toByteArray(), QByteArray("T1"));
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("1, 2, 4"));
        // A mask without positions keeps its row and shows an empty text.
        QCOMPARE(model.data(model.index(1, 2)).toString(), QString());
        QCOMPARE(model.data(model.index(1, 0)).toInt(), 2);
        QVERIFY(!model.data(model.index(2, 0)).isValid());
    }

    // The result and the rows are separate matters. True with all three names left means the range
    // was accepted though nothing could be deleted, while false means the range itself was
    // refused.
    void removeRows_data()
    {
        QTest::addColumn<int>("deleteAccess");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("left");
        // Deletes that go out are tested against the meter.
        QTest::newRow("no association: rows stay") << 1 << 1 << 2 << true << "A B C";
        QTest::newRow("no method access: rows stay") << 0 << 1 << 2 << true << "A B C";
        QTest::newRow("count 0") << 1 << 1 << 0 << false << "A B C";
        QTest::newRow("negative count") << 1 << 1 << -1 << false << "A B C";
        // Row 2 exists, but 2 + 2 goes past the three masks. The whole call is refused, not cut
        // down to the one row that is there.
        QTest::newRow("past the end") << 1 << 2 << 2 << false << "A B C";
        QTest::newRow("negative row") << 1 << -1 << 1 << false << "A B C";
    }
    void removeRows()
    {
        QFETCH(int, deleteAccess);
        QFETCH(int, row);
        QFETCH(int, count);
        QFETCH(bool, result);
        QFETCH(QString, left);
        // The proxy gets a description of its own with this row's access. The one in the
        // dictionary from init() has access 1 in all cases.
        DlmsRegisterActivation proxy(DlmsObject(activationDescription(quint8(deleteAccess)), m_dictionary->core));
        RegisterActivationMaskModel model(&proxy);
        ModelTest::reply(&proxy, 3, masks({{"A", {1}}, {"B", {2}}, {"C", {3}}}));
        QCOMPARE(model.removeRows(row, count), result);
        QStringList names;
        for (int r = 0; r < model.rowCount(); ++r)
            names << model.data(model.index(r, 1)).toString();
        QCOMPARE(names.join(' '), left);
    }

    void proxyGone()
    {
        // Held by pointer so that the proxy can be destroyed while the model lives on.
        auto proxy = std::make_unique<DlmsRegisterActivation>(DlmsObject(activationDescription(1), m_dictionary->core));
        RegisterActivationMaskModel model(proxy.get());
        ModelTest::reply(proxy.get(), 3, masks({{"A", {1}}, {"B", {2}}}));
        proxy.reset();
        // The model answers from rows it holds itself, so they outlast the proxy.
        QCOMPARE(model.rowCount(), 2);
        // Nothing can be sent: the rows stay.
        QVERIFY(model.removeRows(0, 1));
        QCOMPARE(model.rowCount(), 2);
    }

    void headersInBothLanguages()
    {
        // Headings need no proxy, so both models are made with a null one.
        RegisterActivationAssignmentModel assignment(nullptr, m_dictionary->core);
        RegisterActivationMaskModel masks(nullptr);
        // Joins the three headings into one text. The marker words appear if a fourth section, the
        // vertical header or another role returns something, which makes the comparison fail and
        // names the cause.
        const auto headers = [](const QAbstractItemModel& m) {
            QStringList texts;
            for (int s = 0; s < 3; ++s)
                texts << m.headerData(s, Qt::Horizontal).toString();
            if (m.headerData(3, Qt::Horizontal).isValid())
                texts << "section 3";
            if (m.headerData(0, Qt::Vertical).isValid())
                texts << "vertical";
            if (m.headerData(0, Qt::Horizontal, Qt::EditRole).isValid())
                texts << "role";
            return texts.join('|');
        };
        const QString numero(QChar(0x2116));
        QCOMPARE(headers(assignment), numero + "|Class|Obis");
        QCOMPARE(headers(masks), numero + "|Mask name|List of indexes");
        // The translation is loaded after the models were made and read once, so the headings must
        // be translated at each call and not kept from the constructor.
        ModelTest::RussianTranslation ru;
        QVERIFY(ru.isLoaded());
        QCOMPARE(headers(assignment), numero + QString::fromUtf8("|Класс|Obis"));
        QCOMPARE(headers(masks), numero + QString::fromUtf8("|Название маски|Список индексов"));
    }
};

KALVIO_TEST(RegisterActivationModelsTest)
#include "tst_RegisterActivationModelsTest.moc"
