/*
 * Tests the pane helpers. LayoutPane updates the scroll bar and offset in place and returns the
 * boxes. WheelStep moves the offset, and the next LayoutPane clamps it, so the two are called in
 * that order. KeepInWorkArea and PlaceWindow keep windows on a 1280 x 750 work area.
 * KeepFirstRowInView re-anchors the offset after the list changes.
 */
#include "shell/PaneLayout.h"

#include <QtTest>

class TestPaneLayout : public QObject {
    Q_OBJECT
private slots:
    void layout_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("outer");
        QTest::addColumn<int>("inner");
        QTest::addColumn<int>("offsetBefore");
        QTest::addColumn<int>("maxBefore");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("largeChange");
        QTest::addColumn<int>("offset");
        // The frame as designed: 3765 twips, 3705 inside its border; 15.69 rows fit.
        QTest::newRow("rows fit") << 10 << 3765 << 3705 << -480 << 480 << false << 480 << 240 << 0;
        QTest::newRow("no rows") << 0 << 3765 << 3705 << 0 << 480 << false << 480 << 240 << 0;
        // Ten 240-twip rows fill the 2400 outer height but overflow the 2340 inside, so the bar
        // shows. It still keeps its earlier max and a large change of one row.
        QTest::newRow("fit exactly, first layout") << 10 << 2400 << 2340 << 0 << 480 << true << 480 << 240 << 0;
        QTest::newRow("fit exactly keeps the last range") << 10 << 2400 << 2340 << -720 << 1095 << true << 1095 << 240
                                                          << -720;
        // These figures imply 240-twip rows. 20 rows take 4800 twips, and 4800 − 3705 inside gives
        // the max of 1095. The offset is clamped to between −1095 and 0.
        QTest::newRow("overflow") << 20 << 3765 << 3705 << 0 << 480 << true << 1095 << 4785 << 0;
        QTest::newRow("offset below the range is clamped") << 20 << 3765 << 3705 << -5000 << 480 << true << 1095
                                                           << 4785 << -1095;
        QTest::newRow("offset above 0 is clamped") << 20 << 3765 << 3705 << 240 << 480 << true << 1095 << 4785 << 0;
        QTest::newRow("halves round to even") << 20 << 3780 << 3720 << 0 << 480 << true << 1080 << 4784 << 0;
        QTest::newRow("more than 136 rows") << 400 << 3765 << 3705 << -92295 << 480 << true << 92295 << 95985
                                            << -92295;
    }
    void layout()
    {
        QFETCH(int, rows);
        QFETCH(int, outer);
        QFETCH(int, inner);
        QFETCH(int, offsetBefore);
        QFETCH(int, maxBefore);
        // Only max is preset, so the rows that fit show whether LayoutPane keeps or replaces the
        // earlier range.
        ScrollState bar;
        bar.max = maxBefore;
        int offset = offsetBefore;
        const PaneBoxes boxes = LayoutPane(rows, outer, inner, bar, offset);
        QTEST(bar.visible, "visible");
        QTEST(bar.max, "max");
        QTEST(bar.largeChange, "largeChange");
        QTEST(offset, "offset");
        // The box starts at the clamped offset. The list is one row taller than its rows. The
        // bar's value is minus the offset only while the bar shows, and 0 otherwise.
        QCOMPARE(boxes.boxTop, offset);
        QCOMPARE(boxes.boxHeight, rows * kRowTwips);
        QCOMPARE(boxes.listHeight, rows * kRowTwips + kRowTwips);
        QCOMPARE(bar.value, bar.visible ? -offset : 0);
    }

    void wheelStopsAtBothEnds()
    {
        ScrollState bar;
        int offset = 0;
        LayoutPane(400, 3765, 3705, bar, offset);
        // A delta of 120 scrolls up, and at the top the layout clamps the offset back to 0. A
        // delta of −120 moves it down one row.
        offset = WheelStep(offset, 120); // up at the first row
        LayoutPane(400, 3765, 3705, bar, offset);
        QCOMPARE(offset, 0);
        offset = WheelStep(offset, -120);
        LayoutPane(400, 3765, 3705, bar, offset);
        QCOMPARE(offset, -kRowTwips);
        // Every row of a long list is reached by the wheel, and it stops at the last.
        for (int step = 0; step < 400; ++step) {
            offset = WheelStep(offset, -120);
            LayoutPane(400, 3765, 3705, bar, offset);
        }
        QCOMPARE(offset, -bar.max);
        // The range plus the 3705 inside covers all 400 rows, so the last row comes fully into
        // view.
        QVERIFY(bar.max + 3705 >= 400 * kRowTwips);
    }

    void keepInWorkArea_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("inside stays") << QRect(100, 100, 717, 353) << QPoint(100, 100);
        QTest::newRow("off the top") << QRect(100, -50, 717, 353) << QPoint(100, 20);
        QTest::newRow("off the left") << QRect(-30, 100, 717, 353) << QPoint(0, 100);
        // The window is pushed back to 1280 − 717 = 563 and 770 − 353 = 417.
        QTest::newRow("off the bottom right") << QRect(1000, 700, 717, 353) << QPoint(563, 417);
        // The title bar stays on the screen.
        QTest::newRow("taller: top on the top") << QRect(100, 100, 717, 900) << QPoint(100, 20);
        QTest::newRow("wider: left edge on the left") << QRect(100, 100, 1500, 353) << QPoint(0, 100);
    }
    void keepInWorkArea()
    {
        QFETCH(QRect, window);
        QFETCH(QPoint, place);
        const QRect workArea(0, 20, 1280, 750); // a panel at the top, 20 pixels high
        QCOMPARE(KeepInWorkArea(workArea, window), place);
    }

    void placeWindow_data()
    {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QSize>("inner");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QRect>("placedInner");
        const QMargins openbox(1, 20, 1, 5); // left, top (title bar), right, bottom
        // The outer rectangle is the inner size plus the frame (719 x 358), put at the stored
        // corner. The inner one sits 1 and 20 inside it.
        QTest::newRow("the outer corner goes where it was") << QPoint(300, 200) << QSize(717, 333) << openbox
                                                            << QRect(300, 200, 719, 358) << QRect(301, 220, 717, 333);
        QTest::newRow("0,0: the top-left corner of the work area")
            << QPoint(0, 20) << QSize(717, 333) << openbox << QRect(0, 20, 719, 358) << QRect(1, 40, 717, 333);
        QTest::newRow("title bar above the work area") << QPoint(50, 5) << QSize(717, 333) << openbox
                                                       << QRect(50, 20, 719, 358) << QRect(51, 40, 717, 333);
        // The bottom would pass 770, so the outer top moves up to 770 − 358 = 412.
        QTest::newRow("bottom edge with the frame below the work area")
            << QPoint(50, 420) << QSize(717, 333) << openbox << QRect(50, 412, 719, 358) << QRect(51, 432, 717, 333);
        QTest::newRow("taller than the work area: title bar on the screen")
            << QPoint(50, 100) << QSize(717, 900) << openbox << QRect(50, 20, 719, 925) << QRect(51, 40, 717, 900);
        // Without a frame both rectangles match. x −10 becomes 0, and y becomes 770 − 333 = 437.
        QTest::newRow("no frame") << QPoint(-10, 900) << QSize(717, 333) << QMargins() << QRect(0, 437, 717, 333)
                                  << QRect(0, 437, 717, 333);
        // The outer width of 733 puts x at 1280 − 733 = 547.
        QTest::newRow("a wide frame on the right edge") << QPoint(1000, 100) << QSize(717, 333) << QMargins(8, 30, 8, 8)
                                                        << QRect(547, 100, 733, 371) << QRect(555, 130, 717, 333);
    }
    void placeWindow()
    {
        QFETCH(QPoint, stored);
        QFETCH(QSize, inner);
        QFETCH(QMargins, frame);
        const QRect workArea(0, 20, 1280, 750); // a panel at the top, 20 pixels high
        const WindowPlace place = PlaceWindow(workArea, stored, inner, frame);
        QTEST(place.outer, "outer");
        QTEST(place.inner, "placedInner");
    }

    void firstRowStaysInView_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QList<int>>("before"); // ids of the rows before, in order
        QTest::addColumn<QList<int>>("after");  // and after
        QTest::addColumn<int>("kept");
        const QList<int> rows{1, 2, 3, 4, 5, 6};
        // An offset of −2 rows makes id 3 the first row in view. It now stands at index 4, so the
        // offset becomes −4 rows.
        QTest::newRow("rows start above") << -2 * kRowTwips << rows << QList<int>{7, 8, 1, 2, 3, 4, 5, 6}
                                          << -4 * kRowTwips;
        QTest::newRow("rows end above") << -2 * kRowTwips << rows << QList<int>{2, 3, 4, 5, 6} << -1 * kRowTwips;
        QTest::newRow("rows start and end below") << -2 * kRowTwips << rows << QList<int>{1, 2, 3, 9, 6}
                                                  << -2 * kRowTwips;
        QTest::newRow("the first row in view ended: the next takes its place")
            << -2 * kRowTwips << rows << QList<int>{1, 2, 4, 5, 6} << -2 * kRowTwips;
        // Ids 3 and 4 are gone, so id 5, now at index 3, sets the offset.
        QTest::newRow("it and the next ended, a row came above")
            << -2 * kRowTwips << rows << QList<int>{0, 1, 2, 5, 6} << -3 * kRowTwips;
        QTest::newRow("part of a row scrolled out stays so") << -(2 * kRowTwips + 100) << rows
                                                             << QList<int>{7, 1, 2, 3, 4, 5, 6}
                                                             << -(3 * kRowTwips + 100);
        QTest::newRow("everything from there on ended") << -4 * kRowTwips << rows << QList<int>{1, 2}
                                                        << -4 * kRowTwips;
        QTest::newRow("at the top, rows come above") << 0 << rows << QList<int>{0, 1, 2, 3, 4, 5, 6} << -kRowTwips;
        QTest::newRow("an empty list before") << 0 << QList<int>{} << QList<int>{1, 2} << 0;
    }
    void firstRowStaysInView()
    {
        QFETCH(int, offset);
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        const std::vector<qint32> ids(before.begin(), before.end());
        // The lambda gives an id's new index, or −1 from indexOf when the row is gone.
        QTEST(KeepFirstRowInView(offset, ids, [&](qint32 id) { return int(after.indexOf(id)); }), "kept");
    }

    void twipsToPixels()
    {
        // 10755 twips are 717 pixels, at 15 twips per pixel. 7.5 and 22.5 are half pixels that
        // round to the even 0 and 2.
        QCOMPARE(TwipsToPixels(10755), 717);
        QCOMPARE(TwipsToPixels(7.5), 0);   // half a pixel rounds to even
        QCOMPARE(TwipsToPixels(22.5), 2);
        QCOMPARE(TwipsToPixels(-15), -1);
    }
};

QTEST_APPLESS_MAIN(TestPaneLayout)
#include "tst_panelayout.moc"
