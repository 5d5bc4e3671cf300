/*
 * Reads the meter objects ticked in a tree of sections and saves them as a workbook, one table for
 * each value section and one for each profile. startReading() lists the selection in m_readings,
 * then the section readers queue requests whose answers come back as signals. A finished or
 * skipped object moves the progress bar by one; at its maximum finishRun() freezes the tables,
 * names what is missing and saves, and stopReading() drops everything. Waiting reads and message
 * boxes let other events run, so code after them checks by the run number whether its run still
 * goes on.
 */
#include "DialogDeviceReport.h"
#include "ui_DialogDeviceReport.h"

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "AwesomeTab.h"
#include "DictionaryCollection.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsProfileGeneric.h"
#include "EditorProfileGeneric.h"
#include "ProfileGenericModel.h"
#include "QuestionBox.h"
#include "RegisterAndDataViewModel.h"
#include "SelectiveAccess.h"
#include "WidgetProfiles.h"

#include <QDate>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <limits>

// These titles are translation keys. The tree shows them through tr() and sections are recognised
// by comparing the translated texts, so both sides must start from the same constant.
const char* const DialogDeviceReport::reportName = QT_TRANSLATE_NOOP("DialogDeviceReport", "Device report");
const char* const DialogDeviceReport::sectionGeneral = QT_TRANSLATE_NOOP("DialogDeviceReport", "General information");
const char* const DialogDeviceReport::sectionEnergy = QT_TRANSLATE_NOOP("DialogDeviceReport", "Current energy");
const char* const DialogDeviceReport::sectionPowerSlices = QT_TRANSLATE_NOOP("DialogDeviceReport", "Power slices");
const char* const DialogDeviceReport::sectionMetrological =
    QT_TRANSLATE_NOOP("DialogDeviceReport", "Metrological journals");
const char* const DialogDeviceReport::sectionOthers = QT_TRANSLATE_NOOP("DialogDeviceReport", "Others journals");
const char* const DialogDeviceReport::linkErrorLine =
    QT_TRANSLATE_NOOP("DialogDeviceReport", "Error code: %0. Description: %1");

namespace {

constexpr quint16 dataClass = 1;
constexpr quint16 registerClass = 3;
constexpr quint16 profileClass = 7;
// The patterns hold qint16 rather than bytes to leave room for this value beside 0 to 255.
constexpr qint16 any = -1;

struct Section {
    const char* title;
    QVector<QVector<qint16>> patterns;
};

// The order of the table is the order of the tree, and it also decides where an object goes: the
// first pattern that finds it keeps it. So 0.0.99.98.14.255 is listed with the power slices and is
// not repeated when the other journals are added later.
const QVector<Section>& sections()
{
    static const QVector<Section> table = {
        {DialogDeviceReport::sectionGeneral,
         {{0, 0, 96, 1, 1, 255}, {0, 0, 96, 1, 0, 255}, {0, 0, 180, 182, 0, 255}, {0, 0, 96, 1, 4, 255},
          {0, 0, 96, 8, 0, 255}}},
        {DialogDeviceReport::sectionEnergy,
         {{1, 0, 1, 8, any, 255}, {1, 0, 2, 8, any, 255}, {1, 0, 3, 8, any, 255}, {1, 0, 4, 8, any, 255}}},
        // With the power quality log, as the measurement profiles page lists it.
        {DialogDeviceReport::sectionPowerSlices,
         {{1, 0, 98, any, 0, 255}, {1, 0, 99, any, 0, 255}, {0, 0, 99, 98, 14, 255}}},
        {DialogDeviceReport::sectionMetrological,
         {{1, 0, 94, 7, 0, 255}, {0, 0, 99, 98, 0, 255}, {0, 0, 99, 98, 1, 255}, {0, 0, 99, 98, 8, 255}}},
        {DialogDeviceReport::sectionOthers,
         {{0, 0, 99, 98, 2, 255}, {0, 0, 99, 98, 3, 255}, {0, 0, 99, 98, 4, 255}, {0, 0, 99, 98, 5, 255},
          {0, 0, 99, 98, 6, 255}, {0, 0, 99, 98, 7, 255}, {0, 0, 99, 98, 9, 255}, {0, 0, 99, 98, 12, 255},
          {0, 0, 99, 98, 13, 255}, {0, 0, 99, 98, 15, 255}, {0, 0, 99, 98, 16, 255}, {0, 0, 99, 98, 17, 255},
          {0, 0, 99, 98, 18, 255}, {0, 0, 99, 98, 20, 255}}},
    };
    return table;
}

// The names of the profile sections in the long-read question.
const QVector<QPair<const char*, const char*>> longReadNames{
    {DialogDeviceReport::sectionPowerSlices, DialogDeviceReport::sectionPowerSlices},
    {DialogDeviceReport::sectionMetrological, DialogDeviceReport::sectionMetrological},
    {DialogDeviceReport::sectionOthers, QT_TRANSLATE_NOOP("DialogDeviceReport", "Others")},
};

// What onBufferAnswer hears in place of the rows a table has taken.
constexpr int refusedAnswer = -1;
// All three markers are negative, because zero and above is a count of rows. A refusal is an
// answer of the meter; the other two mean that the request got none.
constexpr int noAnswer = -2;
constexpr int cancelledAnswer = -3;

const QSize itemSize(18, 18);
// Column 0 carries the tick box and column 1 the text; this one only holds the bytes of the
// logical name, by which startReading() finds the object again.
constexpr int logicalNameColumn = 2;

} // namespace

DialogDeviceReport::DialogDeviceReport(DlmsApp::Core* core, QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint)
    , form(new Ui_DialogDeviceReport)
    , core(core)
{
    form->setupUi(this);
    // A range of 0 to 0 makes a busy indicator, which stays until startReading() knows how many
    // objects there are and sets the maximum.
    form->progressBar->setRange(0, 0);
    form->spinBox->setRange(0, 255);
    form->spinBox->setValue(5);
    setIdle(true);
    buildSectionTree();
    connect(form->startReportPushButton, &QPushButton::clicked, this, &DialogDeviceReport::startReading);
    // Cancel ends a run, or closes the dialog when none runs.
    connect(form->cancelReportPushButton, &QPushButton::clicked, this, [this] {
        if (m_running)
            stopReading();
        else
            reject();
    });
    connect(form->radioButtonAllEntries, &QRadioButton::toggled, form->spinBox, &QSpinBox::setDisabled);
    if (core) {
        connect(core, &DlmsApp::Core::updateReady, this, &DialogDeviceReport::onReadyChanged);
        connect(core, &DlmsApp::Core::linkExchangeFailed, this, &DialogDeviceReport::onDataExchange);
    }
}

// cancelled is set first, so that a signal caused by the cancelling no longer moves the bar. The
// requests are reached through the tables, which therefore have to be cleared after them.
DialogDeviceReport::~DialogDeviceReport()
{
    cancelled = true;
    // Requests still waiting would outlive the dialog and reach the meter.
    cancelOwnRequests();
    delete form;
    errors.clear();
    tables.clear();
}

// Accepting, rejecting and the window's close button all arrive here, so no way of closing the
// dialog leaves a run going.
void DialogDeviceReport::done(int result)
{
    if (m_running)
        stopReading();
    QDialog::done(result);
}

// Cancel stays enabled in both states, since it stops a run or closes the dialog. Setting the bar
// to 0 matters too: its value is the count of finished objects.
void DialogDeviceReport::setIdle(bool idle)
{
    form->progressBar->setValue(0);
    form->progressBar->setVisible(!idle);
    form->widget->setEnabled(idle);
    form->startReportPushButton->setEnabled(idle);
    form->cancelReportPushButton->setEnabled(true);
}

void DialogDeviceReport::buildSectionTree()
{
    for (const Section& section : sections()) {
        for (const QVector<qint16>& pattern : section.patterns)
            addSection(tr(section.title), pattern);
    }
    // Every other profile the journal pages list goes with the other journals.
    if (core && core->dictionaryHelper()) {
        for (const DLMS::Obis& name : WidgetProfiles::otherJournalNames(core->dictionaryHelper())) {
            QVector<qint16> pattern;
            // A full name becomes a pattern without wildcards, so it goes through the same search
            // and the same check for duplicates as the table's patterns.
            for (const quint8 byte : name.toByteArray())
                pattern << qint16(byte);
            addSection(tr(sectionOthers), pattern);
        }
    }
    const QString general = tr(sectionGeneral);
    for (int i = 0; i < form->treeWidget->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = form->treeWidget->topLevelItem(i);
        if (item->text(1) != general)
            continue;
        // The general information is part of every report. Through the auto-tristate flag the tick
        // passes down to the objects, which is why this runs after all of them are added; the
        // disabled item then keeps the tick from being taken away.
        item->setCheckState(0, Qt::Checked);
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
}

// Patterns with the same title share one section item, made by the first of them that finds an
// object not listed yet. A section for which nothing is found gets no heading at all.
void DialogDeviceReport::addSection(const QString& title, const QVector<qint16>& pattern)
{
    if (!core || !core->dictionaryHelper())
        return;
    QVector<Dictionary::Object> found = core->dictionaryHelper()->findObjects(pattern, 0);
    // An object is in one section only.
    found.erase(std::remove_if(found.begin(), found.end(),
                               [this](const Dictionary::Object& object) {
                                   return m_listed.contains(object.logicalName.toByteArray());
                               }),
                found.end());
    if (found.isEmpty())
        return;
    QTreeWidgetItem* section = nullptr;
    const QList<QTreeWidgetItem*> items = form->treeWidget->findItems(title, Qt::MatchFixedString, 1);
    if (!items.isEmpty()) {
        section = items.first();
    } else {
        section = new QTreeWidgetItem(form->treeWidget);
        section->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsAutoTristate);
        section->setText(1, title);
        section->setCheckState(0, Qt::Unchecked);
        section->setSizeHint(0, itemSize);
    }
    addObjectItems(section, found);
}

void DialogDeviceReport::addObjectItems(QTreeWidgetItem* section, const QVector<Dictionary::Object>& objects)
{
    for (const Dictionary::Object& object : objects) {
        auto* item = new QTreeWidgetItem(section);
        item->setText(1, core->dictionaryHelper()->objectName(object.logicalName));
        // A copy of the bytes: the name's own array refers to the object.
        const QByteArray bytes = object.logicalName.toByteArray();
        item->setData(logicalNameColumn, Qt::UserRole, QByteArray(bytes.constData(), bytes.size()));
        m_listed.insert(QByteArray(bytes.constData(), bytes.size()));
        // An item shows a tick box only once it has a check state.
        item->setCheckState(0, section->checkState(0));
        item->setSizeHint(0, itemSize);
    }
}

// Collects the ticked objects, asks before long reads, then queues the sections one after the
// other. It returns while answers are still due; the end of the run comes from
// processSucceedPolling().
void DialogDeviceReport::startReading()
{
    setIdle(false);
    cancelled = false;
    m_running = true;
    // The number tells this run from a later one. A handler or loop that kept an older number
    // finds that it no longer matches and leaves the new run's readings alone.
    const quint64 run = ++m_run;

    const Dictionary::DictionaryCollection* collection =
        core && core->dictionaryHelper() ? core->dictionaryHelper()->collection() : nullptr;
    QVector<QPair<QString, QList<Dictionary::Object>>> chosen;
    int total = 0;
    bool profiles = false;
    QStringList longReads;
    for (int i = 0; i < form->treeWidget->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* section = form->treeWidget->topLevelItem(i);
        QList<Dictionary::Object> objects;
        for (int c = 0; c < section->childCount(); ++c) {
            const QTreeWidgetItem* item = section->child(c);
            if (item->checkState(0) != Qt::Checked || !collection)
                continue;
            const DLMS::Obis name(item->data(logicalNameColumn, Qt::UserRole).toByteArray());
            // An object the collection does not know is left out here, before the count, so that
            // the bar's maximum equals the number of objects that will report their end.
            if (const Dictionary::Object* object = collection->object(name)) {
                objects << *object;
                profiles = profiles || object->classId == profileClass;
            }
        }
        total += objects.size();
        chosen.append(qMakePair(section->text(1), objects));
        const bool sectionProfiles = std::any_of(objects.cbegin(), objects.cend(), [](const Dictionary::Object& o) {
            return o.classId == profileClass;
        });
        for (const auto& name : longReadNames) {
            // Only sections with a ticked profile are named. One or two names are put into the
            // question; the text with all three sections is fixed.
            if (sectionProfiles && section->text(1) == tr(name.first))
                longReads << tr(name.second);
        }
    }

    if (profiles) {
        QString text;
        if (longReads.size() == 1)
            text = tr("\"%1\" may take a long time to read.\nDo you want to continue?").arg(longReads.first());
        else if (longReads.size() == 2)
            text = tr("\"%1\" and \"%2\" may take a long time to read.\nDo you want to continue?")
                       .arg(longReads.at(0), longReads.at(1));
        else
            text = tr("\"Power slices\", \"Metrological journals\" and \"Others\" may take a long time to "
                      "read.\nDo you want to continue?");
        QMessageBox question(QMessageBox::Question, tr("Warning"), text, QMessageBox::Yes | QMessageBox::No, this);
        question.button(QMessageBox::Yes)->setText(tr("Yes"));
        question.button(QMessageBox::No)->setText(tr("No"));
        if (question.exec() != QMessageBox::Yes) {
            // The question runs an event loop of its own, in which the link may have gone and the
            // run ended already. If it still runs, stopReading() is needed to enable the page that
            // setIdle(false) locked above.
            if (isRunning(run))
                stopReading();
            return;
        }
        // A Yes given after the run has ended must not start any reads.
        if (!isRunning(run))
            return;
    }

    // The whole selection is listed before the first request, in the order in which nextReading()
    // will count through it. An object that a run cut short never reaches is thus still in the
    // list and reported as not read.
    m_readings.clear();
    m_readingOf.clear();
    m_nextReading = 0;
    m_linkLost = false;
    m_closeWhenFinished = false;
    for (const auto& section : qAsConst(chosen)) {
        for (const Dictionary::Object& object : section.second) {
            Reading reading;
            reading.name = core->dictionaryHelper()->objectName(object.logicalName);
            m_readings << reading;
        }
    }

    form->progressBar->setMaximum(total);
    // Nothing to read: the run is over at once rather than waiting for Cancel.
    if (total == 0) {
        stopReading();
        return;
    }
    for (const auto& section : qAsConst(chosen)) {
        if (!isRunning(run))
            return;
        readSection(section.first, section.second);
    }
}

// The class of the first object picks the reader for the whole section. Data and registers share
// one table; an object of a class the chosen reader cannot handle is skipped there with an error
// line.
void DialogDeviceReport::readSection(const QString& title, const QList<Dictionary::Object>& objects)
{
    if (objects.isEmpty() || cancelled)
        return;
    switch (objects.first().classId) {
    case dataClass:
    case registerClass:
        readValueSection(title, objects);
        break;
    case profileClass:
        readProfileSection(objects);
        break;
    default:
        for (const Dictionary::Object& object : objects) {
            if (cancelled)
                return;
            // A skipped object uses up its number too, otherwise the objects after it would be
            // booked under the wrong names.
            nextReading();
            skipObject(object, 2, tr("objects of class id %1 are not read").arg(object.classId));
        }
        break;
    }
}

// Works in two passes: all proxies are made and connected first, and only then are the values
// asked for. The loops check the run on every turn, because a skipped object may be the last step
// of the bar and end it.
void DialogDeviceReport::readValueSection(const QString& title, const QList<Dictionary::Object>& objects)
{
    const quint64 run = m_run;
    // Held here too: the last step may end the run and drop the tables.
    const auto model = QSharedPointer<RegisterAndDataViewModel>::create(core);
    tables.append(Utils::ReportTable{title, model});
    for (const Dictionary::Object& object : objects) {
        if (!isRunning(run))
            return;
        // addValue() returns nothing to go by here, so the size before and after tells whether the
        // last proxy of the model really belongs to this object.
        const int held = model->objects().size();
        if (object.classId == dataClass || object.classId == registerClass)
            model->addValue(object.logicalName);
        if (model->objects().size() == held) {
            nextReading();
            skipObject(object, 2, tr("objects of class id %1 are not read").arg(object.classId));
            continue;
        }
        const int reading = nextReading(model->objects().constLast());
        // The index leads markMissing() from the reading to its table; it stays right because
        // tables are only appended during a run.
        m_readings[reading].table = tables.size() - 1;
    }
    const QList<DlmsData*> proxies = model->objects();
    for (DlmsData* proxy : proxies) {
        const int reading = m_readingOf.value(proxy, -1);
        connect(proxy, &IDlmsBaseObject::readSuccess, this, [this, run, reading](ushort attr) {
            // Attribute 2 is the value. The run number keeps a late answer from marking a reading
            // of the next run, whose indexes start at 0 again.
            if (attr == 2 && m_run == run && reading >= 0 && reading < m_readings.size())
                m_readings[reading].valueRead = true;
        });
        connect(proxy, &IDlmsBaseObject::readinessChange, this, &DialogDeviceReport::processSucceedPolling);
        connect(proxy, &IDlmsBaseObject::readFail, this, &DialogDeviceReport::onReadFail);
        connect(proxy, &IDlmsBaseObject::readException, this, &DialogDeviceReport::onReadException);
    }
    for (DlmsData* proxy : proxies) {
        if (!isRunning(run))
            return;
        const int reading = m_readingOf.value(proxy, -1);
        // For a value that never arrives, this mark decides whether its table gets a "Not read"
        // line as well or only the question names it.
        if (reading >= 0)
            m_readings[reading].started = true;
        if (!proxy->readValue())
            skipObject(proxy->object()->description(), 2, tr("the request was not sent"));
    }
}

// For each profile this waits for the number of entries in use and, where needed, for the columns,
// then queues the buffer reads without waiting for them. Answers of one profile can therefore
// arrive while the next one is being prepared.
void DialogDeviceReport::readProfileSection(const QList<Dictionary::Object>& objects)
{
    const quint64 run = m_run;
    const int blockSize = AppSettings::instance()->profileGenericSettings()->blockSize;
    for (const Dictionary::Object& object : objects) {
        if (!isRunning(run))
            return;
        if (object.classId != profileClass) {
            nextReading();
            skipObject(object, 2, tr("objects of class id %1 are not read").arg(object.classId));
            continue;
        }
        const DLMS::Obis name = object.logicalName;
        const auto profile = QSharedPointer<DlmsProfileGeneric>::create(DlmsObject(object, core));
        const auto model = QSharedPointer<ProfileGenericModel>::create(core, profile);
        tables.append(Utils::ReportTable{core->dictionaryHelper()->objectName(name), model});
        const int reading = nextReading(profile.data());
        m_readings[reading].table = tables.size() - 1;
        m_readings[reading].started = true;
        // A block is taken up to the entries it asked for; a whole buffer as it comes.
        const QPointer<DialogDeviceReport> dialog(this);
        // The function is kept by the model, which others may hold longer than the dialog lives;
        // the guarded pointer turns null then. It looks the reading up by index on each call, as a
        // reference could go stale when the list is resized.
        model->setAnswerLimit([dialog, run, reading] {
            if (!dialog || dialog->m_run != run || reading >= dialog->m_readings.size()
                || dialog->m_readings.at(reading).whole)
                return qint64(-1);
            return dialog->m_readings.at(reading).entries.answerLimit();
        });
        // Every GET of the buffer ends in one of these: the meter's answers
        // in the order asked, the table holding an answer's rows by then.
        const QPointer<ProfileGenericModel> rows = model.data();
        // Comes before the answer's readSuccess: the rows after the mismatch were not taken.
        connect(model.data(), &ProfileGenericModel::bufferMismatch, this, [this, run, reading] {
            if (m_run == run && reading < m_readings.size())
                m_readings[reading].cut = true;
        });
        // A shared pointer captured here would let the profile's own connection keep the model
        // alive; the guarded one does not.
        connect(profile.data(), &IDlmsBaseObject::readSuccess, this, [this, run, reading, rows](ushort attr) {
            if (attr == 2 && m_run == run && rows)
                onBufferAnswer(reading, rows->receivedRows());
        });
        connect(profile.data(), &IDlmsBaseObject::readFail, this, [this, run, reading](ushort attr) {
            if (attr == 2 && m_run == run)
                onBufferAnswer(reading, refusedAnswer);
        });
        connect(profile.data(), &IDlmsBaseObject::parseError, this, [this, run, reading](ushort attr) {
            if (attr == 2 && m_run == run)
                onBufferAnswer(reading, refusedAnswer);
        });
        // The reason of a missing answer is kept apart: requests dropped by a cancel are passed on
        // as cancelled, any other exception as unanswered.
        connect(profile.data(), &IDlmsBaseObject::readException, this,
                [this, run, reading](ushort attr, DLMS::Error error) {
                    if (attr == 2 && m_run == run)
                        onBufferAnswer(reading, error == DLMS::CancelCommand ? cancelledAnswer : noAnswer);
                });
        // These connections only collect the error lines for the user; the ones above keep account
        // of the entries.
        connect(profile.data(), &IDlmsBaseObject::readFail, this, &DialogDeviceReport::onReadFail);
        connect(profile.data(), &IDlmsBaseObject::readException, this, &DialogDeviceReport::onReadException);
        connect(profile.data(), &IDlmsBaseObject::parseError, this,
                [this, name](ushort attr) { addErrorLine(name, quint8(attr), tr("the answer could not be read")); });

        // Answers, Cancel and the loss of readiness are handled while this waits.
        const int errorsBefore = errors.size();
        const bool counted = profile->readEntriesInUse(true);
        if (!isRunning(run))
            return;
        const quint32 entries = profile->entriesInUse();
        m_readings[reading].countRead = counted;
        const bool byNumber = form->radioButtonNumberEntries->isChecked();
        const int wanted = form->spinBox->value();
        Utils::MissingEntries& missing = m_readings[reading].entries;
        // Plans the entries the report should hold, numbered from 1. With 100 entries and 5 wanted
        // that is 96 to 100; with 200 wanted, or all entries chosen, it is 1 to 100.
        if (counted && entries > 0 && !(byNumber && wanted < 1))
            missing.plan(byNumber && quint32(wanted) < entries ? entries - quint32(wanted) + 1 : 1, entries);
        // Without its columns a buffer cannot be shown: a collection that
        // does not describe them has them read first, as the profile editor does.
        if (counted && entries > 0 && profile->captureObjects().isEmpty()) {
            profile->readCaptureObjects(true);
            if (!isRunning(run))
                return;
        }
        // A failed read may have left its own line through the handlers above. Only when the list
        // has not grown is this one added.
        if (!counted && errors.size() == errorsBefore)
            addErrorLine(name, quint8(profile->entriesInUseAttribute()), tr("the request was not sent"));
        // No buffer is requested for an unread count, an empty profile or zero wanted entries, so
        // the bar has to be moved by hand.
        if (!counted || entries == 0 || (byNumber && wanted < 1)) {
            processSucceedPolling(true);
            continue;
        }

        // Connected only after the waiting reads above: a readiness change during those would move
        // the bar before the buffer was read, and the profile would count more than once.
        connect(profile.data(), &IDlmsBaseObject::readinessChange, this, &DialogDeviceReport::processSucceedPolling);
        // The number of entries to pass over: 95 for the last 5 of 100, so the first block starts
        // at 96.
        quint64 done = byNumber && quint32(wanted) < entries ? entries - quint32(wanted) : 0;
        bool queued = false;
        bool refused = false;
        // Rounded up: 5 entries in blocks of 2 make (5 + 2 - 1) / 2 = 3 blocks, namely 96 to 97,
        // 98 to 99 and 100 alone. The check for a block size below 1 also avoids a division by
        // zero.
        const quint64 blocks = blockSize >= 1 ? (entries - done + quint64(blockSize) - 1) / quint64(blockSize) : 0;
        // Without a block size, or for a count no meter keeps, the buffer is
        // asked for whole, as the profile editor does.
        if (blockSize >= 1 && blocks <= EditorProfileGeneric::maximumBlocks && profile->isBufferSelectorSupported(2)) {
            do {
                const quint64 from = done + 1;
                done = std::min<quint64>(done + quint64(blockSize), entries);
                // Access selector 2 picks by entry number. The columns 1 to 0 stand for all of
                // them, 0 meaning up to the last one.
                if (!profile->readBuffer(DLMS::entryDescriptor(quint32(from), quint32(done), 1, 0), 2, false)) {
                    refused = true;
                    // Everything from the unsent block on is given up, while blocks queued before
                    // it are still awaited. If the block 98 to 99 of the example cannot be sent,
                    // 98 to 100 are lost and 96 to 97 may still come.
                    m_readings[reading].entries.lost(quint32(from), entries);
                    break;
                }
                m_readings[reading].entries.asked(quint32(from), quint32(done));
                queued = true;
            } while (done < entries && isRunning(run));
        } else {
            queued = profile->readBuffer(DLMS::Variant(), 0, false);
            refused = !queued;
            m_readings[reading].whole = true;
            if (queued)
                m_readings[reading].entries.asked(1, entries);
            else
                m_readings[reading].entries.lost(1, entries);
        }
        if (refused)
            addErrorLine(name, 2, tr("the request was not sent"));
        // Nothing was queued, so nothing will report the profile's end.
        if (!queued)
            processSucceedPolling(true);
    }
}

// For an object whose end no signal will report: notes the reason and moves the bar in its place.
// That step may be the last and end the run, so callers have to check the run again before they go
// on.
void DialogDeviceReport::skipObject(const Dictionary::Object& object, quint8 attr, const QString& reason)
{
    addErrorLine(object.logicalName, attr, reason);
    processSucceedPolling(true);
}

// Without a dictionary the line falls back to the plain logical name and the attribute's number.
void DialogDeviceReport::addErrorLine(const DLMS::Obis& name, quint8 attr, const QString& reason)
{
    const Dictionary::DictionaryHelper* helper = core ? core->dictionaryHelper() : nullptr;
    errors << tr("Object: %0 attribute: %1 error: %2\n")
                  .arg(helper ? helper->objectName(name) : name.toString(),
                       helper ? helper->attributeText(name, attr) : QString::number(attr), reason);
}

// Counts one object as finished. Only a change to ready counts, and nothing does once the run is
// cancelled, so late signals cannot move a bar that was already reset.
void DialogDeviceReport::processSucceedPolling(bool state)
{
    if (!state || cancelled)
        return;
    form->progressBar->setValue(form->progressBar->value() + 1);
    if (form->progressBar->value() == form->progressBar->maximum()) {
        // finishRun() needs the tables to save them, and stopReading() drops them, so the order is
        // fixed. Closing waits until both are through.
        finishRun();
        stopReading();
        if (m_closeWhenFinished)
            close();
    }
}

// sender() is set only while a signal calls this slot; a direct call would find no proxy and add
// nothing.
void DialogDeviceReport::onReadFail(ushort attr, uchar err)
{
    const auto* proxy = qobject_cast<const IDlmsBaseObject*>(sender());
    if (!proxy)
        return;
    addErrorLine(proxy->object()->logicalName(), quint8(attr),
                 AwesomeTab::refusalText(core, AwesomeTab::Request::Read, err));
}

void DialogDeviceReport::onReadException(ushort attr, DLMS::Error err)
{
    // A line lost between two exchanges fails the requests still queued
    // without a failed exchange of its own: the object says what it missed,
    // once, however many of its blocks failed.
    const auto* proxy = qobject_cast<const IDlmsBaseObject*>(sender());
    if (!proxy || m_failed.contains(proxy))
        return;
    // Only a link that is gone is called lost: bytes after a value, an
    // answer to another request or an exception response are answers, and
    // a link that failed an exchange has said so through onDataExchange.
    if (m_running && (err == DLMS::HdlcNotOpen || err == DLMS::ConnectionNotOpen))
        m_linkLost = true;
    m_failed.insert(proxy);
    addErrorLine(proxy->object()->logicalName(), quint8(attr), DLMS::errorString(err));
}

// The tables are the way to the proxies of a run, so this must come before they are cleared.
// Requests of other windows are not touched.
void DialogDeviceReport::cancelOwnRequests()
{
    for (const Utils::ReportTable& table : qAsConst(tables)) {
        if (const auto* values = qobject_cast<const RegisterAndDataViewModel*>(table.model.data())) {
            for (DlmsData* proxy : values->objects())
                proxy->cancelWaiting();
        } else if (const auto* profile = qobject_cast<const ProfileGenericModel*>(table.model.data())) {
            if (profile->profile())
                profile->profile()->cancelWaiting();
        }
    }
}

// The flags go first, so that signals raised by the cancelling find the run ended. showErrors()
// may open a message box with its own event loop, and by then the tables are gone and a second
// call finds nothing left to stop.
void DialogDeviceReport::stopReading()
{
    cancelled = true;
    m_running = false;
    cancelOwnRequests();
    tables.clear();
    // The set holds bare addresses. Kept beyond the tables, it could match a proxy of the next run
    // created at the same address and swallow its error.
    m_failed.clear();
    showErrors();
    setIdle(true);
}

void DialogDeviceReport::saveReport()
{
    if (tables.isEmpty() || !core)
        return;
    const QString name = QStringLiteral("%0 %1_%2_%3")
                             .arg(tr(reportName), core->deviceModel(), core->serialNumber(),
                                  QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // A copy: the run may end (readiness lost) while the save dialog is open.
    const QVector<Utils::ReportTable> saved = tables;
    Utils::saveReportWorkbook(saved, name, this);
}

void DialogDeviceReport::showErrors()
{
    if (errors.isEmpty())
        return;
    const QString text = tr("Errors occurred while exchanging data with the metering device\r\r\n")
                       + tr("Reading error:\r\n    • ") + errors.join(QStringLiteral("\r\n    • "));
    // Emptied before the box opens: its event loop can lead here again, and the same lines would
    // be shown twice.
    errors.clear();
    QMessageBox::warning(this, Utils::applicationTitle(), text, QMessageBox::Ok);
}

void DialogDeviceReport::onDataExchange(DLMS::Error error)
{
    if (error == DLMS::NoError)
        return;
    QString description = DLMS::errorString(error);
    // An error without a text of its own comes back as its number, which the line shows already.
    if (description == QString::number(int(error)))
        description.clear();
    if (m_running)
        m_linkLost = true;
    errors << tr(linkErrorLine).arg(QString::number(int(error)), description);
}

// Only the loss of readiness matters. A run in progress gets the chance to save what it has,
// through finishRun(), before stopReading() drops the tables; then the dialog closes, also when no
// run was going.
void DialogDeviceReport::onReadyChanged(bool ready)
{
    if (ready)
        return;
    // The question or the save dialog is open: the dialog closes after them.
    if (m_finishing) {
        m_closeWhenFinished = true;
        return;
    }
    if (m_running) {
        m_linkLost = true;
        finishRun();
    }
    stopReading();
    close();
}

// Hands out the places in m_readings in the order of the selection, so it has to be called once
// for each object, read or skipped. With a proxy given, the place can later be found from the
// proxy too.
int DialogDeviceReport::nextReading(const QObject* proxy)
{
    const int reading = m_nextReading++;
    // The list is made from the same selection as the reads, so this only guards.
    if (reading >= m_readings.size())
        m_readings.resize(reading + 1);
    if (proxy)
        m_readingOf.insert(proxy, reading);
    return reading;
}

void DialogDeviceReport::onBufferAnswer(int reading, int rowsTaken)
{
    // An answer is booked only while a request for entries is still open.
    if (reading < 0 || reading >= m_readings.size() || !m_readings[reading].entries.isWaiting())
        return;
    // rowsTaken is the running total of the table, so the rows of one block are the growth since
    // the last answer. If the total goes from 2 to 3 on the answer to entries 98 to 99, one row
    // came and entry 99 is missing.
    Reading& read = m_readings[reading];
    if (rowsTaken == noAnswer || rowsTaken == cancelledAnswer) {
        read.entries.unanswered(rowsTaken == cancelledAnswer);
        return;
    }
    // A block answered with fewer rows than asked, without an error, lacks
    // its last entries as much as a refused one lacks all.
    const int rows = rowsTaken < 0 ? 0 : std::max(0, rowsTaken - read.rowsTaken);
    // A refusal keeps the old total: storing its negative marker would credit the next block with
    // a row too many.
    if (rowsTaken >= 0)
        read.rowsTaken = rowsTaken;
    // A whole buffer cut short by an entry that does not match lacks the
    // entries from that one on, as a short block does.
    read.entries.answered(read.whole && !read.cut && rowsTaken >= 0 ? std::numeric_limits<quint64>::max()
                                                                    : quint64(rows));
}

// Reports each gap twice: in the returned lines for the question to the user, and in the table
// itself for the saved workbook. It must therefore run before saveReport() copies the tables.
QStringList DialogDeviceReport::markMissing()
{
    QStringList missing;
    for (const Reading& reading : qAsConst(m_readings)) {
        Utils::ReportTable* table =
            reading.table >= 0 && reading.table < tables.size() ? &tables[reading.table] : nullptr;
        const bool profile = table && qobject_cast<const ProfileGenericModel*>(table->model.data());
        // Without a table, or with no request made, there is nothing to mark in the workbook, so
        // only the question names the object.
        if (!table || !reading.started) {
            missing << tr("%1: not read").arg(reading.name);
        } else if (!profile) {
            if (reading.valueRead)
                continue;
            missing << tr("%1: not read").arg(reading.name);
            table->missing << tr("Not read: %1").arg(reading.name);
        } else if (!reading.countRead) {
            missing << tr("%1: not read").arg(reading.name);
            // Without the count it is unknown which entries are missing, so the table gets one
            // general line instead of ranges.
            table->entriesInUseRead = false;
            table->missing << tr("The records were not read.");
        } else {
            // Blocks refused, short, not answered or never asked for (a run cut short).
            for (const Utils::MissingEntries::Range& range : reading.entries.ranges()) {
                missing << tr("%1: entries %2 to %3 not read").arg(reading.name).arg(range.first).arg(range.second);
                table->missing << Utils::MissingEntries::line(range);
            }
        }
    }
    return missing;
}

// Called at the regular end of a run and when readiness is lost in the middle of one. Both callers
// go on to stopReading(), which is why the signals blocked here are never unblocked: the proxies
// are dropped with their tables.
void DialogDeviceReport::finishRun()
{
    // While this is set, onReadyChanged() only notes that the dialog should close, instead of
    // clearing the tables under an open question.
    m_finishing = true;
    // Answers still on their way must not change the tables the question
    // describes: what was read so far is what is saved.
    cancelled = true;
    cancelOwnRequests();
    // The copied shared pointers keep the models and their proxies alive until this method
    // returns, even if the tables are cleared while a box is open.
    const QVector<Utils::ReportTable> held = tables;
    for (const Utils::ReportTable& table : held) {
        if (const auto* values = qobject_cast<const RegisterAndDataViewModel*>(table.model.data())) {
            for (DlmsData* proxy : values->objects())
                proxy->blockSignals(true);
        } else if (const auto* profile = qobject_cast<const ProfileGenericModel*>(table.model.data())) {
            if (profile->profile())
                profile->profile()->blockSignals(true);
        }
    }
    // A complete report is saved without asking; otherwise the list becomes the text of the
    // question.
    const QStringList missing = markMissing();
    if (missing.isEmpty()) {
        saveReport();
    } else {
        // A profile counts as read once its number of entries is known, even if no row came. When
        // nothing at all was read, the user sees only the errors and is not asked to save.
        const bool anythingRead = std::any_of(m_readings.cbegin(), m_readings.cend(), [](const Reading& reading) {
            return reading.valueRead || reading.countRead;
        });
        // The reasons first, then what they cost; the file only on the engineer's word.
        showErrors();
        if (anythingRead) {
            const QString text =
                (m_linkLost ? tr("The connection to the meter was lost: the report is incomplete.")
                            : tr("The report is incomplete."))
                + QStringLiteral("\n\n") + tr("Not read:") + QStringLiteral("\n    • ")
                + missing.join(QStringLiteral("\n    • ")) + QStringLiteral("\n\n") + tr("Save what was read?");
            if (askYesNo(this, text))
                saveReport();
        }
    }
    // Reset only after the question and the save dialog have closed, since both let a loss of
    // readiness come in.
    m_finishing = false;
}
