#pragma once

#include "DictionaryObject.h"
#include "DlmsError.h"
#include "MissingEntries.h"
#include "ReportExport.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVector>

class Ui_DialogDeviceReport;
class QTreeWidgetItem;

namespace DlmsApp {
class Core;
}

// Reads the identity, energy, profiles and journals the engineer ticks and
// saves them as one workbook. Only the dialog's own requests are ever taken
// out of the command queue: Cancel, No, the end of a run, the loss of
// readiness and closing the dialog leave other windows' commands alone.
class DialogDeviceReport : public QDialog
{
    Q_OBJECT
public:
    DialogDeviceReport(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~DialogDeviceReport() override;

    // Closing during a run ends the run first.
    void done(int result) override;

    static const char* const reportName;
    static const char* const sectionGeneral;
    static const char* const sectionEnergy;
    static const char* const sectionPowerSlices;
    static const char* const sectionMetrological;
    static const char* const sectionOthers;
    static const char* const linkErrorLine;

public slots:
    void processSucceedPolling(bool state);
    void onReadFail(ushort attr, uchar err);

private:
    void setIdle(bool idle);
    void buildSectionTree();
    void addSection(const QString& title, const QVector<qint16>& pattern);
    void addObjectItems(QTreeWidgetItem* section, const QVector<Dictionary::Object>& objects);
    void startReading();
    void readSection(const QString& title, const QList<Dictionary::Object>& objects);
    void readValueSection(const QString& title, const QList<Dictionary::Object>& objects);
    void readProfileSection(const QList<Dictionary::Object>& objects);
    void stopReading();
    void saveReport();
    void showErrors();
    void onDataExchange(DLMS::Error error);
    void onReadyChanged(bool ready);
    void onReadException(ushort attr, DLMS::Error err);

    // Whether the run started as run number `run` still goes on.
    bool isRunning(quint64 run) const { return !cancelled && m_run == run; }
    // An object that is not read counts as done, with its error line.
    void skipObject(const Dictionary::Object& object, quint8 attr, const QString& reason);
    void addErrorLine(const DLMS::Obis& name, quint8 attr, const QString& reason);
    void cancelOwnRequests();

    // What a run got of one selected object, for the list of what is missing.
    struct Reading {
        QString name;
        int table = -1;         // its table, -1 while it has none
        bool started = false;   // its requests were made
        bool countRead = false; // a profile's entries in use came
        bool valueRead = false; // a value object's value came
        // A profile's entries asked for and those that did not come.
        Utils::MissingEntries entries;
        // The rows its table had taken when the last answer came.
        int rowsTaken = 0;
        // Its buffer was asked for whole: what the meter holds is what it
        // sends, unless an entry that does not match cut the table short.
        bool whole = false;
        bool cut = false;
    };
    // The next selected object in reading order, and the proxy that reads it.
    int nextReading(const QObject* proxy = nullptr);
    // rowsTaken: the rows the profile's table holds after the answer; less
    // than 0 for a block refused or ended without an answer.
    void onBufferAnswer(int reading, int rowsTaken);
    // Ends a run that read something: what is missing is marked in the
    // tables and named in a question, and only a Yes saves then.
    void finishRun();
    QStringList markMissing();

    Ui_DialogDeviceReport* form;
    DlmsApp::Core* core;
    QVector<Utils::ReportTable> tables;
    QStringList errors;
    bool cancelled = false;
    bool m_running = false;
    // Proxies whose failed exchange has its line already.
    QSet<const QObject*> m_failed;
    // The logical names the tree lists, each in one section.
    QSet<QByteArray> m_listed;
    // Numbers the runs: a run waiting inside a synchronous read must not
    // take a later run for its own.
    quint64 m_run = 0;
    QVector<Reading> m_readings;
    int m_nextReading = 0;
    QHash<const QObject*, int> m_readingOf;
    // A failed exchange or the loss of readiness during the run.
    bool m_linkLost = false;
    bool m_finishing = false;
    bool m_closeWhenFinished = false;
};
