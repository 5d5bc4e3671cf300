#pragma once

#include "SecretMask.h"

#include <QSharedPointer>
#include <QWidget>

namespace Ui {
class WidgetSerialMonitor;
}

namespace DLMS {
struct Event;
}

namespace DlmsApp {
class Core;
}

// Every block the connection's transport writes or receives and every event
// notification of the meter, as lines in the pane and in the daily log; below
// them a composer for single GET, SET and ACTION requests.
class WidgetSerialMonitor : public QWidget
{
    Q_OBJECT
public:
    WidgetSerialMonitor(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetSerialMonitor() override;

    // "yyyy.MM.dd hh:mm:ss  TX:\t7E A0 ..." (RX for a received block). Secrets
    // that requests carry are masked; the bytes sent stay as they are. Replies
    // are masked by the pane's own masker, which knows their requests.
    static QString frameLine(const QDateTime& time, bool transmitted, const QByteArray& data);
    // The same for bytes already masked.
    static QString maskedFrameLine(const QDateTime& time, bool transmitted, const QByteArray& masked);

private:
    void onDataTransmit(QSharedPointer<QByteArray> data);
    void onDataRecieved(QSharedPointer<QByteArray> data);
    void onEventNotification(QSharedPointer<DLMS::Event> event);
    void onTransmit();
    // The line in the pane and the log; html, when given, shows it in the pane.
    void appendLine(const QString& line, const QString& html = QString());

    Ui::WidgetSerialMonitor* ui;
    DlmsApp::Core* m_core;
    // Follows both directions: a secret may span segments and blocks, and a
    // reply is known by the request that asked for it, however late it comes.
    // Not reset at DISC: the masker itself sees the next link start.
    DLMS::SecretMasker m_masker;
};
