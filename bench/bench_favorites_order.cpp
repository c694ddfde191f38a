// Ordering the favorites list (UpdateFavIcons: sort, group by affinity, refill, repaint the
// icon strip, keep the selection) with 1000 favorites beside 100, in the same run: the cost
// per favorite should stay about the same.
#include "BenchSupport.h"
#include "FakeProcessTable.h"
#include "ProgramRun.h"
#include "favorites/FavoritesStore.h"
#include "process/Affinity.h"
#include "window/Form1.h"
#include "window/ListWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QRandomGenerator>
#include <QSettings>

#include <cstdio>

namespace {
void Fill(Form1 &form, int count)
{
    QRandomGenerator random(11);
    form.List2->clear();
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Program%1.bin").arg(random.bounded(100000));
        form.List2->addItem(FavoriteEntry(name, AffinityTexts[1 + random.bounded(15)]));
    }
    for (int i = 0; i < count; i += 7)
        form.List2->item(i)->setSelected(true); // every seventh favorite selected, kept by each rebuild
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ProgramHome home;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.configFolder());
    FakeProcessTable table;
    Form1 form(Platform{table, home.programPath(), home.runtimeFolder()});
    form.Load();
    ProgramHome otherHome;
    Form1 other(Platform{table, otherHome.programPath(), otherHome.runtimeFolder()});
    other.Load();
    constexpr int kRounds = 21;
    std::printf("favorites ordering (UpdateFavIcons), median of %d rounds each, measured side by side\n", kRounds);
    for (const bool byAffinity : {true, false}) {
        form.SortFavByAff->setChecked(byAffinity);
        // Two windows, one list each, ordered in alternation.
        Fill(form, 100);
        Fill(other, 1000);
        other.SortFavByAff->setChecked(byAffinity);
        const auto [small, large] =
            MedianMicrosSideBySide([&] { form.UpdateFavIcons(); }, [&] { other.UpdateFavIcons(); }, kRounds);
        std::printf("%s\n", byAffinity ? "by affinity:" : "by name:");
        Report("  100 favorites", small, "us");
        Report("  1000 favorites", large, "us");
        Report("  ratio of cost per favorite, 1000 / 100", (large / 1000) / (small / 100), "");
    }
    form.RealExit();
    other.RealExit();
    return 0;
}
