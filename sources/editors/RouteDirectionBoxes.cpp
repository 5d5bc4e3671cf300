#include "RouteDirectionBoxes.h"

#include "AppSettings.h"

#include <QCheckBox>
#include <QGroupBox>

RouteDirectionBoxes::RouteDirectionBoxes(QGroupBox* group, QCheckBox* gsmRfBox, QCheckBox* gsmRsBox,
                                         QCheckBox* rsRfBox)
    : QObject(group)
    , m_group(group)
    , m_gsmRf(gsmRfBox)
    , m_gsmRs(gsmRsBox)
    , m_rsRf(rsRfBox)
{
    for (QCheckBox* box : {m_rsRf, m_gsmRf, m_gsmRs})
        connect(box, &QCheckBox::toggled, this, [this, box](bool checked) { onToggled(box, checked); });
    m_group->setEnabled(false);
}

void RouteDirectionBoxes::onToggled(QCheckBox* box, bool checked)
{
    if (!m_filling)
        m_edited = true;
    if (!checked || AppSettings::instance()->startMode() == 2)
        return;
    for (QCheckBox* other : {m_rsRf, m_gsmRf, m_gsmRs}) {
        if (other != box)
            other->setCheckState(Qt::Unchecked);
    }
}

void RouteDirectionBoxes::show(quint16 value)
{
    m_filling = true;
    m_rsRf->setChecked(value & rsRf);
    m_gsmRf->setChecked(value & gsmRf);
    m_gsmRs->setChecked(value & gsmRs);
    m_filling = false;
    m_value = value;
    m_read = true;
    m_edited = false;
    m_group->setEnabled(m_writable);
}

void RouteDirectionBoxes::clear()
{
    m_filling = true;
    for (QCheckBox* box : {m_rsRf, m_gsmRf, m_gsmRs})
        box->setChecked(false);
    m_filling = false;
    m_value = 0;
    m_read = false;
    m_edited = false;
    m_group->setEnabled(false);
}

void RouteDirectionBoxes::setWritable(bool writable)
{
    m_writable = writable;
    m_group->setEnabled(m_writable && m_read);
}

quint16 RouteDirectionBoxes::value() const
{
    quint16 shown = 0;
    if (m_rsRf->isChecked())
        shown |= rsRf;
    if (m_gsmRs->isChecked())
        shown |= gsmRs;
    if (m_gsmRf->isChecked())
        shown |= gsmRf;
    return quint16((m_value & ~(rsRf | gsmRs | gsmRf)) | shown);
}
