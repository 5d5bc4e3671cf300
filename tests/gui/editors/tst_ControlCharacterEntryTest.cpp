#include "AwesomeTab.h"
#include "EditedFields.h"
#include "EditorActivityCalendar.h"
#include "EditorAssociationLN.h"
#include "EditorGPRSModem.h"
#include "EditorMeter.h"
#include "EditorPushSetup.h"
#include "EditorQuarnIPv4Setup.h"
#include "EditorRegisterActivation.h"
#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "SimModemObjects.h"
#include "SimObjects.h"
#include "SimPortObjects.h"
#include "TestMain.h"
#include "TypedEntry.h"
#include "WidgetConfigurationGSM.h"
#include "WidgetConfigurationNbIoT.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QByteArrayList>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

// Named, not anonymous: unity builds put other test files beside this one.
namespace ControlCharacterEntry {

using DLMS::Variant;
using SimDefaultMeter::moduleExtendedGsm;
using SimDefaultMeter::moduleGprsSetup;
using SimDefaultMeter::moduleModemSetup;

const DLMS::Obis pushName(QStringLiteral("0.0.25.9.0.255"));

// A field of a window against its meter: what is typed into it first, how
// its value goes, and what the meter holds of it then.
struct Scene {
    std::unique_ptr<EditorMeter> meter;
    std::unique_ptr<AwesomeTab> window;
    QLineEdit* field = nullptr;
    QString typed;
    // Ends the entry and clicks the button that sends it, with the mouse;
    // false when the Write did not end.
    std::function<bool()> send;
    // What the meter holds of the field now, and what the typed text gives.
    std::function<Variant()> held;
    Variant expected;
};

template <class T = QPushButton>
T* part(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

bool shownActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

bool idle(AwesomeTab* window)
{
    return editorWait([window] { return !window->isBusy() && window->isEnabled(); });
}

// Clicks the button and waits for the status line that ends its Write.
bool clickWrite(AwesomeTab* window, const char* button)
{
    QSignalSpy lines(window, &AwesomeTab::statusMessage);
    QTest::mouseClick(part(window, button), Qt::LeftButton);
    return editorWait([&] { return !lines.isEmpty(); }) && idle(window);
}

// Clicks the button and waits until the meter got `requests` more of the
// object's requests and the window is idle.
bool clickAndWait(Scene& s, const char* button, const DLMS::Obis& name, int requests)
{
    const int before = s.meter->log(name, true).size();
    QTest::mouseClick(part(s.window.get(), button), Qt::LeftButton);
    return editorWait([&] { return s.meter->log(name, true).size() >= before + requests; }) && idle(s.window.get());
}

// A meter of the default identity with the objects `add` gives, connected.
bool connectMeter(Scene& s, const std::function<void(SimDlmsServer&)>& add)
{
    s.meter = std::make_unique<EditorMeter>();
    add(s.meter->server());
    return s.meter->connect();
}

// Typed over what the field showed, key by key.
void typeOver(QLineEdit* field, const QString& typed)
{
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    TypedEntry::typeKeys(field, typed);
}

Variant element(const Variant& value, int index)
{
    return value.elements().value(index);
}

// The access point as the GSM and NB-IoT pages and the GPRS modem setup
// editor send it.
bool openAccessPoint(Scene& s, const QString& page, const char* field)
{
    const bool nbIot = page == QLatin1String("NB-IoT");
    const bool gprs = page == QLatin1String("GPRS");
    s.meter = std::make_unique<EditorMeter>(QString::fromLatin1(EditorMeter::maker), QStringLiteral("2.2.0"));
    SimDlmsServer& server = s.meter->server();
    const DLMS::Obis& name = gprs ? SimDefaultMeter::gprsModemSetup : moduleGprsSetup;
    if (gprs) {
        SimObjects::addGprsModemSetup(server, name);
    } else {
        SimObjects::addModemSetup(server, moduleModemSetup);
        SimObjects::addGprsModemSetup(server, name);
        if (nbIot)
            SimObjects::addExtendedGsmSettings(server, moduleExtendedGsm);
    }
    const bool whole = gprs && QLatin1String(field) == QLatin1String("APNLine");
    if (!whole)
        server.setValue(name, 2, Variant(QByteArray(R"("apn","user","pass")")));
    if (!s.meter->connect())
        return false;
    if (gprs)
        s.window = std::make_unique<EditorGPRSModem>(s.meter->core(), name);
    else if (nbIot)
        s.window = std::make_unique<WidgetConfigurationNbIoT>(s.meter->core());
    else
        s.window = std::make_unique<WidgetConfigurationGSM>(s.meter->core());
    AwesomeTab* window = s.window.get();
    if (!shownActive(window) || !editorWait([window] { return window->isEnabled() && !window->isTabHidden(); }))
        return false;
    QTest::mouseClick(part(window, gprs ? "readButton" : "pushButtonRead"), Qt::LeftButton);
    if (!editorWait([&] { return s.meter->log(name, true).contains(QStringLiteral("GET 2")); }) || !idle(window))
        return false;
    s.field = part<QLineEdit>(window, field);
    const QByteArray fieldName(field);
    if (whole) {
        s.typed = QStringLiteral("internet.example");
        s.expected = Variant(QByteArray("internet.example"));
    } else if (fieldName == "lineEditAPN") {
        s.typed = QStringLiteral("internet.example");
        s.expected = Variant(QByteArray(R"("internet.example","user","pass")"));
    } else if (fieldName == "lineEditAPNLogin") {
        s.typed = QStringLiteral("meter");
        s.expected = Variant(QByteArray(R"("apn","meter","pass")"));
    } else {
        s.typed = QStringLiteral("secret");
        s.expected = Variant(QByteArray(R"("apn","user","secret")"));
    }
    const char* write = gprs ? "writeButton" : "pushButtonWriteAccessPoint";
    s.send = [window, write] { return clickWrite(window, write); };
    s.held = [&s, name] { return s.meter->server().value(name, 2); };
    return true;
}

// The secret of the association, changed in ASCII coding.
bool openSecret(Scene& s)
{
    if (!connectMeter(s, [](SimDlmsServer& server) { SimObjects::addAssociationSecret(server, "Old-pw-1"); }))
        return false;
    const DLMS::Obis& name = SimDlmsServer::associationName;
    s.window = std::make_unique<EditorAssociationLN>(s.meter->core(), name);
    if (!shownActive(s.window.get()) || !clickAndWait(s, "pushButtonRead", name, 1)
        || !editorWait([&] { return part(s.window.get(), "pushButtonChangeSecrete")->isEnabled(); }))
        return false;
    part<QComboBox>(s.window.get(), "comboBoxSecretCoding")->setCurrentText(QStringLiteral("ASCII"));
    s.field = part<QLineEdit>(s.window.get(), "lineEditSecrete");
    if (s.field->text() != QLatin1String("Old-pw-1"))
        return false;
    s.typed = QStringLiteral("New-pw-2");
    // The secret the connection page's password field takes, and logs in with.
    s.expected = Variant(QByteArray("New-pw-2"));
    // The change, then the read of the secret that follows it.
    s.send = [&s, name] { return clickAndWait(s, "pushButtonChangeSecrete", name, 2); };
    s.held = [&s, name] { return s.meter->server().value(name, 7); };
    return true;
}

// The tariff calendar's passive set: its name and the names in its tables.
bool openCalendar(Scene& s, const QString& field)
{
    if (!connectMeter(s, [](SimDlmsServer& server) { SimDefaultMeter::addObjects(server); }))
        return false;
    const DLMS::Obis& name = SimDefaultMeter::activityCalendar;
    s.window = std::make_unique<EditorActivityCalendar>(s.meter->core(), name);
    AwesomeTab* window = s.window.get();
    if (!shownActive(window))
        return false;
    part<QComboBox>(window, "comboBoxActive")->setCurrentIndex(1);
    if (!clickAndWait(s, "pushButtonRead", name, 5))
        return false;
    s.send = [window] { return clickWrite(window, "pushButtonWrite"); };
    if (field == QLatin1String("calendar name")) {
        s.field = part<QLineEdit>(window, "lineEditCalendarName");
        s.typed = QStringLiteral("Tariffs 2027");
        s.expected = Variant(QByteArray("Tariffs 2027"));
        s.held = [&s, name] { return s.meter->server().value(name, 6); };
        return true;
    }
    // A row's name, in its cell's editor opened with a double click: the
    // first season's, or a week's that no season names yet.
    const bool season = field == QLatin1String("season name");
    auto* view = part<QTableView>(window, season ? "tableView_3" : "tableViewWeekTable");
    const int row = season ? 0 : view->model()->rowCount();
    if (!season) {
        QTest::mouseClick(part(window, "pushButtonWeekProfileAdd"), Qt::LeftButton);
        if (view->model()->rowCount() != row + 1)
            return false;
    }
    const QModelIndex cell = view->model()->index(row, 0);
    const QPoint at = view->visualRect(cell).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    if (!editorWait([view] { return qobject_cast<QLineEdit*>(QApplication::focusWidget())
                                    && view->isAncestorOf(QApplication::focusWidget()); }))
        return false;
    s.field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    s.typed = season ? QStringLiteral("Summer") : QStringLiteral("Workdays");
    s.expected = Variant(s.typed.toUtf8());
    QPointer<QLineEdit> editor = s.field;
    s.send = [window, editor] {
        // Enter commits the cell.
        if (editor)
            QTest::keyClick(editor, Qt::Key_Return);
        return clickWrite(window, "pushButtonWrite");
    };
    const quint8 attr = season ? 7 : 8;
    s.held = [&s, name, attr, row] { return element(element(s.meter->server().value(name, attr), row), 0); };
    return true;
}

// The destination of the push setup.
bool openPush(Scene& s)
{
    if (!connectMeter(s, [](SimDlmsServer& server) { SimObjects::addPushSetup(server, pushName, 0); }))
        return false;
    s.window = std::make_unique<EditorPushSetup>(s.meter->core(), pushName);
    AwesomeTab* window = s.window.get();
    if (!shownActive(window) || !clickAndWait(s, "pushButtonRead", pushName, 6))
        return false;
    s.field = part<QLineEdit>(window, "lineEditDestination");
    s.typed = QStringLiteral("10.0.0.2:4059");
    s.expected = Variant(QByteArray("10.0.0.2:4059"));
    s.send = [window] { return clickWrite(window, "pushButtonWrite"); };
    s.held = [&s] { return element(s.meter->server().value(pushName, 3), 1); };
    return true;
}

// The login and password of the maker's IPv4 setup.
bool openIpv4(Scene& s, const char* field)
{
    if (!connectMeter(s, [](SimDlmsServer& server) { SimDefaultMeter::addObjects(server); }))
        return false;
    const DLMS::Obis& name = SimDefaultMeter::ipv4Setup;
    s.window = std::make_unique<EditorQuarnIPv4Setup>(s.meter->core(), name);
    AwesomeTab* window = s.window.get();
    if (!shownActive(window) || !clickAndWait(s, "pushButtonRead", name, 11))
        return false;
    s.field = part<QLineEdit>(window, field);
    const bool login = QLatin1String(field) == QLatin1String("lineEditLogin");
    s.typed = login ? QStringLiteral("meter-1") : QStringLiteral("tcp-pw-2");
    s.expected = Variant(s.typed);
    s.send = [window] { return clickWrite(window, "pushButtonWrite"); };
    s.held = [&s, name, login] { return s.meter->server().value(name, login ? 5 : 6); };
    return true;
}

// The page's file, as the page wrote it (an empty object for the pages that
// only read one), changed by `change`, at `path`.
bool fileOf(Scene& s, const QString& path, const std::function<void(QJsonObject&)>& change)
{
    QJsonObject root;
    if (qobject_cast<EditorActivityCalendar*>(s.window.get())) {
        s.meter->boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        QTest::mouseClick(part(s.window.get(), "pushButtonExport"), Qt::LeftButton);
        QFile saved(path);
        if (!saved.open(QIODevice::ReadOnly))
            return false;
        root = QJsonDocument::fromJson(saved.readAll()).object();
    }
    change(root);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(QJsonDocument(root).toJson()) > 0;
}

// The member's element `index` of the file's list `list`, changed.
void changeElement(QJsonObject& root, const QString& list, int index, const QString& key, const QJsonValue& value)
{
    QJsonArray elements = root.value(list).toArray();
    QJsonObject changed = elements.at(index).toObject();
    changed.insert(key, value);
    elements.replace(index, changed);
    root.insert(list, elements);
}

// The access point's three parts as the meter holds them, `text` in part
// `index`.
QByteArray accessPointWith(int index, const QByteArray& text)
{
    QList<QByteArray> parts{"apn", "user", "pass"};
    parts[index] = text;
    return '"' + parts.join("\",\"") + '"';
}

const char* const accessPointParts[] = {"lineEditAPN", "lineEditAPNLogin", "lineEditAPNPassword"};
const char* const accessPointPartNames[] = {"APN", "APN login", "APN password"};

} // namespace ControlCharacterEntry

using namespace ControlCharacterEntry;

// A line break, a tab or another control character that no key types but
// the clipboard, a drop or an input method brings is not taken by a field
// whose text goes to the meter: the field keeps what was typed, and the
// meter gets that, never a character the field showed as a blank or not at
// all.
class ControlCharacterEntryTest : public QObject
{
    Q_OBJECT

    Scene m_scene;

    bool open(const QString& field, Scene& s)
    {
        const QStringList accessPoint{QStringLiteral("GSM"), QStringLiteral("NB-IoT")};
        for (const QString& page : accessPoint) {
            if (field == page + QLatin1String(" APN"))
                return openAccessPoint(s, page, "lineEditAPN");
            if (field == page + QLatin1String(" APN login"))
                return openAccessPoint(s, page, "lineEditAPNLogin");
            if (field == page + QLatin1String(" APN password"))
                return openAccessPoint(s, page, "lineEditAPNPassword");
        }
        if (field == QLatin1String("GPRS APN"))
            return openAccessPoint(s, QStringLiteral("GPRS"), "APNLine");
        if (field == QLatin1String("GPRS APN password"))
            return openAccessPoint(s, QStringLiteral("GPRS"), "apnPasswordLine");
        if (field == QLatin1String("association secret"))
            return openSecret(s);
        if (field.startsWith(QLatin1String("calendar name")) || field.endsWith(QLatin1String(" name")))
            return openCalendar(s, field);
        if (field == QLatin1String("push destination"))
            return openPush(s);
        if (field == QLatin1String("IPv4 login"))
            return openIpv4(s, "lineEditLogin");
        if (field == QLatin1String("IPv4 password"))
            return openIpv4(s, "lineEditPassword");
        return false;
    }

private slots:
    void cleanup()
    {
        const int unexpected = m_scene.meter ? m_scene.meter->boxes.unexpected() : 0;
        m_scene.window.reset();
        m_scene.meter.reset();
        QCOMPARE(unexpected, 0);
    }

    void controlCharacterIsNotTaken_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<int>("way");
        const QStringList fields{"GSM APN",         "GSM APN login",      "GSM APN password",   "NB-IoT APN",
                                 "NB-IoT APN login", "NB-IoT APN password", "GPRS APN",          "GPRS APN password",
                                 "association secret", "association secret, HEX then ASCII", "calendar name",
                                 "season name",      "week name",          "push destination",   "IPv4 login",
                                 "IPv4 password"};
        const auto texts = TypedEntry::controlTexts() + TypedEntry::formatTexts();
        for (const QString& field : fields) {
            for (const auto& text : texts) {
                for (const auto& way : TypedEntry::ways())
                    QTest::addRow("%s, %s %s", qPrintable(field), text.first, way.first)
                        << field << text.second << int(way.second);
            }
        }
    }
    // Ctrl+V comes after what was typed. A drop from another program, or an
    // input method's commit after Tab, comes to a field no key reached
    // before: it shows what was read, and the meter keeps that. The secret
    // typed in HEX is shown in ASCII, which the field checks otherwise, before
    // the text comes.
    void controlCharacterIsNotTaken()
    {
        QFETCH(QString, field);
        QFETCH(QString, entered);
        QFETCH(int, way);
        Scene& s = m_scene;
        const bool switched = field == QLatin1String("association secret, HEX then ASCII");
        QVERIFY(open(switched ? QStringLiteral("association secret") : field, s));
        QVERIFY(s.field && s.field->isEnabled() && !s.field->isReadOnly());

        if (switched) {
            auto* coding = part<QComboBox>(s.window.get(), "comboBoxSecretCoding");
            coding->setCurrentText(QStringLiteral("HEX"));
            typeOver(s.field, QStringLiteral("4E 65 77 2D 70 77 2D 32"));
            coding->setCurrentText(QStringLiteral("ASCII"));
        } else if (TypedEntry::Way(way) == TypedEntry::Way::Paste) {
            typeOver(s.field, s.typed);
        } else {
            s.field->setFocus(Qt::MouseFocusReason);
            s.typed = s.field->text();
            // A week added goes with the name it shows.
            s.expected = field == QLatin1String("week name") ? Variant(s.typed.toUtf8()) : s.held();
        }
        QCOMPARE(s.field->text(), s.typed);
        TypedEntry::enter(s.field, entered, TypedEntry::Way(way));
        QCOMPARE(s.field->text(), s.typed);

        QVERIFY(s.send());
        QCOMPARE(EditorMeter::text(s.held()), EditorMeter::text(s.expected));
    }

    void visibleFormStillReachesAnyOctet_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("push destination, an escape") << "push destination" << "10.0.0.2:4059\\x0A"
                                                     << QByteArray("10.0.0.2:4059\n");
        QTest::newRow("calendar name, hex") << "calendar name" << "0x540A31" << QByteArray("T\n1");
        QTest::newRow("association secret, HEX") << "association secret" << "4E 65 77 0A" << QByteArray("New\n");
    }
    // Where the type holds any octet, the field's visible form for a control
    // character (an escape, hex digits) is still the way to send one.
    void visibleFormStillReachesAnyOctet()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        Scene& s = m_scene;
        QVERIFY(open(field, s));
        if (field == QLatin1String("association secret"))
            part<QComboBox>(s.window.get(), "comboBoxSecretCoding")->setCurrentText(QStringLiteral("HEX"));
        typeOver(s.field, typed);
        QCOMPARE(s.field->text(), typed);
        QVERIFY(s.send());
        QCOMPARE(EditorMeter::text(s.held()), EditorMeter::text(Variant(sent)));
    }

    void maskNameTakesNoControlCharacter_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<int>("way");
        for (const auto& text : TypedEntry::controlTexts()) {
            for (const auto& way : TypedEntry::ways())
                QTest::addRow("%s %s", text.first, way.first) << text.second << int(way.second);
        }
    }
    // The register activation's "Add mask": the name goes as typed.
    void maskNameTakesNoControlCharacter()
    {
        QFETCH(QString, entered);
        QFETCH(int, way);
        Scene& s = m_scene;
        QVERIFY(connectMeter(s, [](SimDlmsServer& server) { SimDefaultMeter::addObjects(server); }));
        const DLMS::Obis& name = SimDefaultMeter::registerActivation;
        s.window = std::make_unique<EditorRegisterActivation>(s.meter->core(), name);
        QVERIFY(shownActive(s.window.get()));
        QVERIFY(clickAndWait(s, "pushButtonRead", name, 3));

        QString typed;
        QString shown;
        s.meter->boxes.expect([&](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
            edit->setFocus(Qt::MouseFocusReason);
            TypedEntry::typeKeys(edit, QStringLiteral("T3"));
            typed = edit->text();
            TypedEntry::enter(edit, entered, TypedEntry::Way(way));
            shown = edit->text();
            auto* indexes = dialog->findChild<QTableView*>(QStringLiteral("tableView"));
            indexes->selectionModel()->select(indexes->model()->index(0, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pushButtonOk")), Qt::LeftButton);
        });
        // The method, then the read of the mask list it changed.
        QVERIFY(clickAndWait(s, "pushButtonAddMask", name, 2));
        QCOMPARE(typed, QStringLiteral("T3"));
        QCOMPARE(shown, typed);
        const QVector<Variant> masks = s.meter->server().value(name, 3).elements();
        QVERIFY(!masks.isEmpty());
        QCOMPARE(EditorMeter::text(element(masks.last(), 0)), EditorMeter::text(Variant(QByteArray("T3"))));
    }

    void importedControlCharacterIsNotSent_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("entered");
        const QStringList fields{"GSM APN",    "GSM APN login", "GSM APN password", "NB-IoT APN",
                                 "NB-IoT APN login", "NB-IoT APN password", "calendar name", "season name",
                                 "week name"};
        const auto texts = TypedEntry::controlTexts() + TypedEntry::formatTexts();
        for (const QString& field : fields) {
            for (const auto& text : texts)
                QTest::addRow("%s, %s", qPrintable(field), text.first) << field << text.second;
        }
    }
    // A file that brings such a character into a field is an edit like any
    // other, and no more goes: the page refuses the file, naming the member,
    // or the Write holds the field back by its name.
    void importedControlCharacterIsNotSent()
    {
        QFETCH(QString, field);
        QFETCH(QString, entered);
        Scene& s = m_scene;
        const bool calendar = field == QLatin1String("calendar name") || field == QLatin1String("season name")
                              || field == QLatin1String("week name");
        QVERIFY(open(calendar ? QStringLiteral("calendar name") : field, s));
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("imported.json"));
        QString member;
        QString refusal = QStringLiteral("Failed to load json file: the member \"%1\" ");
        bool heldBack = false;
        if (field == QLatin1String("calendar name")) {
            QVERIFY(fileOf(s, path, [&](QJsonObject& root) { root.insert("calendar_name", entered); }));
            heldBack = true;
        } else if (field == QLatin1String("season name")) {
            QVERIFY(fileOf(s, path, [&](QJsonObject& root) {
                changeElement(root, "season_profile", 0, "season_profile_name", entered);
            }));
            refusal = QStringLiteral("Incorrect data!");
            s.held = [&s] { return s.meter->server().value(SimDefaultMeter::activityCalendar, 7); };
        } else if (field == QLatin1String("week name")) {
            // Renamed with the seasons that use it: only the name is amiss.
            QVERIFY(fileOf(s, path, [&](QJsonObject& root) {
                const QString old = root.value("week_profile").toArray().at(0).toObject()
                                        .value("week_profile_name").toString();
                changeElement(root, "week_profile", 0, "week_profile_name", entered);
                const QJsonArray seasons = root.value("season_profile").toArray();
                for (int i = 0; i < seasons.size(); ++i) {
                    if (seasons.at(i).toObject().value("week_name").toString() == old)
                        changeElement(root, "season_profile", i, "week_name", entered);
                }
            }));
            refusal = QStringLiteral("Incorrect data!");
            s.held = [&s] { return s.meter->server().value(SimDefaultMeter::activityCalendar, 8); };
        } else {
            member = field.endsWith(QLatin1String("login"))      ? QStringLiteral("APN_login")
                     : field.endsWith(QLatin1String("password")) ? QStringLiteral("APN_password")
                                                                 : QStringLiteral("APN");
            QVERIFY(fileOf(s, path, [&](QJsonObject& root) {
                root.insert("APN", "apn");
                root.insert("APN_login", "user");
                root.insert("APN_password", "pass");
                root.insert(member, entered);
            }));
            refusal = refusal.arg(member);
        }
        const Variant held = s.held();

        const int boxes = s.meter->boxes.seen().size();
        s.meter->boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        if (!heldBack)
            s.meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        // The file dialog and any box are answered before the click returns.
        QTest::mouseClick(part(s.window.get(), "pushButtonImport"), Qt::LeftButton);
        QCOMPARE(s.meter->boxes.pending(), 0);
        if (!heldBack) {
            QCOMPARE(s.meter->boxes.seen().size(), boxes + 2);
            QVERIFY2(s.meter->boxes.seen().last().text.startsWith(refusal), qPrintable(s.meter->boxes.seen().last().text));
        }

        QSignalSpy lines(s.window.get(), &AwesomeTab::statusMessage);
        QVERIFY(s.send());
        QCOMPARE(EditorMeter::text(s.held()), EditorMeter::text(held));
        if (heldBack) {
            const QString line = lines.last().first().toString();
            QVERIFY2(line.contains(QStringLiteral("calendar name: not sent, as it must hold text without control "
                                                  "characters.")),
                     qPrintable(line));
        }
    }

    void joinersStillGo_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<int>("way");
        const QVector<QPair<const char*, QString>> texts{
            {"an emoji's joiner", QStringLiteral("\U0001F469\u200D\U0001F4BB")},
            {"a word's non-joiner", QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645")}};
        for (const char* page : {"GSM", "NB-IoT"}) {
            for (int index = 0; index < 3; ++index) {
                for (const auto& text : texts) {
                    for (const auto& way : TypedEntry::ways())
                        QTest::addRow("%s %s, %s %s", page, accessPointPartNames[index], text.first, way.first)
                            << QString::fromLatin1(page) << index << text.second << int(way.second);
                }
            }
        }
    }
    // The joiners a field draws as part of what it shows go with it, however
    // they came, into a field no key reached before.
    void joinersStillGo()
    {
        QFETCH(QString, page);
        QFETCH(int, index);
        QFETCH(QString, entered);
        QFETCH(int, way);
        Scene& s = m_scene;
        QVERIFY(openAccessPoint(s, page, accessPointParts[index]));
        s.field->setFocus(Qt::MouseFocusReason);
        const QString shown = s.field->text();
        TypedEntry::enter(s.field, entered, TypedEntry::Way(way));
        QCOMPARE(s.field->text(), shown + entered);
        QVERIFY(s.send());
        QCOMPARE(EditorMeter::text(s.held()),
                 EditorMeter::text(Variant(accessPointWith(index, (shown + entered).toUtf8()))));
    }

    void meterTextWithInvisibleCharacterIsNotShown_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("held");
        const QVector<QPair<const char*, QByteArray>> texts{
            {"zero-width space", QByteArray("internet\xE2\x80\x8B.example")},
            {"byte order mark", QByteArray("internet.example\xEF\xBB\xBF")},
            {"soft hyphen", QByteArray("inter\xC2\xADnet")},
            {"right-to-left override", QByteArray("\xE2\x80\xAE" "elpmaxe.tenretni")}};
        for (const char* page : {"GSM", "NB-IoT"}) {
            for (int index = 0; index < 3; ++index) {
                for (const auto& text : texts)
                    QTest::addRow("%s %s, %s", page, accessPointPartNames[index], text.first)
                        << QString::fromLatin1(page) << index << text.second;
            }
        }
    }
    // A part the meter holds with a character the field would draw as
    // nothing is shown as bytes no field shows, not as its look-alike; left
    // so, it goes back as read beside a part typed.
    void meterTextWithInvisibleCharacterIsNotShown()
    {
        QFETCH(QString, page);
        QFETCH(int, index);
        QFETCH(QByteArray, held);
        Scene& s = m_scene;
        QVERIFY(openAccessPoint(s, page, accessPointParts[index]));
        const QByteArray read = accessPointWith(index, held);
        s.meter->server().setValue(moduleGprsSetup, 2, Variant(read));
        const int gets = s.meter->log(moduleGprsSetup, true).count(QStringLiteral("GET 2"));
        QTest::mouseClick(part(s.window.get(), "pushButtonRead"), Qt::LeftButton);
        QVERIFY(editorWait([&] { return s.meter->log(moduleGprsSetup, true).count(QStringLiteral("GET 2")) > gets; }));
        QVERIFY(ControlCharacterEntry::idle(s.window.get()));
        QVERIFY2(s.field->text().isEmpty(), qPrintable(s.field->text()));
        QVERIFY(EditedFields::holdsUnshown(s.field));

        const int typed = (index + 1) % 3;
        typeOver(part<QLineEdit>(s.window.get(), accessPointParts[typed]), QStringLiteral("meter"));
        QVERIFY(s.send());
        QByteArray written = read;
        written.replace(QByteArray(typed == 0 ? "\"apn\"" : typed == 1 ? "\"user\"" : "\"pass\""),
                        QByteArray("\"meter\""));
        QCOMPARE(EditorMeter::text(s.held()), EditorMeter::text(Variant(written)));
    }
};

KALVIO_TEST_PER_ROW(ControlCharacterEntryTest)
#include "tst_ControlCharacterEntryTest.moc"
