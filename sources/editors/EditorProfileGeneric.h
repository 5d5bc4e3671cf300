#pragma once

#include "AwesomeTab.h"
#include "MissingEntries.h"
#include "Obis.h"

#include <QElapsedTimer>
#include <QSharedPointer>
#include <QStyledItemDelegate>

class DlmsProfileGeneric;
class EditedFields;
class ProfileGenericModel;
class Ui_EditorProfileGeneric;

// Rows as tall as the lines of their text, plus a spare line.
class ExpandingItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The editor of a profile generic (class 7): its buffer in a table, read
// whole, in blocks or by a range, its properties, and its two methods.
class EditorProfileGeneric : public AwesomeTab
{
    Q_OBJECT
public:
    EditorProfileGeneric(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorProfileGeneric() override;

    QSharedPointer<DlmsProfileGeneric> profile() const { return m_profile; }
    ProfileGenericModel* model() const { return m_model.data(); }

    // The most block requests one read queues.
    static constexpr quint64 maximumBlocks = 20000;

public slots:
    void activate() override;
    void diactivate() override;

protected:
    void clearContent() override;

private:
    void setControlsEnabled(bool enabled);
    void bindFields();
    void readData();
    // The buffer read and what the page knows of that read go.
    void forgetEntries();
    void readBufferInBlocks(int blockSize);
    void updateMethodButtons();
    void applyCapturePeriod();
    void clearProfile();
    void onUpdateCapturePeriod();
    void onUpdateSortMethod();
    void onUpdateSortObject();
    void onUpdateEntriesInUse();
    void onUpdateProfileEntries();
    void onBufferReceived();
    enum class BlockEnd { Refused, Failed, Cancelled };
    void onBufferUnanswered(BlockEnd end);
    void onBufferChangedElsewhere();
    void onBlockEnded();
    void showMissing();
    void requestNextBlock();
    // A read in blocks ends here: nothing more is asked or awaited.
    void stopBlocks();
    void readBufferWhole();
    void onBufferMismatch();
    void onReadinessChange(bool ready);
    void fitRows(int first, int last);
    void showProgress(bool last);

    Ui_EditorProfileGeneric* m_ui;
    DLMS::Obis m_logicalName;
    QSharedPointer<DlmsProfileGeneric> m_profile;
    QSharedPointer<ProfileGenericModel> m_model;
    // The properties shown, of the proxy as bound for this connection.
    EditedFields* m_fields = nullptr;
    // A block read under way: its requests not ended yet, its size, and the
    // blocks not asked for yet (one is asked for when the one before ends).
    int m_blocksPending = 0;
    quint64 m_blockTotal = 0;
    QVector<QPair<quint32, quint32>> m_blocksLeft;
    // The entries a read by entry numbers asked for and lacks, said above
    // its export; the rows the table had taken at the last answer.
    Utils::MissingEntries m_missing;
    bool m_countsEntries = false;
    // A read by entry numbers in one request takes no more than it asked
    // for, also once no count tells what is missing (<0: any number).
    qint64 m_rangeLimit = -1;
    int m_rowsTaken = 0;
    // The entries did not match the capture objects: said once per read.
    bool m_mismatchShown = false;
    // The buffer was asked for whole: its entries are counted from 1 in the
    // answer, and those after a mismatch are named as not read.
    bool m_readWhole = false;
    // A block of this read failed (not cancelled): the blocks left were dropped.
    bool m_blockFailed = false;
    // Another window's reset or capture stopped this read in blocks: the
    // blocks still owed end it without a row shown.
    bool m_readOvertaken = false;
    // The progress bar paints itself at once on every change: it follows
    // the blocks at most a few times a second.
    QElapsedTimer m_sinceProgress;
};
