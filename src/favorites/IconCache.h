#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <optional>

// The folder of cached row pictures: one 16 x 16 BMP per executable name, "<key>.bmp".
// Keys are found without regard to letter case. A key is only ever a file name inside the
// folder: "/", "%", NUL and control characters are written as %XX, and a name too long for
// the file system is shortened with a hash of the whole key.
class IconCache {
public:
    explicit IconCache(QString folder = {});

    void SetFolder(const QString &folder);
    const QString &folder() const { return m_folder; }

    // The key of a process or favorite name: the name as the 34-column name field holds it,
    // spaces trimmed. (Both panes pass names without the marks a list row shows.)
    static QString KeyOfName(const QString &name);

    // The file name the key is stored under (without the folder).
    static QString FileNameOf(const QString &key);

    // True when a picture for the key is in the folder (a file, not a folder).
    bool Exists(const QString &key);

    // The picture stored for the key; nullopt when there is none or it is not a readable picture.
    std::optional<QImage> Load(const QString &key);

    // Stores a 16 x 16 picture under the key; false when it cannot be written.
    bool Store(const QString &key, const QImage &picture);

private:
    // The existing file for the key, found without regard to case; empty when none.
    QString ExistingPath(const QString &key);
    void ReadIndex();

    QString m_folder;
    // When the folder last changed; the index is read again only after it changed.
    qint64 FolderStamp() const;

    QHash<QString, QString> m_index; // lower-case file name -> file name on disk
    bool m_indexRead = false;
    qint64 m_indexStamp = 0;
};
