/*
 * Shows the stored tests as rows of folder, name and author, and can import another file while the
 * dialog stays open. Fill reads the store into shown_ and builds one tree row for each entry in
 * the same order; SelectedRow relies on that match to turn a row's position back into its entry. A
 * showing and an import both go through Fill, the first with the caller's SelectName.
 */
#include "console/testdialogs/SetTestFileDlg.h"

#include "console/testdialogs/DialogParts.h"
#include "desktop/Dialogs.h"
#include "desktop/FileDialog.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelmora::console {

using dialogparts::Q;

TSetTestFileDlg::TSetTestFileDlg(TDataModule2& module, QWidget* parent) : QDialog(parent), module_(module)
{
    setObjectName("SetTestFileDlg");
    setWindowTitle("Файл теста");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Хранилище тестов:", this);
    auto* inner = new QVBoxLayout(group);
    list_ = new QTreeWidget(group);
    list_->setObjectName("ListView1");
    list_->setHeaderLabels({"Тест", "Название", "Автор"});
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->header()->resizeSection(0, 150);
    list_->header()->resizeSection(1, 230);
    inner->addWidget(list_);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    auto* addFile = new QPushButton("Добавить файл...", this);
    addFile->setObjectName("Button1");
    connect(addFile, &QPushButton::clicked, this, &TSetTestFileDlg::AddFile);
    buttons->addWidget(addFile);
    layout->addLayout(buttons);
    dialogparts::AddOkCancel(*buttons, *this);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
        // The current item can be deselected, so being current is not enough to accept.
        if (list_->currentItem() && list_->currentItem()->isSelected())
            accept();
    });
    resize(560, 380);
}

void TSetTestFileDlg::showEvent(QShowEvent* event)
{
    Fill(SelectName);
    list_->setFocus();
    QDialog::showEvent(event);
}

void TSetTestFileDlg::Fill(const std::string& select)
{
    // The entries and the position of the one to select come from one call, so the position fits
    // the rows built below.
    shown_ = module_.TestStore().StoredTests(select);
    list_->clear();
    for (const TStoredTest& test : shown_.Tests)
        new QTreeWidgetItem(list_, QStringList{Q(test.Folder), Q(test.Name), Q(test.Author)});
    if (shown_.Selected) {
        QTreeWidgetItem* item = list_->topLevelItem(static_cast<int>(*shown_.Selected));
        list_->setCurrentItem(item);
        item->setSelected(true);
    }
}

std::optional<TStoredTest> TSetTestFileDlg::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    // The tree is flat and unsorted, so a top-level position is also a position in Tests; sorting
    // the tree would break this.
    return shown_.Tests.at(static_cast<std::size_t>(list_->indexOfTopLevelItem(selected.front())));
}

void TSetTestFileDlg::AddFile()
{
    QString fileName;
    if (!desktop::ShowFileDialog(this, "*.xtf", "Файл теста (*.xtf)|*.xtf", {}, {}, fileName, true, false, true,
                                 true))
        return;
    // Taken before the import because Fill clears the list: when no folder comes back, the row
    // chosen earlier is selected again.
    const std::optional<TStoredTest> before = SelectedRow();
    try {
        const std::optional<std::string> folder =
            module_.TestStore().ImportTestFile(fileName.toStdString(), [this](const std::string& name) {
                // The store gets true for OK and false for any other way of closing the question.
                return desktop::TDialogs::Instance().Message(this, Q(TTestStore::kClashCaption),
                                                              Q(TTestStore::ClashText(name)),
                                                              QMessageBox::Ok | QMessageBox::Cancel,
                                                              QMessageBox::Warning) == QMessageBox::Ok;
            });
        Fill(folder ? *folder : before ? before->Folder : std::string());
    } catch (const std::exception& error) {
        // An exception must not leave a Qt slot, so it ends here as a message and the dialog stays
        // open.
        dialogparts::ShowError(this, error);
    }
}

}  // namespace zelmora::console
