/*
 * Holds a frame sequence number that comes round by itself at either end, so 7 + 1 gives 0. Every
 * way in masks with 7, which lets the comparisons use the stored values directly.
 */
#pragma once

#include <QtGlobal>

namespace HDLC {

// A 3-bit HDLC sequence number; every stored value is reduced modulo 8.
class Counter
{
public:
    Counter() = default;
    Counter(quint8 value) : m_value(value & 7) {}

    Counter& operator=(quint8 value)
    {
        m_value = value & 7;
        return *this;
    }

    quint8 value() const { return m_value; }

    Counter operator+(int n) const { return Counter(quint8((m_value + n) & 7)); }
    // The subtraction is done in int, so 0 - 1 is -1, and -1 & 7 gives 7.
    Counter operator-(int n) const { return Counter(quint8((m_value - n) & 7)); }

    bool operator==(const Counter& other) const { return m_value == other.m_value; }
    bool operator!=(const Counter& other) const { return m_value != other.m_value; }

    Counter& operator++()
    {
        m_value = (m_value + 1) & 7;
        return *this;
    }
    Counter& operator--()
    {
        m_value = (m_value - 1) & 7;
        return *this;
    }
    Counter operator++(int)
    {
        Counter old = *this;
        ++*this;
        return old;
    }
    Counter operator--(int)
    {
        Counter old = *this;
        --*this;
        return old;
    }

private:
    quint8 m_value = 0;
};

} // namespace HDLC
