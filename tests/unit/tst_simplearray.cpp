/*
 * Qt Test unit tests for clsSimpleArray, a string list with a per-item integer and an optional
 * sorted mode. The tests check case-insensitive sorted insertion, appending when unsorted,
 * insertion at a given index, and case-insensitive substring search. They also check removal,
 * Clear, and storage that grows and shrinks in steps of 60 slots. Each test builds a fresh list
 * and reads it back through Items; the `_data` functions feed rows to the test of the same name.
 */
#include "process/SimpleArray.h"

#include <QtTest>

namespace {
// Copies every text in index order, from 0 to ListCount()-1, so one QCOMPARE can check the whole
// contents and order.
QStringList Items(const clsSimpleArray &list)
{
    QStringList items;
    for (int i = 0; i < list.ListCount(); ++i)
        items << list.List(i);
    return items;
}
} // namespace

class TestSimpleArray : public QObject {
    Q_OBJECT
private slots:
    void newListIsEmpty()
    {
        clsSimpleArray list;
        QCOMPARE(list.ListCount(), 0);
        // Before any item is added, NewIndex reports -1 and no storage slots exist yet.
        QCOMPARE(list.NewIndex(), -1);
        QCOMPARE(list.SlotCount(), 0);
        QVERIFY(!list.Sorted());
        QVERIFY(!list.FindItem("x"));
    }

    void sortedInsertion_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QList<int>>("newIndexes");
        // Trace: "b" goes in at 0; "A" sorts before "b" ignoring case, so it also lands at 0; "c"
        // follows both at 2.
        QTest::newRow("case is ignored") << QStringList{"b", "A", "c"} << QStringList{"A", "b", "c"}
                                         << QList<int>{0, 0, 2};
        // "apple" equals "Apple" ignoring case and lands after it at 1, so a new item is placed
        // after existing equal ones.
        QTest::newRow("equal texts keep their order") << QStringList{"Apple", "apple"}
                                                      << QStringList{"Apple", "apple"} << QList<int>{0, 1};
        // Trace: "b" goes at 0, "_x" before it at 0, "Z" after "b" at 2, then "9" at 0. This gives
        // digits, then underscore, then letters.
        QTest::newRow("digits and underscore before letters")
            << QStringList{"b", "_x", "Z", "9"} << QStringList{"9", "_x", "b", "Z"} << QList<int>{0, 0, 2, 0};
        QTest::newRow("a prefix comes first") << QStringList{"abc", "ab"} << QStringList{"ab", "abc"}
                                              << QList<int>{0, 0};
    }
    void sortedInsertion()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, order);
        QFETCH(QList<int>, newIndexes);
        clsSimpleArray list;
        list.SetSorted(true);
        for (int i = 0; i < added.size(); ++i) {
            list.AddItem(added[i]);
            // Checked after each add, since NewIndex only reports where the latest item landed.
            QCOMPARE(list.NewIndex(), newIndexes[i]);
        }
        QCOMPARE(Items(list), order);
    }

    void unsortedKeepsInsertionOrder()
    {
        clsSimpleArray list;
        for (const char *text : {"c", "A", "b"})
            list.AddItem(text);
        QCOMPARE(Items(list), (QStringList{"c", "A", "b"}));
        QCOMPARE(list.NewIndex(), 2);
    }

    void sortedFlagDoesNotReorder()
    {
        clsSimpleArray list;
        list.AddItem("b");
        list.AddItem("a");
        // Turning sorting on later does not reorder the items already present.
        list.SetSorted(true);
        QCOMPARE(Items(list), (QStringList{"b", "a"}));
        list.AddItem("c");
        QCOMPARE(Items(list), (QStringList{"b", "a", "c"}));
    }

    void explicitInsertionIndex()
    {
        clsSimpleArray list;
        list.AddItem("a");
        list.AddItem("c");
        list.SetItemData(1, 7);
        // Inserting at 1 shifts "c" and its data 7 up to index 2; the new item starts with data 0.
        list.AddItem("b", 1);
        QCOMPARE(list.NewIndex(), 1);
        QCOMPARE(Items(list), (QStringList{"a", "b", "c"}));
        QCOMPARE(list.ItemData(1), 0);
        QCOMPARE(list.ItemData(2), 7);
    }

    void findIsCaseInsensitiveContainment_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("index");
        // "Svchost.exe" and "Host.exe.bak" both contain "host.exe"; the expected 1 means the first
        // match in index order is reported.
        QTest::newRow("inside a longer name") << "host.exe" << true << 1;
        QTest::newRow("other case") << "NOTEPAD.EXE" << true << 0;
        QTest::newRow("absent") << "calc.exe" << false << -1;
    }
    void findIsCaseInsensitiveContainment()
    {
        QFETCH(QString, wanted);
        QFETCH(bool, found);
        QFETCH(int, index);
        clsSimpleArray list;
        list.AddItem("Notepad.exe");
        list.AddItem("Svchost.exe");
        list.AddItem("Host.exe.bak");
        QCOMPARE(list.FindItem(wanted), found);
        // After a search, NewIndex holds the index of the match, or -1 when nothing matched.
        QCOMPARE(list.NewIndex(), index);
    }

    void dataMovesWithItsText()
    {
        clsSimpleArray list;
        list.SetSorted(true);
        list.AddItem("m");
        // The data is set through NewIndex because, in sorted mode, the add position is not known
        // in advance.
        list.SetItemData(list.NewIndex(), 13);
        list.AddItem("z");
        list.SetItemData(list.NewIndex(), 26);
        list.AddItem("a"); // inserted before both
        QCOMPARE(list.ItemData(0), 0);
        QCOMPARE(list.ItemData(1), 13);
        QCOMPARE(list.ItemData(2), 26);
        list.RemoveItem(0);
        QCOMPARE(Items(list), (QStringList{"m", "z"}));
        QCOMPARE(list.ItemData(0), 13);
        QCOMPARE(list.ItemData(1), 26);
    }

    void removal_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("middle of three") << QStringList{"a", "b", "c"} << 1 << QStringList{"a", "c"};
        QTest::newRow("first of two") << QStringList{"a", "b"} << 0 << QStringList{"b"};
        QTest::newRow("last of two") << QStringList{"a", "b"} << 1 << QStringList{"a"};
        QTest::newRow("the only one") << QStringList{"a"} << 0 << QStringList{};
    }
    void removal()
    {
        QFETCH(QStringList, items);
        QFETCH(int, removed);
        QFETCH(QStringList, left);
        clsSimpleArray list;
        for (const QString &item : items)
            list.AddItem(item);
        list.RemoveItem(removed);
        QCOMPARE(Items(list), left);
        // For the last row, left.size()-1 is -1, the same value an empty list reports.
        QCOMPARE(list.NewIndex(), left.size() - 1);
        if (left.isEmpty())
            QCOMPARE(list.SlotCount(), 0);
    }

    void storageGrowsAndShrinksBySixty()
    {
        clsSimpleArray list;
        list.AddItem("item 0");
        // The first add allocates 61 slots: index 0 plus 60 spare.
        QCOMPARE(list.SlotCount(), 61);
        for (int i = 1; i < 61; ++i) {
            list.AddItem(QStringLiteral("item %1").arg(i));
            list.SetItemData(i, i);
        }
        QCOMPARE(list.SlotCount(), 61); // the 61st item fits the first storage
        list.AddItem("item 61");
        list.SetItemData(61, 61);
        // Index 61 does not fit in slots 0..60, so storage grows by 61 more; the earlier texts and
        // data must survive the move.
        QCOMPARE(list.SlotCount(), 122); // highest slot = highest used index 61 + 60
        for (int i = 1; i < 62; ++i) {
            QCOMPARE(list.List(i), QStringLiteral("item %1").arg(i));
            QCOMPARE(list.ItemData(i), i);
        }
        // Removing the 62nd item leaves 61 spare slots: the storage shrinks to the used ones.
        list.RemoveItem(61);
        // With 61 items left and 61 spare slots, storage shrinks back to exactly the used slots.
        QCOMPARE(list.SlotCount(), 61);
        QCOMPARE(list.List(60), QStringLiteral("item 60"));
        // One spare slot is kept.
        list.RemoveItem(0);
        QCOMPARE(list.ListCount(), 60);
        // 60 items in 61 slots: a single spare slot does not trigger a shrink.
        QCOMPARE(list.SlotCount(), 61);
        QCOMPARE(list.List(0), QStringLiteral("item 1"));
        QCOMPARE(list.ItemData(59), 60);
        list.AddItem("fits");
        QCOMPARE(list.SlotCount(), 61);
        list.AddItem("grows");
        // "fits" takes slot 60; the next add needs a 62nd slot and grows storage to 122 again.
        QCOMPARE(list.SlotCount(), 122);
    }

    void clearKeepsSorting()
    {
        clsSimpleArray list;
        list.SetSorted(true);
        list.AddItem("b");
        // Clear empties the items and storage but keeps the sorted flag, so later adds are
        // ordered.
        list.Clear();
        QCOMPARE(list.ListCount(), 0);
        QCOMPARE(list.NewIndex(), -1);
        QCOMPARE(list.SlotCount(), 0);
        QVERIFY(list.Sorted());
        list.AddItem("b");
        list.AddItem("a");
        QCOMPARE(Items(list), (QStringList{"a", "b"}));
    }

    void writingTextDoesNotResort()
    {
        clsSimpleArray list;
        list.SetSorted(true);
        list.AddItem("a");
        list.AddItem("b");
        // SetList overwrites text in place without moving it, so a sorted list can end up out of
        // order.
        list.SetList(0, "z");
        QCOMPARE(Items(list), (QStringList{"z", "b"}));
    }
};

// Runs the tests without creating an application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(TestSimpleArray)
#include "tst_simplearray.moc"
