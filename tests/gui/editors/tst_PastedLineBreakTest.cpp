#include "AssociationSettings.h"
#include "AwesomeTab.h"
#include "EditorAssociationLN.h"
#include "EditorMeter.h"
#include "EditorPushSetup.h"
#include "Obis.h"
#include "SimDlmsServer.h"
#include "SimObjects.h"
#include "SimServiceObjects.h"
#include "TestMain.h"
#include "TypedEntry.h"
#include "Variant.h"
#include "WidgetAccessSetting.h"
#include "forms/pages/PageTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSharedPointer>
#include <QSignalSpy>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

// Named, not anonymous: unity builds put other test files beside this one.
namespace PastedLineBreak {

const DLMS::Obis pushName(QStringLiteral("0.0.25.9.0.255"));
const QByteArray oldSecret("Old-pw-1");

// A field of a window against its meter, its value read: how its value
// goes, and what the meter holds of it then.
struct Scene {
    std::unique_ptr<EditorMeter> meter;
    std::unique_ptr<AwesomeTab> window;
    QLineEdit* field = nullptr;
    // The field's "Show" box; none for a field never masked.
    QCheckBox* show = nullptr;
    QSharedPointer<SimObjects::AssociationSecrets> secrets;
    // Clicks the button that sends the field with the mouse and waits for
    // the window's requests; false when they did not end.
    std::function<bool()> send;
    std::function<QByteArray()> held;
};

bool idle(AwesomeTab* window)
{
    return editorWait([window] { return !window->isBusy() && window->isEnabled(); });
}

// Clicks the button and waits until the meter got `requests` more requests
// and the window is idle.
bool clickAndWait(Scene& s, QAbstractButton* button, int requests)
{
    const int before = s.meter->server().requests().size();
    QTest::mouseClick(button, Qt::LeftButton);
    return editorWait([&] { return s.meter->server().requests().size() >= before + requests; })
        && idle(s.window.get());
}

bool shown(Scene& s)
{
    QWidget* window = s.window.get();
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The association editor, its secret read and shown in `coding`.
bool openAssociationEditor(Scene& s, const QString& coding)
{
    s.meter = std::make_unique<EditorMeter>();
    SimObjects::addAssociationSecret(s.meter->server(), oldSecret);
    if (!s.meter->connect())
        return false;
    const DLMS::Obis& name = SimDlmsServer::associationName;
    s.window = std::make_unique<EditorAssociationLN>(s.meter->core(), name);
    AwesomeTab* window = s.window.get();
    if (!shown(s) || !clickAndWait(s, PageTest::child(window, "pushButtonRead"), 1)
        || !editorWait([window] { return PageTest::child(window, "pushButtonChangeSecrete")->isEnabled(); }))
        return false;
    PageTest::child<QComboBox>(window, "comboBoxSecretCoding")->setCurrentText(coding);
    s.field = PageTest::child<QLineEdit>(window, "lineEditSecrete");
    s.show = PageTest::child<QCheckBox>(window, "lineEditSecreteShow");
    // The change, then the read of the secret that follows it.
    s.send = [&s, window] { return clickAndWait(s, PageTest::child(window, "pushButtonChangeSecrete"), 2); };
    s.held = [&s, name] { return s.meter->server().value(name, 7).toByteArray(); };
    return true;
}

// A row of the access settings page, its secret read: the reader's
// association of another maker's meter (no check of the maker's own), or
// the first secret data object of the maker's older firmware.
bool openAccessSettings(Scene& s, bool dataRow)
{
    s.meter = dataRow ? std::make_unique<EditorMeter>(QString::fromLatin1(EditorMeter::maker), QStringLiteral("1.16.5"))
                      : std::make_unique<EditorMeter>(QStringLiteral("Other Meters Ltd"), QStringLiteral("2.2.0"));
    SimDlmsServer& server = s.meter->server();
    s.secrets = SimObjects::addAssociations(server, "1111", "48484848");
    if (dataRow)
        SimObjects::addSecretData(server, DLMS::Variant(QByteArray("111111")), DLMS::Variant(QStringLiteral("222222")));
    DLMS::AssociationSettings settings = DLMS::publicClientSettings;
    settings.clientAddress = 48;
    settings.mechanism = 1;
    settings.password = QStringLiteral("48484848");
    s.meter->connection().setClient(settings);
    if (!s.meter->connect())
        return false;
    s.window = std::make_unique<WidgetAccessSetting>(s.meter->core());
    if (!shown(s))
        return false;
    // A row for each association but the public one's, or for each data object.
    QList<QGroupBox*> rows;
    for (QGroupBox* box : s.window->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (box->objectName() != QLatin1String("groupBox"))
            rows << box;
    }
    QGroupBox* row = rows.value(dataRow ? 0 : 1);
    if (!row)
        return false;
    QPushButton* write = nullptr;
    QPushButton* read = nullptr;
    for (QPushButton* button : row->findChildren<QPushButton*>())
        (button->text() == QLatin1String("Write") ? write : read) = button;
    s.field = row->findChild<QLineEdit*>();
    s.show = row->findChild<QCheckBox*>();
    if (!write || !read || !s.field || !clickAndWait(s, read, 1) || s.field->text().isEmpty())
        return false;
    // The SET or the change, then the read that follows it.
    s.send = [&s, write] { return clickAndWait(s, write, 2); };
    if (dataRow)
        s.held = [&s] { return s.meter->server().value(SimObjects::firstSecretDataName, 2).toByteArray(); };
    else
        s.held = [&s] { return s.secrets->secrets.value(32); };
    return true;
}

// The destination of the push setup: a field never masked.
bool openPush(Scene& s)
{
    s.meter = std::make_unique<EditorMeter>();
    SimObjects::addPushSetup(s.meter->server(), pushName, 0);
    if (!s.meter->connect())
        return false;
    s.window = std::make_unique<EditorPushSetup>(s.meter->core(), pushName);
    AwesomeTab* window = s.window.get();
    if (!shown(s) || !clickAndWait(s, PageTest::child(window, "pushButtonRead"), 6))
        return false;
    s.field = PageTest::child<QLineEdit>(window, "lineEditDestination");
    s.send = [&s, window] { return clickAndWait(s, PageTest::child(window, "pushButtonWrite"), 1); };
    s.held = [&s] { return s.meter->server().value(pushName, 3).elements().value(1).toByteArray(); };
    return true;
}

bool open(Scene& s, const QString& field)
{
    if (field == QLatin1String("association editor, ASCII"))
        return openAssociationEditor(s, QStringLiteral("ASCII"));
    if (field == QLatin1String("association editor, HEX"))
        return openAssociationEditor(s, QStringLiteral("HEX"));
    if (field == QLatin1String("access settings, association row"))
        return openAccessSettings(s, false);
    if (field == QLatin1String("access settings, data row"))
        return openAccessSettings(s, true);
    if (field == QLatin1String("push destination"))
        return openPush(s);
    return false;
}

// The field with its value read, masked, or shown with its "Show" box
// clicked; false unless it shows so.
bool open(Scene& s, const QString& field, bool revealed)
{
    if (!open(s, field))
        return false;
    if (revealed && s.show)
        QTest::mouseClick(s.show, Qt::LeftButton);
    return s.field->echoMode() == (revealed || !s.show ? QLineEdit::Normal : QLineEdit::Password);
}

// The ways of pasting, and the two ways in that are no paste.
enum class Way { CtrlV, ShiftInsert, ContextMenu, MiddleClick, Drop, InputMethod };

const QVector<QPair<const char*, Way>>& pastes()
{
    static const QVector<QPair<const char*, Way>> ways{{"Ctrl+V", Way::CtrlV},
                                                       {"Shift+Insert", Way::ShiftInsert},
                                                       {"context menu", Way::ContextMenu},
                                                       {"middle click", Way::MiddleClick}};
    return ways;
}

bool hasSelectionClipboard()
{
    return QGuiApplication::clipboard()->supportsSelection();
}

// The field's context menu, opened with a right click in it, and its
// "Paste" clicked.
bool pasteFromMenu(QLineEdit* field)
{
    const QPoint at = field->rect().center();
    QWindow* window = field->window()->windowHandle();
    QTest::mouseClick(window, Qt::RightButton, {}, field->mapTo(field->window(), at));
    QMenu* menu = nullptr;
    if (!editorWait([&menu] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 5000))
        return false;
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(QLatin1String("&Paste"))) {
            QPointer<QMenu> open = menu;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return editorWait([open] { return !open || !open->isVisible(); }, 5000);
        }
    }
    qWarning("no Paste in the menu");
    return false;
}

// The text put where the way takes it from, then entered into the field.
// The middle click lands right of the text: at its end.
bool enter(QLineEdit* field, const QString& text, Way way)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (way) {
    case Way::CtrlV:
        clipboard->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        return true;
    case Way::ShiftInsert:
        clipboard->setText(text);
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        return true;
    case Way::ContextMenu:
        clipboard->setText(text);
        return pasteFromMenu(field);
    case Way::MiddleClick:
        clipboard->setText(text, QClipboard::Selection);
        QTest::mouseClick(field, Qt::MiddleButton, {}, QPoint(field->width() - 4, field->height() / 2));
        return true;
    case Way::Drop:
        TypedEntry::enter(field, text, TypedEntry::Way::Drop);
        return true;
    case Way::InputMethod:
        TypedEntry::enter(field, text, TypedEntry::Way::InputMethod);
        return true;
    }
    return false;
}

QString clipboardOf(Way way)
{
    return QGuiApplication::clipboard()->text(way == Way::MiddleClick ? QClipboard::Selection : QClipboard::Clipboard);
}

// The sign at the field's end that it did not take an entry: its text, or
// none when it shows none.
QString refusalSign(const QLineEdit* field)
{
    for (const QToolButton* button : field->findChildren<QToolButton*>()) {
        if (button->isVisible() && button->defaultAction())
            return button->defaultAction()->toolTip();
    }
    return QString();
}

// Scrolled to and focused by a click, as the engineer starts an entry.
bool focused(QLineEdit* field)
{
    for (QWidget* up = field->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up))
            area->ensureWidgetVisible(field);
    }
    field->window()->activateWindow();
    QTest::mouseClick(field, Qt::LeftButton);
    return editorWait([field] { return field->hasFocus(); }, 5000);
}

// Cleared with the keys: all selected, then deleted.
void clear(QLineEdit* field)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
}

} // namespace PastedLineBreak

// A copied spreadsheet cell ends in a line break: pasted into a one-line
// field, however it is pasted, it goes in without it, the field's own check
// still applying, and a Write sends what the field shows. Any other control
// character still keeps the whole paste out, and a masked field then says
// that it took nothing.
class PastedLineBreakTest : public QObject
{
    Q_OBJECT

    PastedLineBreak::Scene m_scene;

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }
    void cleanup()
    {
        const int unexpected = m_scene.meter ? m_scene.meter->boxes.unexpected() : 0;
        m_scene.window.reset();
        m_scene = PastedLineBreak::Scene();
        QCOMPARE(unexpected, 0);
    }

    void pastedCellGoesWithoutItsBreak_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lineBreak");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("way");
        struct Case {
            const char* field;
            QString text;
            QByteArray sent;
            // The window's line for the granted Write; a change of the
            // secret, a method, has none.
            QString line;
        };
        const QVector<Case> cases{
            {"association editor, ASCII", "NEWSECRET1234567", "NEWSECRET1234567", ""},
            {"association editor, HEX", "4E 45 57 53 45 43 52 45 54 31 32 33 34 35 36 37", "NEWSECRET1234567", ""},
            {"access settings, association row", "NEWSECRET1234567", "NEWSECRET1234567", ""},
            // The maker's check takes digits only.
            {"access settings, data row", "1234567890123456", "1234567890123456",
             "Access settings: written to the meter."},
            {"push destination", "10.0.0.2:4059", "10.0.0.2:4059", "Push setup: written to the meter."}};
        const QVector<QPair<const char*, QString>> breaks{{"LF", "\n"}, {"CR LF", "\r\n"}};
        for (const Case& c : cases) {
            for (const auto& lineBreak : breaks) {
                for (const auto& way : PastedLineBreak::pastes())
                    QTest::addRow("%s, %s, %s", c.field, lineBreak.first, way.first)
                        << c.field << c.text << lineBreak.second << c.sent << c.line << int(way.second);
            }
        }
    }
    // Pasted over the field's text, cleared first, and written with the
    // mouse: the meter holds the text without the break, which the window
    // shows read back, and says what it says for a granted Write.
    void pastedCellGoesWithoutItsBreak()
    {
        using namespace PastedLineBreak;
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, lineBreak);
        QFETCH(QByteArray, sent);
        QFETCH(QString, line);
        QFETCH(int, way);
        if (Way(way) == Way::MiddleClick && !hasSelectionClipboard())
            QSKIP("This platform has no selection clipboard: no middle click pastes.");
        Scene& s = m_scene;
        QVERIFY(open(s, field, false));
        QVERIFY(s.held() != sent);

        QVERIFY(focused(s.field));
        clear(s.field);
        QVERIFY(enter(s.field, text + lineBreak, Way(way)));
        QCOMPARE(s.field->text(), text);
        // The clipboard keeps what it held.
        QCOMPARE(clipboardOf(Way(way)), text + lineBreak);
        QCOMPARE(refusalSign(s.field), QString());

        QSignalSpy lines(s.window.get(), &AwesomeTab::statusMessage);
        QVERIFY(s.send());
        QCOMPARE(s.held(), sent);
        QCOMPARE(s.field->text(), text);
        QCOMPARE(statusLines(lines), line.isEmpty() ? QStringList() : QStringList{line});
        QCOMPARE(s.meter->boxes.seen().size(), 0);
    }

    void refusedPasteShows_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("revealed");
        struct Case {
            const char* name;
            const char* field;
            QString text;
            QVector<QPair<const char*, PastedLineBreak::Way>> ways;
            bool revealed;
        };
        using PastedLineBreak::Way;
        const auto pastes = PastedLineBreak::pastes();
        const QString cell = QStringLiteral("NEWSECRET1234567\n");
        const QVector<Case> cases{
            {"break in the middle", "association editor, ASCII", "NEWSECRET\n1234567", pastes, false},
            {"two breaks at the end", "association editor, ASCII", "NEWSECRET1234567\n\n", pastes, false},
            {"CR LF twice at the end", "association editor, ASCII", "NEWSECRET1234567\r\n\r\n", pastes, false},
            {"break at the start", "association editor, ASCII", "\nNEWSECRET1234567", pastes, false},
            {"carriage return alone at the end", "association editor, ASCII", "NEWSECRET1234567\r", pastes, false},
            {"tab before the break", "association editor, ASCII", "NEWSECRET\t1234567\n", pastes, false},
            // Only a paste cuts the break.
            {"a cell", "association editor, ASCII", cell, {{"dropped", Way::Drop}, {"input method", Way::InputMethod}},
             false},
            // The field's own check still applies.
            {"a cell of no hex digits", "association editor, HEX", cell, pastes, false},
            {"a cell of letters", "access settings, data row", cell, pastes, false},
            {"a cell of seventeen digits", "access settings, data row", "12345678901234567\n", pastes, false},
            {"break in the middle", "access settings, association row", "NEWSECRET\n1234567", pastes, false},
            // Shown, the field that took nothing shows it itself.
            {"break in the middle", "association editor, ASCII", "NEWSECRET\n1234567", {{"Ctrl+V", Way::CtrlV}},
             true}};
        for (const Case& c : cases) {
            for (const auto& way : c.ways)
                QTest::addRow("%s, %s, %s%s", c.field, c.name, way.first, c.revealed ? ", shown" : "")
                    << c.field << c.text << int(way.second) << c.revealed;
        }
    }
    // A text that holds a control character other than one closing break,
    // or that the field's own check refuses, is not taken, however it comes;
    // a masked field marks it at its end until its text changes.
    void refusedPasteShows()
    {
        using namespace PastedLineBreak;
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, way);
        QFETCH(bool, revealed);
        if (Way(way) == Way::MiddleClick && !hasSelectionClipboard())
            QSKIP("This platform has no selection clipboard: no middle click pastes.");
        Scene& s = m_scene;
        QVERIFY(open(s, field, revealed));
        const QString before = s.field->text();
        QVERIFY(!before.isEmpty());

        QVERIFY(focused(s.field));
        QTest::keyClick(s.field, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(enter(s.field, text, Way(way)));
        QCOMPARE(s.field->text(), before);
        if (Way(way) != Way::Drop && Way(way) != Way::InputMethod)
            QCOMPARE(clipboardOf(Way(way)), text);
        if (revealed) {
            QCOMPARE(refusalSign(s.field), QString());
            return;
        }
        QCOMPARE(refusalSign(s.field), QStringLiteral("Not taken: this field does not take that text."));

        // The next entry taken ends the sign.
        QVERIFY(focused(s.field));
        QTest::keyClick(s.field, Qt::Key_End);
        QTest::keyClick(s.field, Qt::Key_Backspace);
        QCOMPARE(s.field->text(), before.chopped(1));
        QCOMPARE(refusalSign(s.field), QString());
    }

    void undoTakesBackThePasteAlone_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("overSelection");
        QTest::addColumn<bool>("revealed");
        const QStringList fields{"association editor, ASCII", "access settings, data row", "push destination"};
        for (const QString& field : fields) {
            for (const bool revealed : {true, false}) {
                if (!revealed && field == QLatin1String("push destination"))
                    continue;
                for (const auto& way : PastedLineBreak::pastes()) {
                    for (const bool overSelection : {false, true}) {
                        // A middle click pastes where it lands, never over a selection.
                        if (overSelection && way.second == PastedLineBreak::Way::MiddleClick)
                            continue;
                        QTest::addRow("%s%s, %s, %s", qPrintable(field), revealed ? "" : " masked", way.first,
                                      overSelection ? "over a selection" : "after typed text")
                            << field << int(way.second) << overSelection << revealed;
                    }
                }
            }
        }
    }
    // Digits typed, then a cell pasted after them or over two of them: Ctrl+Z
    // takes back what the same paste without the break takes back, which in
    // a field that shows its text is the paste alone.
    void undoTakesBackThePasteAlone()
    {
        using namespace PastedLineBreak;
        QFETCH(QString, field);
        QFETCH(int, way);
        QFETCH(bool, overSelection);
        QFETCH(bool, revealed);
        if (Way(way) == Way::MiddleClick && !hasSelectionClipboard())
            QSKIP("This platform has no selection clipboard: no middle click pastes.");
        Scene& s = m_scene;
        QVERIFY(open(s, field, revealed));

        const QString typed = overSelection ? QStringLiteral("12345") : QStringLiteral("12");
        const QString pasted = overSelection ? QStringLiteral("126755") : QStringLiteral("12675");
        // The cell first: what the line edit's own paste leaves in its undo
        // history would end the step before it.
        QStringList undone;
        for (const QString& lineBreak : {QStringLiteral("\n"), QString()}) {
            QVERIFY(focused(s.field));
            clear(s.field);
            TypedEntry::typeKeys(s.field, typed);
            QCOMPARE(s.field->text(), typed);
            if (overSelection) {
                // "34" selected with the keys.
                QTest::keyClick(s.field, Qt::Key_Left);
                QTest::keyClick(s.field, Qt::Key_Left, Qt::ShiftModifier);
                QTest::keyClick(s.field, Qt::Key_Left, Qt::ShiftModifier);
            }
            QVERIFY(enter(s.field, QStringLiteral("675") + lineBreak, Way(way)));
            QCOMPARE(s.field->text(), pasted);
            QTest::keyClick(s.field, Qt::Key_Z, Qt::ControlModifier);
            undone << s.field->text();
        }
        QCOMPARE(undone.last(), undone.first());
        if (revealed)
            QCOMPARE(undone.last(), typed);
    }
};

KALVIO_TEST_PER_ROW(PastedLineBreakTest)
#include "tst_PastedLineBreakTest.moc"
