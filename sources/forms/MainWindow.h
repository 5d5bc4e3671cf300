#pragma once

#include "DlmsAppCore.h"
#include "DlmsCommand.h"
#include "DlmsError.h"
#include "Obis.h"

#include <QMap>
#include <QVector>

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QSharedPointer>

class AwesomeTab;
class QLabel;
class QScrollArea;
class QTimer;
class QTreeWidgetItem;
class WidgetConnection;
class WidgetErrorLogging;
class WidgetObjectSelector;
class WidgetQueComands;
class WidgetSerialMonitor;

namespace Ui {
class MainWindow;
}

namespace Dictionary {
class DictionaryCollection;
}

// The program's one window: the connection page and the command queue on the
// left, the page area over the serial monitor and the error history on the
// right, the menus and the status bar. Saves its geometry when destroyed.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Registers the page and, under it, its sub-pages; the tree then follows
    // the page's hidden flag and sub-page list.
    void addPage(AwesomeTab* page, QTreeWidgetItem* parent);

    // The page shown, and every page in the stack's order. The meter pages
    // are built when first needed (chosen in the tree, the core ready, or
    // asked for here): pages() builds every one.
    AwesomeTab* currentPage() const;
    QList<AwesomeTab*> pages() const;

    static const DLMS::Obis activityCalendarName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void onStatusChanged(DlmsApp::Core::Status status, QSharedPointer<DlmsCommand> command);
    void onDeviceInformationSuccess();
    void onDeviceInformationFail(DLMS::Error error);

private:
    void openUserManual();
    void openSettings();
    void openAbout();
    void openDeviceReport();
    void openDictionaryCollections();
    // No stored collection fits the identified meter: build, edit and store one.
    void buildCollection(quint64 identification, quint8 client, const QString& developer, const QString& model,
                         const QString& version);
    // The meter of that identification, while its link is still open.
    void makeReady(quint64 identification);
    void fitLeftPane();
    QList<int> widenedLeftPane(QList<int> sizes);
    void restoreWindowSettings();
    QScrollArea* newHolder();
    // The parent a page is built in: the viewport of a new holder.
    QWidget* holderViewport();
    // `item`: the page's item when it stands in the tree already (a page
    // built late).
    void addPage(AwesomeTab* page, QTreeWidgetItem* parent, QTreeWidgetItem* item);
    QTreeWidgetItem* registerPage(AwesomeTab* page, QTreeWidgetItem* parent, QTreeWidgetItem* item);
    // The item of a page not built yet, shown as the page will be.
    void addUnbuiltPage(int entry);
    // The page of the item, built first if it is not yet.
    AwesomeTab* pageOf(QTreeWidgetItem* item);
    void buildAllPages();
    void forgetItems(QTreeWidgetItem* item);
    void rebuildSubPages(AwesomeTab* page, QTreeWidgetItem* item);
    void followHidden(AwesomeTab* page, QTreeWidgetItem* item);
    void switchPage(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void saveWindowSettings();
    void showWait();

    Ui::MainWindow* ui;
    DlmsApp::Core* m_core;
    WidgetErrorLogging* m_errorHistory = nullptr;
    WidgetSerialMonitor* m_serialMonitor = nullptr;
    WidgetConnection* m_connection = nullptr;
    WidgetQueComands* m_commandQueue = nullptr;
    WidgetObjectSelector* m_deviceObjects = nullptr;
    QLabel* m_statusLabel;
    // The running command's text, and how long since the meter last sent
    // anything while it runs.
    QString m_commandText;
    QElapsedTimer m_sinceAnswer;
    QTimer* m_waitTicker;
    // The page whose line the status bar shows, if a page's.
    QPointer<AwesomeTab> m_statusPage;
    Dictionary::DictionaryCollection* m_installedCollection;
    QMap<QTreeWidgetItem*, AwesomeTab*> m_pages;
    // Top-level items of the pages not built yet, with their entry in the
    // list of meter pages.
    QMap<QTreeWidgetItem*, int> m_unbuilt;
    // The place in the stack of each item whose page is not built yet (its
    // sub-pages' too): the stack keeps its order from the start.
    QMap<QTreeWidgetItem*, QWidget*> m_waiting;
    // The scroll area each page lives in, in the page stack.
    QMap<AwesomeTab*, QWidget*> m_holders;
    QVector<QMetaObject::Connection> m_holderConnections;
    QMap<QTreeWidgetItem*, QVector<QMetaObject::Connection>> m_pageConnections;
};
