/*
 * Lets the user edit a view profile: run mode, three switches and groups of options to tick. A
 * change of a switch, mode or option goes into edit_ at once, while the name is copied only in
 * accept. The Show methods go the other way, from edit_ to the widgets, with signals blocked where
 * filling them would look like input by the user. LoadProfile loads, resets the view, runs the
 * dialog and returns the file name after OK.
 */
#include "console/profiledlgs/EditViewProfDlg.h"
#include "console/profiledlgs/ProfileDialogSteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zelmora::console {

namespace {

// Captions and names are UTF-8 in std::string, which is what fromStdString expects.
QString ToQ(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

TEditViewProfDlg::TEditViewProfDlg(TDataModule2& data, QWidget* parent)
    : QDialog(parent)
    , edit_(data)
    , edit1_(new QLineEdit(this))
    , pageControl1_(new QTabWidget(this))
    , tntComboBox1_(new QComboBox(this))
    , checkBox1_(new QCheckBox("Разрешить пропуск вопросов", this))
    , checkBox2_(new QCheckBox("Показывать результаты тестирования в таблице результатов", this))
    , checkBox3_(new QCheckBox("Показывать протокол тестирования", this))
    , treeView1_(new QTreeWidget(this))
    , checkListBox3_(new QListWidget(this))
{
    setObjectName("EditViewProfDlg");
    setWindowTitle("Профиль отображения");
    edit1_->setObjectName("Edit1");
    pageControl1_->setObjectName("PageControl1");
    tntComboBox1_->setObjectName("TntComboBox1");
    // The names are added in order, so an entry's index is the run mode number passed to edit_.
    // This happens before the signals are connected, so selecting the first entry does not set a
    // mode.
    for (const std::string& name : TDataModule2::GetRunModeNames())
        tntComboBox1_->addItem(ToQ(name));
    checkBox1_->setObjectName("CheckBox1");
    checkBox2_->setObjectName("CheckBox2");
    checkBox3_->setObjectName("CheckBox3");
    treeView1_->setObjectName("TreeView1");
    treeView1_->setHeaderHidden(true);
    treeView1_->setRootIsDecorated(false);
    treeView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A group's position in the tree is its number in edit_, so the order of kGroupNames must
    // match the groups there.
    for (const char* group : TViewProfileEdit::kGroupNames)
        treeView1_->addTopLevelItem(new QTreeWidgetItem({QString(group)}));
    treeView1_->setMaximumWidth(170);
    checkListBox3_->setObjectName("CheckListBox3");

    auto* name = new QFormLayout;
    name->addRow("Название:", edit1_);

    auto* basic = new QWidget;
    basic->setObjectName("TabSheet1");
    auto* basicLayout = new QVBoxLayout(basic);
    basicLayout->addWidget(new QLabel("Режим выполнения теста:", basic));
    basicLayout->addWidget(tntComboBox1_);
    basicLayout->addWidget(checkBox1_);
    basicLayout->addWidget(checkBox2_);
    basicLayout->addWidget(checkBox3_);
    basicLayout->addStretch();
    auto* more = new QWidget;
    more->setObjectName("TabSheet2");
    auto* moreLayout = new QHBoxLayout(more);
    moreLayout->addWidget(treeView1_);
    moreLayout->addWidget(checkListBox3_, 1);
    pageControl1_->addTab(basic, "Основные параметры");
    pageControl1_->addTab(more, "Дополнительные параметры");

    auto* button2 = new QPushButton("Ок", this);
    button2->setObjectName("Button2");
    button2->setDefault(true);
    auto* button1 = new QPushButton("Отмена", this);
    button1->setObjectName("Button1");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button2);
    buttons->addWidget(button1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addWidget(pageControl1_, 1);
    layout->addLayout(buttons);
    resize(560, 340);

    connect(button2, &QPushButton::clicked, this, &TEditViewProfDlg::accept);
    connect(button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(tntComboBox1_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The combo box reports -1 when nothing is selected, which is not a run mode.
        if (index >= 0)
            edit_.SetRunMode(index);
    });
    connect(checkBox1_, &QCheckBox::toggled, this, [this](bool on) { edit_.SetAllowQuestionSkip(on); });
    // The report switch depends on this one, so the flags are read back from edit_ after the
    // change; the other switches need no such refresh.
    connect(checkBox2_, &QCheckBox::toggled, this, [this](bool on) {
        edit_.SetShowResults(on);
        ShowFlags();
    });
    connect(checkBox3_, &QCheckBox::toggled, this, [this](bool on) { edit_.SetShowReport(on); });
    // Each check mark goes to the profile at once, so switching groups loses none.
    connect(treeView1_, &QTreeWidget::currentItemChanged, this, [this] { ShowGroupOptions(); });
    connect(checkListBox3_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // The row in the list is the option's index within the group, as ShowGroupOptions adds the
        // options in order.
        edit_.SetOption(SelectedGroup(), checkListBox3_->row(item), item->checkState() == Qt::Checked);
    });
}

std::optional<std::string> TEditViewProfDlg::LoadProfile(const std::string& fileName, bool copy)
{
    if (!LoadProfileInto(*this, edit_, fileName, copy))
        return std::nullopt;
    pageControl1_->setCurrentIndex(0);
    {
        // Selecting the first group would fill the option list through currentItemChanged, and
        // ShowProfile fills it right after anyway, so the signal is held back for this step.
        const QSignalBlocker blocker(treeView1_);
        treeView1_->setCurrentItem(treeView1_->topLevelItem(0));
    }
    ShowProfile();
    const int result = exec();
    // Runs after OK and Cancel alike, once the modal loop is over and before the result is looked
    // at.
    gone_.RaiseKept();
    if (result != QDialog::Accepted)
        return std::nullopt;
    return edit_.FileName();
}

void TEditViewProfDlg::accept()
{
    // The name is the one value not yet in edit_, so it has to be copied before saving. On a
    // refused save the dialog stays open.
    edit_.SetName(edit1_->text().toStdString());
    if (SaveProfile(*this, gone_, edit_, [this] { ShowProfile(); }))
        QDialog::accept();
}

void TEditViewProfDlg::ShowProfile()
{
    edit1_->setText(ToQ(edit_.Name()));
    edit1_->setEnabled(edit_.NameEnabled());
    ShowFlags();
    ShowGroupOptions();
}

void TEditViewProfDlg::ShowFlags()
{
    // Setting the widgets would otherwise call the handlers that write to edit_, and the one of
    // checkBox2_ would call this method again. The blockers last until the method returns.
    const QSignalBlocker b0(tntComboBox1_), b1(checkBox1_), b2(checkBox2_), b3(checkBox3_);
    tntComboBox1_->setCurrentIndex(edit_.RunMode());
    checkBox1_->setChecked(edit_.AllowQuestionSkip());
    checkBox2_->setChecked(edit_.ShowResults());
    checkBox3_->setChecked(edit_.ShowReport());
    checkBox3_->setEnabled(edit_.ShowReportEnabled());
}

int TEditViewProfDlg::SelectedGroup() const
{
    // Without a current item the index is -1; it is raised to 0, so the first group is used.
    return std::max(0, treeView1_->indexOfTopLevelItem(treeView1_->currentItem()));
}

void TEditViewProfDlg::ShowGroupOptions()
{
    // Each new check state would raise itemChanged and be written back to edit_ while its options
    // are being read. Only the signals of the widget are blocked; its model still updates the
    // view.
    const QSignalBlocker blocker(checkListBox3_);
    checkListBox3_->clear();
    for (const TSOSetElement& option : edit_.Options(SelectedGroup())) {
        // The item adds itself to the end of the list given as its parent, which also owns it;
        // clear deletes the items of the group shown before.
        auto* item = new QListWidgetItem(ToQ(option.Caption), checkListBox3_);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(option.Selected ? Qt::Checked : Qt::Unchecked);
    }
}

}  // namespace zelmora::console
