// The main window's controls at their places (twips, 15 to a pixel at 96 dpi).
#include "Form1.h"
#include "ListWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {

// The window's width and inner height; at 15 twips to a pixel they come to about 717 by 323
// pixels.
constexpr int kWindowWidthTwips = 10755;
constexpr int kInnerHeightTwips = 4845;
constexpr int kListLeftTwips = 240;
constexpr int kBoxExtraTwips = 1000; // the box and the list reach past the frame, which cuts them off

// Each of the four values is converted on its own, so Twips(225, 45, 4980, 570) gives a rectangle
// at 15, 3 that is 332 by 38 pixels.
QRect Twips(int left, int top, int width, int height)
{
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

// Returns the widget with the type it came in with, so a Place call can be wrapped in FitWidth or
// stored straight into a typed member.
template <typename Widget>
Widget *Place(Widget *widget, const char *name, const QRect &rect)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(rect);
    return widget;
}

// TabFocus means a button takes focus only from the Tab key, so clicking one leaves the focus
// where it was, for example on a list.
QPushButton *Button(QWidget *parent, const char *name, const QString &caption, const QString &tip, const QRect &rect)
{
    auto *button = Place(new QPushButton(caption, parent), name, rect);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// Captions wider than their box (another face than the one they were laid out for) widen it
// rather than being cut.
template <typename Widget>
Widget *FitWidth(Widget *widget)
{
    // The width only ever grows: a box already wider than its caption keeps its width, and the
    // height is never touched.
    widget->resize(qMax(widget->width(), widget->sizeHint().width()), widget->height());
    return widget;
}

// FitWidth runs after the bold font is set, so the widened width is measured in the bold face,
// which is the wider one.
QLabel *BoldLabel(QWidget *parent, const char *name, const QString &caption, const QRect &rect)
{
    auto *label = Place(new QLabel(caption, parent), name, rect);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return FitWidth(label);
}

// Every panel is 5010 by 2580 twips at the window's corner. It fills its own background so the
// panes under it do not show through, and it starts hidden.
QFrame *Panel(QWidget *parent, const char *name)
{
    auto *panel = Place(new QFrame(parent), name, Twips(0, 0, 5010, 2580));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    panel->hide();
    return panel;
}

// A child widget does not draw its palette's Window colour unless autoFillBackground is on, so
// both steps are needed.
void White(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

// Builds every control with its parent, name and place, then connects the signals. SetUpPanes
// dereferences the panels, toolbars and panes made here, so this must run first.
void Form1::CreateControls()
{
    // The captions were laid out for a small sans serif face of Arial's widths.
    QFont font(QStringLiteral("Arial"));
    // The style hint lets font matching pick another sans serif face where Arial is missing. The
    // pixel size keeps the text at 11 pixels whatever the screen's dpi.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);
    setFocusPolicy(Qt::ClickFocus);
    resize(TwipsToPixels(kWindowWidthTwips), TwipsToPixels(kInnerHeightTwips));

    Picture1 = Place(new QWidget(this), "Picture1", Twips(225, 45, 4980, 570));
    // The four CPU boxes sit in two columns of two: CPUs 0 and 1 at 75 twips, CPUs 2 and 3 at 1035
    // twips.
    const QPoint cpuPlaces[4] = {{75, 30}, {75, 270}, {1035, 30}, {1035, 270}};
    for (int cpu = 0; cpu < 4; ++cpu) {
        const QByteArray name = "Check11_" + QByteArray::number(cpu);
        Check11[cpu] = Place(new QCheckBox(QStringLiteral("CPU %1").arg(cpu), Picture1), name.constData(),
                             Twips(cpuPlaces[cpu].x(), cpuPlaces[cpu].y(), 780, 195));
        Check11[cpu]->setProperty("index", cpu);
        // Form2 copies each of these boxes' enabled state into its own boxes, so whatever state
        // these hold when the picker opens carries over into it.
        Check11[cpu]->setEnabled(false);
    }
    Command5 = Button(Picture1, "Command5", QStringLiteral("Apply"),
                      QStringLiteral("Apply selected affinity to selected file"), Twips(2670, 105, 1000, 330));
    // Apply and Add to Fav start off; ShowSelectionState turns all four row buttons on or off from
    // the selected row.
    Command5->setEnabled(false);
    Command1 = Button(Picture1, "Command1", QStringLiteral("Add to Fav"),
                      QStringLiteral("Add selected file to favorites"), Twips(3780, 105, 1000, 330));
    Command1->setEnabled(false);

    Picture3 = Place(new QWidget(this), "Picture3", Twips(5430, 45, 4980, 570));
    Command4 = Button(Picture3, "Command4", QStringLiteral("Options"), QStringLiteral("View Options"),
                      Twips(120, 105, 1000, 330));
    Command13 = Button(Picture3, "Command13", QStringLiteral("CPU"), QStringLiteral("View CPU Usage/Tray Options"),
                       Twips(1215, 105, 1000, 330));
    // Kept as a WrappingCheckBox because its mouseUp signal is connected below; Check1 holds the
    // same box as a plain check box.
    auto *autoSet = Place(new WrappingCheckBox(QStringLiteral("Auto Set Affinity"), Picture3), "Check1",
                          Twips(2640, 60, 1110, 450));
    Check1 = autoSet;
    Check1->setToolTip(QStringLiteral("Set affinity for my favorites on the fly!"));
    Command3 = Button(Picture3, "Command3", QStringLiteral("Set Now"), QStringLiteral("Set affinity for my favorites now"),
                      Twips(3780, 105, 1000, 330));

    Label2 = BoldLabel(this, "Label2", QStringLiteral("Process (0)"), Twips(240, 735, 1635, 195));
    ShowAll = FitWidth(Place(new QCheckBox(QStringLiteral("Show All"), this), "ShowAll", Twips(2010, 720, 915, 195)));
    Command7 = Button(this, "Command7", QStringLiteral("H"), QStringLiteral("Hide selected file"), Twips(3015, 645, 525, 285));
    Command8 = Button(this, "Command8", QStringLiteral("U"), QStringLiteral("Un-Hide Selected Name"),
                      Twips(3630, 645, 525, 285));
    Command8->setEnabled(false);
    Label3 = BoldLabel(this, "Label3", QStringLiteral("Affinity"), Twips(4560, 735, 600, 195));
    Label5 = BoldLabel(this, "Label5", QStringLiteral("Label5"), Twips(5415, 735, 1770, 195));
    Command9 = Button(this, "Command9", QStringLiteral("Add"), QStringLiteral("Browse for File and Add to Favorites"),
                      Twips(7275, 645, 825, 285));
    Command2 = Button(this, "Command2", QStringLiteral("Remove"), QStringLiteral("Remove Selected Favorite"),
                      Twips(8190, 645, 825, 285));
    Label4 = BoldLabel(this, "Label4", QStringLiteral("Affinity to set"), Twips(9225, 735, 1140, 195));

    // The two panes have the same geometry, and only the left edge differs (225 and 5430 twips,
    // the toolbars' left edges). The values 1 and 2 are what ActivePane takes for each.
    CreatePane(ProcessPane, "MainBox", "ScrollBox", "List1", "Vs1", 225, 1);
    CreatePane(FavoritesPane, "MainBox2", "ScrollBox2", "List2", "Vs2", 5430, 2);
    List1 = ProcessPane.list;
    List2 = FavoritesPane.list;
    // The process list selects one row at a time. The favorites list allows several, and the
    // picker's Apply rewrites every selected one.
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List2->setSelectionMode(QAbstractItemView::ExtendedSelection);

    Picture2 = Panel(this, "Picture2");
    cpuOptions = Panel(this, "cpuOptions");
    Command6 = Button(Picture2, "Command6", QStringLiteral("X"), QStringLiteral("Close Options"), Twips(4590, 45, 315, 300));
    Command12 = Button(cpuOptions, "Command12", QStringLiteral("X"), QStringLiteral("Close Options"),
                       Twips(4590, 45, 315, 300));

    // The options panel: one option a line.
    const auto option = [this](const char *name, const QString &caption, const QString &tip, int line, bool ticked) {
        auto *box = FitWidth(Place(new QCheckBox(caption, Picture2), name, QRect(12, 12 + 22 * line, 250, 17)));
        box->setToolTip(tip);
        box->setChecked(ticked);
        return box;
    };
    Start_Up = option("Start_Up", QStringLiteral("Start with Windows"), QStringLiteral("Load program on boot up"), 0,
                      false);
    MiniMe = option("MiniMe", QStringLiteral("Minimize to Tray on Start"), QStringLiteral("Minimize to system tray on start"),
                    1, false);
    Check2 = option("Check2", QStringLiteral("Enable Auto Set Affinity on Start"),
                    QStringLiteral("Enable Auto Set Affinity on Start"), 2, false);
    auto *sortByAffinity = FitWidth(Place(new WrappingCheckBox(QStringLiteral("Sort Favorites by Affinity"), Picture2),
                                          "SortFavByAff", QRect(12, 12 + 22 * 3, 250, 17)));
    sortByAffinity->setToolTip(QStringLiteral("Sort Favorites by Affinity"));
    sortByAffinity->setChecked(true);
    SortFavByAff = sortByAffinity;
    // The option reorders the list when released under the mouse; the keyboard only ticks it.
    connect(sortByAffinity, &WrappingCheckBox::mouseUp, this, &Form1::UpdateFavIcons);
    ConfirmRemvFav = option("ConfirmRemvFav", QStringLiteral("Always Ask Before Removing Favorites"),
                            QStringLiteral("Confirm Remove"), 4, true);
    Command10 = Button(Picture2, "Command10", QStringLiteral("Delete Settings"), QStringLiteral("Restore Defaults / Uninstall"),
                       QRect(12, 134, 110, 24));

    CreateCpuPanel();
    MnuSetFav = new QAction(QStringLiteral("Auto Set Favorites"), this);
    MnuSetFav->setObjectName(QStringLiteral("MnuSetFav"));
    // Checkable so the menu entry can show a ticked state alongside the Auto Set box.
    MnuSetFav->setCheckable(true);
    MnuSetFavNow = new QAction(QStringLiteral("Set Favorites Now"), this);
    MnuSetFavNow->setObjectName(QStringLiteral("MnuSetFavNow"));
    connect(MnuSetFav, &QAction::triggered, this, &Form1::MnuSetFav_Click);
    CreateTrayControls();
    // The tray menu's "Set Favorites Now" and the Set Now button run the same handler.
    connect(MnuSetFavNow, &QAction::triggered, this, &Form1::Command3_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(autoSet, &WrappingCheckBox::mouseUp, this, &Form1::Check1_MouseUp);

    // Ctrl+Q ends the program from the window too: without a tray host the tray menu's "Exit
    // Corvane" is out of reach.
    auto *exitKey = new QAction(this);
    exitKey->setObjectName(QStringLiteral("ExitKey"));
    exitKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    addAction(exitKey);
    connect(exitKey, &QAction::triggered, this, &Form1::ExitByUser);

    // Both panels open at the same place through ShowPanel; their X buttons only hide them.
    connect(Command4, &QPushButton::clicked, this, [this] { ShowPanel(Picture2); });
    connect(Command13, &QPushButton::clicked, this, [this] { ShowPanel(cpuOptions); });
    connect(Command6, &QPushButton::clicked, Picture2, &QWidget::hide);
    connect(Command12, &QPushButton::clicked, cpuOptions, &QWidget::hide);
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    connect(Command10, &QPushButton::clicked, this, &Form1::Command10_Click);
    // clicked, unlike toggled, fires only on the user's action, so ticking the box from code does
    // not change AutoStartWanted. Only the wish is recorded here.
    connect(Start_Up, &QCheckBox::clicked, this, [this] { AutoStartWanted = Start_Up->isChecked(); });
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command9, &QPushButton::clicked, this, &Form1::Command9_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &Form1::Command8_Click);
    connect(ShowAll, &QCheckBox::clicked, this, &Form1::ShowAll_Click);
    // itemSelectionChanged fires for keyboard moves and for selections made in code as well as for
    // clicks, and each of them runs List1_Click.
    connect(List1, &QListWidget::itemSelectionChanged, this, &Form1::List1_Click);
}

// The nesting is frame, clip, scrollBox, and then the strip and the list. The scroll bar is a
// child of the window, not of the frame, so the frame's clipping never cuts it.
void Form1::CreatePane(Pane &pane, const char *frameName, const char *boxName, const char *listName,
                       const char *barName, int left, int activeValue)
{
    pane.activeValue = activeValue;
    pane.frame = Place(new QFrame(this), frameName, Twips(left, 945, 4980, 3765));
    pane.frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane.frame->setLineWidth(2);
    pane.clip = new QWidget(pane.frame);
    // The clip fills the frame's contentsRect, inside the 2-pixel sunken border. A box moved
    // inside it is therefore cut off at the border rather than drawing over it.
    pane.clip->setGeometry(pane.frame->contentsRect());
    // The box and the list start with an empty geometry; SetUpPanes gives them their widths.
    pane.scrollBox = Place(new QWidget(pane.clip), boxName, QRect());
    pane.strip = new IconStrip(pane.scrollBox);
    pane.list = Place(new PaneList(pane.scrollBox), listName, QRect());
    pane.bar = Place(new QScrollBar(Qt::Vertical, this), barName, Twips(left + 4965, 960, 240, 1290));
    // The single step is one row in twips, so the bar's value is an offset in twips.
    pane.bar->setRange(0, pane.state.max);
    pane.bar->setSingleStep(kRowTwips);
    pane.bar->setPageStep(pane.state.largeChange);
    pane.bar->hide();
    pane.frame->installEventFilter(this);
    pane.clip->installEventFilter(this);
    pane.list->installEventFilter(this);
    // Mouse and wheel events over a list are delivered to its viewport, not to the list widget, so
    // filtering the list alone would miss them.
    pane.list->viewport()->installEventFilter(this);
    // Capturing pane by reference holds because pane is always ProcessPane or FavoritesPane,
    // members that live as long as the window and its bars.
    connect(pane.bar, &QScrollBar::valueChanged, this, [this, &pane](int value) { ScrollBarChanged(pane, value); });
}

void Form1::SetUpPanes()
{
    // The option panels open over the process toolbar and the top of the process pane.
    Picture2->move(Picture1->pos());
    cpuOptions->move(Picture1->pos());
    Picture2->raise();
    cpuOptions->raise();
    for (Pane *pane : {&ProcessPane, &FavoritesPane}) {
        White(pane->clip);
        White(pane->scrollBox);
        // The box is 5980 twips wide, about 399 pixels against the frame's 332, and the list
        // reaches another 1000 twips past it. The clip cuts both off at the frame. Their heights
        // stay 0 here.
        const int boxWidth = TwipsToPixels(4980 + kBoxExtraTwips);
        pane->scrollBox->setGeometry(0, 0, boxWidth, 0);
        pane->list->setGeometry(TwipsToPixels(kListLeftTwips), -1, boxWidth + TwipsToPixels(kBoxExtraTwips), 0);
        const QRect frame = pane->frame->geometry();
        // The bar's left edge is moved to the frame's left plus the frame's inner width; its size
        // stays as CreatePane gave it.
        pane->bar->setGeometry(frame.x() + pane->frame->contentsRect().width(), frame.y(), pane->bar->width(),
                               pane->bar->height());
    }
}
