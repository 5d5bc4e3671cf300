/*
 * Shows journal profiles on two levels: the public constructor makes a heading with one sub-page
 * per group, and each sub-page builds its profile editors when activated. A sub-page with names
 * takes those the dictionary describes, and the one without names takes the remaining class 7
 * objects. Visibility runs upward: a sub-page without editors hides itself, and the heading
 * follows through changeHidden.
 */
#include "WidgetProfiles.h"
#include "ui_WidgetProfiles.h"

#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "EditorProfileGeneric.h"
#include "WidgetMeasurementProfiles.h"

#include <algorithm>

const char* const WidgetProfiles::pageTitle = QT_TRANSLATE_NOOP("WidgetProfiles", "Event journals");

const QVector<WidgetProfiles::Group> WidgetProfiles::groups = {
    {"",
     {DLMS::Obis(QStringLiteral("1.0.94.7.0.255")), DLMS::Obis(QStringLiteral("0.0.99.98.0.255")),
      DLMS::Obis(QStringLiteral("0.0.99.98.1.255")), DLMS::Obis(QStringLiteral("0.0.99.98.8.255"))},
     QT_TRANSLATE_NOOP("WidgetProfiles", "Metrological journals")},
    {"", {}, QT_TRANSLATE_NOOP("WidgetProfiles", "Others")},
};

namespace {

// Profiles of other kinds that "Others" leaves out: display lists and the
// instantaneous values' profiles.
const QVector<QVector<qint16>> othersSkipPatterns = {
    {0, 0, 21, 0, -1, 255},
    {1, 0, 94, 7, -1, 255},
};

QPixmap groupIcon(const QString& path)
{
    return path.isEmpty() ? QPixmap() : Designer::themedPixmap(path);
}

} // namespace

WidgetProfiles::WidgetProfiles(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/book.png")), tr(pageTitle), parent)
    , ui(new Ui_WidgetProfiles)
{
    setUpForm();
    for (const Group& group : groups) {
        // The sub-page keeps the pointer to group.names, which stays valid because groups is a
        // static constant.
        auto* sub = new WidgetProfiles(core, tr(group.title), &group.names, QString::fromLatin1(group.iconPath), this);
        subTabs() << sub;
        connect(sub, &AwesomeTab::changeHidden, this, &WidgetProfiles::followSubPages);
    }
    // The sub-pages hid themselves in their constructors, before changeHidden was connected, so
    // the first state is worked out here.
    followSubPages();
}

WidgetProfiles::WidgetProfiles(DlmsApp::Core* core, const QString& title, const QVector<DLMS::Obis>* names,
                               const QString& iconPath, QWidget* parent)
    : AwesomeTab(core, groupIcon(iconPath), title, parent)
    , ui(new Ui_WidgetProfiles)
    , m_names(names)
    , m_subPage(true)
{
    setUpForm();
    startLife();
}

WidgetProfiles::~WidgetProfiles()
{
    delete ui;
}

void WidgetProfiles::setUpForm()
{
    ui->setupUi(this);
    setEnabled(false);
    setTabHidden(true);
    // Headings: the journals under them are what the engineer selects.
    setTabAvailable(false);
    // The journals are pages of the tree, not tabs.
    ui->tabWidget->clear();
}

void WidgetProfiles::activate()
{
    // The heading's sub-tabs are the group pages: going on would drop them and put editors in
    // their place.
    if (!m_subPage)
        return;
    dropSubTabs();
    for (const DLMS::Obis& name : journalNames())
        subTabs() << new EditorProfileGeneric(core(), name, this);
    // Still disabled: a heading shows nothing itself.
    setTabHidden(subTabs().isEmpty());
    emit changeSubTab();
}

void WidgetProfiles::diactivate()
{
    AwesomeTab::diactivate();
    setTabHidden(true);
}

QVector<DLMS::Obis> WidgetProfiles::journalNames() const
{
    const Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    QVector<DLMS::Obis> names;
    // An empty list is treated like a missing one: both mean the group of others.
    if (m_names && !m_names->isEmpty()) {
        // Listed by name, whatever class the collection gives them.
        for (const DLMS::Obis& name : *m_names) {
            if (helper->findObject(name))
                names << name;
        }
        return names;
    }
    return otherJournalNames(helper);
}

QVector<DLMS::Obis> WidgetProfiles::otherJournalNames(const Dictionary::DictionaryHelper* helper)
{
    QVector<DLMS::Obis> names;
    QVector<DLMS::Obis> shownElsewhere = WidgetMeasurementProfiles::profileNames;
    for (const Group& group : groups)
        shownElsewhere += group.names;
    // Class 7 is the COSEM profile generic class, so objects of other classes do not get into this
    // group.
    for (const Dictionary::Object& object : helper->objectsOfClass(7)) {
        const DLMS::Obis& name = object.logicalName;
        const bool skipped = std::any_of(othersSkipPatterns.cbegin(), othersSkipPatterns.cend(),
                                         [&name](const QVector<qint16>& pattern) {
                                             return DLMS::Obis::match(name, pattern.constData(), pattern.size());
                                         });
        // For example, 1.0.99.1.0.255 is in the measurement list and is left out here even when
        // the collection describes it.
        if (!skipped && !shownElsewhere.contains(name))
            names << name;
    }
    return names;
}

void WidgetProfiles::followSubPages()
{
    const QVector<AwesomeTab*>& pages = subTabs();
    // With no sub-pages all_of gives true, so an empty heading stays hidden.
    setTabHidden(std::all_of(pages.cbegin(), pages.cend(), [](const AwesomeTab* page) { return page->isTabHidden(); }));
}
