#pragma once

#include "AwesomeTab.h"
#include "DlmsImageTransferQuarnExtend.h"
#include "Obis.h"

#include <QByteArray>

#include <functional>

class DlmsImageTransfer;
class EditedFields;
class QPushButton;
class Ui_EditorImageTransfer;

// The firmware page and the editor of an image transfer object (class 18)
// with the maker's extension: the image file, the block transfer that
// resumes an interrupted download, verify and activate, and on the maker's
// meters authentication, firmware switching and restart.
class EditorImageTransfer : public AwesomeTab
{
    Q_OBJECT
public:
    EditorImageTransfer(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorImageTransfer() override;

    // The text of a firmware record, "undefined" for a type without a name.
    QString firmwareText(const DlmsImageTransferQuarnExtend::FirmwareVersion& record) const;
    // An image-to-activate identification as the table shows it.
    QString identifierText(const QByteArray& identification) const;
    // The header of the loaded image in the layout of the meter's firmware;
    // throws DLMS::Error 273 when the image ends before a header field.
    DlmsImageTransferQuarnExtend::FirmwareVersion parseImageHeader() const;

    DlmsImageTransfer* imageTransfer() const { return m_imageTransfer; }
    DlmsImageTransferQuarnExtend* quarnExtend() const { return m_quarnExtend; }
    const QByteArray& image() const { return m_image; }
    bool isRunning() const { return m_running; }

public slots:
    void activate() override;
    void diactivate() override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // What one run of the Download, the Transfer or a firmware action did,
    // for its line in the daily log.
    struct Run {
        QString kind;
        int imageSize = 0;
        int blocksSent = 0;
        QString start;   // "fresh", "resumed" or empty when it never got there
        QString outcome; // empty: stopped, the reason found at the end
        quint64 generation = 0;
        // A run on the meter's transfer ends once the transfer moved on elsewhere.
        bool followsTransfer = false;
    };
    class RunScope;

    void readAll();
    // Queues the read; one the proxy did not take although readable is reported.
    void queueRead(IDlmsBaseObject* object, quint8 attr, const std::function<bool()>& read);
    void openImage();
    void switchIdentifierCoding(const QString& coding);
    void sendImage();
    bool transferBlocks(Run& run);
    void initiateTransfer();
    void verifyImage();
    void activateImage();
    void authenticate();
    void cancelTransfer();
    void switchToDefault();
    void switchToModbus();
    void switchToDlms();
    void saveFirmwareAsDefault();
    void restartDevice();
    std::function<bool()> restartStep();
    void switchFirmware(const QString& kind, qint8 type, const char* message);
    void runFirmwareAction(const QString& kind, const QVector<std::function<bool()>>& steps, const char* message);
    void onImageActivated();
    // A method pressed on the page and granted moved the meter's transfer on:
    // what was read of it before is forgotten, and read again but after the
    // activation, which ends the link on the maker's meters.
    void forgetMovedTransfer(ushort method);

    void updateButtons(bool ready);
    void showProgress(int minimum, int maximum, int value);
    void hideProgress();
    void showEnabled();
    void showBlockSize();
    void showBlocksStatus();
    void showStatus();
    void showStatusName(quint8 status);
    // The status during a block transfer: the blocks the meter holds of all.
    void showTransferred(int held, int count);
    void showActivateInfo();
    void showLoadedFirmware();
    void showCurrentFirmware();
    void showLastSwitchStatus();
    void showBootloaderVersion();

    QString recordText(const DlmsImageTransferQuarnExtend::FirmwareVersion& record, const char* fallback) const;
    QList<QPushButton*> procedureButtons() const;
    // A run ends at its next step after Cancel, a deactivation, the window
    // closing or, on the transfer, its status changed elsewhere.
    bool stopped(const Run& run) const;
    // A waiting request that failed without a word from the proxy (refused
    // before sending, or a reply of the wrong type) is reported by the base;
    // a cancelled one ends the run as its Cancel does.
    bool step(IDlmsBaseObject* object, Request request, ushort index, const std::function<bool()>& call);
    bool passwordSendable(const QString& password);
    void warn(const QString& text);

    Ui_EditorImageTransfer* m_ui;
    DLMS::Obis m_logicalName;
    DlmsImageTransfer* m_imageTransfer;
    DlmsImageTransferQuarnExtend* m_quarnExtend;
    // One registry a proxy.
    EditedFields* m_fields;
    EditedFields* m_quarnFields;
    QByteArray m_image;
    bool m_readAllowed = false;
    // Why a window on the maker's meter does nothing in this start mode.
    QString m_unavailableNote;
    bool m_verifyAllowed = false;
    bool m_cancelRequested = false;
    // A file was chosen since activation; the image whose verification this
    // page saw succeed, and the one a pressed Verify is for.
    bool m_fileChosen = false;
    QByteArray m_verifiedImage;
    QByteArray m_verifying;
    // The meter granted another window (or the composer) a method that
    // changed its transfer status since the run began.
    bool m_transferMoved = false;

    // One procedure at a time; the editor outlives the run that is on the stack.
    bool m_running = false;
    bool m_closing = false;
    bool m_deleteWhenDone = false;
    quint64 m_generation = 0;
    int m_failureSignals = 0;
    int m_parseErrors = 0;
    // Steps taken out of the queue before they ran ("Cancel all").
    int m_cancelSignals = 0;
    // Requests the meter answered with a refusal, and those the link's end cut off.
    int m_refusalSignals = 0;
    int m_linkEndSignals = 0;
    // A step of the run was cut off by the link's end.
    bool m_linkLost = false;
};
