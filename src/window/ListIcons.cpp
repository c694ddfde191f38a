// The icon strips beside both lists, and the cache pictures written when favorites are added.
#include "Form1.h"
#include "ListWidgets.h"
#include "ProcessPane.h"
#include "favorites/DesktopIcons.h"
#include "favorites/FavoritesStore.h"
#include "process/ExecutablePath.h"

namespace {
// The built-in picture for a program without an icon.
const QImage &FallbackPicture()
{
    static const QImage picture(QStringLiteral(":/assets/fallback.bmp"));
    return picture;
}

QImage WhiteCell()
{
    QImage cell(16, 16, QImage::Format_RGB32);
    cell.fill(Qt::white);
    return cell;
}
} // namespace

void Form1::PaintProcessIcons()
{
    IconStrip *strip = ProcessPane.strip;
    strip->Reset(List1->count());
    for (int row = 0; row < List1->count(); ++row) {
        const QListWidgetItem *item = List1->item(row);
        const QString key = IconCache::KeyOfName(ListedProcesses.value(item->data(kPidRole).toInt()).name);
        if (const std::optional<QImage> cached = Icons.Load(key)) {
            strip->SetCell(row, *cached);
            continue;
        }
        const QString path = GetShortPath(GetProcessPath(m_platform.processes, item->data(kPidRole).toInt()));
        if (const std::optional<QImage> icon = m_icons->SmallIcon(path)) {
            Icons.Store(key, *icon); // when it cannot be stored, the next refresh tries again
            strip->SetCell(row, *icon);
        } else {
            strip->SetCell(row, FallbackPicture()); // nothing stored: tried again next time
        }
    }
    strip->update();
}

void Form1::PaintFavoriteIcons()
{
    IconStrip *strip = FavoritesPane.strip;
    strip->Reset(List2->count());
    for (int row = 0; row < List2->count(); ++row)
        strip->SetCell(row, Icons.Load(IconCache::KeyOfName(FavoriteName(List2->item(row)->text()))).value_or(WhiteCell()));
    strip->update();
}

void Form1::StoreIconAtAddTime(const QString &executablePath, const QString &key)
{
    if (Icons.Exists(key))
        return;
    if (const std::optional<QImage> icon = m_icons->SmallIcon(GetShortPath(executablePath)))
        Icons.Store(key, *icon);
}

void Form1::StoreFallbackAtAddTime(const QString &key)
{
    if (!Icons.Exists(key))
        Icons.Store(key, FallbackPicture());
}
