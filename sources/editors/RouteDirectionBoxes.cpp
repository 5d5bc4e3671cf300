/*
 * Keeps three check boxes in step with the route bits of one 16-bit attribute. A value read enters
 * through show(), which ticks the boxes and keeps the whole number; value() later lays the boxes
 * over it, so the other bits survive. Whether the attribute counts as read or edited is kept in
 * EditedFields, not here.
 */
#include "RouteDirectionBoxes.h"

#include "AppSettings.h"
#include "EditedFields.h"

#include <QCheckBox>
#include <QGroupBox>

RouteDirectionBoxes::RouteDirectionBoxes(QGroupBox* group, QCheckBox* gsmRfBox, QCheckBox* gsmRsBox,
                                         QCheckBox* rsRfBox, EditedFields* fields, quint16 attr)
    : QObject(group)
    , m_group(group)
    , m_gsmRf(gsmRfBox)
    , m_gsmRs(gsmRsBox)
    , m_rsRf(rsRfBox)
    , m_fields(fields)
    , m_attr(attr)
{
    // The state, not the toggle: a box not read counts as checked, and
    // ticking it must still untick the others.
    for (QCheckBox* box : {m_rsRf, m_gsmRf, m_gsmRs}) {
        connect(box, &QCheckBox::stateChanged, this, [this, box](int state) { onStateChanged(box, state); });
        m_fields->bind(m_attr, box, box->objectName());
    }
    m_group->setEnabled(false);
}

void RouteDirectionBoxes::onStateChanged(QCheckBox* box, int state)
{
    // Unticking needs no follow-up. This also ends the recursion: the setCheckState(Qt::Unchecked)
    // below comes back here and returns at once.
    if (state != Qt::Checked || AppSettings::instance()->startMode() == 2)
        return;
    for (QCheckBox* other : {m_rsRf, m_gsmRf, m_gsmRs}) {
        if (other != box && other->checkState() != Qt::Unchecked)
            other->setCheckState(Qt::Unchecked);
    }
}

void RouteDirectionBoxes::show(quint16 value)
{
    {
        const EditedFields::Fill filling = m_fields->fill();
        showFlag(m_rsRf, value & rsRf);
        showFlag(m_gsmRf, value & gsmRf);
        showFlag(m_gsmRs, value & gsmRs);
    }
    m_value = value;
    m_fields->markRead(m_attr);
    m_group->setEnabled(m_writable);
}

void RouteDirectionBoxes::clear()
{
    m_fields->forget(m_attr);
    m_value = 0;
    m_group->setEnabled(false);
}

void RouteDirectionBoxes::setWritable(bool writable)
{
    m_writable = writable;
    m_group->setEnabled(m_writable && isRead());
}

bool RouteDirectionBoxes::isRead() const
{
    return m_fields->isRead(m_attr);
}

bool RouteDirectionBoxes::isEdited() const
{
    return m_fields->isEdited(m_attr);
}

quint16 RouteDirectionBoxes::value() const
{
    quint16 shown = 0;
    if (m_rsRf->checkState() == Qt::Checked)
        shown |= rsRf;
    if (m_gsmRs->checkState() == Qt::Checked)
        shown |= gsmRs;
    if (m_gsmRf->checkState() == Qt::Checked)
        shown |= gsmRf;
    // Only the three route bits are replaced. With 0x0135 read and only RS-485-RF ticked, 0x0101
    // stays and 0x04 is added, giving 0x0105. A partially checked box adds no bit.
    return quint16((m_value & ~(rsRf | gsmRs | gsmRf)) | shown);
}
