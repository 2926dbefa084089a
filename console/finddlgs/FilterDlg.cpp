/*
 * Edits a results filter on three tabs: dates, participants and test. The widgets hold no rules of
 * their own: LoadFilter passes the filter to logic_ and shows it, clicks carry the choices back,
 * and logic_ decides what is enabled and whether the input is acceptable. The caller loads before
 * showing the dialog and stores after it is accepted. Users, groups and tests are picked in
 * further dialogs, which hand back a key and a name together.
 */
#include "console/finddlgs/FilterDlg.h"

#include "console/accounts/SetUserGroopDlg.h"
#include "console/testdialogs/SetTestDlg.h"

#include "desktop/Dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <initializer_list>
#include <type_traits>

namespace zelmora::console {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The button joins the given group, which makes its choices exclusive and provides the single
// click signal the constructor connects to.
QRadioButton* Radio(QWidget* parent, const char* name, const char* text, QButtonGroup& group)
{
    auto* button = new QRadioButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    group.addButton(button);
    return button;
}

// Serves both date and time edits; the calendar and the extra width apply to the date edit alone.
template <class Edit>
Edit* Picker(QWidget* parent, const char* name, const QString& format)
{
    auto* edit = new Edit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(format);
    edit->setCalendarPopup(std::is_same_v<Edit, QDateEdit>);
    if constexpr (std::is_same_v<Edit, QDateEdit>) {
        // Room for the longest weekday and month in the long form, with the drop-down button.
        const QString longest = QLocale(QLocale::Russian).toString(QDate(2000, 9, 24), format);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(longest) + 48);
    }
    return edit;
}

// Splits a moment into the local date and time that a pair of pickers shows. Taken is the reverse,
// and both must use local time or an untouched filter would shift. Pickers work in whole seconds,
// so a smaller fraction does not survive the round trip.
QDateTime Shown(TimePoint at)
{
    const LocalDateTime local = ToLocal(at);
    return {QDate(local.year, local.month, local.day), QTime(local.hour, local.minute, local.second)};
}

TimePoint Taken(const QDate& date, const QTime& time)
{
    return FromLocal({date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()});
}

// One radio button of a choice tab and where the tab hands it back.
struct TRadioSpec {
    // Refers to the dialog's own member pointer, which AddChoiceTab fills in, so the member is
    // usable once the tab is built.
    QRadioButton*& Button;
    const char* Name;
    const char* Text;
};

// A tab of `tabs` choosing what a filter is limited to: its radio buttons one under another, then
// the chosen name, read-only, beside the "..." button that chooses it. Returns the radio buttons' group.
QButtonGroup* AddChoiceTab(QTabWidget& tabs, const char* caption, std::initializer_list<TRadioSpec> radios,
                  const char* editName, QLineEdit*& edit, const char* buttonName, QPushButton*& button)
{
    auto* page = new QWidget(&tabs);
    auto* group = new QButtonGroup(page);
    auto* layout = new QGridLayout(page);
    int row = 0;
    for (const TRadioSpec& radio : radios) {
        radio.Button = Radio(page, radio.Name, radio.Text, *group);
        // Spans both columns, so that the name field and its narrow button can share the row
        // below. The row counter then points at that row.
        layout->addWidget(radio.Button, row++, 0, 1, 2);
    }
    edit = new QLineEdit(page);
    edit->setObjectName(editName);
    // The name cannot be typed, because a typed name would have no key; it changes only through
    // the choosing dialog or a click on the radio buttons.
    edit->setReadOnly(true);
    button = new QPushButton("...", page);
    button->setObjectName(buttonName);
    button->setFixedWidth(32);
    layout->addWidget(edit, row, 0);
    layout->addWidget(button, row, 1);
    // The empty row below takes the spare height and keeps the controls together at the top.
    layout->setRowStretch(row + 1, 1);
    tabs.addTab(page, QString::fromUtf8(caption));
    return group;
}

}  // namespace

TFilterDlg::TFilterDlg(TDataModule2& module, QWidget* parent) : QDialog(parent), module_(module), logic_(module)
{
    setObjectName("FilterDlg");
    setWindowTitle(TFilterEdit::kCaption);
    setModal(true);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");

    auto* dates = new QWidget(PageControl1);
    auto* dateGroup = new QButtonGroup(dates);
    RadioButton1 = Radio(dates, "RadioButton1", "Не ограничивать", *dateGroup);
    RadioButton2 = Radio(dates, "RadioButton2", "За последние ", *dateGroup);
    RadioButton6 = Radio(dates, "RadioButton6", "Указать диапазон", *dateGroup);
    Edit1 = new QSpinBox(dates);
    Edit1->setObjectName("Edit1");
    Edit1->setRange(0, TFilterEdit::kMaxCount);
    ComboBox1 = new QComboBox(dates);
    ComboBox1->setObjectName("ComboBox1");
    // The list follows the order of Units, and the index of an entry is what logic_ stores as the
    // unit.
    for (const std::string& unit : TFilterEdit::Units())
        ComboBox1->addItem(Q(unit));
    const QString longDate = QLocale(QLocale::Russian).dateFormat(QLocale::LongFormat);
    DateTimePicker1 = Picker<QDateEdit>(dates, "DateTimePicker1", longDate);
    DateTimePicker4 = Picker<QTimeEdit>(dates, "DateTimePicker4", "HH:mm:ss");
    DateTimePicker2 = Picker<QDateEdit>(dates, "DateTimePicker2", longDate);
    DateTimePicker3 = Picker<QTimeEdit>(dates, "DateTimePicker3", "HH:mm:ss");
    auto* datesLayout = new QGridLayout(dates);
    datesLayout->addWidget(RadioButton1, 0, 0, 1, 4);
    datesLayout->addWidget(RadioButton2, 1, 0);
    datesLayout->addWidget(Edit1, 1, 1);
    datesLayout->addWidget(ComboBox1, 1, 2);
    datesLayout->addWidget(RadioButton6, 2, 0, 1, 4);
    datesLayout->addWidget(new QLabel("с", dates), 3, 0, Qt::AlignRight);
    datesLayout->addWidget(DateTimePicker1, 3, 1, 1, 2);
    datesLayout->addWidget(DateTimePicker4, 3, 3);
    datesLayout->addWidget(new QLabel("по", dates), 4, 0, Qt::AlignRight);
    datesLayout->addWidget(DateTimePicker2, 4, 1, 1, 2);
    datesLayout->addWidget(DateTimePicker3, 4, 3);
    datesLayout->setRowStretch(5, 1);
    datesLayout->setColumnStretch(2, 1);
    PageControl1->addTab(dates, "Дата/Время");

    QButtonGroup* useGroup = AddChoiceTab(*PageControl1, "Участники",
                                          {{RadioButton3, "RadioButton3", "Не ограничивать"},
                                           {RadioButton4, "RadioButton4", "Указать пользователя"},
                                           {RadioButton5, "RadioButton5", "Указать группу"}},
                                          "Edit2", Edit2, "Button1", Button1);
    QButtonGroup* testGroup = AddChoiceTab(
        *PageControl1, "Тест",
        {{RadioButton7, "RadioButton7", "Не ограничивать"}, {RadioButton8, "RadioButton8", "Указать тест"}}, "Edit3",
        Edit3, "Button2", Button2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OKBtn");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
    // OK goes to this class's accept, which may refuse and keep the dialog open; Cancel closes
    // without any check.
    connect(buttons, &QDialogButtonBox::accepted, this, &TFilterDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(buttons);

    // buttonClicked comes from the user's clicks and not from setChecked. ShowLogic can therefore
    // set the buttons one by one without a half-filled form being read back into logic_.
    for (QButtonGroup* group : {dateGroup, testGroup})
        connect(group, &QButtonGroup::buttonClicked, this, [this] {
            TakeControls();
            UpdateControls();
        });
    // The participants are handled apart from the other two groups: the kind goes to logic_ at
    // once, and the name shown is then whatever logic_ holds after the switch.
    connect(useGroup, &QButtonGroup::buttonClicked, this, [this] {
        logic_.SetUse(RadioButton4->isChecked() ? TFilterEdit::TUse::User
                      : RadioButton5->isChecked() ? TFilterEdit::TUse::Group
                                                  : TFilterEdit::TUse::Any);
        Edit2->setText(Q(logic_.UseName()));
        UpdateControls();
    });
    connect(Button1, &QPushButton::clicked, this, &TFilterDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFilterDlg::Button2Click);
    // Uses the natural size, but at least 460 by 300.
    resize(sizeHint().expandedTo(QSize(460, 300)));
}

void TFilterDlg::LoadFilter(TRFilter& filter)
{
    // logic_ has to take in the filter before ShowLogic, which reads nothing but logic_.
    logic_.LoadFilter(filter);
    ShowLogic();
    // The dialog can be used more than once, so it goes back to the dates tab each time.
    PageControl1->setCurrentIndex(0);
}

void TFilterDlg::StoreFilter(TRFilter& filter)
{
    // Reads the widgets once more, so the numbers and dates last shown are stored. The chosen keys
    // are already in logic_.
    TakeControls();
    logic_.StoreFilter(filter);
}

// Copies logic_ into the widgets, the counterpart of TakeControls. Enabling comes last, when all
// the choices are in place.
void TFilterDlg::ShowLogic()
{
    using TDates = TFilterEdit::TDates;
    using TUse = TFilterEdit::TUse;
    (logic_.Dates == TDates::Any ? RadioButton1 : logic_.Dates == TDates::Recent ? RadioButton2 : RadioButton6)
        ->setChecked(true);
    Edit1->setValue(logic_.Count);
    ComboBox1->setCurrentIndex(logic_.Unit);
    // Each moment is spread over two widgets: pickers 1 and 4 show the start, pickers 2 and 3 the
    // end.
    const QDateTime from = Shown(logic_.From);
    const QDateTime to = Shown(logic_.To);
    DateTimePicker1->setDate(from.date());
    DateTimePicker4->setTime(from.time());
    DateTimePicker2->setDate(to.date());
    DateTimePicker3->setTime(to.time());
    (logic_.Use == TUse::Any ? RadioButton3 : logic_.Use == TUse::User ? RadioButton4 : RadioButton5)->setChecked(true);
    Edit2->setText(Q(logic_.UseName()));
    (logic_.ByTest ? RadioButton8 : RadioButton7)->setChecked(true);
    Edit3->setText(Q(logic_.TestName()));
    UpdateControls();
}

// The participants' choice goes to the logic as it is clicked, since a switch forgets the key.
void TFilterDlg::TakeControls()
{
    using TDates = TFilterEdit::TDates;
    // The third button needs no test of its own: if neither of the first two is checked, the
    // choice is the range.
    logic_.Dates = RadioButton1->isChecked() ? TDates::Any : RadioButton2->isChecked() ? TDates::Recent : TDates::Range;
    logic_.Count = Edit1->value();
    // A combo box with nothing selected reports -1, which becomes the first unit.
    logic_.Unit = std::max(ComboBox1->currentIndex(), 0);
    // The range is taken even when another date choice is active, so its values are kept if the
    // user switches back to it.
    logic_.From = Taken(DateTimePicker1->date(), DateTimePicker4->time());
    logic_.To = Taken(DateTimePicker2->date(), DateTimePicker3->time());
    // Only the yes or no is read here; which test was chosen reaches logic_ through Button2Click.
    logic_.ByTest = RadioButton8->isChecked();
}

void TFilterDlg::UpdateControls()
{
    // The rules for what may be edited come from logic_, so it must be up to date before this is
    // called. A field that does not belong to the current choice is disabled but keeps its
    // content.
    const TFilterEdit::TControls controls = logic_.UpdateControls();
    // The casts give the list one element type; two different widget pointers would not let the
    // loop deduce it.
    for (QWidget* widget : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(ComboBox1)})
        widget->setEnabled(controls.Count);
    const std::initializer_list<QWidget*> pickers{DateTimePicker1, DateTimePicker4, DateTimePicker2, DateTimePicker3};
    for (QWidget* widget : pickers)
        widget->setEnabled(controls.Range);
    Edit2->setEnabled(controls.UseName);
    Button1->setEnabled(controls.UseName);
    Edit3->setEnabled(controls.TestName);
    Button2->setEnabled(controls.TestName);
}

void TFilterDlg::CentreOnOwner(QWidget& dialog) const
{
    // Without a parent the dialog centres on this window. With one, it uses the parent's top-level
    // window, since the parent may be just a panel inside it.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : this;
    // Puts centre on centre: with the owner's at (800, 500) and a dialog of 400 by 300, whose own
    // centre is (199, 149), the top left corner goes to (601, 351).
    dialog.move(owner->frameGeometry().center() - dialog.rect().center());
}

void TFilterDlg::Button1Click()
{
    // Created at the first click and reused afterwards; as a child of this dialog it is destroyed
    // along with it.
    if (userGroopDlg_.isNull())
        userGroopDlg_ = new TSetUserGroopDlg(module_, this);
    // Mode 1 picks a group, mode 0 a user. It is set on every click, because the radio button may
    // have changed since the last one.
    userGroopDlg_->SetMode(RadioButton5->isChecked() ? 1 : 0);
    // Deleted users are offered too, since their results are still in the database and can be
    // filtered for.
    userGroopDlg_->SetIncludeDeleted(true);
    CentreOnOwner(*userGroopDlg_);
    // Cancelling leaves the earlier choice and its name as they were.
    if (userGroopDlg_->exec() != QDialog::Accepted)
        return;
    // Key and name go in together, and the field then shows the name as logic_ returns it, so the
    // two cannot drift apart.
    logic_.ChooseUse(userGroopDlg_->SelectedKey(), userGroopDlg_->SelectedName());
    Edit2->setText(Q(logic_.UseName()));
}

void TFilterDlg::Button2Click()
{
    if (testDlg_.isNull())
        testDlg_ = new TSetTestDlg(module_, this);
    // Tests taken out of service still have results, so they can be chosen here as well.
    testDlg_->IncludeDeleted = true;
    CentreOnOwner(*testDlg_);
    if (testDlg_->exec() != QDialog::Accepted)
        return;
    logic_.ChooseTest(testDlg_->SelectedTestId(), testDlg_->SelectedTestName());
    Edit3->setText(Q(logic_.TestName()));
}

void TFilterDlg::accept()
{
    // Must come before the check, which looks at logic_ and would otherwise judge the values from
    // the last click on a radio button.
    TakeControls();
    const std::string refusal = logic_.Refusal();
    // An empty text means the filter is acceptable. Otherwise the reason is shown as a warning and
    // the dialog stays open with the input intact.
    if (!refusal.empty()) {
        desktop::TDialogs::Instance().Message(this, TFilterEdit::kCaption, Q(refusal), QMessageBox::Ok,
                                              QMessageBox::Warning);
        return;
    }
    QDialog::accept();
}

}  // namespace zelmora::console
