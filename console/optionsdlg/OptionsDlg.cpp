/*
 * Builds the three tabs of the options dialog and keeps their widgets in step with logic_, a
 * TOptions object. Showing the dialog reloads logic_ and redraws every page from it. Grid flags,
 * fonts, the mark limit and the sort column reach logic_ as the user changes them, while titles,
 * check lists, login boxes and the sort direction are collected by ReadControls on OK. The combo
 * boxes are refilled with their signals blocked, so that a redraw is not taken for the user's
 * edit. The grid widget numbers its rows from the first field, one less than logic_ does.
 */
#include "console/optionsdlg/OptionsDlg.h"
#include "console/recorddlgs/RecordChangedDlg.h"

#include "desktop/Dialogs.h"
#include "platform/FileCause.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace zelmora::console {

namespace {

// Reads the bytes as UTF-8. The length is passed along because a view need not end in a null
// character.
QString ToQ(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Returns the same pointer with its own type, so a widget can be created, named and stored in one
// expression.
template <class Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

QCheckBox* CheckBox(const char* name, const QString& caption, QWidget* parent)
{
    return Named(new QCheckBox(caption, parent), name);
}

// The list is made wide enough for its longest caption, so that no field is cut off.
void FillChecks(QListWidget& list, const std::vector<TFieldCheck>& fields)
{
    list.clear();
    for (const TFieldCheck& field : fields) {
        // Constructing the item with the list appends it and gives the list ownership. Row i thus
        // shows fields[i], which ReadChecks relies on.
        auto* item = new QListWidgetItem(ToQ(field.Caption), &list);
        // Without the editable flag the user can tick a caption but not change it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(field.Checked ? Qt::Checked : Qt::Unchecked);
    }
    // The frame takes width on both sides and 8 pixels are slack: a column of 200 with a frame of
    // 1 gives 210.
    list.setMinimumWidth(list.sizeHintForColumn(0) + 2 * list.frameWidth() + 8);
}

// The counterpart of FillChecks. It pairs rows and fields by position, so the list must still hold
// the rows made from these fields.
void ReadChecks(const QListWidget& list, std::vector<TFieldCheck>& fields)
{
    for (int i = 0; i < list.count() && i < static_cast<int>(fields.size()); ++i)
        fields[i].Checked = list.item(i)->checkState() == Qt::Checked;
}

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// Only the widgets are made here; the values come with the first showEvent. Making the pages
// already reads the header texts and font categories from logic_, so logic_ has to be constructed
// before them.
TOptionsDlg::TOptionsDlg(TDataModule2& module, TAppSettins& settings, QWidget* parent)
    : QDialog(parent), logic_(module, settings)
{
    setObjectName("OptionsDlg");
    setWindowTitle("Параметры");

    pageControl1_ = Named(new QTabWidget(this), "PageControl1");
    // The pages are created without a parent, and addTab hands them to the tab widget.
    pageControl1_->addTab(MakeRegistrationPage(), "Регистрация на сервере");
    pageControl1_->addTab(MakeTablePage(), "Таблица результатов");
    pageControl1_->addTab(MakeProtocolPage(), "Протокол тестирования");

    auto* ok = Named(new QPushButton("OK", this), "OKBtn");
    ok->setDefault(true);
    auto* cancel = Named(new QPushButton("Отмена", this), "CancelBtn");
    // accept is virtual, so the click reaches the override below, which saves before it closes the
    // dialog.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageControl1_);
    layout->addLayout(buttons);
    // Takes the larger value in each direction: a hint of 700 by 480 opens at 700 by 520.
    resize(sizeHint().expandedTo(QSize(640, 520)));
}

QWidget* TOptionsDlg::MakeRegistrationPage()
{
    auto* page = Named(new QWidget, "TabSheet1");
    stringGrid1_ = Named(new QTableWidget(page), "StringGrid1");
    gridLabel_ = Caption("Дополнительные поля регистрации:", stringGrid1_, page);
    stringGrid1_->setColumnCount(3);
    // Row 0 of the logic's grid becomes the widget's own header, which is not counted among its
    // rows.
    stringGrid1_->setHorizontalHeaderLabels(
        {ToQ(logic_.CellText(0, 0)), ToQ(logic_.CellText(0, 1)), ToQ(logic_.CellText(0, 2))});
    stringGrid1_->verticalHeader()->hide();
    // The caption column takes the spare width, while the two flag columns stay as narrow as their
    // contents.
    stringGrid1_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    stringGrid1_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    stringGrid1_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    stringGrid1_->horizontalHeader()->setHighlightSections(false);
    // Derived from the label's height, so the rows grow with the dialog's font.
    stringGrid1_->verticalHeader()->setDefaultSectionSize(gridLabel_->sizeHint().height() + 4);
    stringGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stringGrid1_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets eventFilter see the key presses before the table handles them.
    stringGrid1_->installEventFilter(this);
    // Adds the header row back: a click on the widget's row 0 toggles row 1 of the logic.
    connect(stringGrid1_, &QTableWidget::cellClicked, this, [this](int row, int column) { ToggleCell(row + 1, column); });

    auto* login = Named(new QGroupBox("Вход в систему:", page), "GroupBox1");
    checkBox8_ = CheckBox("CheckBox8", "Выбирать \"Логин\" из списка", login);
    checkBox9_ = CheckBox("CheckBox9", "Отменить ввод пароля", login);
    auto* loginLayout = new QVBoxLayout(login);
    loginLayout->addWidget(checkBox8_);
    loginLayout->addWidget(checkBox9_);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(gridLabel_);
    layout->addWidget(stringGrid1_, 1);
    layout->addWidget(login);
    return page;
}

// The handlers keep a reference to box, and box a pointer to group, so both must outlive the
// controls; the callers pass members of the dialog. The names go in the order category, font,
// size, bold, italic, underline, sample. The frame has no parent until the caller's layout takes
// it in.
QGroupBox* TOptionsDlg::MakeFontBox(TFontBox& box, TFontGroup& group, const char* const (&names)[7])
{
    auto* frame = new QGroupBox("Шрифты");
    box.Group = &group;
    box.Category = Named(new QComboBox(frame), names[0]);
    box.Name = Named(new QComboBox(frame), names[1]);
    box.Size = Named(new QComboBox(frame), names[2]);
    box.Bold = CheckBox(names[3], "Жирный", frame);
    box.Italic = CheckBox(names[4], "Курсив", frame);
    box.Underline = CheckBox(names[5], "Подчеркнутый", frame);
    box.Sample = Named(new QLabel(ToQ(TOptions::kSample), frame), names[6]);
    box.Sample->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box.Sample->setAlignment(Qt::AlignCenter);
    box.Sample->setMinimumHeight(64);

    for (const TFontCategory& category : group.Categories)
        box.Category->addItem(ToQ(category.Caption));
    box.Name->addItems(QFontDatabase::families());
    for (const std::string& size : TOptions::SizeItems())
        box.Size->addItem(ToQ(size));
    // Set before the signals are connected, so these first choices do not reach the handlers and
    // change a font.
    box.Category->setCurrentIndex(0);
    box.Name->setCurrentIndex(0);

    // Select comes first because ShowFont reads the group's current font; in the other order the
    // box would show the previous category.
    connect(box.Category, &QComboBox::currentIndexChanged, this, [this, &box](int index) {
        box.Group->Select(index);
        ShowFont(box);
    });
    // ShowFont sets these lists with their signals blocked, so each change here is the user's.
    connect(box.Name, &QComboBox::currentIndexChanged, this, [this, &box](int item) {
        // An index of -1 means no selection; going on would replace the font's name with an empty
        // text.
        if (item < 0)
            return;
        box.Group->Current().Name = box.Name->itemText(item).toStdString();
        ShowSample(box);
    });
    connect(box.Size, &QComboBox::currentIndexChanged, this, [this, &box](int item) {
        box.Group->SetSizeItem(item);
        ShowSample(box);
    });
    // Listens to clicked, which setChecked does not emit. SetStyle takes the whole style, so a
    // click on one box passes the state of all three.
    for (QCheckBox* style : {box.Bold, box.Italic, box.Underline}) {
        connect(style, &QCheckBox::clicked, this, [this, &box] {
            box.Group->SetStyle(box.Bold->isChecked(), box.Italic->isChecked(), box.Underline->isChecked());
            ShowSample(box);
        });
    }

    auto* styles = new QHBoxLayout;
    styles->addWidget(box.Bold);
    styles->addWidget(box.Italic);
    styles->addWidget(box.Underline);
    styles->addStretch();
    auto* layout = new QGridLayout(frame);
    layout->addWidget(Caption("Категория:", box.Category, frame), 0, 0);
    layout->addWidget(box.Category, 0, 1);
    layout->addWidget(Caption("Шрифт:", box.Name, frame), 1, 0);
    layout->addWidget(box.Name, 1, 1);
    layout->addWidget(Caption("Размер:", box.Size, frame), 2, 0);
    layout->addWidget(box.Size, 2, 1, Qt::AlignLeft);
    layout->addLayout(styles, 3, 0, 1, 2);
    layout->addWidget(box.Sample, 4, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    return frame;
}

QWidget* TOptionsDlg::MakeTablePage()
{
    auto* page = Named(new QWidget, "TabSheet2");
    edit1_ = Named(new QLineEdit(page), "Edit1");
    checkListBox1_ = Named(new QListWidget(page), "CheckListBox1");
    static const char* const fontNames[7] = {"ComboBox1", "ComboBox2", "ComboBox3", "CheckBox1",
                                             "CheckBox2", "CheckBox3", "Panel1"};
    QGroupBox* fonts = MakeFontBox(tableFont_, logic_.TableFonts, fontNames);

    auto* more = Named(new QGroupBox("Дополнительно", page), "GroupBox2");
    checkBox7_ = CheckBox("CheckBox7", "Ограничить поле оценки:", more);
    edit3_ = Named(new QLineEdit(more), "Edit3");
    edit3_->setMaximumWidth(56);
    upDown1_ = Named(new QWidget(more), "UpDown1");
    auto* up = Named(new QToolButton(upDown1_), "UpBtn");
    auto* down = Named(new QToolButton(upDown1_), "DownBtn");
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {up, down}) {
        // Holding an arrow down keeps emitting clicked, so the limit goes on stepping.
        arrow->setAutoRepeat(true);
        arrow->setFixedSize(18, 12);
    }
    auto* arrows = new QVBoxLayout(upDown1_);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(up);
    arrows->addWidget(down);
    auto* moreLayout = new QHBoxLayout(more);
    moreLayout->addWidget(checkBox7_);
    moreLayout->addWidget(edit3_);
    moreLayout->addWidget(upDown1_);
    moreLayout->addStretch();
    // textEdited comes from the user's typing and not from setText, so ShowMarkLimit can write the
    // field without starting this handler again.
    connect(edit3_, &QLineEdit::textEdited, this, [this](const QString& text) {
        logic_.EditMarkLimit(text.toStdString());
        ShowMarkLimit();
    });
    connect(checkBox7_, &QCheckBox::clicked, this, [this](bool on) {
        logic_.CheckMarkLimit(on);
        ShowMarkLimit();
    });
    // One loop connects both arrows, with 1 for up and -1 for down. The capture makes a copy of
    // step under the same name, since a structured binding cannot be captured directly before
    // C++20.
    for (auto [arrow, step] : {std::pair{up, 1}, std::pair{down, -1}}) {
        connect(arrow, &QToolButton::clicked, this, [this, step = step] {
            logic_.StepMarkLimit(step);
            ShowMarkLimit();
        });
    }

    auto* sort = Named(new QGroupBox("Сортировка", page), "GroupBox3");
    comboBox8_ = Named(new QComboBox(sort), "ComboBox8");
    radioButton1_ = Named(new QRadioButton("По возрастанию", sort), "RadioButton1");
    radioButton2_ = Named(new QRadioButton("По убыванию", sort), "RadioButton2");
    auto* sortLayout = new QVBoxLayout(sort);
    sortLayout->addWidget(comboBox8_);
    auto* directions = new QHBoxLayout;
    directions->addWidget(radioButton1_);
    directions->addWidget(radioButton2_);
    directions->addStretch();
    sortLayout->addLayout(directions);
    connect(comboBox8_, &QComboBox::currentIndexChanged, this, [this](int item) {
        // An empty list reports -1, which counts as item 0, "Авто".
        logic_.SortItem = std::max(item, 0);
        ShowDirection();
    });

    auto* left = new QVBoxLayout;
    left->addWidget(Caption("Заголовок:", edit1_, page));
    left->addWidget(edit1_);
    left->addWidget(Caption("Поля таблицы:", checkListBox1_, page));
    left->addWidget(checkListBox1_, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(fonts);
    right->addWidget(more);
    right->addWidget(sort);
    right->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    return page;
}

// Uses the same MakeFontBox as the table page, but with its own box and group, so the two pages'
// fonts are edited independently.
QWidget* TOptionsDlg::MakeProtocolPage()
{
    auto* page = Named(new QWidget, "TabSheet3");
    edit2_ = Named(new QLineEdit(page), "Edit2");
    checkListBox2_ = Named(new QListWidget(page), "CheckListBox2");
    static const char* const fontNames[7] = {"ComboBox4", "ComboBox5", "ComboBox6", "CheckBox4",
                                             "CheckBox5", "CheckBox6", "Panel2"};
    QGroupBox* fonts = MakeFontBox(protocolFont_, logic_.ProtocolFonts, fontNames);

    auto* left = new QVBoxLayout;
    left->addWidget(Caption("Заголовок:", edit2_, page));
    left->addWidget(edit2_);
    left->addWidget(Caption("Поля протокола:", checkListBox2_, page));
    left->addWidget(checkListBox2_, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(fonts);
    right->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    return page;
}

void TOptionsDlg::showEvent(QShowEvent* event)
{
    // A spontaneous event comes from the window system, as when a minimised window is restored.
    // Reloading then would throw away what the user has entered.
    if (!event->spontaneous()) {
        logic_.Show();
        ShowAll();
        pageControl1_->setCurrentIndex(0);
    }
    QDialog::showEvent(event);
}

// Writes the whole of logic_ into the widgets, so logic_.Show has to come first. It runs when the
// dialog appears and again when accept reloads after a conflict.
void TOptionsDlg::ShowAll()
{
    ShowGrid();
    checkBox8_->setChecked(logic_.LoginOptions.LoginFromList);
    checkBox9_->setChecked(logic_.LoginOptions.NoPassword);

    FillChecks(*checkListBox1_, logic_.TableFields);
    {
        // Unblocked, clear would report -1 and the first addItem 0, and the handler would store 0
        // in SortItem. A saved item 3 would then be lost before setCurrentIndex reads it.
        const QSignalBlocker blocker(comboBox8_);
        comboBox8_->clear();
        for (const std::string& item : logic_.SortItems())
            comboBox8_->addItem(ToQ(item));
        comboBox8_->setCurrentIndex(logic_.SortItem);
    }
    (logic_.SortAscending ? radioButton1_ : radioButton2_)->setChecked(true);
    // Called directly because the blocked combo box did not run the handler that would do it.
    ShowDirection();
    edit1_->setText(ToQ(logic_.TableTitle));
    ShowMarkLimit();

    FillChecks(*checkListBox2_, logic_.ProtocolFields);
    edit2_->setText(ToQ(logic_.ProtocolTitle));

    for (TFontBox* box : {&tableFont_, &protocolFont_}) {
        // The index often stays at 0, and then no signal would come. ShowFont is therefore called
        // directly, and blocking keeps it from running twice when the index does change.
        const QSignalBlocker blocker(box->Category);
        box->Category->setCurrentIndex(box->Group->Selected);
        ShowFont(*box);
    }
}

// Rebuilds every cell. With four fields GridRows is 5 and the widget gets four rows, logic row 1
// going to widget row 0.
void TOptionsDlg::ShowGrid()
{
    stringGrid1_->setRowCount(logic_.GridRows() - 1);
    for (int row = 1; row < logic_.GridRows(); ++row) {
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(ToQ(logic_.CellText(row, column)));
            // The user-checkable flag is left out, so Qt draws the check but does not flip it. The
            // change goes through ToggleCell, which keeps logic_ and the display the same.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // The caption column yields no value, so its cells get no check box.
            if (const std::optional<bool> check = logic_.CellCheck(row, column))
                item->setData(Qt::CheckStateRole, *check ? Qt::Checked : Qt::Unchecked);
            // The table takes ownership of the new item and deletes the one it replaces.
            stringGrid1_->setItem(row - 1, column, item);
        }
    }
}

// Takes the row in the logic's numbering, so callers holding a widget row add 1. A click on a
// caption changes nothing and causes no redraw.
void TOptionsDlg::ToggleCell(int row, int column)
{
    if (logic_.ToggleRegField(row, column))
        ShowGrid();
}

bool TOptionsDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, as only a key press may be treated as a QKeyEvent.
    if (watched == stringGrid1_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        const QList<QTableWidgetSelectionRange> ranges = stringGrid1_->selectedRanges();
        // Single selection leaves at most one cell selected, so the first range's corner is that
        // cell.
        if (!ranges.isEmpty())
            ToggleCell(ranges.front().topRow() + 1, ranges.front().leftColumn());
        // Space is consumed even with nothing selected, so the table does not act on it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Loads the current category's font into the controls. The blockers last until the function
// returns, so none of these changes is stored back into the font by the handlers.
void TOptionsDlg::ShowFont(TFontBox& box)
{
    const TReportFont& font = box.Group->Current();
    const QSignalBlocker name(box.Name);
    const QSignalBlocker size(box.Size);
    const QSignalBlocker bold(box.Bold);
    const QSignalBlocker italic(box.Italic);
    const QSignalBlocker underline(box.Underline);
    // A font the report names but this computer lacks (the default Arial, often) is still the font
    // the report asks for and the browser stands another in for: the box shows its name.
    int item = box.Name->findText(ToQ(font.Name));
    // The missing name stays in the list once inserted, so later calls find it and add no second
    // entry. An empty name is not inserted and leaves the box without a selection.
    if (item < 0 && !font.Name.empty()) {
        box.Name->insertItem(0, ToQ(font.Name));
        item = 0;
    }
    box.Name->setCurrentIndex(item);
    // A size outside the list, such as 40, gives -1: the box shows no size, and the font keeps 40
    // until the user picks another.
    box.Size->setCurrentIndex(TOptions::SizeItem(font.Size));
    box.Bold->setChecked(font.Bold);
    box.Italic->setChecked(font.Italic);
    box.Underline->setChecked(font.Underline);
    // The sample needs its own call, because the blocked handlers did not refresh it.
    ShowSample(box);
}

void TOptionsDlg::ShowSample(TFontBox& box)
{
    const TReportFont& font = box.Group->Current();
    QFont sample(ToQ(font.Name));
    // Qt accepts only point sizes above zero; otherwise the sample keeps the default size.
    if (font.Size > 0)
        sample.setPointSize(font.Size);
    sample.setBold(font.Bold);
    sample.setItalic(font.Italic);
    sample.setUnderline(font.Underline);
    // Setting a font makes the label lay itself out again, so an unchanged one is skipped.
    if (box.Sample->font() != sample)
        box.Sample->setFont(sample);
}

void TOptionsDlg::ShowMarkLimit()
{
    const QSignalBlocker blocker(checkBox7_);
    checkBox7_->setChecked(logic_.MarkLimitOn());
    const QString text = ToQ(logic_.MarkLimitText());
    // setText moves the cursor to the end. While the user types, the texts are already equal, and
    // skipping the call lets a digit be inserted in the middle without the cursor jumping.
    if (edit3_->text() != text)
        edit3_->setText(text);
}

// With "Авто" chosen the direction means nothing to pick, so both buttons are disabled; the
// checked one stays checked and is still saved.
void TOptionsDlg::ShowDirection()
{
    radioButton1_->setEnabled(logic_.DirectionEnabled());
    radioButton2_->setEnabled(logic_.DirectionEnabled());
}

// Collects just what no handler passes on during editing; the rest is already in logic_. It must
// run before Ok, which saves from logic_ and never looks at the widgets.
void TOptionsDlg::ReadControls()
{
    logic_.LoginOptions = {checkBox8_->isChecked(), checkBox9_->isChecked()};
    logic_.TableTitle = edit1_->text().toStdString();
    ReadChecks(*checkListBox1_, logic_.TableFields);
    logic_.SortAscending = radioButton1_->isChecked();
    logic_.ProtocolTitle = edit2_->text().toStdString();
    ReadChecks(*checkListBox2_, logic_.ProtocolFields);
}

void TOptionsDlg::accept()
{
    ReadControls();
    try {
        // A false result leaves the dialog open. The reload step replaces logic_ and the controls
        // with fresh values, discarding the input, while the last step keeps the input for the
        // next save.
        if (!SaveOrOfferReload(
                this, [&] { logic_.Ok(); },
                [&] {
                    logic_.Show();
                    ShowAll();
                },
                [&](const ERecordChanged& changed) { logic_.KeepOwnInput(changed); }))
            return;
    } catch (const std::exception& error) {
        // Other failures are reported here, and the return leaves the dialog open with its
        // controls unchanged, so the user can press OK again.
        desktop::TDialogs::Instance().Message(this, windowTitle(), QString::fromStdString(UserText(error)), QMessageBox::Ok,
                                              QMessageBox::Critical);
        return;
    }
    // Closes the dialog with an accepted result, reached only after SaveOrOfferReload has returned
    // true.
    QDialog::accept();
}

}  // namespace zelmora::console
