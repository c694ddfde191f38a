/*
 * Tests the icon cache folder, desktop-entry parsing, and the lookup of a program's small icon
 * through desktop entries. IconCache maps each key to one file name ending in .bmp. It escapes
 * characters that could leave the folder, keeps names within 255 bytes, and finds files whatever
 * their letter case. ParseDesktopEntry and FirstExecWord read an entry's fields and command.
 * DesktopEntryIcons searches the data folders it is given for an entry whose Exec or TryExec names
 * the program, and returns the icon at 16 by 16, drawn over white.
 */
#include "Inspect.h"
#include "favorites/DesktopIcons.h"
#include "favorites/IconCache.h"

#include <QPainter>
#include <QtTest>

namespace {
// Gives an opaque 16 by 16 picture of one color, so a single pixel tells which store was loaded.
QImage Solid(QColor color)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(color);
    return picture;
}

void WriteFile(const QString &path, const QByteArray &content)
{
    // Parent folders are created first, since some entries go into nested folders.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}
} // namespace

class TestIconCache : public QObject {
    Q_OBJECT
private slots:
    void fileNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "Notepad.exe" << "Notepad.exe.bmp";
        QTest::newRow("spaces stay") << "My Game.bin" << "My Game.bin.bmp";
        // '/' becomes %2F so a key cannot name another folder; the dots stay, because with the
        // escape "..%2Fx.bmp" is an ordinary file name.
        QTest::newRow("parent folder") << "../x" << "..%2Fx.bmp";
        QTest::newRow("a slash") << "a/b" << "a%2Fb.bmp";
        // With the suffix, "." and ".." become plain file names rather than the folder itself or
        // its parent.
        QTest::newRow("dot") << "." << "..bmp";
        QTest::newRow("dot dot") << ".." << "...bmp";
        // '%' is escaped too, so the key "100%25" ("100%2525.bmp") never shares a file with
        // "100%".
        QTest::newRow("percent") << "100%" << "100%25.bmp";
        // Newline and NUL are written as %0A and %00, in upper-case hex.
        QTest::newRow("newline and NUL") << QString("a\nb") + QChar(0) << "a%0Ab%00.bmp";
    }
    void fileNames()
    {
        QFETCH(QString, key);
        QTEST(IconCache::FileNameOf(key), "file");
    }

    void longKeysFitTheFileSystem()
    {
        const QString longKey = QString(255, QChar(0x00E9)); // 510 bytes in UTF-8
        const QString file = IconCache::FileNameOf(longKey);
        // 255 UTF-8 bytes is the largest file name this test accepts.
        QVERIFY(file.toUtf8().size() <= 255);
        // The upper-case key must give the same name apart from case, so lookups that ignore case
        // still meet.
        QCOMPARE(IconCache::FileNameOf(longKey.toUpper()).toLower(), file.toLower());
        // One more character gives another name, so shortening does not merge different keys.
        QVERIFY(IconCache::FileNameOf(longKey + "x") != file);
        QTemporaryDir dir;
        IconCache cache(dir.path());
        QVERIFY(cache.Store(longKey, Solid(Qt::red)));
        QVERIFY(cache.Exists(longKey));
    }

    void keysOfNames()
    {
        // Trailing spaces of the name field are dropped from the key.
        QCOMPARE(IconCache::KeyOfName("Notepad.exe      "), QString("Notepad.exe"));
        QCOMPARE(IconCache::KeyOfName("St*r<x"), QString("St*r<x")); // nothing inside a name is a mark
        // A long name: as the name field holds it, which is also the favorite's name.
        QCOMPARE(IconCache::KeyOfName(QString(60, 'n')), QString(34, 'n'));
    }

    void storeAndFindWithoutRegardToCase()
    {
        QTemporaryDir dir;
        IconCache cache(dir.path());
        // An empty folder holds nothing, so the key neither exists nor loads.
        QVERIFY(!cache.Exists("Notepad.exe"));
        QVERIFY(!cache.Load("Notepad.exe"));
        // A file of other letter case put there by someone else is found.
        QVERIFY(Solid(Qt::blue).save(dir.filePath("NOTEPAD.EXE.bmp"), "BMP"));
        // The upper-case file counts as present for the mixed-case key.
        QVERIFY(cache.Exists("Notepad.exe"));
        QCOMPARE(cache.Load("notepad.exe")->pixelColor(3, 3), QColor(Qt::blue));
        // Storing under another case replaces that file instead of adding a second one.
        QVERIFY(cache.Store("Notepad.exe", Solid(Qt::green)));
        // Storing writes over the file found under the other case, which keeps its upper-case
        // name.
        QCOMPARE(FilesBelow(dir.path()), QStringList{"NOTEPAD.EXE.bmp"});
        QCOMPARE(cache.Load("NotePad.Exe")->pixelColor(3, 3), QColor(Qt::green));
    }

    void aFolderOrABrokenFileIsNoPicture()
    {
        QTemporaryDir dir;
        IconCache cache(dir.path());
        // A folder with the file's name does not count as a cached picture.
        QDir(dir.path()).mkdir("Folder.exe.bmp");
        QVERIFY(!cache.Exists("Folder.exe"));
        WriteFile(dir.filePath("Broken.exe.bmp"), "not a picture");
        // Exists checks only that the file is there; Load fails because the bytes are not an
        // image.
        QVERIFY(cache.Exists("Broken.exe"));
        QVERIFY(!cache.Load("Broken.exe"));
    }

    void hostileKeysStayInsideTheFolder()
    {
        QTemporaryDir root;
        const QString folder = root.filePath("cache");
        QDir().mkpath(folder);
        IconCache cache(folder);
        // Each of the six keys holds a parent reference, a slash, an absolute path or a NUL.
        for (const QString &key : {QString("../x"), QString("a/b"), QString("../../etc/passwd"), QString(".."),
                                   QString("/abs/path"), QString("x") + QChar(0) + "/../y"}) {
            QVERIFY2(cache.Store(key, Solid(Qt::red)), qPrintable(key));
            QVERIFY(cache.Exists(key));
        }
        const QStringList files = FilesBelow(root.path());
        // Six separate files mean no two keys were stored to the same name.
        QCOMPARE(files.size(), 6);
        for (const QString &file : files)
            QVERIFY2(file.startsWith("cache/") && !file.mid(6).contains('/'), qPrintable(file));
    }

    void desktopEntries_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("tryExec");
        QTest::addColumn<QString>("exec");
        QTest::addColumn<bool>("hidden");
        // The Exec value is kept whole, including its %U field code.
        QTest::newRow("plain") << QByteArray("[Desktop Entry]\nName=Game\nIcon=game\nExec=/opt/game/run %U\n")
                               << "game" << "" << "/opt/game/run %U" << false;
        // Only the Desktop Entry group is read, even when another group comes first.
        QTest::newRow("other groups ignored")
            << QByteArray("[Desktop Action new]\nIcon=wrong\n[Desktop Entry]\nIcon=right\nExec=x\n")
            << "right" << "" << "x" << false;
        // The localized Icon[de] key is skipped, and the plain Icon key is used.
        QTest::newRow("localized keys ignored") << QByteArray("[Desktop Entry]\nIcon[de]=de\nIcon=en\n") << "en" << ""
                                                << "" << false;
        // The comment line is skipped; spaces around the key and value and the trailing CR are
        // removed.
        QTest::newRow("comments and spaces") << QByteArray("# c\n[Desktop Entry]\n  TryExec = prog \r\nIcon=i\r\n")
                                             << "i" << "prog" << "" << false;
        QTest::newRow("hidden") << QByteArray("[Desktop Entry]\nHidden=true\nIcon=i\n") << "i" << "" << "" << true;
        // Keys before any group header belong to no group and are ignored.
        QTest::newRow("no group") << QByteArray("Icon=i\nExec=x\n") << "" << "" << "" << false;
        // The length is given as 9 because the text starts with a NUL, which would otherwise end
        // it at once.
        QTest::newRow("garbage") << QByteArray("\x00\xff[[[=\n=\n", 9) << "" << "" << "" << false;
    }
    void desktopEntries()
    {
        QFETCH(QByteArray, content);
        const DesktopEntryFields fields = ParseDesktopEntry(content);
        QTEST(fields.icon, "icon");
        QTEST(fields.tryExec, "tryExec");
        QTEST(fields.exec, "exec");
        QTEST(fields.hidden, "hidden");
    }

    void execWords_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("word");
        // Only the first word is taken; the field code is left out.
        QTest::newRow("path and arguments") << "/usr/bin/gimp %U" << "/usr/bin/gimp";
        // Quotes group a word that holds spaces and are removed.
        QTest::newRow("quoted with spaces") << "\"/opt/My Game/run\" --x" << "/opt/My Game/run";
        // Inside quotes, a backslash keeps the next quote as part of the word.
        QTest::newRow("escaped quote") << "\"a\\\"b\" c" << "a\"b";
        QTest::newRow("leading spaces") << "  prog" << "prog";
        QTest::newRow("empty") << "" << "";
    }
    void execWords()
    {
        QFETCH(QString, exec);
        QTEST(FirstExecWord(exec), "word");
    }

    void iconFromADesktopEntry()
    {
        // A data folder of its own: an entry for "corvane-icon-probe" with a themed PNG icon
        // (red with a transparent left half), and one naming an icon file by its path.
        QTemporaryDir data;
        QImage png(32, 32, QImage::Format_ARGB32);
        png.fill(Qt::red);
        {
            QPainter painter(&png);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            // Source mode replaces the pixels; the default blending would leave red under a
            // transparent fill.
            painter.fillRect(0, 0, 16, 32, Qt::transparent);
        }
        // The PNG goes where the hicolor theme keeps 32-pixel application icons, so the entry's
        // Icon name finds it.
        QDir().mkpath(data.filePath("icons/hicolor/32x32/apps"));
        QVERIFY(png.save(data.filePath("icons/hicolor/32x32/apps/corvane-probe-icon.png")));
        // The Exec folder differs from the path asked for below, so the match goes by file name
        // alone.
        WriteFile(data.filePath("applications/probe.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Probe\nIcon=corvane-probe-icon\n"
                  "Exec=/opt/probe/corvane-icon-probe --flag\n");
        QImage blue(16, 16, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QVERIFY(blue.save(data.filePath("blue.png")));
        // This entry lies in a subfolder and names its icon by full path. Its Exec starts with a
        // wrapper, so only TryExec names the program.
        WriteFile(data.filePath("applications/sub/other.desktop"),
                  "[Desktop Entry]\nIcon=" + data.filePath("blue.png").toUtf8() + "\nTryExec=corvane-other-probe\n"
                  "Exec=wrapper corvane-other-probe\n");

        // Only the temporary data folder is searched.
        DesktopEntryIcons icons({data.path()});
        const std::optional<QImage> picture = icons.SmallIcon("/usr/local/bin/corvane-icon-probe");
        QVERIFY(picture.has_value());
        // The 32-pixel icon is scaled down to 16, so x = 12 comes from the red right half and x =
        // 3 from the transparent left half.
        QCOMPARE(picture->size(), QSize(16, 16));
        QCOMPARE(picture->pixelColor(12, 8), QColor(Qt::red));   // from the icon
        QCOMPARE(picture->pixelColor(3, 8), QColor(Qt::white));  // transparent drawn over white
        QCOMPARE(icons.SmallIcon("/x/corvane-other-probe")->pixelColor(8, 8), QColor(Qt::blue));
        // An unknown program and an empty path both give no picture.
        QVERIFY(!icons.SmallIcon("/usr/bin/no-such-program-here"));
        QVERIFY(!icons.SmallIcon(QString()));
    }
};

// This macro, unlike the other files' macros, creates a GUI application object for the tests.
QTEST_MAIN(TestIconCache)
#include "tst_iconcache.moc"
