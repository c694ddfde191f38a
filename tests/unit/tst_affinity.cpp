/*
 * Tests how affinity texts and CPU sets convert both ways, and how AffinityControl sets and reads
 * affinity against a FakeProcessTable. MaskFromText reads a text either digit by digit, where each
 * digit 0 to 3 sets that CPU, or as a CPU list. AffinityTextOf writes a text that reads back to
 * the same set. The data rows state sets through CpuListText and ParseCpuList, the strict list
 * form. The tests run without an application object.
 */
#include "FakeProcessTable.h"
#include "process/Affinity.h"

#include <QtTest>

class TestAffinity : public QObject {
    Q_OBJECT
private slots:
    // Sets are written as CPU lists in the table ("0-3,8"), empty for the empty set.
    void maskFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cpus");
        // A text made only of the digits 0 to 3 reads digit by digit, so "13" means CPUs 1 and 3,
        // not CPU 13.
        QTest::newRow("two cpus") << "13" << "1,3";
        QTest::newRow("all four") << "0123" << "0-3";
        QTest::newRow("order does not matter") << "31" << "1,3";
        QTest::newRow("repeated digit adds nothing") << "00" << "0";
        // In the digit reading, any character that is not an ASCII digit sets CPU 0, while the
        // digits 4 to 9 set nothing.
        QTest::newRow("non-digit stands for cpu 0") << "x3" << "0,3";
        QTest::newRow("digits 4-9 add no bit") << "0459" << "0";
        QTest::newRow("space counts as cpu 0") << " 2" << "0,2";
        QTest::newRow("non-ascii digit is no digit") << QString::fromUtf8("\u0663") << "0";
        QTest::newRow("empty") << "" << "";
        // Beyond CPU 3: the CPU list form.
        QTest::newRow("a cpu beyond 3") << "7" << "7";
        QTest::newRow("a run") << "0-7" << "0-7";
        QTest::newRow("runs and cpus") << "0,2,4-15" << "0,2,4-15";
        QTest::newRow("the top half of 16") << "8-15" << "8-15";
        QTest::newRow("cpu 12 as a run of one") << "12-12" << "12";
        QTest::newRow("a list of low cpus") << "0,2" << "0,2";
        // "459" is a valid list, so it reads as CPU 459. The same digits after a zero, "0459",
        // fall back to the digit reading and give only CPU 0.
        QTest::newRow("a cpu no machine here has") << "459" << "459";
        // Not a list: read digit by digit as ever.
        QTest::newRow("a run going down") << "3-1" << "0-1,3";
        QTest::newRow("a leading zero") << "01,5" << "0-1";
        // '4' and '5' add nothing, and each comma sets CPU 0.
        QTest::newRow("a doubled comma") << "4,,5" << "0";
    }
    void maskFromText()
    {
        QFETCH(QString, text);
        QFETCH(QString, cpus);
        QCOMPARE(CpuListText(MaskFromText(text)), cpus);
    }

    void textOfMask_data()
    {
        QTest::addColumn<QString>("cpus");
        QTest::addColumn<QString>("text");
        // The empty set has the text "?".
        QTest::newRow("unreadable") << "" << "?";
        QTest::newRow("cpu 0") << "0" << "0";
        QTest::newRow("1 and 3") << "1,3" << "13";
        QTest::newRow("all four") << "0-3" << "0123";
        QTest::newRow("eight cpus") << "0-7" << "0-7";
        QTest::newRow("only cpus above 3") << "4-5" << "4-5";
        QTest::newRow("cpu 2 and cpu 5") << "2,5" << "2,5";
        QTest::newRow("cpu 4 alone") << "4" << "4";
        QTest::newRow("all of 64") << "0-63" << "0-63";
        // A single CPU whose number reads as digits of CPUs 0 to 3 is a run of one.
        QTest::newRow("cpu 10") << "10" << "10-10";
        QTest::newRow("cpu 12") << "12" << "12-12";
        QTest::newRow("cpu 13") << "13" << "13-13";
        QTest::newRow("cpu 23") << "23" << "23-23";
        QTest::newRow("cpu 123") << "123" << "123-123";
        // 4 is not one of the digits 0 to 3, so "14" already reads as CPU 14.
        QTest::newRow("cpu 14 needs nothing") << "14" << "14";
    }
    void textOfMask()
    {
        QFETCH(QString, cpus);
        QFETCH(QString, text);
        // ParseCpuList rejects the empty text, so the empty set is built directly.
        const std::optional<CpuMask> mask = cpus.isEmpty() ? CpuMask() : ParseCpuList(cpus);
        QVERIFY(mask);
        QCOMPARE(AffinityTextOf(*mask), text);
    }

    // Every set has one text and every text one set: a set read back from its text is the set.
    void everyTextRoundTrips()
    {
        // AffinityTexts is indexed by the 4-bit mask of CPUs 0 to 3; indices 1 to 15 are checked.
        for (quint32 mask = 1; mask < 16; ++mask)
            QCOMPARE(MaskFromText(AffinityTexts[mask]), CpuMask::FromBits(mask));
        QSet<QString> texts;
        for (quint64 bits = 1; bits < (1u << 12); ++bits) { // every set of CPUs 0 to 11
            const CpuMask mask = CpuMask::FromBits(bits);
            QCOMPARE(MaskFromText(AffinityTextOf(mask)), mask);
            texts.insert(AffinityTextOf(mask));
        }
        // 4095 distinct texts for 4095 sets shows that no two sets share a text.
        QCOMPARE(texts.size(), (1 << 12) - 1);
        for (int cpu = 0; cpu < CpuMask::kMaxCpus; ++cpu) {
            const CpuMask single = CpuMask::Range(cpu, cpu);
            QCOMPARE(MaskFromText(AffinityTextOf(single)), single);
            // These sets run from each CPU to the last one, so they cross every 64-bit word
            // boundary.
            const CpuMask fromHere = CpuMask::Range(cpu, CpuMask::kMaxCpus - 1);
            QCOMPARE(MaskFromText(AffinityTextOf(fromHere)), fromHere);
        }
        QRandomGenerator random(17);
        for (int i = 0; i < 2000; ++i) {
            // The fixed seed 17 gives the same sets on every run. The added CPU between 200 and
            // 249 puts each set beyond the low 64 bits.
            const CpuMask mask = CpuMask::FromBits(random.generate64()) | CpuMask::Range(200 + i % 50, 200 + i % 50);
            QCOMPARE(MaskFromText(AffinityTextOf(mask)), mask);
        }
    }

    void cpuLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("count");
        QTest::newRow("one") << "0" << true << 1;
        QTest::newRow("run of one") << "5-5" << true << 1;
        // 0-3 is 4 CPUs, 8 is 1 and 10-11 is 2, so 7 in all.
        QTest::newRow("kernel form") << "0-3,8,10-11" << true << 7;
        QTest::newRow("out of order still a set") << "8,0-3" << true << 5;
        // Numbers past the last CPU still parse but count nothing; since 1020-5000 counts 4, the
        // last CPU is 1023.
        QTest::newRow("beyond every cpu") << "5000" << true << 0;
        QTest::newRow("run past the last cpu") << "1020-5000" << true << 4;
        QTest::newRow("empty") << "" << false << 0;
        // The strict form allows no leading zeros, no runs going down, no signs, no empty items
        // and no spaces.
        QTest::newRow("leading zero") << "01" << false << 0;
        QTest::newRow("going down") << "3-1" << false << 0;
        QTest::newRow("sign") << "-1" << false << 0;
        QTest::newRow("open run") << "1-" << false << 0;
        QTest::newRow("leading comma") << ",1" << false << 0;
        QTest::newRow("trailing comma") << "1," << false << 0;
        QTest::newRow("space") << "1, 2" << false << 0;
        QTest::newRow("letters") << "a" << false << 0;
    }
    void cpuLists()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, count);
        const std::optional<CpuMask> mask = ParseCpuList(text);
        QCOMPARE(mask.has_value(), valid);
        if (mask)
            QCOMPARE(mask->Count(), count);
    }

    // Sets compare as numbers with the highest CPU weighing most; bounds and counts.
    void maskArithmetic()
    {
        const CpuMask low = CpuMask::Range(0, 63);
        const CpuMask high = CpuMask::Range(64, 64);
        // Range(0, 63) fills the low 64 bits, yet the single CPU 64 compares greater.
        QVERIFY(low < high);
        QVERIFY(!(high < low));
        QVERIFY(!(low < low));
        QCOMPARE((low | high).Count(), 65);
        QCOMPARE((low | high).Highest(), 64);
        QCOMPARE(high.Lowest(), 64);
        QVERIFY((low & high).IsEmpty());
        // The empty set has no lowest or highest CPU, so both report -1.
        QCOMPARE(CpuMask().Lowest(), -1);
        QCOMPARE(CpuMask().Highest(), -1);
        QCOMPARE(CpuMask::Range(1023, 2000).Cpus(), std::vector<int>{1023});
        QVERIFY(!CpuMask::Range(0, 1).Has(CpuMask::kMaxCpus));
        // 0xA is CPUs 1 and 3; LowBits gives the first 64 bits back as a number.
        QCOMPARE(CpuMask::FromBits(0xA).LowBits(), quint64(0xA));
    }

    void maskToBits_data()
    {
        QTest::addColumn<qint32>("mask");
        QTest::addColumn<QVector<qint32>>("bits");
        // Each set bit comes back as its own value, lowest first: 5 gives 1 and 4.
        QTest::newRow("five") << 5 << QVector<qint32>{1, 4};
        QTest::newRow("zero") << 0 << QVector<qint32>{};
        QTest::newRow("fifteen") << 15 << QVector<qint32>{1, 2, 4, 8};
        // Bit 31 comes back as the negative value of the sign bit.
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
        // Written as -2147483647 - 1 because 2147483648 does not fit in an int literal.
        QCOMPARE(bits.last(), qint32(-2147483647 - 1));
        // Each value is double the one before it.
        for (int i = 0; i + 1 < 31; ++i)
            QCOMPARE(bits[i + 1], bits[i] * 2);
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
        // "13" sets CPUs 1 and 3, which is 0b1010 = 10.
        QCOMPARE(control.GetAffinity(plain).mask, CpuMask::FromBits(10));

        control.SetAffinity(denied, "0");
        QCOMPARE(control.AffinityFailed, 1);
        // A later success does not clear the flag: only the caller does.
        control.SetAffinity(plain, "0");
        QCOMPARE(control.AffinityFailed, 1);
        // The refused call left b.out with its original mask 0xF.
        QCOMPARE(control.GetAffinity(denied).mask, CpuMask::FromBits(0xF));

        // A vanished process reads as 0 and fails to set.
        control.AffinityFailed = 0;
        // Pid 4242 is not in the table.
        QCOMPARE(control.GetAffinity(4242).mask, CpuMask());
        control.SetAffinity(4242, "0");
        QCOMPARE(control.AffinityFailed, 1);
    }

    // What a process can be given: the wanted CPUs that are online and in its cpuset.
    void reachableCpus()
    {
        FakeProcessTable table;
        // The online CPUs are 0 to 15.
        table.online = CpuMask::Range(0, 15);
        const qint32 boxed = table.Add("boxed", 0xFF);
        table.processes[boxed].cpuset = CpuMask::Range(0, 7);
        const qint32 free = table.Add("free", 0xFF);
        AffinityControl control(table);
        // The wanted CPUs 4-31 meet online 0-15 and the cpuset 0-7, leaving 4-7. The process with
        // no cpuset set is limited only by the online CPUs, giving 4-15.
        QCOMPARE(control.Reachable(boxed, *ParseCpuList(u"4-31")), CpuMask::Range(4, 7));
        QCOMPARE(control.Reachable(free, *ParseCpuList(u"4-31")), CpuMask::Range(4, 15));
        // No overlap with the cpuset gives the empty set.
        QCOMPARE(control.Reachable(boxed, CpuMask::Range(8, 9)), CpuMask());
    }
};

QTEST_APPLESS_MAIN(TestAffinity)
#include "tst_affinity.moc"
