/*
 * Checks that EncodeLossless turns the QString from DecodeLossless back into exactly the same
 * bytes. Valid UTF-8, including four-byte sequences, decodes to its characters. Each byte of an
 * invalid sequence becomes its own character, 0xDC00 plus the byte, as the table rows show. A
 * random round trip and an astral-character case check that encoding never mistakes real text for
 * those escapes.
 */
#include "process/LosslessText.h"

#include <QRandomGenerator>
#include <QtTest>

class TestLosslessText : public QObject {
    Q_OBJECT
private slots:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("Notepad.exe") << QString("Notepad.exe");
        QTest::newRow("utf-8 letters") << QByteArray("Gr\xc3\xbc\xc3\x9f") << QString::fromUtf8("Grüß");
        QTest::newRow("four-byte character") << QByteArray("\xf0\x9f\x8e\xae") << QString::fromUtf8("🎮");
        QTest::newRow("latin-1 byte") << QByteArray("caf\xe9") << QString("caf") + QChar(0xDCE9);
        QTest::newRow("cut sequence") << QByteArray("a\xe2\x82") << QString("a") + QChar(0xDCE2) + QChar(0xDC82);
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QString() + QChar(0xDCC0) + QChar(0xDCAF);
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80")
                                           << QString() + QChar(0xDCED) + QChar(0xDCA0) + QChar(0xDC80);
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(DecodeLossless(bytes), text);
        QCOMPARE(EncodeLossless(text), bytes);
    }

    void anyBytesRoundTrip()
    {
        // A fixed seed feeds the same 2000 strings, from 0 to 39 bytes long, on every run, so a
        // failure repeats.
        QRandomGenerator random(7);
        for (int round = 0; round < 2000; ++round) {
            QByteArray bytes(int(random.bounded(40)), Qt::Uninitialized);
            for (char &byte : bytes)
                byte = char(random.bounded(256));
            QCOMPARE(EncodeLossless(DecodeLossless(bytes)), bytes);
        }
    }

    void escapeAfterAstralCharacter()
    {
        // U+10080 ends in the same low surrogate that stands for the byte 0x80.
        const QByteArray bytes("\xf0\x90\x82\x80\x80");
        QCOMPARE(EncodeLossless(DecodeLossless(bytes)), bytes);
    }
};

QTEST_APPLESS_MAIN(TestLosslessText)
#include "tst_losslesstext.moc"
