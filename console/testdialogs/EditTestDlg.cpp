/*
 * Lets the user edit one test's settings and participants on two pages. LoadTest fills the widgets
 * from logic_; from then on the settings live in the widgets until OK reads them with FieldsShown,
 * while participant changes go into logic_ at once and the list is rebuilt from it. Choosing a
 * folder or participants is left to two dialogs passed in from outside. accept saves and decides
 * whether the dialog closes, and Edit wraps a load, a showing and the result for the caller.
 */
#include "console/testdialogs/EditTestDlg.h"
#include "console/recorddlgs/RecordChangedDlg.h"

#include "console/testdialogs/DialogParts.h"
#include "console/testdialogs/SetAppointDlg.h"
#include "console/testdialogs/SetTestFileDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelmora::console {

using dialogparts::Q;

namespace {

QComboBox* Combo(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    return combo;
}

// A number edit with its arrows; the arrows are the edit's own, so one widget stands for both.
QSpinBox* Number(QWidget* parent, const char* name, int maximum)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(0, maximum);
    return spin;
}

void Fill(QComboBox& combo, const std::vector<std::string>& names, const std::string& selected)
{
    combo.clear();
    // Names are added in the order given, because the index selected below is a position in that
    // same vector.
    for (const std::string& name : names)
        combo.addItem(Q(name));
    // An unknown name selects the first entry. With no names the index is -1, nothing is selected,
    // and FieldsShown reads an empty text.
    combo.setCurrentIndex(TEditTest::SelectedIndex(names, selected));
}

}  // namespace

TEditTestDlg::TEditTestDlg(TDataModule2& module, TSetTestFileDlg& fileDlg, TSetAppointDlg& appointDlg,
                           QWidget* parent)
    : QDialog(parent), logic_(module), fileDlg_(fileDlg), appointDlg_(appointDlg)
{
    setObjectName("EditTestDlg");
    setWindowTitle("Параметры теста");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl1");
    layout->addWidget(pages_);

    // Created without a parent: addTab below hands the page to the tab widget, which then owns it.
    // The participants page is handled the same way.
    auto* settings = new QWidget;
    auto* form = new QFormLayout(settings);
    name_ = new QLineEdit(settings);
    name_->setObjectName("Edit1");
    form->addRow("Название:", name_);
    auto* fileRow = new QHBoxLayout;
    folder_ = new QLineEdit(settings);
    folder_->setObjectName("Edit2");
    chooseFolder_ = new QToolButton(settings);
    chooseFolder_->setObjectName("SpeedButton1");
    chooseFolder_->setText("...");
    fileRow->addWidget(folder_);
    fileRow->addWidget(chooseFolder_);
    form->addRow("Файл:", fileRow);
    level_ = Combo(settings, "ComboBox1");
    form->addRow("Уровень сложности:", level_);
    // The spin box has the same limits that Save clamps to, so a value the user can enter is
    // stored unchanged.
    minutes_ = Number(settings, "Edit4", TEditTest::kMaxMinutes);
    form->addRow("Время (мин):", minutes_);
    attempts_ = Number(settings, "Edit3", TEditTest::kMaxAttempts);
    form->addRow("Попыток для выполнения:", attempts_);
    markProfile_ = Combo(settings, "ComboBox2");
    form->addRow("Профиль оценок:", markProfile_);
    viewProfile_ = Combo(settings, "ComboBox3");
    form->addRow("Профиль отображения:", viewProfile_);
    autoRun_ = new QCheckBox("Запускать тест автоматически при регистрации в системе", settings);
    autoRun_->setObjectName("CheckBox1");
    form->addRow(autoRun_);
    pages_->addTab(settings, "Настройки");

    auto* people = new QWidget;
    auto* peopleLayout = new QVBoxLayout(people);
    peopleLayout->addWidget(new QLabel("Пользователи и группы:", people));
    participants_ = new QTreeWidget(people);
    participants_->setObjectName("ListView1");
    participants_->setHeaderHidden(true);
    participants_->setRootIsDecorated(false);
    participants_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    peopleLayout->addWidget(participants_);
    auto* peopleButtons = new QHBoxLayout;
    peopleButtons->addStretch();
    auto* add = new QPushButton("Добавить", people);
    add->setObjectName("Button1");
    remove_ = new QPushButton("Удалить", people);
    remove_->setObjectName("Button2");
    // Disabled until a row is selected; the selection handler below takes over from there.
    remove_->setEnabled(false);
    peopleButtons->addWidget(add);
    peopleButtons->addWidget(remove_);
    peopleLayout->addLayout(peopleButtons);
    pages_->addTab(people, "Участники тестирования");
    dialogparts::AddOkCancel(*layout, *this);

    connect(chooseFolder_, &QToolButton::clicked, this, &TEditTestDlg::ChooseFolder);
    connect(add, &QPushButton::clicked, this, &TEditTestDlg::AddParticipants);
    connect(remove_, &QPushButton::clicked, this, &TEditTestDlg::RemoveParticipants);
    connect(participants_, &QTreeWidget::itemSelectionChanged, this,
            [this] { remove_->setEnabled(!participants_->selectedItems().isEmpty()); });
    resize(480, 400);
}

void TEditTestDlg::LoadTest(int key, bool copy)
{
    // Must come first, since the widgets below are filled from what it loads. It also serves as
    // the reload in accept, where it replaces everything typed so far.
    logic_.LoadTest(key, copy);
    Fill(*level_, logic_.LevelNames(), logic_.Loaded().Level);
    Fill(*markProfile_, logic_.MarkProfiles(), logic_.Loaded().MarkProf);
    Fill(*viewProfile_, logic_.ViewProfiles(), logic_.Loaded().ViewProf);
    // Covers the name, folder, numbers and check box; the three combo boxes got their selection
    // from Fill above.
    ShowFields(logic_.Loaded());
    ShowParticipants();
}

std::optional<TTestRow> TEditTestDlg::Edit(int key, bool copy)
{
    LoadTest(key, copy);
    const int result = exec();
    // Raised before the result is looked at. accept closes the dialog with reject when the test is
    // gone, so without this the caller would take the removal for an ordinary cancel.
    gone_.RaiseKept();
    if (result != QDialog::Accepted)
        return std::nullopt;
    // The row is built after the save, so a new test or a copy already has its stored key here.
    return logic_.Row();
}

void TEditTestDlg::showEvent(QShowEvent* event)
{
    // The same dialog can be shown repeatedly, so a showing starts at the settings page with the
    // name ready for typing, whatever page was open last.
    pages_->setCurrentIndex(0);
    name_->setFocus();
    QDialog::showEvent(event);
}

// Gathers what Save needs straight from the widgets. Level and profiles are taken as the text of
// the selected entry, which is how the records keep them.
TEditTest::Fields TEditTestDlg::FieldsShown() const
{
    TEditTest::Fields fields;
    fields.Name = name_->text().toStdString();
    fields.Folder = folder_->text().toStdString();
    fields.Level = level_->currentText().toStdString();
    fields.Minutes = minutes_->value();
    fields.Attempts = attempts_->value();
    fields.MarkProf = markProfile_->currentText().toStdString();
    fields.ViewProf = viewProfile_->currentText().toStdString();
    fields.AutoRun = autoRun_->isChecked();
    return fields;
}

void TEditTestDlg::ShowFields(const TEditTest::Fields& fields)
{
    name_->setText(Q(fields.Name));
    folder_->setText(Q(fields.Folder));
    minutes_->setValue(fields.Minutes);
    attempts_->setValue(fields.Attempts);
    autoRun_->setChecked(fields.AutoRun);
}

void TEditTestDlg::ShowParticipants()
{
    participants_->clear();
    for (const TAppointRow& row : logic_.Participants())
        dialogparts::AddRow(*participants_, Q(row.Caption), static_cast<dialogparts::Icon>(row.Icon),
                            static_cast<long long>(row.Index));
    // The rebuilt list has no selection, so there is nothing to remove.
    remove_->setEnabled(false);
}

void TEditTestDlg::ChooseFolder()
{
    // Tells the chooser which folder the dialog holds now, including one typed by hand.
    fileDlg_.SelectName = folder_->text().toStdString();
    // Centres the chooser over the window behind this dialog. For a parent centred at (800, 500)
    // and a chooser of about 400 by 300, the corner goes near (600, 350).
    if (parentWidget())
        fileDlg_.move(parentWidget()->geometry().center() - fileDlg_.rect().center());
    if (fileDlg_.exec() != QDialog::Accepted)
        return;
    // Just the name and folder are used here. The typed name goes in so that the static
    // ChooseFolder can keep it; an empty one is replaced by the chosen row's name.
    TEditTest::Fields fields;
    fields.Name = name_->text().toStdString();
    // Accepting with no row selected empties the folder field, whereas cancelling has already
    // returned above and changes nothing.
    TEditTest::ChooseFolder(fileDlg_.SelectedRow(), fields);
    folder_->setText(Q(fields.Folder));
    name_->setText(Q(fields.Name));
}

void TEditTestDlg::AddParticipants()
{
    appointDlg_.SetTexts("Участники тестирования", "Выберите участников тестирования:");
    // The chooser is shared, so entries left from an earlier use are removed before the candidates
    // go in.
    appointDlg_.ClearList();
    for (const TAppointRow& row : logic_.Candidates())
        appointDlg_.AddRow(Q(row.Caption), static_cast<dialogparts::Icon>(row.Icon), row.Index);
    if (appointDlg_.exec() != QDialog::Accepted)
        return;
    // The keys are the row.Index values handed over above, that is, positions in the logic's
    // participant list.
    logic_.Appoint(appointDlg_.SelectedKeys());
    ShowParticipants();
}

void TEditTestDlg::RemoveParticipants()
{
    // The selection is read before ShowParticipants clears the rows that carry it. Nothing is
    // written to the store until OK.
    logic_.Unappoint(dialogparts::SelectedIndices(*participants_));
    ShowParticipants();
}

// OK has several outcomes. A completed save closes the dialog as accepted, and a removed test
// closes it as rejected. Another error is shown and leaves the dialog open with the input intact,
// and so does a conflict after which nothing was saved, though a reload then replaces the input.
void TEditTestDlg::accept()
{
    bool saved = false;
    try {
        // A test removed meanwhile closes the dialog; Edit raises it then.
        if (!gone_.Run([&] {
                // The result goes out through saved, because the value that Run returns tells
                // whether the test still exists, not whether it was stored.
                saved = SaveOrOfferReload(
                    this, [&] { logic_.Save(FieldsShown()); }, [&] { LoadTest(logic_.Key(), false); },
                    [&](const ERecordChanged& changed) { logic_.KeepOwnInput(changed); });
            })) {
            // Ends exec with a result other than Accepted; Edit then raises the kept error to its
            // caller.
            reject();
            return;
        }
    } catch (const std::exception& error) {
        dialogparts::ShowError(this, error);
        return;
    }
    // False here means that a conflict came up and the save was not done, so the user gets another
    // chance to press OK.
    if (saved)
        QDialog::accept();
}

}  // namespace zelmora::console
