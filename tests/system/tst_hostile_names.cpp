// Real processes with hostile names: spaces, bytes that are not UTF-8, line breaks, names of
// 255 bytes reached through symbolic links, a name that keeps changing while listed. The list
// stays sane, and nothing is written outside the cache folder.
#include "ChildProcess.h"
#include "CountingIconSource.h"
#include "Inspect.h"
#include "ProgramRun.h"
#include "process/Affinity.h"
#include "process/LinuxProcessServices.h"
#include "process/LosslessText.h"
#include "process/ProcessEntry.h"
#include "window/Form1.h"
#include "window/ListWidgets.h"
#include "window/ProcessPane.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A copy of the test child under a file name given as bytes (any bytes but '/' and NUL), and
// a plain-named link to start it by: Qt's file names are text, and not every byte string is.
QString CopyAs(const QString &folder, const QByteArray &name)
{
    QFile source(TestChildPath());
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QByteArray program = source.readAll();
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
    if (fd < 0 || ::write(fd, program.constData(), size_t(program.size())) != program.size())
        return {};
    ::close(fd);
    static int links = 0;
    const QByteArray link = QFile::encodeName(folder) + "/start-" + QByteArray::number(++links);
    if (::symlink(path.constData(), link.constData()) != 0)
        return {};
    return QFile::decodeName(link);
}

} // namespace

class TestHostileNames : public QObject {
    Q_OBJECT
private slots:
    void listStaysSane()
    {
        ProgramHome home;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.configFolder());
        QTemporaryDir folder;
        const QByteArray long255(255, 'L');
        const QList<QByteArray> names{"with  two spaces", "caf\xe9-latin1", "line\nbreak", "tab\there", "..",
                                      "dots..slash", long255.left(200) + "-long"};
        std::vector<std::unique_ptr<ChildProcess>> children;
        QMap<qint32, QByteArray> expected;
        for (const QByteArray &name : names) {
            if (name == "..")
                continue; // no file can have that name; it is tried through comm below
            children.push_back(std::make_unique<ChildProcess>(CopyAs(folder.path(), name)));
            QVERIFY2(children.back()->started(), name.constData());
            expected.insert(children.back()->pid(), name);
        }
        // A 255-byte symbolic link to a program of a plain name: the program's own name shows.
        CopyAs(folder.path(), "link-target");
        const QByteArray link = QFile::encodeName(folder.path()) + '/' + long255;
        QCOMPARE(::symlink("link-target", link.constData()), 0);
        children.push_back(std::make_unique<ChildProcess>(QFile::decodeName(link)));
        QVERIFY(children.back()->started());
        expected.insert(children.back()->pid(), "link-target");
        // One that keeps renaming itself to "../..", "x/y", line breaks and bytes beyond UTF-8.
        children.push_back(std::make_unique<ChildProcess>(CopyAs(folder.path(), "renamer"), QStringList{"--rename-ms", "1"}));
        QVERIFY(children.back()->started());
        expected.insert(children.back()->pid(), "renamer");

        LinuxProcessServices services;
        CountingIconSource icons; // every program has an icon: each row writes a picture
        Form1 form(Platform{services, home.programPath(), home.runtimeFolder(), &icons});
        form.Load();
        for (int round = 0; round < 20; ++round) {
            form.RefreshProcessPane();
            for (int row = 0; row < form.List1->count(); ++row) {
                const QString text = form.List1->item(row)->text();
                QVERIFY(std::find(AffinityTexts.begin(), AffinityTexts.end(), EntryAffinity(text)) != AffinityTexts.end());
                QCOMPARE(EntryNameField(text).size(), kNameFieldWidth);
            }
        }
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QString shown;
            for (int row = 0; row < form.List1->count(); ++row)
                if (form.List1->item(row)->data(kPidRole).toInt() == it.key())
                    shown = form.List1->item(row)->text();
            QCOMPARE(shown, ProcessEntry(NameField(ProperCase(DecodeLossless(it.value()))), false, false,
                                         AffinityTextOf(CpuMask::FromBits(ThreadMask(it.key())))));
        }
        // Every picture went straight into the cache folder, and nothing else was written.
        QStringList outsideCache;
        for (const QString &file : FilesBelow(home.programFolder() + "/.."))
            if (!file.startsWith("app/cache/") && file != "app/corvane" && !file.startsWith("config/")
                && file != "run/corvane.lock")
                outsideCache << file;
        QCOMPARE(outsideCache.join(" | "), QString());
        for (const QString &file : FilesBelow(form.CacheFolder))
            QVERIFY2(!file.contains('/'), qPrintable(file));

        // A name with a line break cannot be one line of "Hidden.txt" or "MyFav.Affinity":
        // H and Add to Fav leave it alone.
        const qint32 broken = expected.key("line\nbreak");
        for (int row = 0; row < form.List1->count(); ++row)
            if (form.List1->item(row)->data(kPidRole).toInt() == broken)
                form.List1->setCurrentRow(row);
        QCOMPARE(form.SelectedPid, broken);
        form.Command7->click();
        QCOMPARE(form.HiddenNames.ListCount(), 0);
        form.Command1->click();
        QCOMPARE(form.List2->count(), 0);
        form.RealExit();
        QVERIFY(!QFile::exists(home.programFolder() + "/Hidden.txt"));
    }
};

QTEST_MAIN(TestHostileNames)
#include "tst_hostile_names.moc"
