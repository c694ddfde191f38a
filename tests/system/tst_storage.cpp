// Failing storage: a read-only program folder, a full file system at exit. The test runs in a
// user and mount namespace of its own, where it may mount a read-only view and a tiny tmpfs.
#include "FormFixture.h"
#include "favorites/FavoritesStore.h"
#include "window/ListWidgets.h"

#include <QPushButton>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Unmounts when the test ends, before its temporary folders go.
class Mount {
public:
    explicit Mount(QString target) : m_target(std::move(target)) {}
    ~Mount() { ::umount2(QFile::encodeName(m_target).constData(), MNT_DETACH); }

private:
    QString m_target;
};

bool WriteProcFile(const char *path, const QByteArray &content)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    ::close(fd);
    return ok;
}

} // namespace

class TestStorage : public QObject {
    Q_OBJECT
private slots:
    void readOnlyProgramFolder()
    {
        FormFixture fixture;
        qputenv("XDG_DATA_HOME", fixture.home.dataFolder().toLocal8Bit());
        const QByteArray favorites = (FavoriteEntry("Old.bin", "0") + "\r\n").toUtf8();
        fixture.WriteProgramFile("MyFav.Affinity", favorites);
        fixture.WriteProgramFile("Hidden.txt", "Quiet.bin\r\n");
        const QByteArray folder = QFile::encodeName(fixture.home.programFolder());
        QCOMPARE(::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr), 0);
        Mount unmount(fixture.home.programFolder());
        QCOMPARE(::mount(nullptr, folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0);

        Form1 &form = fixture.Load();
        const QString perUser = fixture.home.dataFolder() + "/Corvane/";
        QCOMPARE(form.AppFolder, perUser);
        QCOMPARE(form.List2->count(), 1); // the favorites came along
        QCOMPARE(form.HiddenNames.ListCount(), 1);
        form.AddFavoriteDialog = [] { return QStringList{"/opt/tools/new.bin"}; };
        QTest::mouseClick(form.Command9, Qt::LeftButton);
        QVERIFY(QFileInfo(form.CacheFolder).isDir());
        form.RealExit();
        QCOMPARE(ReadAll(perUser + "MyFav.Affinity"),
                 (FavoriteEntry("Old.bin", "0") + "\r\n" + FavoriteEntry("New.bin", "0123") + "\r\n").toUtf8());
        QCOMPARE(ReadAll(fixture.home.programFolder() + "/MyFav.Affinity"), favorites);
    }

    void fullFileSystemAtExit()
    {
        FormFixture fixture;
        const QByteArray folder = QFile::encodeName(fixture.home.programFolder());
        QCOMPARE(::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k"), 0);
        Mount unmount(fixture.home.programFolder());
        const QByteArray favorites = (FavoriteEntry("Old.bin", "0") + "\r\n").toUtf8();
        fixture.WriteProgramFile("MyFav.Affinity", favorites);
        fixture.WriteProgramFile("Hidden.txt", "Quiet.bin\r\n");
        fixture.table.Add("noisy.bin");
        Form1 &form = fixture.Load();
        // Fill every block that is left.
        {
            QFile filler(fixture.home.programFolder() + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
        }
        // Edits to both files: a favorite added, a name hidden.
        form.AddFavoriteDialog = [] { return QStringList{"/opt/tools/new.bin"}; };
        QTest::mouseClick(form.Command9, Qt::LeftButton);
        form.RefreshProcessPane();
        form.List1->setCurrentRow(0);
        QTest::mouseClick(form.Command7, Qt::LeftButton);
        QVERIFY(form.FavoritesChanged && form.HiddenChanged);
        form.RealExit();
        // Neither could be written; both are as they were, and no half-written file is left.
        QCOMPARE(ReadAll(fixture.home.programFolder() + "/MyFav.Affinity"), favorites);
        QCOMPARE(ReadAll(fixture.home.programFolder() + "/Hidden.txt"), QByteArray("Quiet.bin\r\n"));
        QStringList files = QDir(fixture.home.programFolder()).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QCOMPARE(files, (QStringList{"Hidden.txt", "MyFav.Affinity", "filler"}));
    }
};

int main(int argc, char *argv[])
{
    // Before any thread exists: a user namespace (mapping this user to root in it) and a mount
    // namespace, whose mounts nobody else sees.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        std::fprintf(stderr, "cannot make a user and mount namespace: %s\n", std::strerror(errno));
        return 1;
    }
    WriteProcFile("/proc/self/setgroups", "deny");
    if (!WriteProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
        || !WriteProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1")
        || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        std::fprintf(stderr, "cannot set up the namespaces: %s\n", std::strerror(errno));
        return 1;
    }
    QApplication app(argc, argv);
    TestStorage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storage.moc"
