// Editing the favorites and the affinity picker, on a real main window.
#include "FormFixture.h"
#include "Inspect.h"
#include "MessageBoxAnswer.h"
#include "favorites/FavoritesStore.h"
#include "process/ProcessEntry.h"
#include "window/Form2.h"
#include "window/ListWidgets.h"
#include "window/ProcessPane.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Expected favorite rows are built with FavoriteEntry from a name and an affinity string, so the
// tests do not depend on the row's layout.
QString Fav(const QString &name, const QString &affinity)
{
    return FavoriteEntry(name, affinity);
}

// visualItemRect is in viewport coordinates, which matches the viewport that RightClick sends its
// click to.
QPoint RowPoint(const QListWidget *list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

// Item views take their mouse events on the viewport, so the click goes there and not to the list
// widget itself.
void RightClick(Form1 &form, int row)
{
    QTest::mouseClick(form.List2->viewport(), Qt::RightButton, {}, RowPoint(form.List2, row));
}

// There is one character per box, in Check1 order: '1' for ticked and enabled, 'x' for ticked but
// disabled, '0' for unticked. For example, "000x" means only the fourth box is ticked and it
// cannot be changed.
QString Ticks(const Form2 *picker)
{
    QString ticks;
    for (const QCheckBox *box : picker->Check1)
        ticks += box->isChecked() ? (box->isEnabled() ? u'1' : u'x') : u'0';
    return ticks;
}

// Only the selection changes here; the current row is left alone and is set separately with
// NoUpdate.
void SelectOnly(QListWidget *list, const QList<int> &rows)
{
    list->clearSelection();
    for (const int row : rows)
        list->item(row)->setSelected(true);
}

} // namespace

// Each slot loads a fresh main window from a FormFixture. It drives the favorites list (List2),
// the process list (List1) and the affinity picker (Form2), then checks rows, labels, files
// written on exit and process masks.
class TestEditing : public QObject {
    Q_OBJECT
private slots:
    // Hidden.txt names two programs. Notepad.exe runs, is shown through ShowAll with its "<"
    // hidden mark and is added with CPUs 1 and 3 ticked.
    void addToFavAHiddenProcess()
    {
        FormFixture fixture;
        fixture.WriteProgramFile("Hidden.txt", "Notepad.exe\r\nCalc.exe\r\n");
        // Mask 0xF covers CPUs 0 to 3, which is why the row's affinity column reads "0123".
        const qint32 notepad = fixture.table.Add("notepad.exe", 0xF);
        Form1 &form = fixture.Load();
        QTest::mouseClick(form.ShowAll, Qt::LeftButton);
        form.List1->setCurrentRow(form.List1->row(form.List1->findItems("<Notepad.exe", Qt::MatchStartsWith).first()));
        QCOMPARE(form.SelectedName, QString("<Notepad.exe"));
        QVERIFY(form.Command1->isEnabled());
        form.Check11[0]->setChecked(false);
        form.Check11[1]->setChecked(true);
        form.Check11[2]->setChecked(false);
        form.Check11[3]->setChecked(true);
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        // Boxes 1 and 3 ticked give the affinity string "13".
        QCOMPARE(Rows(form.List2), QStringList{Fav("Notepad.exe", "13")});
        QCOMPARE(form.Label5->text(), QString("Favorites (1)"));
        QCOMPARE(form.SelectedName, QString("Notepad.exe"));
        // The row now carries the favorite mark and no hidden mark; its buttons follow it.
        QCOMPARE(RowTextOfPid(form.List1, notepad), "*Notepad.exe" + QString(22, ' ') + "0123");
        QVERIFY(!form.Command1->isEnabled());
        // Added from the process list, it has a picture: the fallback one.
        QVERIFY(QFile::exists(form.CacheFolder + "Notepad.exe.bmp"));
        QVERIFY(form.Timer1.isActive());
        // The files are only checked after RealExit, which is where they are read back from the
        // program folder.
        form.RealExit();
        // Only the added name leaves Hidden.txt, and Calc.exe stays with its CRLF ending.
        QCOMPARE(fixture.ReadProgramFile("Hidden.txt"), QByteArray("Calc.exe\r\n"));
        QCOMPARE(fixture.ReadProgramFile("MyFav.Affinity"), CrLfFile({Fav("Notepad.exe", "13")}));
    }

    // When no CPU is ticked, Add shows one information box and the list, the changed flag and the
    // timer are left as they were.
    void addToFavNeedsACpu()
    {
        FormFixture fixture;
        fixture.table.Add("game.bin");
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        for (QCheckBox *box : form.Check11)
            box->setChecked(false);
        MessageBoxAnswer answer;
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        QCOMPARE(answer.texts(), QStringList{"Please set the affinity first!"});
        QCOMPARE(answer.seen.first().icon, QMessageBox::Information);
        QCOMPARE(form.List2->count(), 0);
        QVERIFY(!form.FavoritesChanged);
        QVERIFY(form.Timer1.isActive());
    }

    // Clicking Check1 turns on Auto Set mode. Adding a favorite then writes its mask straight to
    // the running process.
    void addToFavInAutoSetAppliesAtOnce()
    {
        FormFixture fixture;
        const qint32 game = fixture.table.Add("game.bin", 0xF);
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        QTest::mouseClick(form.Check1, Qt::LeftButton, {}, QPoint(5, 5));
        // Only CPU 2 is ticked, so the expected mask is bit 2, that is 0x4.
        for (int cpu = 0; cpu < 4; ++cpu)
            form.Check11[cpu]->setChecked(cpu == 2);
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        QCOMPARE(fixture.table.processes[game].mask, CpuMask::FromBits(0x4));
        // "*Game.bin" is 9 characters plus 25 spaces, and "*Notepad.exe" is 12 plus 22. Both put
        // the affinity column at character 34.
        QCOMPARE(RowTextOfPid(form.List1, game), "*Game.bin" + QString(25, ' ') + "2");
        QVERIFY(!form.Command5->isEnabled()); // a favorite in Auto Set mode
    }

    // With every online CPU ticked, two or four CPUs read as listed digits, while six and sixteen
    // read as a range.
    void addByBrowsing_data()
    {
        QTest::addColumn<int>("processors");
        QTest::addColumn<QString>("affinity");
        QTest::newRow("two CPUs") << 2 << "01";
        QTest::newRow("four CPUs") << 4 << "0123";
        QTest::newRow("six CPUs: every one, as a list") << 6 << "0-5";
        QTest::newRow("sixteen CPUs") << 16 << "0-15";
    }
    // Three browsed paths are added: one is already running and hidden, one has upper case and a
    // space, and one sits in the root folder.
    void addByBrowsing()
    {
        QFETCH(int, processors);
        FormFixture fixture;
        fixture.table.online = CpuMask::Range(0, processors - 1);
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({Fav("Old.bin", "0")}));
        fixture.WriteProgramFile("Hidden.txt", "Tool.bin\r\n");
        const qint32 tool = fixture.table.Add("tool.bin");
        Form1 &form = fixture.Load();
        // Unticked, the favorites are ordered by name, which fixes the expected order of the four
        // rows.
        form.SortFavByAff->setChecked(false);
        // The browse dialog is replaced by a function that returns these paths, so no dialog
        // opens.
        form.AddFavoriteDialog = [] {
            return QStringList{"/opt/suite/tool.bin", "/opt/suite/MY GAME", "/corvane-probe-in-root"};
        };
        QTest::mouseClick(form.Command9, Qt::LeftButton);
        QFETCH(QString, affinity);
        // The names come out with only their first letter in upper case, for example "MY GAME"
        // becomes "My Game" and "tool.bin" becomes "Tool.bin". The old favorite keeps its own
        // affinity.
        QCOMPARE(Rows(form.List2), (QStringList{Fav("Corvane-probe-in-root", affinity), Fav("My Game", affinity),
                                                Fav("Old.bin", "0"), Fav("Tool.bin", affinity)}));
        QCOMPARE(form.Label5->text(), QString("Favorites (4)"));
        QVERIFY(form.FavoritesChanged);
        // The hidden name was taken out and the running process shows up as a favorite.
        QCOMPARE(form.HiddenNames.ListCount(), 0);
        QCOMPARE(RowTextOfPid(form.List1, tool), "*Tool.bin" + QString(25, ' ') + "0123");
        QVERIFY(form.Timer1.isActive());
    }

    // TOOL.BIN matches the existing Tool.bin without regard to case, so no row is added and the
    // changed flag stays clear. Its hidden name is still dropped.
    void browsingForAnExistingFavorite()
    {
        FormFixture fixture;
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({Fav("Tool.bin", "1")}));
        fixture.WriteProgramFile("Hidden.txt", "Tool.bin\r\n");
        Form1 &form = fixture.Load();
        form.AddFavoriteDialog = [] { return QStringList{"/usr/local/bin/TOOL.BIN"}; };
        QTest::mouseClick(form.Command9, Qt::LeftButton);
        QCOMPARE(Rows(form.List2), QStringList{Fav("Tool.bin", "1")}); // nothing added
        QVERIFY(!form.FavoritesChanged);
        form.RealExit();
        QCOMPARE(fixture.ReadProgramFile("Hidden.txt"), QByteArray()); // the hidden name still went
        QCOMPARE(fixture.ReadProgramFile("MyFav.Affinity"), CrLfFile({Fav("Tool.bin", "1")}));
    }

    // An empty list from the dialog counts as cancelled, and nothing changes.
    void browsingCancelled()
    {
        FormFixture fixture;
        Form1 &form = fixture.Load();
        form.AddFavoriteDialog = [] { return QStringList{}; };
        QTest::mouseClick(form.Command9, Qt::LeftButton);
        QCOMPARE(form.List2->count(), 0);
        QVERIFY(!form.FavoritesChanged);
        QVERIFY(form.Timer1.isActive());
    }

    // CountingIconSource counts its lookups. The one browsed file leads to exactly one lookup and
    // a bitmap named after the file, "my-Tool.bmp", with its case kept.
    void browsedIconIsStoredUnderTheFileName()
    {
        CountingIconSource icons; // every existing program has an icon
        FormFixture fixture;
        fixture.icons = &icons;
        Form1 &form = fixture.Load();
        const QString program = fixture.home.dataFolder() + "/my-Tool";
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        form.AddFavoriteDialog = [&] { return QStringList{program}; };
        QTest::mouseClick(form.Command9, Qt::LeftButton);
        QVERIFY(QFile::exists(form.CacheFolder + "my-Tool.bmp"));
        QCOMPARE(icons.calls, 1);
        QCOMPARE(form.FavoritesPane.strip->image().pixelColor(8, 8), QColor(Qt::darkCyan)); // found without case
    }

    // confirm sets ConfirmRemvFav, and answer is the button every box is answered with. questions
    // is the number of boxes expected, and left is the list afterwards. Even with nothing selected
    // the question is still asked once.
    void remove_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QStringList>("left");
        const QString a = Fav("A.bin", "0"), b = Fav("B.bin", "0"), c = Fav("C.bin", "0");
        QTest::newRow("yes") << true << QMessageBox::Yes << QList<int>{0, 2} << 1 << QStringList{b};
        QTest::newRow("no") << true << QMessageBox::No << QList<int>{0} << 1 << QStringList{a, b, c};
        QTest::newRow("nothing selected") << true << QMessageBox::Yes << QList<int>{} << 1 << QStringList{a, b, c};
        QTest::newRow("without asking") << false << QMessageBox::No << QList<int>{1} << 0 << QStringList{a, c};
    }
    void remove()
    {
        QFETCH(bool, confirm);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, left);
        FormFixture fixture;
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({Fav("A.bin", "0"), Fav("B.bin", "0"), Fav("C.bin", "0")}));
        const qint32 a = fixture.table.Add("a.bin");
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        form.ConfirmRemvFav->setChecked(confirm);
        SelectOnly(form.List2, selected);
        // This answers each message box with the given button and records it in seen.
        MessageBoxAnswer boxes(answer);
        QTest::mouseClick(form.Command2, Qt::LeftButton);
        QTEST(int(boxes.seen.size()), "questions");
        if (!boxes.seen.isEmpty()) {
            QCOMPARE(boxes.seen.first().text, QString("Remove selected file names from favorites?"));
            QCOMPARE(boxes.seen.first().icon, QMessageBox::Question);
            QCOMPARE(boxes.seen.first().defaultButton, QMessageBox::No);
        }
        QCOMPARE(Rows(form.List2), left);
        // Every run starts with three rows, so fewer than three left means something was removed.
        const bool removed = left.size() < 3;
        QCOMPARE(form.FavoritesChanged, removed);
        QCOMPARE(form.Label5->text(), QStringLiteral("Favorites (%1)").arg(left.size()));
        if (removed) {
            QCOMPARE(SelectedRows(form.List2), QStringList{left.first()}); // the first remaining row
            // The running a.bin keeps its "*" mark only while A.bin is still a favorite.
            QCOMPARE(RowTextOfPid(form.List1, a).startsWith('*'), left.contains(Fav("A.bin", "0")));
        }
    }

    // At start the rows are ordered by affinity: "0", "01", "3" give Zeta, Beta, Alpha. Unticking
    // the option with the mouse reorders them by name.
    void sortOption()
    {
        FormFixture fixture;
        const QString zeta = Fav("Zeta.exe", "0"), beta = Fav("Beta.exe", "01"), alpha = Fav("Alpha.exe", "3");
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({alpha, beta, zeta}));
        Form1 &form = fixture.Load();
        QCOMPARE(Rows(form.List2), (QStringList{zeta, beta, alpha}));
        form.Command4->click(); // the options panel
        auto *option = form.SortFavByAff;
        // The click lands at x = 5, halfway down, so it hits the check box's indicator.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(5, option->height() / 2));
        QVERIFY(!option->isChecked());
        QCOMPARE(Rows(form.List2), (QStringList{alpha, beta, zeta}));
        // The keyboard ticks the option but reorders nothing until the next rebuild.
        option->setFocus();
        QTest::keyClick(option, Qt::Key_Space);
        QVERIFY(option->isChecked());
        QCOMPARE(Rows(form.List2), (QStringList{alpha, beta, zeta}));
        // Reordering alone does not mark the favorites as changed.
        QVERIFY(!form.FavoritesChanged);
    }

    // The arrows, Home, End, a letter and Delete all leave the current row and the selection
    // exactly as set.
    void keyboardDoesNothingInTheFavorites()
    {
        FormFixture fixture;
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({Fav("A.bin", "0"), Fav("B.bin", "0"), Fav("C.bin", "0")}));
        Form1 &form = fixture.Load();
        SelectOnly(form.List2, {1});
        // NoUpdate moves the caret without touching the selection that SelectOnly made.
        form.List2->setCurrentRow(1, QItemSelectionModel::NoUpdate);
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_B, Qt::Key_Delete})
            QTest::keyClick(form.List2, key);
        QCOMPARE(form.List2->currentRow(), 1);
        QCOMPARE(SelectedRows(form.List2), QStringList{Fav("B.bin", "0")});
    }

    // The picker reads the caret row, not the clicked row. A's "13" shows as boxes 1 and 3 ticked,
    // "0101".
    void rightClickOpensThePickerWithTheCaretRow()
    {
        FormFixture fixture;
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({Fav("A.bin", "13"), Fav("B.bin", "0")}));
        Form1 &form = fixture.Load();
        form.SortFavByAff->setChecked(false);
        // This is called after unticking so the rows are rebuilt in name order, A before B.
        form.UpdateFavIcons();
        // Caret on A (selected), right-click on B: the picker shows A's CPUs, nothing moves.
        SelectOnly(form.List2, {0});
        form.List2->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        RightClick(form, 1);
        QVERIFY(form.Picker);
        QVERIFY(form.Picker->isVisible());
        QCOMPARE(Ticks(form.Picker), QString("0101"));
        QCOMPARE(form.List2->currentRow(), 0);
        QCOMPARE(SelectedRows(form.List2), QStringList{Fav("A.bin", "13")});
        QCOMPARE(form.Picker->size(), QSize(115, 114));
        // Label2 acts as Cancel. QTRY_VERIFY keeps polling until form.Picker reads null.
        QTest::mouseClick(form.Picker->Label2, Qt::LeftButton); // Cancel
        QTRY_VERIFY(!form.Picker);
        QVERIFY(form.Timer1.isActive());
    }

    // A right-click away from any row opens no picker but still makes the favorites pane (2) the
    // active one.
    void rightClickWithoutARow()
    {
        FormFixture fixture;
        Form1 &form = fixture.Load();
        form.ActivePane = 1;
        QTest::mouseClick(form.List2->viewport(), Qt::RightButton, {}, QPoint(30, 30));
        QVERIFY(!form.Picker);
        QCOMPARE(form.ActivePane, 2);
    }

    void pickerApply_data()
    {
        QTest::addColumn<int>("processors");
        QTest::addColumn<QStringList>("favorites");
        QTest::addColumn<QList<int>>("selected");  // rows by name order
        QTest::addColumn<QString>("tick");         // boxes ticked before Apply, '1' = ticked
        QTest::addColumn<bool>("byAffinity");
        QTest::addColumn<QStringList>("rows");     // the list afterwards
        QTest::addColumn<QStringList>("selection"); // the selection afterwards
        QTest::addColumn<bool>("changed");
        const QString a0 = Fav("A.bin", "0"), b0 = Fav("B.bin", "0"), c3 = Fav("C.bin", "3");
        // B is selected and boxes 1 and 2 are ticked, so B becomes "12" and stays selected.
        QTest::newRow("one row") << 4 << QStringList{a0, b0, c3} << QList<int>{1} << "0110" << false
                                 << QStringList{a0, Fav("B.bin", "12"), c3} << QStringList{Fav("B.bin", "12")} << true;
        QTest::newRow("no box closes and changes nothing") << 4 << QStringList{a0, b0} << QList<int>{0} << "0000"
                                                           << false << QStringList{a0, b0} << QStringList{a0} << false;
        // With no row selected Apply changes nothing, and the list is shown in name order: A
        // before C.
        QTest::newRow("no row selected") << 4 << QStringList{c3, a0} << QList<int>{} << "1000" << false
                                         << QStringList{a0, c3} << QStringList{} << false;
        // Sorted by affinity, A with "3" moves after B's "0" and before C.bin, which also has "3".
        QTest::newRow("by affinity, the row joins its new group")
            << 4 << QStringList{a0, b0, c3} << QList<int>{0} << "0001" << true
            << QStringList{b0, Fav("A.bin", "3"), c3} << QStringList{Fav("A.bin", "3")} << true;
        // Apply changes both rows named A.bin to "1", though only one was selected, and both end
        // up selected.
        QTest::newRow("two rows of one name, one selected")
            << 4 << QStringList{a0, Fav("A.bin", "1")} << QList<int>{0} << "0100" << false
            << QStringList{Fav("A.bin", "1"), Fav("A.bin", "1")}
            << QStringList{Fav("A.bin", "1"), Fav("A.bin", "1")} << true;
        // On two CPUs, box 3 is disabled but keeps its tick. Ticking box 0 as well turns "3" into
        // "03".
        QTest::newRow("a CPU the machine lacks stays") << 2 << QStringList{Fav("A.bin", "3")} << QList<int>{0} << "1001"
                                                       << false << QStringList{Fav("A.bin", "03")}
                                                       << QStringList{Fav("A.bin", "03")} << true;
    }
    void pickerApply()
    {
        QFETCH(int, processors);
        QFETCH(QStringList, favorites);
        QFETCH(QList<int>, selected);
        QFETCH(QString, tick);
        QFETCH(bool, byAffinity);
        FormFixture fixture;
        fixture.table.online = CpuMask::Range(0, processors - 1);
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile(favorites));
        Form1 &form = fixture.Load();
        // The list is built in name order first so the selected indexes refer to name order.
        // byAffinity is only set afterwards, for the rebuild after Apply.
        form.SortFavByAff->setChecked(false);
        form.UpdateFavIcons();
        form.SortFavByAff->setChecked(byAffinity);
        SelectOnly(form.List2, selected);
        form.List2->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        RightClick(form, 0);
        QVERIFY(form.Picker);
        Form2 *picker = form.Picker;
        if (processors == 2) {
            // The caret row names CPU 3: its box is ticked but cannot be cleared.
            QCOMPARE(Ticks(picker), QString("000x"));
        }
        // Only enabled boxes are set, so a disabled box keeps its state whatever tick says.
        for (int cpu = 0; cpu < 4; ++cpu)
            if (picker->Check1[cpu]->isEnabled())
                picker->Check1[cpu]->setChecked(tick[cpu] == u'1');
        // Label1 acts as Apply.
        QTest::mouseClick(picker->Label1, Qt::LeftButton);
        QTRY_VERIFY(!form.Picker);
        QTEST(Rows(form.List2), "rows");
        QTEST(SelectedRows(form.List2), "selection");
        QTEST(form.FavoritesChanged, "changed");
        QVERIFY(form.Timer1.isActive());
    }

    // In Auto Set mode, applying the picker's boxes writes the new mask to the running Game.bin at
    // once.
    void pickerApplyInAutoSetMode()
    {
        FormFixture fixture;
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({Fav("Game.bin", "0")}));
        const qint32 game = fixture.table.Add("game.bin", 0x1);
        Form1 &form = fixture.Load();
        form.RefreshProcessPane();
        QTest::mouseClick(form.Check1, Qt::LeftButton, {}, QPoint(5, 5));
        SelectOnly(form.List2, {0});
        RightClick(form, 0);
        QVERIFY(form.Picker);
        form.Picker->Check1[0]->setChecked(false);
        form.Picker->Check1[1]->setChecked(true);
        QTest::mouseClick(form.Picker->Label1, Qt::LeftButton);
        QCOMPARE(fixture.table.processes[game].mask, CpuMask::FromBits(0x2)); // applied at once
    }

    // A label counts as highlighted while its background is filled. Hovering Apply or Cancel
    // highlights that label only. Moving straight onto a box, or onto the frame, clears both.
    void pickerHighlight()
    {
        FormFixture fixture;
        fixture.WriteProgramFile("MyFav.Affinity", CrLfFile({Fav("A.bin", "0")}));
        Form1 &form = fixture.Load();
        RightClick(form, 0); // the first favorite is the caret row after start-up
        QVERIFY(form.Picker);
        Form2 *picker = form.Picker;
        const auto highlighted = [](const QLabel *label) { return label->autoFillBackground(); };
        QTest::mouseMove(picker->Label1, QPoint(20, 8));
        QVERIFY(highlighted(picker->Label1) && !highlighted(picker->Label2));
        QTest::mouseMove(picker->Label2, QPoint(20, 8));
        QVERIFY(!highlighted(picker->Label1) && highlighted(picker->Label2));
        QTest::mouseMove(picker->Label1, QPoint(20, 8));
        QTest::mouseMove(picker->Check1[2], QPoint(5, 5)); // straight from Apply onto a box
        QVERIFY(!highlighted(picker->Label1) && !highlighted(picker->Label2));
        QTest::mouseMove(picker->Label2, QPoint(20, 8));
        QTest::mouseMove(picker->Label3, QPoint(2, 40)); // the frame
        QVERIFY(!highlighted(picker->Label1) && !highlighted(picker->Label2));
        picker->close();
    }
};

QTEST_MAIN(TestEditing)
#include "tst_editing.moc"
