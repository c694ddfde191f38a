#include "FakeProcessTable.h"
#include "process/Affinity.h"

#include <QtTest>

class TestAffinity : public QObject {
    Q_OBJECT
private slots:
    void maskFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("mask");
        QTest::newRow("two cpus") << "13" << 10u;
        QTest::newRow("all four") << "0123" << 15u;
        QTest::newRow("order does not matter") << "31" << 10u;
        QTest::newRow("repeated digit adds nothing") << "00" << 1u;
        QTest::newRow("non-digit stands for cpu 0") << "x3" << 9u;
        QTest::newRow("digits 4-9 add no bit") << "0459" << 1u;
        QTest::newRow("only a cpu beyond 3") << "7" << 0u;
        QTest::newRow("space counts as cpu 0") << " 2" << 5u;
        QTest::newRow("non-ascii digit is no digit") << QString::fromUtf8("\u0663") << 1u;
        QTest::newRow("empty") << "" << 0u;
    }
    void maskFromText()
    {
        QFETCH(QString, text);
        QFETCH(quint32, mask);
        QCOMPARE(MaskFromText(text), mask);
    }

    void textOfMask_data()
    {
        QTest::addColumn<quint32>("mask");
        QTest::addColumn<QString>("text");
        QTest::newRow("unreadable") << 0u << "?";
        QTest::newRow("cpu 0") << 1u << "0";
        QTest::newRow("1 and 3") << 10u << "13";
        QTest::newRow("all four") << 15u << "0123";
        QTest::newRow("eight cpus shows the low four") << 0xFFu << "0123";
        QTest::newRow("only cpus above 3") << 0x30u << "?";
        QTest::newRow("cpu 2 and cpu 5") << 0x24u << "2";
    }
    void textOfMask()
    {
        QFETCH(quint32, mask);
        QFETCH(QString, text);
        QCOMPARE(AffinityTextOf(mask), text);
    }

    void everyTextRoundTrips()
    {
        for (quint32 mask = 1; mask < 16; ++mask)
            QCOMPARE(MaskFromText(AffinityTexts[mask]), mask);
    }

    void maxCpu_data()
    {
        QTest::addColumn<int>("processors");
        QTest::addColumn<int>("maxCpu");
        QTest::newRow("one") << 1 << 0;
        QTest::newRow("two") << 2 << 1;
        QTest::newRow("four") << 4 << 3;
        QTest::newRow("eight") << 8 << 3;
    }
    void maxCpu()
    {
        QFETCH(int, processors);
        QFETCH(int, maxCpu);
        QCOMPARE(MaxCpuFor(processors), maxCpu);
    }

    void maskToBits_data()
    {
        QTest::addColumn<qint32>("mask");
        QTest::addColumn<QVector<qint32>>("bits");
        QTest::newRow("five") << 5 << QVector<qint32>{1, 4};
        QTest::newRow("zero") << 0 << QVector<qint32>{};
        QTest::newRow("fifteen") << 15 << QVector<qint32>{1, 2, 4, 8};
        QTest::newRow("sign bit alone") << qint32(0x80000000) << QVector<qint32>{qint32(0x80000000)};
    }
    void maskToBits()
    {
        QFETCH(qint32, mask);
        QFETCH(QVector<qint32>, bits);
        QCOMPARE(MaskToBits(mask), bits);
    }

    void maskToBitsOfMinusOne()
    {
        const QVector<qint32> bits = MaskToBits(-1);
        QCOMPARE(bits.size(), 32);
        QCOMPARE(bits.first(), 1);
        QCOMPARE(bits.last(), qint32(-2147483647 - 1));
        for (int i = 0; i + 1 < 31; ++i)
            QCOMPARE(bits[i + 1], bits[i] * 2);
    }

    void checkBoxes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("boxes"); // '1' for a ticked box, CPU 0 first
        QTest::addColumn<QString>("rebuilt");
        QTest::newRow("unreadable ticks none") << "?" << "0000" << "";
        QTest::newRow("two cpus") << "13" << "0101" << "13";
        QTest::newRow("any order in, rising order out") << "31" << "0101" << "13";
        QTest::newRow("all") << "0123" << "1111" << "0123";
        QTest::newRow("empty") << "" << "0000" << "";
    }
    void checkBoxes()
    {
        QFETCH(QString, text);
        QFETCH(QString, boxes);
        QFETCH(QString, rebuilt);
        const CpuChecks checks = ChecksFromText(text);
        QString seen;
        for (bool ticked : checks)
            seen.append(ticked ? u'1' : u'0');
        QCOMPARE(seen, boxes);
        QCOMPARE(TextFromChecks(checks), rebuilt);
    }

    void setAffinityOnTheDouble()
    {
        FakeProcessTable table;
        const qint32 plain = table.Add("a.out", 0xF);
        const qint32 denied = table.Add("b.out", 0xF);
        table.processes[denied].setFails = true;
        AffinityControl control(table);

        // The empty text makes no call and leaves the flag alone, set or not.
        control.AffinityFailed = 1;
        control.SetAffinity(plain, QString());
        QCOMPARE(control.AffinityFailed, 1);
        control.AffinityFailed = 0;
        control.SetAffinity(plain, QString());
        QCOMPARE(control.AffinityFailed, 0);
        QVERIFY(table.setCalls.isEmpty());

        // Pid 0 fails without asking the system.
        control.SetAffinity(0, "01");
        QCOMPARE(control.AffinityFailed, 1);
        QVERIFY(table.setCalls.isEmpty());

        control.AffinityFailed = 0;
        control.SetAffinity(plain, "13");
        QCOMPARE(control.AffinityFailed, 0);
        QCOMPARE(control.GetAffinity(plain).mask, 10u);

        control.SetAffinity(denied, "0");
        QCOMPARE(control.AffinityFailed, 1);
        // A later success does not clear the flag: only the caller does.
        control.SetAffinity(plain, "0");
        QCOMPARE(control.AffinityFailed, 1);
        QCOMPARE(control.GetAffinity(denied).mask, 0xFu);

        // A vanished process reads as 0 and fails to set.
        control.AffinityFailed = 0;
        QCOMPARE(control.GetAffinity(4242).mask, 0u);
        control.SetAffinity(4242, "0");
        QCOMPARE(control.AffinityFailed, 1);
    }
};

QTEST_APPLESS_MAIN(TestAffinity)
#include "tst_affinity.moc"
