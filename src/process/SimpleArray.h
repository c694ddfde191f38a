#pragma once

#include <QString>
#include <QVector>

// A list of strings, each with a 32-bit item data, in insertion order or kept sorted without
// regard to case: a list box without a window. Storage comes in slots: the first item makes
// 61, growth leaves 60 spare above the last item, and a removal that leaves more than 60
// spare shrinks it to the used slots. Indexes are not checked: callers pass 0..ListCount()-1
// (AddItem: -1 or 0..ListCount()).
class clsSimpleArray {
public:
    void RemoveItem(int vlngIndex);
    // True when some item contains the text (compared in upper case); NewIndex is that item.
    bool FindItem(const QString &vstrItem);
    bool Sorted() const { return m_sorted; }
    // Governs only where later items go; the items held keep their order.
    void SetSorted(bool vblnNewValue) { m_sorted = vblnNewValue; }
    int NewIndex() const { return m_newIndex; }
    qint32 ItemData(int vlngIndex) const { return m_data[vlngIndex]; }
    void SetItemData(int vlngIndex, qint32 vNewValue) { m_data[vlngIndex] = vNewValue; }
    // Adds a text with data 0; sorted lists place it after every item that is not greater.
    void AddItem(const QString &vstrItem, int vlngIndex = -1);
    void Clear();
    const QString &List(int vlngIndex) const { return m_texts[vlngIndex]; }
    // Replaces the text in place; a sorted list is not re-sorted.
    void SetList(int vlngIndex, const QString &vNewValue) { m_texts[vlngIndex] = vNewValue; }
    int ListCount() const { return m_last + 1; }

    // Slots of storage held (for the storage rule; 0 when empty).
    int SlotCount() const { return int(m_texts.size()); }

private:
    void Resize(int count);

    bool m_sorted = false;
    QVector<QString> m_texts;
    QVector<qint32> m_data;
    int m_newIndex = -1;
    int m_last = -1;
};
