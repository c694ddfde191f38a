/*
 * Implements a growable list of strings with a parallel vector of 32-bit data. m_last is the index
 * of the last used item (-1 when empty), and m_newIndex is the slot that the last AddItem,
 * RemoveItem or FindItem touched. Both vectors are resized together through Resize, so an index
 * valid for the texts is valid for the data.
 */
#include "SimpleArray.h"

namespace {
constexpr int kSpareSlots = 60;
}

void clsSimpleArray::Resize(int count)
{
    m_texts.resize(count);
    m_data.resize(count);
    // squeeze gives back spare capacity, so memory follows the slot count rather than the largest
    // size ever reached.
    m_texts.squeeze();
    m_data.squeeze();
}

void clsSimpleArray::AddItem(const QString &vstrItem, int vlngIndex)
{
    if (m_last < 0) {
        Resize(kSpareSlots + 1);
        m_last = 0;
        m_newIndex = 0;
    } else {
        if (m_sorted) {
            const QString lowered = vstrItem.toLower();
            for (int i = 0; i <= m_last; ++i) {
                // Compares in lower case and takes the first greater item: with a, c and a new b
                // the index is 1. When no item is greater, the caller's index stays, and the
                // default -1 appends.
                if (m_texts[i].toLower() > lowered) {
                    vlngIndex = i;
                    break;
                }
            }
        }
        ++m_last;
        m_newIndex = m_last;
        if (m_last >= SlotCount())
            Resize(m_last + kSpareSlots + 1);
    }
    if (vlngIndex >= 0) {
        // m_last was already raised, so the free slot at m_last receives the item below it, and so
        // on down to vlngIndex.
        for (int i = m_last; i > vlngIndex; --i) {
            m_texts[i] = m_texts[i - 1];
            m_data[i] = m_data[i - 1];
        }
        m_newIndex = vlngIndex;
    }
    m_texts[m_newIndex] = vstrItem;
    m_data[m_newIndex] = 0;
}

void clsSimpleArray::RemoveItem(int vlngIndex)
{
    if (m_last >= 1) {
        for (int i = vlngIndex; i < m_last; ++i) {
            m_texts[i] = m_texts[i + 1];
            m_data[i] = m_data[i + 1];
        }
        m_texts[m_last].clear();
        m_data[m_last] = 0;
    }
    --m_last;
    m_newIndex = m_last;
    // With 61 slots, a 62nd item grows storage to 122 slots. Removing back to m_last 60 gives 121
    // > 120, which shrinks storage to 61 slots.
    if (m_last < 0)
        Resize(0);
    else if (SlotCount() - 1 > m_last + kSpareSlots)
        Resize(m_last + 1);
}

bool clsSimpleArray::FindItem(const QString &vstrItem)
{
    // Substring match where the first hit wins; -1 remains when nothing matches.
    m_newIndex = -1;
    const QString wanted = vstrItem.toUpper();
    for (int i = 0; i <= m_last; ++i) {
        if (m_texts[i].toUpper().contains(wanted)) {
            m_newIndex = i;
            return true;
        }
    }
    return false;
}

void clsSimpleArray::Clear()
{
    Resize(0);
    m_last = -1;
    m_newIndex = -1;
}
