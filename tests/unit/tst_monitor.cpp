#include "monitor/PanelFormat.h"
#include "monitor/TrayIconEngine.h"
#include "monitor/TrayPicture.h"
#include "monitor/UsageSampler.h"

#include <QtTest>

namespace {
const QImage &Digits()
{
    static const QImage strip(":/assets/digits.png");
    return strip;
}
const QImage &Gauge()
{
    static const QImage gauge(":/assets/gauge.png");
    return gauge;
}

// One pixel of the tray picture as the tray gets it: "clear" or the colour it shows.
QString PixelAt(const QImage &picture, int x, int y)
{
    const QRgb pixel = picture.pixel(x, y);
    if (qAlpha(pixel) == 0)
        return "clear";
    if (qAlpha(pixel) != 255)
        return "half";
    return QColor(pixel).name();
}

QImage TrayPicture(int colorIndex, double total, bool asNumber, int size = 32)
{
    return WithTransparentKey(ComposeTrayPicture(
        RecolorTrayPictures(TrayColors[colorIndex].rgb, Digits(), Gauge()), total, asNumber, size));
}

bool OnlyClearOrOpaque(const QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (PixelAt(picture, x, y) == "half")
                return false;
    return true;
}

// The runs of columns holding a drawn pixel, left to right: one per figure when figures do
// not touch.
int FigureRuns(const QImage &picture)
{
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < picture.width(); ++x) {
        bool drawn = false;
        for (int y = 0; y < picture.height() && !drawn; ++y)
            drawn = PixelAt(picture, x, y) != "clear";
        runs += drawn && !inRun ? 1 : 0;
        inRun = drawn;
    }
    return runs;
}

void WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray StatLines(const std::vector<std::pair<int, QByteArray>> &cpus)
{
    QByteArray text = "cpu  100 0 100 800 0 0 0 0 0 0\n";
    for (const auto &[cpu, fields] : cpus)
        text += "cpu" + QByteArray::number(cpu) + " " + fields + "\n";
    return text + "intr 1 2 3\nctxt 99\n";
}
} // namespace

class TestMonitor : public QObject {
    Q_OBJECT
private slots:
    void elapsed_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0 s") << qint64(0) << "00:00";
        QTest::newRow("59 s") << qint64(59) << "00:59";
        QTest::newRow("3599 s") << qint64(3599) << "59:59";
        QTest::newRow("3600 s") << qint64(3600) << "01:00:00";
        QTest::newRow("86400 s") << qint64(86400) << "01:00:00:00";
        QTest::newRow("90061 s") << qint64(90061) << "01:01:01:01";
        QTest::newRow("100 days") << qint64(100) * 86400 + 5 << "100:00:00:05";
    }
    void elapsed()
    {
        QFETCH(qint64, seconds);
        QTEST(FormatElapsed(seconds), "text");
    }

    void percentTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("two decimals") << 7.5 << 2 << "C" << "7.50 %";
        QTest::newRow("one decimal") << 12.46 << 1 << "C" << "12.5 %";
        QTest::newRow("half away from zero") << 0.125 << 2 << "C" << "0.13 %";
        QTest::newRow("hundred") << 100.0 << 2 << "C" << "100.00 %";
        QTest::newRow("zero") << 0.0 << 1 << "C" << "0.0 %";
        QTest::newRow("decimal comma") << 7.5 << 2 << "de_DE" << "7,50 %";
    }
    void percentTexts()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, locale);
        QTEST(FormatPercent(value, decimals, QLocale(locale)), "text");
    }

    void panelSizes()
    {
        QCOMPARE(MeterWidth(100), 53); // the full meter
        QCOMPARE(MeterWidth(0), 0);
        QCOMPARE(MeterWidth(50), 27);
        QCOMPARE(MeterWidth(0.943), 0); // exactly half a pixel: to even
        QCOMPARE(UnlitRows(0), 61);
        QCOMPARE(UnlitRows(100), 0);
        QCOMPARE(UnlitRows(50), 30);
        QCOMPARE(GaugeEmptyRows(0), 32);
        QCOMPARE(GaugeEmptyRows(100), 0);
        QCOMPARE(GaugeEmptyRows(1.5625), 32); // 31.5 rows: to even
        QCOMPARE(GaugeEmptyRows(4.6875), 30); // 30.5 rows: to even
        QCOMPARE(GaugeEmptyRows(50), 16);
    }

    void procStat_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<int>>("cpus");
        QTest::addColumn<QList<qulonglong>>("totals");
        QTest::addColumn<QList<qulonglong>>("idles");
        QTest::newRow("two cpus") << StatLines({{0, "10 1 5 100 4 1 1 2 7 0"}, {1, "1 0 1 50 0 0 0 0 0 0"}})
                                  << QList<int>{0, 1} << QList<qulonglong>{124, 52} << QList<qulonglong>{100, 50};
        QTest::newRow("offline cpu leaves a gap") << StatLines({{0, "1 0 0 9 0 0 0 0"}, {2, "2 0 0 8 0 0 0 0"}})
                                                  << QList<int>{0, 2} << QList<qulonglong>{10, 10}
                                                  << QList<qulonglong>{9, 8};
        QTest::newRow("old kernel, four fields") << StatLines({{0, "3 0 1 6"}}) << QList<int>{0}
                                                 << QList<qulonglong>{10} << QList<qulonglong>{6};
        QTest::newRow("malformed lines skipped")
            << StatLines({{0, "1 2"}, {1, "x y z w"}, {3, "1 1 1 1 1 1 1 1"}}) << QList<int>{3}
            << QList<qulonglong>{8} << QList<qulonglong>{1};
        QTest::newRow("empty") << QByteArray() << QList<int>{} << QList<qulonglong>{} << QList<qulonglong>{};
    }
    void procStat()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<int>, cpus);
        QFETCH(QList<qulonglong>, totals);
        QFETCH(QList<qulonglong>, idles);
        const std::map<int, CpuTimes> parsed = ParseProcStat(content);
        QCOMPARE(int(parsed.size()), cpus.size());
        for (int i = 0; i < cpus.size(); ++i) {
            QVERIFY(parsed.count(cpus[i]));
            QCOMPARE(qulonglong(parsed.at(cpus[i]).total), totals[i]);
            QCOMPARE(qulonglong(parsed.at(cpus[i]).idle), idles[i]);
        }
    }

    void busyShare_data()
    {
        QTest::addColumn<CpuTimes>("before"); // total, idle, iowait
        QTest::addColumn<CpuTimes>("after");
        QTest::addColumn<double>("busy");
        QTest::newRow("a quarter busy") << CpuTimes{100, 70, 10} << CpuTimes{200, 135, 20} << 25.0;
        QTest::newRow("fully busy") << CpuTimes{100, 70, 10} << CpuTimes{150, 70, 10} << 100.0;
        QTest::newRow("idle") << CpuTimes{100, 70, 10} << CpuTimes{150, 110, 20} << 0.0;
        QTest::newRow("no time passed") << CpuTimes{100, 70, 10} << CpuTimes{100, 70, 10} << 0.0;
        QTest::newRow("total went backwards") << CpuTimes{1000, 800, 0} << CpuTimes{10, 5, 0} << 0.0;
        // The kernel lets iowait go backwards: that difference counts as none, the rest stands.
        QTest::newRow("iowait went backwards") << CpuTimes{100, 60, 20} << CpuTimes{200, 110, 15} << 50.0;
        QTest::newRow("idle and iowait together went down") << CpuTimes{100, 60, 30} << CpuTimes{200, 70, 5} << 90.0;
        // A difference larger than the time that passed counts as all of it.
        QTest::newRow("idle beyond the time passed") << CpuTimes{100, 60, 0} << CpuTimes{150, 200, 0} << 0.0;
        // 100 times a large count rounds up before the division would bring it back.
        QTest::newRow("fully busy, huge counts") << CpuTimes{24636, 0, 0} << CpuTimes{999999999999930, 0, 0} << 100.0;
    }
    void busyShare()
    {
        QFETCH(CpuTimes, before);
        QFETCH(CpuTimes, after);
        const double busy = BusyPercent(before, after);
        QTEST(busy, "busy");
        QVERIFY2(busy >= 0 && busy <= 100, qPrintable(QString::number(busy, 'g', 17))); // exactly, not fuzzily
    }

    void samplerCollections()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("stat");
        WriteFile(path, StatLines({{0, "100 0 0 100 0 0 0 0"}, {2, "0 0 0 200 0 0 0 0"}, {5, "0 0 0 0 0 0 0 0"}}));
        UsageSampler sampler(path);
        QCOMPARE(sampler.Open(CpuMask::Range(0, 3)), UsageSampler::OpenResult::Ok);
        const std::vector<double> first = sampler.Collect();
        QCOMPARE(first, (std::vector<double>{0, 0, 0, 0})); // the first collection has nothing to compare
        WriteFile(path, StatLines({{0, "150 0 0 150 0 0 0 0"}, {2, "100 0 0 200 0 0 0 0"}, {5, "9 0 0 0 0 0 0 0"}}));
        const std::vector<double> second = sampler.Collect();
        QCOMPARE(second, (std::vector<double>{50, 0, 100, 0})); // cpu1 offline; cpu5 not sampled
        // CPU 0 comes back from offline with its counters from 0.
        WriteFile(path, StatLines({{0, "1 0 0 1 0 0 0 0"}, {2, "150 0 0 250 0 0 0 0"}}));
        QCOMPARE(sampler.Collect(), (std::vector<double>{0, 0, 50, 0}));
    }

    void cpuNumbersWithAGap()
    {
        // Four CPUs, CPU 2 offline: CPU 3's usage is CPU 3's, not in CPU 2's place.
        QTemporaryDir dir;
        const QString path = dir.filePath("stat");
        WriteFile(path, StatLines({{0, "0 0 0 100 0 0 0 0"}, {1, "0 0 0 100 0 0 0 0"}, {3, "0 0 0 100 0 0 0 0"}}));
        UsageSampler sampler(path);
        QCOMPARE(sampler.Open(*ParseCpuList(u"0-1,3")), UsageSampler::OpenResult::Ok);
        sampler.Collect();
        WriteFile(path, StatLines({{0, "10 0 0 190 0 0 0 0"}, {1, "50 0 0 150 0 0 0 0"}, {3, "100 0 0 100 0 0 0 0"}}));
        QCOMPARE(sampler.Collect(), (std::vector<double>{10, 50, 0, 100}));
    }

    void manyCpus()
    {
        // Sixteen CPUs: every one by its number, up to the highest.
        QTemporaryDir dir;
        const QString path = dir.filePath("stat");
        std::vector<std::pair<int, QByteArray>> before, after;
        for (int cpu = 0; cpu < 16; ++cpu) {
            before.push_back({cpu, "0 0 0 100 0 0 0 0"});
            after.push_back({cpu, QByteArray::number(cpu * 5) + " 0 0 " + QByteArray::number(200 - cpu * 5) + " 0 0 0 0"});
        }
        WriteFile(path, StatLines(before));
        UsageSampler sampler(path);
        QCOMPARE(sampler.Open(CpuMask::Range(0, 15)), UsageSampler::OpenResult::Ok);
        sampler.Collect();
        WriteFile(path, StatLines(after));
        const std::vector<double> busy = sampler.Collect();
        QCOMPARE(busy.size(), size_t(16));
        for (int cpu = 0; cpu < 16; ++cpu)
            QCOMPARE(busy[size_t(cpu)], cpu * 5.0);
    }

    void samplerOpening()
    {
        QTemporaryDir dir;
        QCOMPARE(UsageSampler(dir.filePath("missing")).Open(CpuMask::Range(0, 1)), UsageSampler::OpenResult::Unreadable);
        const QString path = dir.filePath("stat");
        WriteFile(path, "cpu  1 2 3 4\nintr 0\n");
        QCOMPARE(UsageSampler(path).Open(CpuMask::Range(0, 1)), UsageSampler::OpenResult::NoCpuLines);
        WriteFile(path, StatLines({{5, "1 2 3 4"}}));
        QCOMPARE(UsageSampler(path).Open(CpuMask::Range(0, 3)), UsageSampler::OpenResult::NoCpuLines);
        WriteFile(path, StatLines({{1, "1 2 3 4"}}));
        QCOMPARE(UsageSampler(path).Open(CpuMask::Range(0, 1)), UsageSampler::OpenResult::Ok); // CPU 0 offline
    }

    void numberPictures_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("number");
        QTest::newRow("0") << 0.0 << "00";
        QTest::newRow("5.4") << 5.4 << "05";
        QTest::newRow("5.5") << 5.5 << "06";
        QTest::newRow("99.4") << 99.4 << "99";
        QTest::newRow("99.5") << 99.5 << "100";
        QTest::newRow("100") << 100.0 << "100";
    }
    void numberPictures()
    {
        QFETCH(double, total);
        QFETCH(QString, number);
        QCOMPARE(TrayNumber(total), number);
        const QImage picture = TrayPicture(5, total, true); // red
        const QString red = "#ff0000";
        if (number == "100") {
            QCOMPARE(PixelAt(picture, 2, 10), red);      // the bar of the 1
            QCOMPARE(PixelAt(picture, 6, 10), red);      // left stroke of the first 0
            QCOMPARE(PixelAt(picture, 11, 10), "clear"); // inside the first 0
            QCOMPARE(PixelAt(picture, 25, 2), red);      // top of the second 0
            QCOMPARE(PixelAt(picture, 25, 10), "clear"); // inside the second 0
            QCOMPARE(PixelAt(picture, 31, 10), red);     // its right stroke
            return;
        }
        // Each digit cell: top and upper left strokes lit for 0, 5, 6 and 9; the upper right
        // stroke for 0 and 9; the middle one for 5, 6 and 9.
        for (int cell = 0; cell < 2; ++cell) {
            const int x = 16 * cell;
            const QChar digit = number[cell];
            QCOMPARE(PixelAt(picture, x + 5, 2), red);
            QCOMPARE(PixelAt(picture, x + 0, 8), red);
            QCOMPARE(PixelAt(picture, x + 13, 8), QString("09").contains(digit) ? red : QString("clear"));
            QCOMPARE(PixelAt(picture, x + 6, 15), QString("569").contains(digit) ? red : QString("clear"));
            QCOMPARE(PixelAt(picture, x + 6, 0), "clear");
            QCOMPARE(PixelAt(picture, x + 15, 10), "clear");
        }
    }

    void gaugePictures()
    {
        const QImage empty = TrayPicture(5, 0, false);
        QCOMPARE(PixelAt(empty, 0, 0), "#000000");   // the frame
        QCOMPARE(PixelAt(empty, 31, 31), "#000000");
        QCOMPARE(PixelAt(empty, 15, 30), "clear");  // the inside, even its lowest row
        QCOMPARE(PixelAt(empty, 2, 2), "clear");
        const QImage full = TrayPicture(5, 100, false);
        QCOMPARE(PixelAt(full, 2, 2), "#ff0000"); // red keeps the source red
        QCOMPARE(PixelAt(full, 29, 30), "#ff0000");
        QCOMPARE(PixelAt(full, 1, 1), "#000000");
        const QImage half = TrayPicture(3, 50, false); // green
        QCOMPARE(PixelAt(half, 15, 15), "clear");
        QCOMPARE(PixelAt(half, 15, 16), "#00ff00");
    }

    void colours()
    {
        // Black: the digits keep their black.
        QCOMPARE(PixelAt(TrayPicture(0, 0, true), 5, 2), "#000000");
        QCOMPARE(PixelAt(TrayPicture(0, 100, false), 15, 15), "#000000");
        // Purple is one step from the key, so it stays opaque everywhere it is drawn.
        const QImage purple = TrayPicture(4, 100, false);
        QCOMPARE(PixelAt(purple, 15, 15), "#fe00fe");
        const QImage purpleDigits = TrayPicture(4, 88, true);
        QCOMPARE(PixelAt(purpleDigits, 5, 2), "#fe00fe");
        // Every pixel is fully clear or fully opaque, in every colour and mode.
        for (int color = 0; color < 8; ++color) {
            for (const bool number : {false, true}) {
                const QImage picture = TrayPicture(color, 37, number);
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x)
                        QVERIFY(PixelAt(picture, x, y) != "half");
            }
        }
        QCOMPARE(QColor(TrayColors[4].rgb), QColor(254, 0, 254));
    }

    void smallPictures_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<double>("total");
        for (const int size : {16, 22, 24})
            for (const double total : {0.0, 5.0, 50.0, 100.0})
                QTest::addRow("%d px, %g %%", size, total) << size << total;
    }
    void smallPictures()
    {
        QFETCH(int, size);
        QFETCH(double, total);
        const QString red = "#ff0000";
        const int stroke = size >= 24 ? 2 : 1;

        // The gauge: a black frame, the inside filled from the bottom by the usage.
        const QImage gauge = TrayPicture(5, total, false, size);
        QCOMPARE(gauge.size(), QSize(size, size));
        QVERIFY(OnlyClearOrOpaque(gauge));
        QCOMPARE(PixelAt(gauge, 0, 0), "#000000");
        QCOMPARE(PixelAt(gauge, size - 1, size - 1), "#000000");
        QCOMPARE(PixelAt(gauge, size - stroke, size / 2), "#000000");
        int filled = 0;
        for (int y = stroke; y < size - 1; ++y)
            filled += PixelAt(gauge, size / 2, y) == red ? 1 : 0;
        const int insideRows = size - stroke - 1;
        // As at 32 pixels: the rows below the empty ones, the bottom row of the frame aside.
        QCOMPARE(filled, qBound(0, size - 1 - GaugeEmptyRows(total, size), insideRows));
        QCOMPARE(filled, total == 0 ? 0 : total == 100 ? insideRows : filled);
        QCOMPARE(PixelAt(gauge, size / 2, size - 2), filled > 0 ? red : QString("clear"));
        QCOMPARE(PixelAt(gauge, size / 2, stroke), total == 100 ? red : QString("clear"));

        // The number: two figures (or a bar and two zeros for 100) that do not touch, a
        // stroke clear at the top and the bottom.
        const QImage number = TrayPicture(5, total, true, size);
        QCOMPARE(number.size(), QSize(size, size));
        QVERIFY(OnlyClearOrOpaque(number));
        QCOMPARE(FigureRuns(number), total == 100 ? 3 : 2);
        for (int x = 0; x < size; ++x) {
            QCOMPARE(PixelAt(number, x, 0), "clear");
            QCOMPARE(PixelAt(number, x, size - 1), "clear");
        }
        // The figures stand as tall as the picture allows: the zeros' top strokes are drawn.
        QCOMPARE(PixelAt(number, 3 * size / 4 - 1, stroke), red);
    }

    void gaugeKeysFollowEverySize()
    {
        // 53 % and 53.2 % leave the same rows of the 32-pixel gauge empty, not of the
        // 16-pixel one: they are different pictures.
        QCOMPARE(GaugeEmptyRows(53, 32), GaugeEmptyRows(53.2, 32));
        QVERIFY(GaugeEmptyRows(53, 16) != GaugeEmptyRows(53.2, 16));
        QVERIFY(TrayPictureKey(53, false) != TrayPictureKey(53.2, false));
        QCOMPARE(TrayPictureKey(53, true), TrayPictureKey(53.2, true)); // both read "53"
    }

    void trayIconHandsOverEverySize()
    {
        std::map<int, QImage> pictures;
        for (const int size : kTraySizes)
            pictures[size] = TrayPicture(5, 88, true, size);
        const QIcon icon(new TrayIconEngine(pictures));
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}}));
        for (const int size : kTraySizes)
            QCOMPARE(icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32),
                     pictures[size].convertToFormat(QImage::Format_ARGB32));
        // A slot of 22 x 30, as an XEmbed panel of 32 pixels gives: the 22-pixel picture in
        // its middle, not the 32-pixel one scaled.
        const QImage slot = icon.pixmap(QSize(22, 30)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(slot.copy(0, 4, 22, 22), pictures[22].convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(PixelAt(slot, 11, 1), "clear");
        QVERIFY(OnlyClearOrOpaque(slot));
        // 20 pixels: the 16-pixel picture, centred.
        const QImage twenty = icon.pixmap(QSize(20, 20)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(twenty.copy(2, 2, 16, 16), pictures[16].convertToFormat(QImage::Format_ARGB32));
    }
};

QTEST_MAIN(TestMonitor)
#include "tst_monitor.moc"
