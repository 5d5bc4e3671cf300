#pragma once

#include "AwesomeTab.h"
#include "Obis.h"
#include "Variant.h"

#include <QBitArray>
#include <QMap>

#include <memory>
#include <vector>

class DlmsData;
class EditedFields;
class DlmsLimiter;
class QCheckBox;
class Ui_WidgetLimiters;

// The meter page of every limiter (class 71): its switch, active threshold and
// minimum duration over it, and the electronic seal switch. The switches are
// bits of one bit-string, the limiters state 0.0.180.181.0.255.
class WidgetLimiters : public AwesomeTab
{
    Q_OBJECT
public:
    explicit WidgetLimiters(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetLimiters() override;

    // Each limiter's bit in the limiters state for the connected meter.
    QMap<DLMS::Obis, int> limiterBitTable() const;

public slots:
    void activate() override;
    void diactivate() override;

private slots:
    void readData();
    void writeData();
    void readinessChange(bool ready);
    void onReadLimitersState();

protected:
    void clearContent() override;

private:
    void addLimiter(DlmsLimiter* limiter, EditedFields* fields);
    void addRow(const QList<QWidget*>& widgets);
    void onThreshold(DlmsLimiter* limiter);
    void onDuration(DlmsLimiter* limiter);
    void forgetLimitersState();
    void onWriteSuccess(DlmsLimiter* limiter, EditedFields* fields, quint16 attribute);
    template <class T> T* rowWidget(const char* prefix, const DlmsLimiter* limiter) const;
    void updateButtons();
    EditedFields* fieldsOf(const DlmsLimiter* limiter) const;
    bool anythingRead() const;

    Ui_WidgetLimiters* ui;
    std::vector<std::unique_ptr<DlmsLimiter>> limiters;
    // Of each limiter, in the same order: its threshold and duration.
    std::vector<std::unique_ptr<EditedFields>> limiterFields;
    DlmsData* limitersState;
    // The switches, as bits of the limiters state.
    std::unique_ptr<EditedFields> stateFields;
    // The state last read; empty until a read since activation.
    QBitArray stateBits;
    DLMS::Variant stateRead;
    QCheckBox* electricSealSwitch = nullptr;
    bool writable = false;
    // The grid is usable once an exchange of the page has ended.
    bool exchanged = false;
};
